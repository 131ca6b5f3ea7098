// A creature's effect list on a creature of the real application: searches,
// removals that keep a pass on live entries, the pass itself, expiry and the
// stored forms. Effects whose removal a test must see are journal effects:
// a class of these tests that writes each step, removal and deletion down.

#include "pellix/base/PellixLog.h"
#include "tarvon/effects/CGameEffectList.h"
#include "tarvon/messages/CMessageEffects.h"
#include "tests/support/LogCapture.h"
#include "tests/tarvon/effects/EffectTargetFixture.h"
#include "tools/datakit/EffectFileWriter.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using Journal = std::vector<std::string>;

// Puts the calls a list makes into words in one shared journal, so a test can compare the whole
// order of steps, removals and deletions at once. The journal is held by reference and is written
// to even from the destructor, so it must outlive every effect that uses it.
class JournalEffect : public CGameEffect {
public:
    JournalEffect(Journal& journal, std::string name, int32_t opcode, int32_t param2 = 0)
        : CGameEffect(opcode, 0, param2), m_journal(journal), m_name(std::move(name))
    {
        // In force on every pass until it says it is done.
        m_durationType = kTimingPermanent;
    }
    ~JournalEffect() override { m_journal.push_back("delete " + m_name); }
    // The step is written down before m_onStep runs, so whatever the handler removes from the list
    // comes after it in the journal. Without a handler the effect returns 1, which lets the pass
    // go on; a handler that returns 0 ends it.
    int32_t ApplyEffect(CGameSprite* target) override
    {
        m_journal.push_back("step " + m_name);
        return m_onStep ? m_onStep(*this, target) : 1;
    }
    // Keeps the creature it was called with. An effect that was never removed still has null
    // there, which tells a spared entry from a removed one.
    void OnRemove(CGameSprite* target) override
    {
        m_journal.push_back("remove " + m_name);
        m_removedFrom = target;
    }
    Journal& m_journal;
    std::string m_name;
    std::function<int32_t(JournalEffect&, CGameSprite*)> m_onStep;
    CGameSprite* m_removedFrom = nullptr;
};

// Works on the timed list inside a real creature and not on a loose one, because removals and
// passes hand the creature on to the effects. m_list only points into the creature and owns
// nothing.
class CGameEffectListTest : public EffectTargetTest {
protected:
    void SetUp() override
    {
        EffectTargetTest::SetUp();
        m_target = Creature(255);
        ASSERT_NE(m_target, nullptr);
        m_list = &m_target->m_timedEffectList;
    }
    // The list takes the effect over. The returned pointer is for setting further fields and is
    // good until a removal or Clear deletes the entry.
    JournalEffect* Add(const std::string& name, int32_t opcode, int32_t param2 = 0, const char* resource = "")
    {
        auto* effect = new JournalEffect(m_journal, name, opcode, param2);
        effect->m_res = resource;
        m_list->AddEffect(effect);
        return effect;
    }
    // The names of the entries, head to tail.
    std::vector<std::string> Names(const CGameEffectList& list) const
    {
        std::vector<std::string> names;
        // The cast holds only for lists filled with journal effects. Lists read back with
        // Unmarshal contain the game's own effect classes and must not be passed in here.
        for (POSITION at = list.GetHeadPosition(); at;)
            names.push_back(static_cast<JournalEffect*>(list.GetNext(at))->m_name);
        return names;
    }
    std::vector<std::string> Names() const { return Names(*m_list); }
    POSITION PositionOf(const std::string& name) const
    {
        for (POSITION at = m_list->GetHeadPosition(); at;) {
            // GetNext has already moved the position on when the name is compared, so the entry's
            // own position is kept beforehand.
            const POSITION here = at;
            if (static_cast<JournalEffect*>(m_list->GetNext(at))->m_name == name)
                return here;
        }
        return nullptr;
    }
    // Empties the list as an owner does: deleted, no OnRemove.
    void Clear(CGameEffectList& list)
    {
        while (!list.IsEmpty())
            delete list.RemoveHead();
    }
    void Clear() { Clear(*m_list); }
    // A file written with Override can be found by name only after this scan, so it comes between
    // writing the file and the first lookup.
    void Rescan()
    {
        dimmBuildOverrideList();
        dimmScanOverrides("*", "*");
    }

    CGameSprite* m_target = nullptr;
    CGameEffectList* m_list = nullptr;
    Journal m_journal;
};

using NameList = std::vector<std::string>;

// Each call must also leave its outputs right with nothing to work on: Marshal writes 0 bytes, and
// the pass counts as completed and returns true.
TEST_F(CGameEffectListTest, AnEmptyListFindsNothingAndPassesCleanly)
{
    CGameEffectList list;
    EXPECT_FALSE(list.HasEffect(25, -1));
    EXPECT_EQ(list.FindEffect(25, -1), nullptr);
    // The pointer starts as something other than null, so the check below proves that Marshal sets
    // it to null itself when there is nothing to write.
    uint8_t* buffer = reinterpret_cast<uint8_t*>(&list);
    EXPECT_EQ(list.Marshal(&buffer, false, false), 0u);
    EXPECT_EQ(buffer, nullptr);
    // Raised by hand: even a pass without entries has to lower the flag, or the request to repeat
    // would never end.
    list.m_bRecompute = 1;
    EXPECT_TRUE(list.ProcessEffects(m_target));
    EXPECT_EQ(list.m_bRecompute, 0);
    EXPECT_FALSE(list.HasElapsedEffect());
    EXPECT_FALSE(list.RemoveOneOfType(m_target, 25, nullptr));
}

TEST_F(CGameEffectListTest, MatchingByOpcodeSecondParameterAndResource)
{
    // Searches: -1 matches any second parameter.
    Add("poisonA", 25, 3, "VENOM");
    Add("poisonB", 25, 7, "BITE");
    Add("other", 12, 3, "VENOM");
    EXPECT_TRUE(m_list->HasEffect(25, -1));
    EXPECT_FALSE(m_list->HasEffect(25, 4));
    EXPECT_EQ(m_list->FindEffect(25, 7), m_list->GetAt(PositionOf("poisonB")));
    EXPECT_EQ(m_list->FindEffect(25, -1), m_list->GetAt(PositionOf("poisonA")));
    // These two calls empty the list again, so that each case below starts from its own three
    // entries.
    m_list->RemoveAllOfType(m_target, 25, nullptr);
    m_list->RemoveAllOfType(m_target, 12, nullptr);

    struct Case {
        const char* what;
        bool one;
        int32_t param2;
        const char* resource;
        NameList left;
    };
    // Conditions are joined with "and": param2 3 belongs to poisonA and BITE to poisonB, so
    // together they match nothing and all three stay. The lower-case "venom" still finds VENOM, as
    // resource names are compared without regard to case.
    const Case cases[] = {
        {"all of the opcode", false, -1, "", {"other"}},
        {"all of one param2", false, 7, "", {"poisonA", "other"}},
        {"all of one resource", false, -1, "venom", {"poisonB", "other"}},
        {"param2 and resource together", false, 3, "BITE", {"poisonA", "poisonB", "other"}},
        {"the first only", true, -1, "", {"poisonB", "other"}},
        {"the first of a resource", true, -1, "BITE", {"poisonA", "other"}},
    };
    for (const Case& c : cases) {
        Add("poisonA", 25, 3, "VENOM");
        Add("poisonB", 25, 7, "BITE");
        Add("other", 12, 3, "VENOM");
        m_journal.clear();
        if (c.one)
            m_list->RemoveOneOfType(m_target, 25, nullptr, c.param2, CResRef(c.resource));
        else
            m_list->RemoveAllOfType(m_target, 25, nullptr, c.param2, CResRef(c.resource));
        EXPECT_EQ(Names(), c.left) << c.what;
        // Every removed effect got its OnRemove on the target, then was deleted.
        const size_t removed = 3 - c.left.size();
        EXPECT_EQ(m_journal.size(), 2 * removed) << c.what;
        for (size_t i = 0; i + 1 < m_journal.size(); i += 2) {
            EXPECT_EQ(m_journal[i].substr(0, 7), "remove ") << c.what;
            EXPECT_EQ(m_journal[i + 1], "delete " + m_journal[i].substr(7)) << c.what;
        }
        // Takes the rest out through the list's own removal, which adds further lines; that is why
        // each case clears the journal only after its entries are in.
        for (const std::string& name : c.left)
            m_list->RemoveAllOfType(m_target, name == "other" ? 12 : 25, nullptr);
    }
}

// A removal made while a pass is under way may delete the very entry the pass would go to next.
// With a spared entry the cursor is set to whatever follows that entry once the removal is over;
// with none it is not touched.
TEST_F(CGameEffectListTest, RemovalsSpareTheEntryBeingHandledAndRepairTheNextCursor)
{
    struct Case {
        const char* what;
        const char* spare; // null: nothing spared
        NameList left;
        const char* next;  // the entry m_posNext holds afterwards
    };
    const Case cases[] = {
        {"a spared matching entry stays, its successor is next", "a2", {"x", "a2", "y"}, "y"},
        {"a spared last entry has no successor", "a3", {"x", "y", "a3"}, "none"},
        {"a spared entry that does not match", "x", {"x", "y"}, "y"},
        {"nothing spared: the cursor is left as it was", nullptr, {"x", "y"}, "y"},
    };
    for (const Case& c : cases) {
        for (const auto& [name, opcode] : std::vector<std::pair<std::string, int32_t>>{
                 {"a1", 5}, {"x", 1}, {"a2", 5}, {"y", 1}, {"a3", 5}})
            Add(name, opcode);
        // A pass stands at its entry "x" with "y" next.
        m_list->m_posNext = PositionOf("y");
        // The list is a1, x, a2, y, a3, and opcode 5 goes. Sparing a2 leaves y behind it; sparing
        // a3 leaves nothing behind it, so the cursor becomes null. In the case with nothing
        // spared, y is not of opcode 5, so the untouched cursor still points at a live entry.
        m_list->RemoveAllOfType(m_target, 5, c.spare ? PositionOf(c.spare) : nullptr);
        EXPECT_EQ(Names(), c.left) << c.what;
        const std::string next = m_list->m_posNext == nullptr
                                     ? std::string("none")
                                     : static_cast<JournalEffect*>(m_list->GetAt(m_list->m_posNext))->m_name;
        EXPECT_EQ(next, c.next) << c.what;
        // Reset before the entries are deleted, so the cursor does not keep the position of an
        // entry that is gone.
        m_list->m_posNext = nullptr;
        Clear();
    }
}

// A wrapper has an opcode of its own and names an effect file in its resource. A removal by opcode
// has to read that file and compare the opcode found inside, so a wrapper can go as poison
// although its own opcode says otherwise.
TEST_F(CGameEffectListTest, WrappersAreLookedIntoThroughTheirEffectFiles)
{
    datakit::EffectFileData poison;
    poison.opcode = 25;
    poison.param2 = 2;
    Override("WRAPPOIS.eff", datakit::EffectFile(poison));
    Rescan();

    struct Case {
        const char* what;
        bool one;
        const char* wrapped;
        NameList left;
    };
    // The wrapper stands first in the list. Removing one therefore takes the wrapper and leaves
    // the plain poison behind it; removing all takes both.
    const Case cases[] = {
        {"all: the wrapper of the opcode goes", false, "WRAPPOIS", {"plain"}},
        {"one: the first match, the wrapper, goes", true, "WRAPPOIS", {"poison", "plain"}},
        {"a missing file never matches", false, "NOFILE", {"wrapper", "plain"}},
    };
    for (const Case& c : cases) {
        m_journal.clear();
        Add("wrapper", CGameEffectList::kOpcodeApplyEffect, 0, c.wrapped);
        Add("poison", 25, 9);
        Add("plain", 12);
        // A new capture for each case, so that the first line looked at belongs to this case's
        // missing file.
        LogCapture log;
        if (c.one)
            EXPECT_TRUE(m_list->RemoveOneOfType(m_target, 25, nullptr));
        else
            m_list->RemoveAllOfType(m_target, 25, nullptr);
        EXPECT_EQ(Names(), c.left) << c.what;
        const bool wrapperGone = std::find(c.left.begin(), c.left.end(), "wrapper") == c.left.end();
        EXPECT_EQ(std::count(m_journal.begin(), m_journal.end(), "remove wrapper"), wrapperGone ? 1 : 0) << c.what;
        if (!wrapperGone) {
            ASSERT_FALSE(log.Lines().empty()) << c.what;
            EXPECT_NE(log.Lines()[0].find("NOFILE"), std::string::npos) << log.Lines()[0];
        }
        m_list->RemoveAllOfType(m_target, 12, nullptr);
        m_list->RemoveAllOfType(m_target, 25, nullptr);
        // A wrapper whose file is missing cannot be matched by what is inside it, but its own
        // opcode still removes it.
        m_list->RemoveAllOfType(m_target, CGameEffectList::kOpcodeApplyEffect, nullptr);
        ASSERT_TRUE(m_list->IsEmpty());
    }
    // The wrapped effect's second parameter decides, not the wrapper's.
    Add("wrapper", CGameEffectList::kOpcodeApplyEffect, 0, "WRAPPOIS");
    // The wrapper carries 0 as its second parameter and the file carries 2. Asking for 9 leaves
    // the wrapper in place, and asking for 2 takes it.
    m_list->RemoveAllOfType(m_target, 25, nullptr, 9);
    EXPECT_EQ(Names(), NameList{"wrapper"});
    m_list->RemoveAllOfType(m_target, 25, nullptr, 2);
    EXPECT_TRUE(m_list->IsEmpty());
}

TEST_F(CGameEffectListTest, RemovingBySourceOrByComparison)
{
    // By source resource, from the second effect of a pass over the list:
    // the pass ends after it.
    Add("a", 1);
    JournalEffect* b = Add("b", 1);
    Add("c", 1)->m_sourceRes = "SPWI101";
    Add("d", 1);
    Add("e", 1)->m_sourceRes = "SPWI101";
    // b has the same source as the entries it removes and survives only because the position of
    // the current entry is passed as the spared one. Without that it would be deleted in the
    // middle of its own step.
    b->m_sourceRes = "SPWI101";
    b->m_onStep = [this](JournalEffect&, CGameSprite* target) {
        m_list->RemoveBySourceRes(target, m_list->m_posCurrent, CResRef("SPWI101"));
        return 1;
    };
    EXPECT_TRUE(m_list->ProcessEffects(m_target));
    EXPECT_EQ(Names(), (NameList{"a", "b", "d"}));
    // There is no "step d": d stays in the list, but the removal ended the pass behind b. The
    // effects left over are reached by the next pass.
    EXPECT_EQ(m_journal, (Journal{"step a", "step b", "remove c", "delete c", "remove e", "delete e"}));
    EXPECT_EQ(m_list->m_posNext, nullptr);
    EXPECT_EQ(m_list->m_posCurrent, nullptr);
    EXPECT_EQ(b->m_removedFrom, nullptr);
    Clear();

    // By comparison: strict mode also compares the source.
    m_journal.clear();
    JournalEffect* worn = Add("worn", 1);
    worn->m_sourceId = 7;
    worn->m_sourceRes = "RING";
    CGameEffect pattern(1, 0, 0);
    // The journal effect is permanent, so the pattern is made permanent too. That leaves the
    // source id, 7 against 8, as the difference between them, and only the strict comparison looks
    // at it.
    pattern.m_durationType = CGameEffect::kTimingPermanent;
    pattern.m_sourceId = 8;
    pattern.m_sourceRes = "RING";
    EXPECT_FALSE(m_list->RemoveEffect(pattern, m_target, 1));
    EXPECT_EQ(Names(), NameList{"worn"});
    EXPECT_TRUE(m_list->RemoveEffect(pattern, m_target, 0));
    EXPECT_TRUE(m_list->IsEmpty());
    EXPECT_EQ(m_journal, (Journal{"remove worn", "delete worn"}));
}

// Follows one pass through each way an entry can leave or stay. An effect that reports itself done
// is removed directly after its step, one marked done beforehand is removed without a step, and a
// returned 0 stops the stepping and makes ProcessEffects return false.
TEST_F(CGameEffectListTest, ThePassStepsRemovesDoneEffectsAndStopsWhereAnEffectEndsIt)
{
    // "remover" takes out the other effects of its own opcode while it is
    // stepped, sparing itself: the pass goes on past them.
    JournalEffect* first = Add("first", 1);
    first->m_onStep = [](JournalEffect& self, CGameSprite*) {
        self.m_done = 1;
        self.m_bRecompute = 1;
        return 1;
    };
    Add("remover", 5)->m_onStep = [this](JournalEffect&, CGameSprite* target) {
        m_list->RemoveAllOfType(target, 5, m_list->m_posCurrent);
        return 1;
    };
    Add("same", 5);
    // After the stop the pass still clears away what is already done: doneLater is removed, while
    // untouched is neither stepped nor removed.
    Add("stopper", 1)->m_onStep = [](JournalEffect&, CGameSprite*) { return 0; };
    Add("doneLater", 1)->m_done = 1;
    Add("untouched", 1);
    EXPECT_FALSE(m_list->ProcessEffects(m_target));
    EXPECT_EQ(m_journal, (Journal{"step first", "remove first", "delete first", "step remover", "remove same",
                                  "delete same", "step stopper", "remove doneLater", "delete doneLater"}));
    EXPECT_EQ(Names(), (NameList{"remover", "stopper", "untouched"}));
    // The request came from "first", which was deleted early in the pass, so the list has to take
    // the flag over from an effect before it deletes it.
    EXPECT_EQ(m_list->m_bRecompute, 1);
    EXPECT_EQ(m_list->m_posNext, nullptr);
    EXPECT_EQ(m_list->m_posCurrent, nullptr);

    // A later pass without requests clears the repeat flag.
    Clear();
    m_journal.clear();
    Add("quiet", 1);
    EXPECT_TRUE(m_list->ProcessEffects(m_target));
    EXPECT_EQ(m_list->m_bRecompute, 0);
}

// While m_bActiveAI is 0, only the effect of opcode 212 is stepped. The poison is not even removed
// although it is marked done; that waits for the first pass after the creature is active again.
TEST_F(CGameEffectListTest, AnImprisonedCreatureStepsOnlyItsWayOut)
{
    JournalEffect* poison = Add("poison", 25);
    poison->m_done = 1;
    Add("freedom", 212);
    m_target->m_bActiveAI = 0;
    EXPECT_TRUE(m_list->ProcessEffects(m_target));
    EXPECT_EQ(m_journal, Journal{"step freedom"});
    EXPECT_EQ(Names(), (NameList{"poison", "freedom"}));
    m_target->m_bActiveAI = 1;
    EXPECT_TRUE(m_list->ProcessEffects(m_target));
    EXPECT_EQ(Names(), NameList{"freedom"});
}

TEST_F(CGameEffectListTest, EffectsAboutToExpireAreEndedOnBothLists)
{
    struct Row {
        const char* name;
        int32_t mode;
        uint32_t duration;
        bool ends;
    };
    // At tick 1000 with a horizon of 150 the limit is 1150, and an end exactly on it counts as
    // due, while 1151 does not. "seconds" holds a length and not an end tick, so its small 10 is
    // no reason to end it. "waitingPermanent" is past its tick but stays, as it waits to begin and
    // not to end.
    const Row rows[] = {
        {"running1150", CGameEffect::kTimingRunning, 1150, true},
        {"waiting1100", CGameEffect::kTimingWaitingSeconds, 1100, true},
        {"running1151", CGameEffect::kTimingRunning, 1151, false},
        {"seconds", CGameEffect::kTimingSeconds, 10, false},
        {"waitingPermanent", CGameEffect::kTimingWaitingPermanent, 1000, false},
    };
    auto fill = [&](CGameEffectList& list) {
        for (const Row& row : rows) {
            auto* effect = new JournalEffect(m_journal, row.name, 1);
            effect->m_durationType = row.mode;
            effect->m_duration = row.duration;
            list.AddEffect(effect);
        }
    };
    const NameList kept = {"running1151", "seconds", "waitingPermanent"};
    SetTime(1000);

    fill(*m_list);
    m_list->RemoveExpiringEffects(m_target, 150);
    EXPECT_EQ(Names(), kept);
    EXPECT_EQ(m_journal, (Journal{"remove running1150", "delete running1150", "remove waiting1100",
                                  "delete waiting1100"}));
    EXPECT_EQ(m_list->m_posNext, nullptr);
    EXPECT_EQ(m_list->m_posCurrent, nullptr);
    Clear();

    // The message ends them on both lists of its target, equipped list first.
    m_journal.clear();
    fill(m_target->m_equipedEffectList);
    fill(*m_list);
    CMessageFakeExpireCheck message(150, m_target->m_id, m_target->m_id);
    message.Run();
    EXPECT_EQ(Names(m_target->m_equipedEffectList), kept);
    EXPECT_EQ(Names(), kept);
    // Two effects end on each of the two lists, and each writes a removal and a deletion: 2 x 2 x
    // 2 = 8 lines.
    EXPECT_EQ(m_journal.size(), 8u);
    Clear();
    Clear(m_target->m_equipedEffectList);

    // The horizon is compared unsigned: near the end of the clock an end
    // tick from before its wrap is not yet due.
    SetTime(0xFFFFFF00u);
    auto* late = new JournalEffect(m_journal, "late", 1);
    late->m_durationType = CGameEffect::kTimingRunning;
    late->m_duration = 0xFFFFFFF0u;
    m_list->AddEffect(late);
    // 0xFFFFFF00 + 0x200 wraps to 0x100. The end tick 0xFFFFFFF0 is larger than that as an
    // unsigned number, so the effect stays although it has only 0xF0 ticks to run.
    m_list->RemoveExpiringEffects(m_target, 0x200);
    EXPECT_EQ(Names(), NameList{"late"});
}

// The return value tells whether an entry matched, and each entry's amount shows which one. All
// start from 10, so adding -1 gives 9 and setting gives 3, and a 10 means the entry was passed
// over.
TEST_F(CGameEffectListTest, ChangeParam1SetsOrAddsOnEveryMatchingEffect)
{
    struct Entry {
        const char* name;
        int32_t opcode;
        int32_t param2;
        int32_t mode;
    };
    const Entry entries[] = {
        {"shield1", 299, 0, 0}, {"shield2", 299, 4, 9}, {"profTimed", 233, 89, 0},
        {"profKept", 233, 89, 9}, {"profOther", 233, 90, 9},
    };
    struct Case {
        const char* what;
        int32_t opcode, value;
        bool add;
        int32_t param2;
        bool matchParam2, permanentOnly, changed;
        std::vector<int32_t> param1; // per entry, from 10 each
    };
    // The param2 of a case counts only when matchParam2 is set: the first case gives 0 and still
    // reaches shield2, which has 4. With permanentOnly the timed proficiency is left out and only
    // the one with timing 9 changes.
    const Case cases[] = {
        {"count down every shield", 299, -1, true, 0, false, false, true, {9, 9, 10, 10, 10}},
        {"set one kept proficiency", 233, 3, false, 89, true, true, true, {10, 10, 10, 3, 10}},
        {"set every proficiency of a kind", 233, 3, false, 89, true, false, true, {10, 10, 3, 3, 10}},
        {"nothing of that opcode", 300, 3, false, 0, false, false, false, {10, 10, 10, 10, 10}},
    };
    for (const Case& c : cases) {
        std::vector<JournalEffect*> effects;
        for (const Entry& e : entries) {
            effects.push_back(Add(e.name, e.opcode, e.param2));
            // Written over the permanent mode that the journal effect's constructor sets, as the
            // timing is what this test filters by.
            effects.back()->m_durationType = e.mode;
            effects.back()->m_effectAmount = 10;
        }
        EXPECT_EQ(m_list->ChangeParam1(c.opcode, c.value, c.add, c.param2, c.matchParam2, c.permanentOnly),
                  c.changed)
            << c.what;
        for (size_t i = 0; i < effects.size(); ++i)
            EXPECT_EQ(effects[i]->m_effectAmount, c.param1[i]) << c.what << " " << entries[i].name;
        Clear();
    }
}

// Filters pick by timing mode: leaving out the equipped ones drops mode 2, and permanent only
// keeps mode 9. With both set the stricter one decides, so m9 alone is written.
TEST_F(CGameEffectListTest, StoredFormsChooseEntriesAndReadWholeRecords)
{
    // Marshal, by filter, over timing modes 0, 2 and 9.
    for (const auto& [name, mode] : std::vector<std::pair<std::string, int32_t>>{{"m0", 0}, {"m2", 2}, {"m9", 9}}) {
        JournalEffect* effect = Add(name, 1);
        effect->m_durationType = mode;
        effect->m_effectAmount = mode + 100;
        effect->m_res2 = "SECOND";
        effect->m_param4 = 44;
    }
    struct Case {
        const char* what;
        bool permanentOnly, skipEquipped;
        NameList written;
    };
    const Case cases[] = {
        {"no filter", false, false, {"m0", "m2", "m9"}},
        {"without equipped", false, true, {"m0", "m9"}},
        {"permanent only", true, false, {"m9"}},
        {"both", true, true, {"m9"}},
    };
    for (const Case& c : cases) {
        uint8_t* buffer = nullptr;
        const uint32_t size = m_list->Marshal(&buffer, c.permanentOnly, c.skipEquipped);
        // Marshal allocates the buffer and the caller has to free it as an array.
        std::unique_ptr<uint8_t[]> owned(buffer);
        ASSERT_EQ(size, 264 * c.written.size()) << c.what;
        for (size_t i = 0; i < c.written.size(); ++i) {
            const CGameEffectBase& record = *m_list->GetAt(PositionOf(c.written[i]));
            // The record is the raw memory of the effect's base part, 264 bytes, so a change in
            // that layout changes the stored form as well.
            EXPECT_EQ(std::memcmp(buffer + 264 * i, &record, 264), 0) << c.what << " " << c.written[i];
        }
    }

    // Read back: 600 bytes are two records and 72 ignored bytes; a record
    // whose opcode has no effect is skipped.
    uint8_t* buffer = nullptr;
    const uint32_t size = m_list->Marshal(&buffer, false, false);
    std::unique_ptr<uint8_t[]> owned(buffer);
    std::vector<uint8_t> bytes(buffer, buffer + size);
    // Three records make 792 bytes; cut to 600 they hold 2 x 264 = 528 and a remainder of 72. The
    // third record is no longer whole and must not be read.
    bytes.resize(600, 0xEE);
    CGameEffectList back;
    back.Unmarshal(bytes.data(), 600, m_target, true);
    ASSERT_EQ(back.GetCount(), 2);
    EXPECT_EQ(back.GetHead()->m_effectAmount, 100);
    EXPECT_EQ(back.GetTail()->m_effectAmount, 102);
    EXPECT_EQ(back.GetTail()->m_param4, 44);
    EXPECT_EQ(back.GetTail()->m_res2, "SECOND");
    // One byte short of a record adds nothing. Unmarshal appends to what is there, so the count
    // stays at 2 and is not set back to 0.
    back.Unmarshal(bytes.data(), 263, m_target, true);
    EXPECT_EQ(back.GetCount(), 2);
    const uint32_t noClass = 350;
    // The opcode lies 8 bytes into a record, so this changes the second one. Of the two records
    // read next only the first becomes an effect, giving 2 + 1 = 3. This call also passes no
    // creature.
    std::memcpy(bytes.data() + 264 + 8, &noClass, 4);
    back.Unmarshal(bytes.data(), 528, nullptr, true);
    EXPECT_EQ(back.GetCount(), 3);

    // The 48-byte form of old creature files, timing kept.
    CGameEffectList old;
    // Two whole records of 48 bytes and 47 bytes more, one short of a third, which is ignored. The
    // last argument of Unmarshal, false, selects this short form.
    uint8_t records[96 + 47] = {};
    for (int i = 0; i < 2; ++i) {
        uint8_t* r = records + 48 * i;
        r[0] = 1;               // opcode
        r[4] = uint8_t(20 + i); // param1
        r[12] = 9;              // timing
        r[18] = 100;            // probability
    }
    old.Unmarshal(records, sizeof records, m_target, false);
    ASSERT_EQ(old.GetCount(), 2);
    EXPECT_EQ(old.GetHead()->m_effectAmount, 20);
    EXPECT_EQ(old.GetTail()->m_durationType, 9);
}

TEST_F(CGameEffectListTest, AtMostTheRecordsASignedSixteenBitCountHoldsAreRead)
{
    // One record more than the largest signed 16-bit number, 32767. The list stops there, and the
    // single log line reports the 1 record left over, so the loss does not go unnoticed.
    constexpr uint32_t kRecords = 32768;
    std::vector<uint8_t> buffer(size_t(kRecords) * 48, 0);
    for (uint32_t i = 0; i < kRecords; ++i) {
        buffer[48 * i] = 1;
        buffer[48 * i + 12] = 9;
        buffer[48 * i + 18] = 100;
    }
    LogCapture log;
    CGameEffectList list;
    list.Unmarshal(buffer.data(), uint32_t(buffer.size()), nullptr, false);
    EXPECT_EQ(list.GetCount(), 32767);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].find("1 48-byte effect records beyond the first 32767"), std::string::npos)
        << log.Lines()[0];
}

} // namespace

namespace {

// A creature's effects through its creature file and an item it wears, all
// read by the resource manager from the install root.
class CGameEffectListFileTest : public EffectTargetTest {
protected:
    // Each entry: opcode, param1 and timing, written as 264-byte records.
    static datakit::CreatureFile WithEffects(const std::vector<std::array<uint32_t, 4>>& effects, uint8_t version)
    {
        datakit::CreatureFile file;
        file.klass = 2;
        file.levels = {6, 0, 0};
        // The version byte decides which form of the effects a reader of the file takes: 1 for the
        // 264-byte records and 0 for the short ones. Both forms are filled from the same entries
        // below, so one helper serves both tests.
        file.effectVersion = version;
        for (const auto& [opcode, param1, timing, duration] : effects) {
            datakit::CreatureEffect effect;
            effect.opcode = uint16_t(opcode);
            effect.param1 = int32_t(param1);
            effect.timing = uint8_t(timing);
            effect.duration = duration;
            file.effects.push_back(effect);
            datakit::EffectFileData record;
            record.opcode = opcode;
            record.param1 = param1;
            record.timing = timing;
            record.duration = duration;
            // Derived from param1, so 1 gives 401. The short form has no place for this value, so
            // finding it on a loaded effect proves that the long record was read.
            record.param4 = 400 + param1;
            record.resource2 = "SECOND";
            record.sourceResource = "SPWI101";
            file.effectRecords.push_back(record);
        }
        return file;
    }
    static std::vector<int32_t> Param1s(const CGameEffectList& list)
    {
        std::vector<int32_t> values;
        for (POSITION at = list.GetHeadPosition(); at;)
            values.push_back(list.GetNext(at)->m_effectAmount);
        return values;
    }
    // The creature written into its creature file and read back from it.
    CGameSprite* WrittenAndRead(CGameSprite& creature)
    {
        uint8_t* image = nullptr;
        uint32_t size = 0;
        EXPECT_TRUE(creature.Marshal(&image, &size));
        // The image is copied into the fixture before it is freed, so a test can still look at
        // single bytes of the file after the creature has been read back.
        m_written.assign(reinterpret_cast<const char*>(image), size);
        std::free(image);
        return CGameSprite::Create(reinterpret_cast<const uint8_t*>(m_written.data()), size, 0, -1, 0, 0, 0xFFFFFF,
                                   CPoint(0, 0), 0, "BACK");
    }
    std::string m_written;
};

TEST_F(CGameEffectListFileTest, AFilesEffectsAreTheTimedOnesAndComeBackAfterASave)
{
    datakit::ItemFileData ring;
    datakit::EffectRecord worn;
    worn.opcode = 0;
    worn.timing = 2;
    worn.param1 = 70;
    // The two worn effects have 70 and 71, far from the 1 to 3 of the creature's own effects, so a
    // mix-up of the two lists would show at once.
    ring.equipEffects = {worn, worn};
    ring.equipEffects[1].param1 = 71;
    Item("RING", ring);
    datakit::CreatureFile file = WithEffects({{0, 1, 0, 60}, {0, 2, 0, 3}, {0, 3, 9, 0}}, 1);
    file.items = {datakit::CreatureItem{"RING", 0, {1, 0, 0}, 0}};
    file.slots[0] = 0;
    // The clock is set before the creature is built, because an effect that counts in seconds
    // turns its length into an end tick at its first pass: 1000 + 3 x 15 = 1045. At 1044 it is
    // still there and at 1045 it is gone.
    SetTime(1000);
    CGameSprite* creature = Build(file);
    ASSERT_NE(creature, nullptr);
    CGameEffectList& timed = creature->m_timedEffectList;
    EXPECT_EQ(Param1s(timed), (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(Param1s(creature->m_equipedEffectList), (std::vector<int32_t>{70, 71}));
    EXPECT_EQ(timed.GetHead()->m_param4, 401);
    EXPECT_EQ(timed.GetHead()->m_res2, "SECOND");
    EXPECT_EQ(timed.GetHead()->m_sourceRes, "SPWI101");

    // The effect of 3 seconds runs out 45 ticks after the first pass.
    for (const auto& [tick, left] : std::vector<std::pair<uint32_t, std::vector<int32_t>>>{
             {1000, {1, 2, 3}}, {1044, {1, 2, 3}}, {1045, {1, 3}}}) {
        SetTime(tick);
        creature->m_equipedEffectList.ProcessEffects(creature);
        timed.ProcessEffects(creature);
        EXPECT_EQ(Param1s(timed), left) << tick;
    }

    CGameSprite* back = WrittenAndRead(*creature);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(Param1s(back->m_timedEffectList), (std::vector<int32_t>{1, 3}));
    EXPECT_EQ(Param1s(back->m_equipedEffectList), (std::vector<int32_t>{70, 71})) << "again through the item";
    // The save happens at tick 1045, so counting the 60 seconds anew would give a later end. The
    // expected 1000 + 900 = 1900 shows that neither saving nor reading starts the effect again.
    EXPECT_EQ(back->m_timedEffectList.GetHead()->m_duration, 1000u + 60 * 15) << "the running end tick is kept";
    EXPECT_EQ(back->m_timedEffectList.GetHead()->m_param4, 401);
}

TEST_F(CGameEffectListFileTest, AnOldFilesShortRecordsAreWrittenBackWhole)
{
    // The same kind of entries with version 0, so the creature is built from the short records.
    // Writing it out raises the version byte to 1, and reading that image must give the same
    // amounts, in the same order.
    CGameSprite* creature = Build(WithEffects({{0, 5, 9, 0}, {0, 6, 0, 20}}, 0));
    ASSERT_NE(creature, nullptr);
    ASSERT_EQ(Param1s(creature->m_timedEffectList), (std::vector<int32_t>{5, 6}));
    EXPECT_EQ(creature->m_timedEffectList.GetHead()->m_param4, 0) << "the short record has no such field";
    CGameSprite* back = WrittenAndRead(*creature);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(uint8_t(m_written[0x33]), 1) << "the effect-format byte";
    CGameEffectList& timed = back->m_timedEffectList;
    ASSERT_EQ(Param1s(timed), (std::vector<int32_t>{5, 6}));
    EXPECT_EQ(timed.GetHead()->m_durationType, 9);
    // The statistics pass the read ends with took up the 20-second effect:
    // it is kept with its absolute end, 20 x 15 ticks after the read.
    EXPECT_EQ(timed.GetTail()->m_durationType, 0x1000);
    // 20 x 15 = 300 is the end tick itself, as the clock stands at 0 in this test. The stored
    // number is no longer a length in seconds, so a reader has to go by the timing mode to know
    // which of the two it holds.
    EXPECT_EQ(timed.GetTail()->m_duration, 20u * 15);
}

} // namespace
