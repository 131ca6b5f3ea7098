// The flag and marker effects on creatures of the real application: the
// factory builds each from its record, the creature's statistics pass steps
// it, and the test reads the statistics, the spell states, the identity and
// the effect lists.

#include "tarvon/effects/EffectsMarkers.h"
#include "tarvon/messages/CMessageAreaObjects.h"
#include "tests/tarvon/effects/ItemEffectsFixture.h"

namespace {

// Each test here makes a creature, offers it effects and runs at least one Pass before it reads a
// result, because an offered effect shows in the statistics, the lists or the identity only once a
// pass has stepped it. Many tests run a further Pass to show that a result is worked out afresh
// and not added to the last one. Lasting effects must still be listed afterwards, while those that
// act once must have removed themselves. Effects go to the timed list through Offer, or to the
// equipped list through AddEffect with list 2.
class FlagEffectsTest : public EffectPassTest {};

// Each flag writes its statistic while it is listed and nothing once it
// has left.
TEST_F(FlagEffectsTest, EachFlagWritesItsStatisticWhileItLasts)
{
    struct Row {
        int32_t opcode, param1, param2, stat, value;
    };
    // In most rows the value written is param2, but 294 writes its param1 and 165 writes 1 though
    // both its parameters are 0. For opcode 282 param1 is the value and param2 picks the
    // statistic: 0 picks 156 and 44 picks 200, which is 156 + 44.
    const Row rows[] = {
        {165, 0, 0, 70, 1},     {188, 0, 7, 76, 7},     {194, 0, 1, 82, 1},     {280, 0, 3, 153, 3},
        {291, 0, 1, 174, 1},    {292, 0, 1, 175, 1},    {293, 0, 1, 183, 1},    {294, 90, 0, 184, 90},
        {297, 0, 1, 187, 1},    {300, 0, 1, 190, 1},    {312, 0, 1, 198, 1},    {303, 0, 1, 192, 1},    {308, 0, 1, 195, 1},
        {310, 0, 1, 197, 1},    {282, 1, 35, 191, 1},   {282, 9, 0, 156, 9},    {282, 4, 19, 174, 4},
        {282, 6, 33, 189, 6},   {282, 5, 44, 200, 5},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << "opcode " << row.opcode << " param2 " << row.param2);
        // A fresh creature for each row keeps the list count at exactly 1 and the statistic free
        // of earlier rows.
        CGameSprite* creature = Make();
        ASSERT_NE(creature, nullptr);
        Offer(*creature, Effect(row.opcode, row.param1, row.param2, 0));
        Pass(*creature);
        EXPECT_EQ(creature->m_derivedStats.GetStat(row.stat), row.value);
        EXPECT_EQ(creature->m_timedEffectList.GetCount(), 1);
        // The second pass must give the same number: a flag that added itself would show 14
        // instead of 7 for opcode 188.
        Pass(*creature);
        EXPECT_EQ(creature->m_derivedStats.GetStat(row.stat), row.value);
        creature->m_timedEffectList.RemoveAllOfType(creature, row.opcode, nullptr);
        // Taking the effect off the list is followed by a pass before the check, since it is the
        // pass that works the statistic out again without it.
        Pass(*creature);
        EXPECT_EQ(creature->m_derivedStats.GetStat(row.stat), 0);
    }
}

// Index 45 is one past 44, the highest the table above uses, and -1 is one below the first. The
// test compares the whole statistics block, so a stray write to a neighbouring statistic fails it
// too.
TEST_F(FlagEffectsTest, ScriptingStateBeyondItsBlockWritesNothing)
{
    CGameSprite* creature = Make();
    ASSERT_NE(creature, nullptr);
    Pass(*creature);
    // The copy is taken after a pass, so both sides of the comparison are finished results and
    // differ only by what the two effects did.
    const CEffectiveStats before = creature->m_derivedStats;
    Offer(*creature, Effect(282, 77, 45, 0));
    Offer(*creature, Effect(282, 77, -1, 0));
    Pass(*creature);
    EXPECT_EQ(std::memcmp(&creature->m_derivedStats.Block(), &before.Block(), CEffectiveStatsBlock::kSize), 0);
    // A bad index does not end the effects: both stay listed and simply write nothing.
    EXPECT_EQ(creature->m_timedEffectList.GetCount(), 2);
}

TEST_F(FlagEffectsTest, NamesSpellStatesAndCriticalSpells)
{
    CGameSprite* creature = Make();
    ASSERT_NE(creature, nullptr);
    Offer(*creature, Effect(251, 0, 0, 0, {.res = "SPSONG"}));
    Offer(*creature, Effect(340, 0, 0, 0, {.res = "SPSTAB"}));
    Offer(*creature, Effect(292, 0, 1, 0));
    Offer(*creature, Effect(328, 0, 4, 0));
    Offer(*creature, Effect(328, 0, 10, 0));
    // With special 1 the number 200 is itself the state. The two effects before it leave special
    // out, so their param2 is an index that is translated to a state first.
    Offer(*creature, Effect(328, 0, 200, 0, {.special = 1}));
    CGameEffect* hit = Effect(341, 0, 1, 0, {.special = 2, .res = "SPCRIT"});
    // Slot, item type and ability type are given different numbers (9, 5 and 2), so a mix-up
    // between the entry's fields would show.
    hit->m_slotNum = 9;
    hit->m_param3 = 5;
    Offer(*creature, hit);
    Offer(*creature, Effect(361, 0, 0, 0, {.res = "SPMISS"}));
    Pass(*creature);
    Pass(*creature);
    const CEffectiveStats& stats = creature->m_derivedStats;
    EXPECT_TRUE(stats.m_bardSong == "SPSONG");
    EXPECT_TRUE(stats.m_backstabSpell == "SPSTAB");
    // States 40 (back-stab immunity), 34 (index 4) and 200; index 10 none.
    uint32_t expected[8] = {};
    // Each state is one bit in an array of 32-bit words: 34 is bit 2 of word 1, 40 is bit 8 of
    // word 1 and 200 is bit 8 of word 6.
    for (int state : {40, 34, 200})
        expected[state / 32] |= 1u << (state % 32);
    for (int word = 0; word < 8; ++word)
        EXPECT_EQ(stats.m_spellStates[word], expected[word]) << word;
    // One entry each, every pass afresh.
    ASSERT_EQ(stats.m_criticalEntries.GetCount(), 2);
    // The entries keep the order in which the effects were offered, so opcode 341 is at the head
    // with kind 0 and opcode 361 at the tail with kind 1.
    const CCriticalEntry* first = stats.m_criticalEntries.GetHead();
    EXPECT_TRUE(first->m_resRef == "SPCRIT");
    EXPECT_EQ(first->m_kind, 0);
    EXPECT_EQ(first->m_slot, 9);
    EXPECT_EQ(first->m_abilityType, 2);
    EXPECT_EQ(first->m_itemType, 5);
    const CCriticalEntry* second = stats.m_criticalEntries.GetTail();
    EXPECT_TRUE(second->m_resRef == "SPMISS");
    EXPECT_EQ(second->m_kind, 1);
    EXPECT_EQ(second->m_slot, -1);
    // Entries that name a spell add nothing to the critical bonus.
    EXPECT_EQ(stats.GetCriticalBonus(false, 0, 0, 0), 0);
}

TEST_F(FlagEffectsTest, UnpauseEndsEveryPauseAndItself)
{
    CGameSprite* creature = Make();
    ASSERT_NE(creature, nullptr);
    Offer(*creature, Effect(165, 0, 0, 0));
    Offer(*creature, Effect(165, 0, 0, 0));
    // This third pause goes to the equipped list, so the test covers both lists.
    creature->AddEffect(Effect(165, 0, 0, 2), 2, 0, 0);
    Pass(*creature);
    // Three pauses still write 1, not 3.
    EXPECT_EQ(creature->m_derivedStats.GetStat(70), 1);
    Offer(*creature, Effect(270, 0, 0, 0));
    Pass(*creature);
    // The statistic is already 0 in the pass that runs opcode 270, although the pauses were listed
    // ahead of it.
    EXPECT_EQ(creature->m_derivedStats.GetStat(70), 0);
    EXPECT_FALSE(creature->m_timedEffectList.HasEffect(165, -1));
    EXPECT_FALSE(creature->m_equipedEffectList.HasEffect(165, -1));
    EXPECT_EQ(creature->m_timedEffectList.GetCount(), 0);
    Pass(*creature);
    EXPECT_EQ(creature->m_derivedStats.GetStat(70), 0);
}

TEST_F(FlagEffectsTest, AlignmentReversalAndChange)
{
    auto lawfulGood = [](datakit::CreatureFile& f) { f.alignment = 0x11; };
    // Each hexadecimal digit is mirrored on its own: 1 and 3 change places and 2 stays, so 0x12
    // gives 0x32 and 0x22 gives itself. Reversing twice must therefore return every one of the
    // nine values.
    for (uint8_t value : {0x11, 0x12, 0x13, 0x21, 0x22, 0x23, 0x31, 0x32, 0x33})
        EXPECT_EQ(ReverseAlignment(ReverseAlignment(value)), value);
    EXPECT_EQ(ReverseAlignment(0x12), 0x32);
    EXPECT_EQ(ReverseAlignment(0x31), 0x13);
    EXPECT_EQ(ReverseAlignment(0x21), 0x23);
    EXPECT_EQ(ReverseAlignment(0x22), 0x22);

    // Lasting: every pass shows the reversed value, never reversed twice.
    CGameSprite* creature = Make(lawfulGood);
    ASSERT_NE(creature, nullptr);
    Offer(*creature, Effect(56, 0, 0, 0));
    // A reversal that started from the last pass's result would show 0x11 again on the second
    // pass. The start type stays 0x11 throughout, which is what lets the alignment come back once
    // the effect is removed.
    for (int pass = 0; pass < 3; ++pass) {
        Pass(*creature);
        EXPECT_EQ(creature->GetAIType().m_alignment, 0x33) << pass;
        EXPECT_EQ(creature->m_liveType.m_alignment, 0x33) << pass;
        EXPECT_EQ(creature->m_startType.m_alignment, 0x11) << pass;
    }
    creature->m_timedEffectList.RemoveAllOfType(creature, 56, nullptr);
    Pass(*creature);
    EXPECT_EQ(creature->GetAIType().m_alignment, 0x11);

    // Permanent: the stored type takes it and the effect is gone.
    CGameSprite* cursed = Make(lawfulGood);
    ASSERT_NE(cursed, nullptr);
    Offer(*cursed, Effect(56, 0, 0, 1));
    Pass(*cursed);
    EXPECT_EQ(cursed->m_startType.m_alignment, 0x33);
    EXPECT_EQ(cursed->m_timedEffectList.GetCount(), 0);
    // With the effect gone, a further pass must not turn the stored 0x33 back.
    Pass(*cursed);
    EXPECT_EQ(cursed->GetAIType().m_alignment, 0x33);

    CGameSprite* changed = Make(lawfulGood);
    ASSERT_NE(changed, nullptr);
    // Only the low byte of param2 is used: 0x122 gives 0x22. With timing 0 the start type is left
    // alone.
    Offer(*changed, Effect(57, 0, 0x122, 0));
    Pass(*changed);
    EXPECT_EQ(changed->GetAIType().m_alignment, 0x22);
    EXPECT_EQ(changed->m_startType.m_alignment, 0x11);
}

TEST_F(FlagEffectsTest, RemovalsByOpcodeAndBySourceResource)
{
    CGameSprite* creature = Make();
    ASSERT_NE(creature, nullptr);
    Offer(*creature, Effect(25, 1, 0, 0));
    Offer(*creature, Effect(25, 2, 3, 0));
    creature->AddEffect(Effect(25, 1, 1, 2), 2, 0, 0);
    Offer(*creature, Effect(165, 0, 0, 0));
    // The low 16 bits of 0x10019 are 0x19, which is opcode 25, and param1 -1 matches whatever
    // param2 the listed effects have.
    Offer(*creature, Effect(337, -1, 0x10019, 0));
    Pass(*creature);
    EXPECT_FALSE(creature->m_timedEffectList.HasEffect(25, -1));
    EXPECT_FALSE(creature->m_equipedEffectList.HasEffect(25, -1));
    EXPECT_TRUE(creature->m_timedEffectList.HasEffect(165, -1));
    // Only the pause is left, so the removing effect has gone as well.
    EXPECT_EQ(creature->m_timedEffectList.GetCount(), 1);

    // param1 narrows it to one param2.
    Offer(*creature, Effect(25, 1, 4, 0));
    Offer(*creature, Effect(25, 1, 5, 0));
    Offer(*creature, Effect(337, 4, 25, 0));
    Pass(*creature);
    EXPECT_FALSE(creature->m_timedEffectList.HasEffect(25, 4));
    EXPECT_TRUE(creature->m_timedEffectList.HasEffect(25, 5));

    struct Row {
        int32_t param2;
        bool equippedGone, timedGone;
    };
    // For opcode 321, param2 1 clears the equipped list, 2 the timed list and 0 both.
    for (const Row row : {Row{1, true, false}, Row{2, false, true}, Row{0, true, true}}) {
        SCOPED_TRACE(row.param2);
        CGameSprite* target = Make();
        ASSERT_NE(target, nullptr);
        for (int list : {1, 2}) {
            CGameEffect* mark = Effect(165, 0, 0, list == 2 ? 2 : 0);
            // The same source name is put on one effect in each list, so param2 alone decides
            // which of them goes.
            mark->m_sourceRes = "SPWARD";
            target->AddEffect(mark, list, 0, 0);
        }
        Offer(*target, Effect(321, 0, row.param2, 0, {.res = "SPWARD"}));
        Pass(*target);
        EXPECT_EQ(target->m_equipedEffectList.HasEffect(165, -1), !row.equippedGone);
        EXPECT_EQ(target->m_timedEffectList.HasEffect(165, -1), !row.timedGone);
        EXPECT_FALSE(target->m_timedEffectList.HasEffect(321, -1));
    }
}

} // namespace

namespace {

// The save check finds a party member's opcode-338 marker: its param1 is the
// reason, -1 the default text.
TEST_F(FlagEffectsTest, ACannotSaveMarkerOnAPartyMemberRefusesSaving)
{
    struct Row {
        int32_t param1, param2;
        bool refused;
        uint32_t reason;
    };
    // The third row has the marker listed with param2 0, which does not refuse the save.
    for (const Row row : {Row{1234, 1, true, 1234}, Row{-1, 1, true, 0xF00378}, Row{1234, 0, false, 0}}) {
        SCOPED_TRACE(row.param2);
        CGameSprite* member = Make();
        ASSERT_NE(member, nullptr);
        ASSERT_EQ(Game().AddCharacterToParty(member->m_id, 0), 1);
        Offer(*member, Effect(338, row.param1, row.param2, 0));
        Pass(*member);
        ASSERT_TRUE(member->m_timedEffectList.HasEffect(338, row.param2));
        uint32_t reason = 0;
        EXPECT_EQ(Game().CanSaveGame(reason, false, true, false), !row.refused);
        if (row.refused) {
            EXPECT_EQ(reason, row.reason);
        }
        // Members of earlier rows stay in the party, so a marker left behind would still refuse
        // the save in the third row.
        member->m_timedEffectList.RemoveAllOfType(member, 338, nullptr);
    }
}

// The effect's source turns the target when it stands in the target's
// area; a source gone or elsewhere only ends the effect.
TEST_F(FlagEffectsTest, TurnUndeadIsTheSourcesTurning)
{
    CGameArea& here = Area({"..........", ".........."});
    CGameArea& elsewhere = Area({"..........", ".........."});
    CGameSprite* undead = Make();
    CGameSprite* priest = Make();
    CGameSprite* distant = Make();
    ASSERT_TRUE(undead && priest && distant);
    Place(*undead, here, CPoint(40, 12));
    Place(*priest, here, CPoint(100, 12));
    Place(*distant, elsewhere, CPoint(40, 12));
    // A turning this weak does nothing to a sixth-level target but sound:
    // the one message more than an effect whose source is gone.
    const struct {
        const char* what;
        int32_t source;
        uint32_t more;
    } cases[] = {{"in the area", priest->m_id, 1}, {"in another area", distant->m_id, 0}, {"gone", 99999, 0}};
    uint32_t posted[3] = {};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(cases[i].what);
        CGameEffect* effect = Effect(334, 0, 0, 1);
        effect->m_sourceId = cases[i].source;
        Offer(*undead, effect);
        // The posted count is read as a difference around one pass, since it keeps growing over
        // the three cases.
        const uint32_t before = m_app->m_router.GetPostedCount();
        Pass(*undead);
        posted[i] = m_app->m_router.GetPostedCount() - before;
        EXPECT_EQ(undead->m_timedEffectList.GetCount(), 0) << "done in every case";
    }
    // The last case, with no source, serves as the baseline, so the test does not depend on how
    // many messages a pass posts for other reasons.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(posted[i], posted[2] + cases[i].more) << cases[i].what;
}

} // namespace
