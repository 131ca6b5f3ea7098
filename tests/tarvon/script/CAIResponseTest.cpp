/*
 * Checks how responses are assigned, merged and drawn by weight, using real objects and a scripted
 * random sequence in place of real chance. Small helpers build responses and sets, then turn
 * results back into plain numbers: a list of action ids, or a 1-based position in the set. The
 * scripted numbers must be registered before a draw and stay alive until it is over. The remaining
 * tests cover forced choices and the ownership of copies.
 */
#include "tarvon/script/CAIResponse.h"

#include "pellix/base/PellixRandom.h"
#include "tarvon/objects/CGameAIBase.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

namespace {

// GetNext returns the current element and moves pos on, so the loop header has no step of its own.
std::vector<int> Ids(const CAIResponse& r)
{
    std::vector<int> ids;
    for (POSITION pos = r.m_actions.GetHeadPosition(); pos != nullptr;)
        ids.push_back(r.m_actions.GetNext(pos)->m_actionId);
    return ids;
}

// Appends to whatever actions r already holds and returns the address of r itself, so the caller
// keeps ownership.
CAIResponse* Response(CAIResponse& r, int16_t weight, std::initializer_list<int16_t> actions)
{
    r.m_weight = weight;
    for (int16_t id : actions)
        r.AddAction(CAIAction(id, 0));
    return &r;
}

// Action ids run from 100 in the order of the weights, so each response of one call can be told
// apart.
void Fill(CAIResponseSet& set, std::initializer_list<int16_t> weights)
{
    int16_t n = 0;
    for (int16_t w : weights) {
        CAIResponse r;
        Response(r, w, {int16_t(100 + n++)});
        set.AddResponse(r);
    }
}

// The position of the chosen response (1-based), 0 for none.
int Position(const CAIResponseSet& set, const CAIResponse* chosen)
{
    // Compares addresses, not contents, so chosen must point into this very set; a copy with equal
    // values gives 0.
    int n = 0;
    for (POSITION pos = set.m_responses.GetHeadPosition(); pos != nullptr;) {
        ++n;
        if (set.m_responses.GetNext(pos) == chosen)
            return n;
    }
    return 0;
}

// Lends its own vector to the random source and withdraws it on destruction. An instance must
// therefore outlive the draws it feeds, and a later one should start after the earlier has ended.
class ScriptedRand {
public:
    explicit ScriptedRand(std::initializer_list<int> values) : m_values(values)
    {
        PellixScriptRand(m_values.data(), m_values.size());
    }
    ~ScriptedRand() { PellixScriptRand(nullptr, 0); }

private:
    std::vector<int> m_values;
};

} // namespace

TEST(CAIResponseTest, AssignTakesWeightOnlyAndMergeFillsMissingNumbers)
{
    CAIResponse source;
    Response(source, 7, {1, 2});
    source.m_responseNo = 3;
    source.m_blockNo = 4;
    source.m_spare = 5;

    CAIResponse target;
    Response(target, 1, {9});
    target.m_responseNo = 11;
    target = source;
    EXPECT_EQ(target.m_weight, 7);
    EXPECT_EQ(target.m_responseNo, 11);
    EXPECT_EQ(target.m_blockNo, -1);
    EXPECT_EQ(target.m_spare, -1);
    EXPECT_EQ(Ids(target), (std::vector<int>{1, 2}));
    source.m_actions.GetHead()->m_actionId = 50;  // copies are owned
    EXPECT_EQ(Ids(target), (std::vector<int>{1, 2}));
    // Self-assignment has to keep the actions; clearing the list before reading it would leave
    // nothing to copy.
    target = target;
    EXPECT_EQ(Ids(target), (std::vector<int>{1, 2}));

    CAIResponse merged;
    merged.m_blockNo = 8;
    merged.Merge(source);
    // The target's response number 11 is ignored here, because the first merge has already filled
    // in 3.
    merged.Merge(target);
    EXPECT_EQ(Ids(merged), (std::vector<int>{50, 2, 1, 2}));
    EXPECT_EQ(merged.m_weight, 7);
    EXPECT_EQ(merged.m_responseNo, 3);
    EXPECT_EQ(merged.m_blockNo, 8);  // only -1 numbers are taken
    EXPECT_EQ(merged.m_spare, 5);
    // Merging with itself must stop at the original tail: 4 actions become 8, where a walk that
    // followed its own additions would not end.
    merged.Merge(merged);
    EXPECT_EQ(Ids(merged).size(), 8u);

    EXPECT_TRUE(merged.HasAction(2));
    EXPECT_FALSE(merged.HasAction(50));  // only the last action counts
    EXPECT_FALSE(CAIResponse().HasAction(0));
    CAIResponse fresh;
    // The AND of the four is -1 only if every one of them has all bits set, so one check covers
    // all the defaults.
    EXPECT_EQ(fresh.m_weight & fresh.m_responseNo & fresh.m_blockNo & fresh.m_spare, -1);
}

TEST(CAIResponseSetTest, WeightedDrawChoosesByRunningSum)
{
    // The target is (low 15 bits * total weight) >> 15, and the first response whose running sum
    // is at least the target wins. Weights 2, 3, 5 give sums 2, 5, 10, so targets 0 to 2 choose
    // the first, 3 to 5 the second and 6 to 9 the third.
    struct Case {
        int random;
        std::initializer_list<int16_t> weights;
        int expected;
    } cases[] = {
        {0, {0, 0, 5}, 1},         // target 0: a first response of weight 0
        {32767, {0, 0, 5}, 3},
        {0, {2, 3, 5}, 1},
        {8000, {2, 3, 5}, 1},      // target (8000 * 10) >> 15 = 2
        {9831, {2, 3, 5}, 2},      // target 3
        {19660, {2, 3, 5}, 2},     // target 5, reached by the second sum
        {19661, {2, 3, 5}, 3},     // target 6
        {32767, {2, 3, 5}, 3},     // target 9
        {0x18000 | 9831, {2, 3, 5}, 2},  // only the low 15 bits count
        {5, {}, 0},
    };
    for (const Case& c : cases) {
        CAIResponseSet set;
        Fill(set, c.weights);
        ScriptedRand rand({c.random});
        const CAIResponse* chosen = set.ChooseResponse(nullptr);
        EXPECT_EQ(Position(set, chosen), c.expected) << c.random;
        if (chosen != nullptr) {
            // Choosing also writes the 1-based position into the stored response.
            EXPECT_EQ(chosen->m_responseNo, c.expected);
        }
    }

    // Totals beyond 16 bits do not overflow the product.
    CAIResponseSet heavy;
    // The total is 120000, and 32767 * 120000 = 3932040000 exceeds a signed 32-bit integer.
    // Shifted down it gives target 119996, past the third sum of 90000.
    Fill(heavy, {30000, 30000, 30000, 30000});
    ScriptedRand rand({32767});
    EXPECT_EQ(Position(heavy, heavy.ChooseResponse(nullptr)), 4);
}

TEST(CAIResponseSetTest, ForcedResponseIsTakenByWeightAndReset)
{
    CAIResponseSet set;
    Fill(set, {1, 3, 3});
    EXPECT_EQ(set.m_totalWeight, 7);
    CGameAIBase caller;

    // Unforced, 0 would choose the first response. 32767 gives target (32767 * 7) >> 15 = 6, which
    // only the last of the sums 1, 4, 7 reaches.
    ScriptedRand rand({0, 32767});
    caller.m_nForcedResponse = 3;
    const CAIResponse* chosen = set.ChooseResponse(&caller);
    EXPECT_EQ(Position(set, chosen), 2);  // the first of weight 3, not the third response
    EXPECT_EQ(chosen->m_responseNo, 2);
    EXPECT_EQ(caller.m_nForcedResponse, -1);
    // The forced choice drew the first number; the next draw gets the second.
    EXPECT_EQ(Position(set, set.ChooseResponse(&caller)), 3);

    // No response has weight 9, so nothing is chosen, yet the request is still used up.
    caller.m_nForcedResponse = 9;
    EXPECT_EQ(set.ChooseResponse(&caller), nullptr);
    EXPECT_EQ(caller.m_nForcedResponse, -1);
}

TEST(CAIResponseSetTest, CopiesAreOwned)
{
    CAIResponse response;
    Response(response, 4, {10});
    response.m_responseNo = 2;
    CAIResponseSet set;
    set.AddResponse(response);
    response.m_weight = 99;
    response.AddAction(CAIAction(11, 0));
    const CAIResponse* stored = set.m_responses.GetHead();
    EXPECT_EQ(stored->m_weight, 4);
    EXPECT_EQ(stored->m_responseNo, -1);  // a copy made by assignment
    EXPECT_EQ(Ids(*stored), (std::vector<int>{10}));

    CAIResponseSet copy;
    Fill(copy, {1});
    // The existing response stays and the copied one is appended behind it, hence a count of 2.
    copy.Copy(set);
    EXPECT_EQ(copy.m_totalWeight, 4);  // the other's total, not a sum
    ASSERT_EQ(copy.m_responses.GetCount(), 2);
    EXPECT_NE(copy.m_responses.GetTail(), stored);
    EXPECT_EQ(copy.m_responses.GetTail()->m_weight, 4);
}
