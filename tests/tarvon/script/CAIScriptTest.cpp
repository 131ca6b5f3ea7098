/*
 * Runs whole scripts against an object with prepared trigger answers and checks which actions are
 * collected and which response and block numbers are reported. Each block is described by whether
 * its condition holds and by the action ids of its responses. The fixture fixes the random draw,
 * evaluates the script and copies the outcome into a plain result before freeing the response. A
 * last test checks that scripts own their blocks.
 */
#include "tarvon/script/CAIScript.h"

#include "pellix/base/PellixRandom.h"
#include "tests/tarvon/script/ScriptObjects.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

namespace {

// Trigger ids that the fixture's object answers with true and false; they must match the keys set
// in SetUp.
constexpr int16_t kHolds = 0x4001, kFails = 0x4002;

// An empty responses list makes a block that can hold and still choose nothing.
struct Block {
    bool holds;
    std::vector<std::vector<int16_t>> responses;  // one weight-1 response per entry
};

// The condition and set are locals that end with this call, which works because AddBlock stores
// copies.
void Add(CAIScript& script, const Block& block)
{
    CAICondition condition;
    condition.AddTrigger(CAITrigger(block.holds ? kHolds : kFails, 0));
    CAIResponseSet set;
    for (const auto& actions : block.responses) {
        CAIResponse response;
        response.m_weight = 1;
        for (int16_t id : actions)
            response.AddAction(CAIAction(id, 0));
        set.AddResponse(response);
    }
    script.AddBlock(condition, set);
}

std::vector<int> Ids(const CAIResponse& r)
{
    std::vector<int> ids;
    for (POSITION pos = r.m_actions.GetHeadPosition(); pos != nullptr;)
        ids.push_back(r.m_actions.GetNext(pos)->m_actionId);
    return ids;
}

class CAIScriptTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_object.m_answers = {{kHolds, true}, {kFails, false}};
        // Static because the draws read it after SetUp has returned.
        static const int kLow = 0;
        PellixScriptRand(&kLow, 1);  // every draw chooses the first response
    }
    void TearDown() override
    {
        PellixScriptRand(nullptr, 0);
        // The list holds plain pointers, so each trigger left in it is deleted by hand after
        // removal.
        while (!m_pending.IsEmpty())
            delete m_pending.RemoveHead();
    }
    struct Result {
        std::vector<int> ids;
        int responseNo, blockNo, spare;
    };
    // Evaluate hands over a response that the caller must delete. Even a script without blocks
    // yields one, with no actions and its numbers at -1, so it is used without a null check.
    Result Evaluate(CAIScript& script)
    {
        CAIResponse* r = script.Evaluate(m_pending, &m_object);
        Result result{Ids(*r), r->m_responseNo, r->m_blockNo, r->m_spare};
        delete r;
        return result;
    }

    AnsweringObject m_object;
    CAITriggerList m_pending;
};

} // namespace

TEST_F(CAIScriptTest, FirstChosenBlockEndsEvaluationUnlessItContinues)
{
    // Action 36 lets evaluation go on only when it comes last. In the collecting case block 1
    // gives 5, 36, block 2 fails and block 3 adds 7; the last action is now 7, so block 4 is not
    // reached. The block number is that of the last block that contributed, counted from 1 with
    // failing blocks included.
    struct Case {
        const char* what;
        std::vector<Block> blocks;
        std::vector<int> ids;
        int responseNo, blockNo;
    } cases[] = {
        {"no blocks", {}, {}, -1, -1},
        {"nothing holds", {{false, {{5}}}}, {}, -1, -1},
        {"first holding block", {{false, {{5}}}, {true, {{6}}}, {true, {{7}}}}, {6}, 1, 2},
        {"a block choosing nothing is passed", {{true, {}}, {true, {{7}}}}, {7}, 1, 2},
        {"continue collects later blocks",
         {{true, {{5, 36}}}, {false, {{6}}}, {true, {{7}}}, {true, {{8}}}}, {5, 36, 7}, 1, 3},
        {"continue at the end keeps going to the last block", {{true, {{5, 36}}}, {false, {{6}}}}, {5, 36}, 1, 1},
        {"continue as an earlier action does not", {{true, {{36, 5}}}, {true, {{7}}}}, {36, 5}, 1, 1},
    };
    for (const Case& c : cases) {
        CAIScript script;
        for (const Block& b : c.blocks)
            Add(script, b);
        const Result r = Evaluate(script);
        EXPECT_EQ(r.ids, c.ids) << c.what;
        EXPECT_EQ(r.responseNo, c.responseNo) << c.what;
        EXPECT_EQ(r.blockNo, c.blockNo) << c.what;
        EXPECT_EQ(r.spare, -1) << c.what;
    }
}

TEST_F(CAIScriptTest, ResponseNumberIsTheChosenPosition)
{
    CAIScript script;
    Add(script, {true, {{5}, {6}, {7}}});
    // Replaces the sequence from SetUp for this test; TearDown withdraws it.
    static const int kHigh = 32767;
    PellixScriptRand(&kHigh, 1);
    // Target (32767 * 3) >> 15 = 2 is reached by the second running sum.
    const Result r = Evaluate(script);
    EXPECT_EQ(r.ids, (std::vector<int>{6}));
    EXPECT_EQ(r.responseNo, 2);
    EXPECT_EQ(r.blockNo, 1);
}

TEST_F(CAIScriptTest, BlocksAreOwnedCopies)
{
    // On the heap so that it can be destroyed before the copy is evaluated.
    auto* source = new CAIScript;
    CAICondition condition;
    condition.AddTrigger(CAITrigger(kHolds, 0));
    CAIResponseSet set;
    CAIResponse response;
    response.m_weight = 1;
    response.AddAction(CAIAction(5, 0));
    set.AddResponse(response);
    for (int i = 0; i < 4; ++i)
        source->AddBlock(condition, set);
    condition.AddTrigger(CAITrigger(kFails, 0));  // changes after adding stay outside
    // If the blocks shared these objects, the failing trigger would stop them from holding, or
    // action 9 would show up after 5 in the result below.
    set.m_responses.GetHead()->AddAction(CAIAction(9, 0));

    CAIScript copy;
    Add(copy, {true, {{1}}});
    copy.Copy(*source);  // replaces its blocks
    delete source;       // the copy shares nothing with it
    // Four and not five: unlike the Copy of a response set, this one drops what was there before.
    ASSERT_EQ(copy.m_blocks.GetCount(), 4);
    EXPECT_EQ(copy.m_blocks.GetHead()->m_condition.m_triggers.GetCount(), 1);
    EXPECT_EQ(Evaluate(copy).ids, (std::vector<int>{5}));
    // Copying onto itself must not clear the blocks before they are read.
    copy.Copy(copy);
    EXPECT_EQ(copy.m_blocks.GetCount(), 4);
}
