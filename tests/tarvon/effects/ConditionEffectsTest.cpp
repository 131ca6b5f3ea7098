// The condition effects on creatures of the real application: the cures,
// haste and slow, sleep, charm, the holds, the power words, blindness,
// deafness, freedom and the simple conditions, each added to a creature and
// read back after its statistics pass.

#include "tarvon/actions/CEffectiveStats.h"
#include "tarvon/anim/CGameAnimationType.h"
#include "tarvon/effects/EffectsStatistics.h"
#include "tarvon/messages/CMessageCondition.h"
#include "tarvon/rules/CItem.h"
#include "tarvon/rules/CSpell.h"
#include "tools/datakit/ItemFileWriter.h"
#include "tarvon/script/CAIAction.h"
#include "tests/tarvon/effects/ConditionFixture.h"

#include <memory>

namespace {

using ConditionEffectsTest = ConditionTest;

// The effect that shows a portrait icon; its param2 is the icon's number, by which the tests count
// it.
constexpr int32_t kIconEffect = 142;

// Each row puts a cure's conditions on a fresh creature, together with one state bit and one icon
// that no row names. The cure has to remove its own and leave those two, so a cure that wiped
// everything would fail as surely as one that did nothing.
TEST_F(ConditionEffectsTest, CuresClearTheirBitsAndTakeTheirEffectsAndIconsAway)
{
    // The bits are the state flags the cure clears and may be 0, as for 81 or 162, where just the
    // effects go. An icon of -1 means that the cure takes no icon away.
    struct Row {
        int32_t cure;
        uint32_t bits;
        std::vector<int32_t> removes;
        int32_t icon;
    };
    const Row rows[] = {
        {2, 0x1, {39}, 14},          {4, 0x2, {3}, -1},           {46, 0x8, {45, 109}, -1},
        {47, 0x400010, {20}, -1},    {48, 0x1000, {38}, -1},      {75, 0x40000, {74}, -1},
        {77, 0x100000, {76}, -1},    {81, 0, {80}, -1},           {161, 0x4, {24}, 36},
        {162, 0, {109, 175}, 13},    {164, 0, {94}, -1},          {242, 0, {128}, -1},
        {116, 0x400010, {20}, -1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.cure);
        CGameSprite* creature = Monster();
        // The conditions sit on both lists; the creature wears their bits.
        for (int32_t opcode : row.removes) {
            // Timing 2 belongs to the equipped list and the other to the timed one. Both are
            // filled directly, so the cure finds the effects there without anything having
            // happened on their arrival.
            creature->m_equipedEffectList.AddTail(Make({opcode, 0, 0, 2}));
            creature->m_timedEffectList.AddTail(Make({opcode}));
        }
        if (row.icon >= 0)
            creature->m_timedEffectList.AddTail(Make({kIconEffect, 0, row.icon}));
        // Icon 99 belongs to none of the rows and has to be there at the end.
        creature->m_timedEffectList.AddTail(Make({kIconEffect, 0, 99}));
        // 0x800000 is the control bit. It is set with the row's bits in the base and derived state
        // alike, since a bit left in either would still show the creature as afflicted.
        creature->m_baseStats.m_generalState |= row.bits | 0x800000;
        creature->m_derivedStats.m_stateFlags |= row.bits | 0x800000;

        Apply(*creature, {row.cure});

        EXPECT_EQ(creature->m_baseStats.m_generalState & (row.bits | 0x800000), 0x800000u);
        EXPECT_EQ(creature->m_derivedStats.m_stateFlags & (row.bits | 0x800000), 0x800000u);
        for (int32_t opcode : row.removes)
            EXPECT_EQ(Count(*creature, opcode), 0) << opcode;
        if (row.icon >= 0) {
            EXPECT_EQ(Count(*creature, kIconEffect, row.icon), 0);
        }
        // Removing icons goes by their number, not by opcode 142 as a whole.
        EXPECT_EQ(Count(*creature, kIconEffect, 99), 1);
        // Done: the creature did not keep it.
        EXPECT_EQ(Count(*creature, row.cure), 0);
    }
}

// A cure in the pass that stepped its condition before it: what the
// condition gave in that pass (the held state, the hold's icon) is gone
// with the creature's next pass of its own, without anything else asking
// for it.
TEST_F(ConditionEffectsTest, TheNextPassAfterACureShowsTheCreatureCured)
{
    CGameSprite* creature = Monster();
    Give(*creature, {175, 0, 0});
    Pass(*creature);
    ASSERT_TRUE(creature->HasPortraitIcon(13));
    Apply(*creature, {162});
    // The test sets nothing on the creature between the cure and this refresh; a change flag
    // raised here would hide a cure that fails to ask for the refresh itself.
    creature->RefreshDerivedStats(1);
    EXPECT_FALSE(creature->HasPortraitIcon(13));
    EXPECT_EQ(creature->m_derivedStats.m_stateFlags & 0x20, 0u);
    EXPECT_EQ(creature->m_derivedStats.GetStat(58), 0);
}

TEST_F(ConditionEffectsTest, CuresSpareWhatTheyDoNotName)
{
    // The hold of 185 outlives the hold cure.
    CGameSprite* held = Monster();
    // 175 and 185 both hold, yet the cure 162 tells them apart by opcode.
    held->m_timedEffectList.AddTail(Make({185}));
    held->m_timedEffectList.AddTail(Make({175}));
    Apply(*held, {162});
    EXPECT_EQ(Count(*held, 185), 1);
    EXPECT_EQ(Count(*held, 175), 0);

    // Breaking invisibility takes the plain one and its bit only.
    CGameSprite* hidden = Monster();
    Give(*hidden, {20, 0, 1});
    Pass(*hidden);
    // One pass of invisibility with param2 1 leaves a plain one with param2 0 beside it, so there
    // are two to choose between.
    ASSERT_EQ(Count(*hidden, 20, 0), 1);
    ASSERT_EQ(Count(*hidden, 20, 1), 1);
    // Both bits are set so that the result shows which one went: 0x400010 without 0x10 is
    // 0x400000.
    hidden->m_baseStats.m_generalState |= 0x400010;
    Apply(*hidden, {136});
    EXPECT_EQ(Count(*hidden, 20, 0), 0);
    EXPECT_EQ(Count(*hidden, 20, 1), 1);
    EXPECT_EQ(hidden->m_baseStats.m_generalState & 0x400010, 0x400000u);
    EXPECT_EQ(hidden->m_derivedStats.m_stateFlags & 0x10, 0u);

    // A non-detectable creature outside a game-over countdown and any state
    // override stays hidden: the cure only ends itself.
    CGameSprite* unseen = Monster();
    Give(*unseen, {20});
    Give(*unseen, {69});
    // Two passes are needed because the assertion reads m_previousStats: the first pass raises
    // 0x200000 in the current statistics, and after the second it is found in the previous ones.
    Pass(*unseen);
    Pass(*unseen);
    ASSERT_NE(unseen->m_previousStats.m_stateFlags & 0x200000, 0u);
    Apply(*unseen, {47});
    EXPECT_EQ(Count(*unseen, 20), 1);
    EXPECT_EQ(Count(*unseen, 47), 0);
    EXPECT_NE(unseen->m_derivedStats.m_stateFlags & 0x10, 0u);
    // In a game-over countdown it is found.
    Game().m_nGameOverDelay = 10;
    Apply(*unseen, {47});
    EXPECT_EQ(Count(*unseen, 20), 0);
}

TEST_F(ConditionEffectsTest, HasteAndSlowCancelEachOther)
{
    CGameSprite* creature = Monster();
    // The haste stepped first shows its icon effect; the slow stepped
    // after it takes that away with the haste.
    creature->m_timedEffectList.AddTail(Make({kIconEffect, 0, 38}));
    // The order counts: the haste has to be on the list before the slow, so that the slow finds
    // something to cancel.
    Give(*creature, {16});
    Give(*creature, {40});
    // Neither effect is used up by the cancelling, so the second pass has to cancel them again.
    // 0x18000 is the haste bit 0x8000 and the slow bit 0x10000 together.
    for (int pass = 0; pass < 2; ++pass) {
        Pass(*creature);
        EXPECT_EQ(creature->m_derivedStats.m_stateFlags & 0x18000, 0u) << pass;
        EXPECT_FALSE(creature->HasPortraitIcon(38));
        EXPECT_FALSE(creature->HasPortraitIcon(41));
    }
    EXPECT_EQ(Count(*creature, kIconEffect, 38), 0);
    // Both are still listed, so this is a standoff rather than a removal; only the icon effect is
    // gone for good.
    EXPECT_EQ(Count(*creature, 16) + Count(*creature, 40), 2);
}

TEST_F(ConditionEffectsTest, BothHastesActAlikeByKind)
{
    struct Row {
        int32_t param2;
        int32_t kind1, kind2, icon;
    };
    // param2 1 marks statistic 155 and has an icon of its own, 110. param2 2 marks 185 but shows
    // the plain haste's icon 38. The haste bit is set for all three.
    const Row rows[] = {{0, 0, 0, 38}, {1, 1, 0, 110}, {2, 0, 1, 38}};
    for (int32_t opcode : {16, 317})
        for (const Row& row : rows) {
            SCOPED_TRACE(testing::Message() << opcode << " param2 " << row.param2);
            CGameSprite* creature = Monster();
            Give(*creature, {opcode, 0, row.param2});
            Pass(*creature);
            EXPECT_NE(creature->m_derivedStats.m_stateFlags & 0x8000, 0u);
            EXPECT_EQ(creature->m_derivedStats.GetStat(155), row.kind1);
            EXPECT_EQ(creature->m_derivedStats.GetStat(185), row.kind2);
            EXPECT_TRUE(creature->HasPortraitIcon(row.icon));
        }
}

// A slow for good needs two passes when it meets a haste for good. The first is spent on
// cancelling: both bits are gone and the slow stays listed. The second writes 0x10000 to the base
// state and drops the effect, so removing it after the first pass would lose the slow.
TEST_F(ConditionEffectsTest, APermanentSlowThatCancelsAHasteSlowsFromTheNextPass)
{
    CGameSprite* creature = Monster();
    Give(*creature, {16, 0, 0, 1});
    Pass(*creature);
    // The haste for good now lives in the base state and not in a listed effect, so the slow has
    // to clear the bit there too.
    ASSERT_NE(creature->m_baseStats.m_generalState & 0x8000, 0u);
    CGameEffect* slow = Give(*creature, {40, 0, 0, 1});
    Pass(*creature);
    EXPECT_EQ(creature->m_baseStats.m_generalState & 0x18000, 0u);
    EXPECT_EQ(creature->m_derivedStats.m_stateFlags & 0x18000, 0u);
    EXPECT_TRUE(Listed(*creature, slow));
    Pass(*creature);
    EXPECT_NE(creature->m_baseStats.m_generalState & 0x10000, 0u);
    EXPECT_NE(creature->m_derivedStats.m_stateFlags & 0x10000, 0u);
    EXPECT_EQ(Count(*creature, 40), 0);
}

TEST_F(ConditionEffectsTest, SleepLaysTheCreatureDownAndLeavesOneWakeUp)
{
    Game().m_worldTime.StartTime(); // the clock runs, as in play
    SetTime(1000);
    CGameSprite* creature = Monster();
    // Any value but 0 will do; the sleep must interrupt the casting and set this back to 0.
    creature->m_nCastingPair = 77;
    // The special value 60 names the icon to show, which is why icon 14, the one cure 2 takes
    // away, is expected to be absent.
    CGameEffect* sleep = Give(*creature, {39, 0, 1, 0, 30, 60});
    Pass(*creature);
    const CEffectiveStats& stats = creature->m_derivedStats;
    // 0x21 is the sleep bit 0x1 together with the held bit 0x20.
    EXPECT_EQ(stats.m_stateFlags & 0x21, 0x21u);
    EXPECT_TRUE(stats.HasSpellState(36));
    EXPECT_TRUE(stats.HasSpellState(249));
    EXPECT_TRUE(creature->HasPortraitIcon(60));
    EXPECT_FALSE(creature->HasPortraitIcon(14));
    EXPECT_EQ(creature->m_nSequence, CGameSprite::kSeqSleep);
    EXPECT_EQ(creature->m_bSpellDisrupted, 1);
    EXPECT_EQ(creature->m_nCastingPair, 0u);
    // A delayed, then permanent sequence of standing up when the 30
    // seconds are over.
    ASSERT_EQ(Count(*creature, 138), 1);
    const CGameEffect* wake = creature->m_timedEffectList.FindEffect(138, -1);
    // A param2 of 1 is carried over from the sleep. The length is still the plain 30 seconds here,
    // for the wake-up has been added but not yet stepped.
    EXPECT_EQ(wake->m_dWFlags, 1);
    EXPECT_EQ(wake->m_durationType, CGameEffect::kTimingDelayedPermanent);
    EXPECT_EQ(wake->m_duration, 30u);
    EXPECT_EQ(wake->m_sourceId, creature->m_id);
    // This pass steps both effects. The sleep must not add another wake-up, and the wake-up turns
    // its 30 seconds into a point in time: 1000 + 30 x 15 = 1450 ticks.
    Pass(*creature);
    EXPECT_EQ(Count(*creature, 138), 1);
    EXPECT_EQ(wake->m_duration, 1000u + 30 * 15);

    // The sleep's record, as a saved game keeps it, leaves no second one.
    std::unique_ptr<CGameEffect> saved(CGameEffect::CreateFromEffectRecord(*sleep));
    CGameSprite* reloaded = Monster();
    reloaded->AddEffect(saved.release(), 1, 1, 0);
    Pass(*reloaded);
    EXPECT_EQ(reloaded->m_derivedStats.m_stateFlags & 0x21, 0x21u);
    EXPECT_EQ(Count(*reloaded, 138), 0);
}

TEST_F(ConditionEffectsTest, CharmByType)
{
    // eaDuring and eaAfter are the side while the charm lasts and after it is taken off. A line of
    // 0 means that no text is expected, an icon of -1 that none of the three icons is.
    struct Row {
        const char* what;
        int32_t param1, param2, timing;
        uint8_t eaDuring, eaAfter;
        bool charmed;
        uint32_t line;
        int32_t icon;
        int32_t charmedStat;
    };
    // The monster starts with side 255. Type 1 leaves it at 200 when the charm ends, while type 0
    // gives back 255. The types from 1001 act as those 1000 lower but print no line, and 1002
    // shows icon 43 where 2 shows icon 1. Type 5 keeps the side and marks statistic 149. For good,
    // side and state bit outlast the effect.
    const Row rows[] = {
        {"another GENERAL", 4, 1, 0, 255, 255, false, 0, -1, 0},
        {"type 1 by the party", 0, 1, 0, 7, 200, true, 0xF0001F, 0, 0},
        {"type 0 leaves no mark", 0, 0, 0, 7, 255, true, 0xF0001F, 0, 0},
        {"type 5", 0, 5, 0, 255, 255, true, 0xF0001F, 0, 1},
        {"type 1001 quietly", 0, 1001, 0, 7, 200, true, 0, 0, 0},
        {"type 2", 0, 2, 0, 5, 255, true, 0xF00020, 1, 0},
        {"type 1002 quietly", 0, 1002, 0, 5, 255, true, 0, 43, 0},
        {"type 6 only the bit", 0, 6, 0, 255, 255, true, 0, -1, 0},
        {"for good", 0, 1, 1, 7, 7, true, 0xF0001F, 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        CGameSprite* charmer = Member();
        CGameSprite* monster = Monster(1);
        // Clears what making the two creatures may have posted, so that the lines read below come
        // from the charm.
        DropPosted();
        CGameEffect* charm = Give(*monster, {5, row.param1, row.param2, row.timing, 60, 0, 0, 0, charmer->m_id});
        // Taken before the pass: the line is told when the charm arrives, not when it is stepped.
        const std::vector<uint32_t> lines = Lines();
        Pass(*monster);
        EXPECT_EQ(monster->GetAIType().m_ea, row.eaDuring);
        EXPECT_EQ((monster->m_derivedStats.m_stateFlags & 0x2000) != 0, row.charmed);
        EXPECT_EQ(monster->m_derivedStats.GetStat(149), row.charmedStat);
        for (uint32_t line : kConditionLines)
            EXPECT_EQ(HasLine(lines, line), line == row.line) << std::hex << line;
        for (int32_t icon : {0, 1, 43})
            EXPECT_EQ(monster->HasPortraitIcon(icon), icon == row.icon) << icon;
        // The charm ends; the start copy decides.
        if (Listed(*monster, charm))
            monster->m_timedEffectList.RemoveAllOfType(monster, 5, nullptr);
        Pass(*monster);
        EXPECT_EQ(monster->GetAIType().m_ea, row.eaAfter);
        EXPECT_EQ((monster->m_derivedStats.m_stateFlags & 0x2000) != 0, row.timing == 1);
        // Empties the first place in the party again, so that the next row's charmer does not join
        // a party left over from this one.
        Game().m_characterPortraits[0] = -1;
        Game().m_characters[0] = -1;
    }
}

TEST_F(ConditionEffectsTest, TheCharmerSideSurvivesASave)
{
    // A hostile charmer: the side is stored in the dice count.
    CGameSprite* charmer = Monster();
    CGameSprite* victim = Monster();
    CGameEffect* charm = Give(*victim, {5, 0, 0, 0, 60, 0, 0, 0, charmer->m_id});
    // -1 says that no side is stored yet; the first pass fills in the charmer's 255, and the
    // victim becomes 254.
    EXPECT_EQ(charm->m_numDice, -1);
    Pass(*victim);
    EXPECT_EQ(victim->GetAIType().m_ea, 254);
    EXPECT_EQ(charm->m_numDice, 255);
    EXPECT_EQ(charm->m_diceSize, 0);

    // Reloaded without its charmer, the record still knows the side.
    std::unique_ptr<CGameEffect> saved(CGameEffect::CreateFromEffectRecord(*charm));
    // Without a source the charmer cannot be asked, so the 254 below can come from nothing but the
    // stored dice count.
    saved->m_sourceId = -1;
    CGameSprite* reloaded = Monster();
    reloaded->m_timedEffectList.AddTail(saved.release());
    Pass(*reloaded);
    EXPECT_EQ(reloaded->GetAIType().m_ea, 254);
}

// The selection in param2 says which field of the creature param1 is compared with. 2 to 9 stand
// for EA, GENERAL, race, class, specific, gender, alignment and kit, in the order the file's
// fields are filled in here.
TEST_F(ConditionEffectsTest, HoldsChooseByTheirSelection)
{
    datakit::CreatureFile file;
    file.ea = 255;
    file.general = 2;
    file.race = 3;
    file.klass = 2;
    file.specific = 5;
    file.gender = 2;
    file.alignment = 0x13;
    file.kit = 0x40010000;
    // The two spells, 175 and 185, share one expectation; the plain hold 109 has its own because
    // it differs in one row.
    struct Row {
        int32_t param2, param1;
        bool spellHolds, plainHolds;
    };
    // A param1 of 0 matches anything, as the last row shows. Alignment 0x13 is met by the full
    // value and by either half alone, 3 or 0x10, but not by 2 or 0x20. The kit is compared as a
    // whole, so 0x4001 misses 0x40010000. With param2 0 the spells hold nobody, while 109 holds
    // whatever param1 says.
    const Row rows[] = {
        {2, 255, true, true},   {2, 2, false, false},   {3, 2, true, true},         {3, 1, false, false},
        {4, 3, true, true},     {4, 4, false, false},   {5, 2, true, true},         {5, 3, false, false},
        {6, 5, true, true},     {6, 6, false, false},   {7, 2, true, true},         {7, 1, false, false},
        {8, 0x13, true, true},  {8, 3, true, true},     {8, 0x10, true, true},      {8, 0x20, false, false},
        {8, 2, false, false},   {9, 0x40010000, true, true}, {9, 0x4001, false, false}, {0, 7, false, true},
        {3, 0, true, true},
    };
    for (const Row& row : rows) {
        for (int32_t opcode : {175, 185, 109}) {
            SCOPED_TRACE(testing::Message() << opcode << " param2 " << row.param2 << " param1 " << row.param1);
            CGameSprite* creature = Standing(file);
            Give(*creature, {opcode, row.param1, row.param2});
            Pass(*creature);
            const bool holds = opcode == 109 ? row.plainHolds : row.spellHolds;
            EXPECT_EQ(creature->m_derivedStats.GetStat(58), holds ? 1 : 0);
            EXPECT_EQ((creature->m_derivedStats.m_stateFlags & 0x20) != 0, holds);
            // The plain hold sets the state and the statistic but shows no icon, even where it
            // holds.
            EXPECT_EQ(creature->HasPortraitIcon(13), holds && opcode != 109);
        }
    }
}

TEST_F(ConditionEffectsTest, HoldSpellsTellAndPulseAndSpareTheDead)
{
    Game().m_worldTime.StartTime(); // the clock runs, as in play
    for (int32_t opcode : {175, 185}) {
        SCOPED_TRACE(opcode);
        CGameSprite* creature = Monster();
        DropPosted();
        Give(*creature, {opcode, 0, 3});
        EXPECT_TRUE(HasLine(Lines(), 0xF00023));
        // The hold adds the pulse of colour as an effect of its own as soon as it arrives; no pass
        // has run yet.
        const CGameEffect* pulse = creature->m_timedEffectList.FindEffect(50, -1);
        ASSERT_NE(pulse, nullptr);
        EXPECT_EQ(uint32_t(pulse->m_effectAmount), 0x5DC6ED00u);
        // The upper 16 bits of param2 carry the 45, so they are shifted down before the
        // comparison.
        EXPECT_EQ(uint32_t(pulse->m_dWFlags) >> 16, 45u);
        EXPECT_EQ(pulse->m_sourceId, creature->m_id);
    }
    // Without the option: neither line nor pulse.
    Game().GetOptions()->m_nEffectTextLevel = 0x2;
    CGameSprite* quiet = Monster();
    DropPosted();
    Give(*quiet, {175, 0, 3});
    EXPECT_FALSE(HasLine(Lines(), 0xF00023));
    EXPECT_EQ(Count(*quiet, 50), 0);

    for (int32_t opcode : {109, 175}) {
        CGameSprite* dead = Monster();
        // 0x800 marks the creature dead. The effect is still given, and it is the step that must
        // refuse to hold.
        dead->m_baseStats.m_generalState |= 0x800;
        Give(*dead, {opcode, 0, 3});
        Pass(*dead);
        EXPECT_EQ(dead->m_derivedStats.GetStat(58), 0) << opcode;
        EXPECT_EQ(dead->m_derivedStats.m_stateFlags & 0x20, 0u) << opcode;
    }

    // With a special value a monster is frozen in its pose; a party member
    // is held as usual.
    CGameSprite* monster = Monster();
    // Set to 1 first, since the freeze is seen by this flag dropping to 0.
    monster->m_bAnimate = 1;
    Give(*monster, {109, 0, 0, 0, 60, 1});
    Pass(*monster);
    EXPECT_EQ(monster->m_bAnimate, 0);
    // 0xA0 is the held bit 0x20 and the freeze's 0x80. The party member below gets the same
    // special value, keeps its animation running and is held by the statistic alone.
    EXPECT_EQ(monster->m_derivedStats.m_stateFlags & 0xA0, 0xA0u);
    CGameSprite* member = Member();
    member->m_bAnimate = 1;
    Give(*member, {109, 0, 0, 0, 60, 1});
    Pass(*member);
    EXPECT_EQ(member->m_bAnimate, 1);
    EXPECT_EQ(member->m_derivedStats.GetStat(58), 1);
}

TEST_F(ConditionEffectsTest, PowerWordStunByHitPoints)
{
    // Every roll 0: each die is its band's bias plus 1.
    struct Row {
        int16_t hitPoints;
        int32_t seconds;
    };
    // The limits are tested from both sides: 29 hit points give 48 seconds, 30 and 59 give 36, 60
    // and 89 give 24, and from 90 up there is no stun, marked by -1.
    const Row rows[] = {{29, 4 * 2 * 6}, {30, 2 * 3 * 6}, {59, 2 * 3 * 6}, {60, 4 * 6}, {89, 4 * 6}, {90, -1}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.hitPoints);
        CGameSprite* creature = Monster(1, row.hitPoints);
        Rand({0});
        DropPosted();
        Give(*creature, {210});
        Pass(*creature);
        const auto handed = HandedOver();
        EXPECT_EQ(Count(*creature, 210), 0);
        // Checked before the branch on the row, as the sound is played even when the creature has
        // too many hit points to be stunned.
        EXPECT_EQ(Sounds(), std::vector<std::string>{"EFF_E06"});
        if (row.seconds < 0) {
            EXPECT_TRUE(handed.empty());
            EXPECT_FALSE(HasLine(Lines(), 0xF000B8));
            continue;
        }
        ASSERT_EQ(handed.size(), 1u);
        // The power word does not stun by itself. It hands over a separate effect 45 with the
        // rolled length, names the creature as its source and is then used up.
        EXPECT_EQ(handed[0]->m_effectId, 45);
        EXPECT_EQ(handed[0]->m_duration, uint32_t(row.seconds));
        EXPECT_EQ(handed[0]->m_sourceId, creature->m_id);
        EXPECT_TRUE(HasLine(Lines(), 0xF000B8));
        EXPECT_TRUE(creature->HasPortraitIcon(55));
    }
}

TEST_F(ConditionEffectsTest, PowerWordSleepBelowTwentyHitPoints)
{
    // 19 is the highest number of hit points that still sleeps; at 20 nothing is handed over.
    for (int16_t hitPoints : {19, 20}) {
        SCOPED_TRACE(hitPoints);
        CGameSprite* creature = Monster(1, hitPoints);
        DropPosted();
        Give(*creature, {217, 0, 1, 0, 60, 5});
        Pass(*creature);
        const auto handed = HandedOver();
        if (hitPoints == 20) {
            EXPECT_TRUE(handed.empty());
            continue;
        }
        ASSERT_EQ(handed.size(), 1u);
        EXPECT_EQ(handed[0]->m_effectId, 39);
        // The sleep lasts 30 seconds whatever the power word says, here 60. param2 and the special
        // value pass through unchanged.
        EXPECT_EQ(handed[0]->m_duration, 30u);
        EXPECT_EQ(handed[0]->m_dWFlags, 1);
        EXPECT_EQ(handed[0]->m_special, 5u);
        // Delivered, it puts the creature to sleep.
        RunPosted();
        Pass(*creature);
        EXPECT_NE(creature->m_derivedStats.m_stateFlags & 0x1, 0u);
    }
}

TEST_F(ConditionEffectsTest, BlindnessRollsItsLengthAndCountsOnce)
{
    SetTime(500);
    CGameSprite* creature = Monster();
    // Rolls of 2 on 2d6: 3 each.
    Rand({2});
    // param1 packs the dice: the high half is the size, 6, and the low half the count, 2. The sum,
    // 3 + 3 = 6, is multiplied by 100 ticks and added to the present time, which gives 500 + 600 =
    // 1100.
    CGameEffect* rolled = Give(*creature, {74, 0x00060002, 1});
    EXPECT_EQ(rolled->m_duration, 500u + 100 * 6);
    // Read before the pass, to compare with afterwards. Two blindnesses are then stepped together,
    // and the penalty has to be 4 and not 8.
    const int16_t thac0 = creature->m_derivedStats.m_thac0;
    const int16_t armor = creature->m_derivedStats.m_armorClass;
    Give(*creature, {74});
    Pass(*creature);
    EXPECT_NE(creature->m_derivedStats.m_stateFlags & 0x40000, 0u);
    EXPECT_EQ(creature->m_derivedStats.m_thac0, thac0 + 4);
    EXPECT_EQ(creature->m_derivedStats.m_armorClass, armor + 4);
    EXPECT_TRUE(creature->HasPortraitIcon(8));
    // It runs out after its 600 ticks; the plain one stays.
    SetTime(500 + 600);
    Pass(*creature);
    EXPECT_FALSE(Listed(*creature, rolled));

    // For good: the base THAC0 and armour class once.
    CGameSprite* blinded = Monster();
    const int8_t baseThac0 = blinded->m_baseStats.m_thac0;
    const int16_t baseArmor = blinded->m_baseStats.m_armorClass;
    Give(*blinded, {74, 0, 0, 1});
    Pass(*blinded);
    // The second one for good finds the creature blind already, and the base must not be worsened
    // by another 4.
    Give(*blinded, {74, 0, 0, 1});
    Pass(*blinded);
    EXPECT_EQ(blinded->m_baseStats.m_thac0, baseThac0 + 4);
    EXPECT_EQ(blinded->m_baseStats.m_armorClass, baseArmor + 4);
    EXPECT_NE(blinded->m_baseStats.m_generalState & 0x40000, 0u);
    // The cure takes the bit, the base changes stay.
    Apply(*blinded, {75});
    Pass(*blinded);
    EXPECT_EQ(blinded->m_derivedStats.m_stateFlags & 0x40000, 0u);
    EXPECT_EQ(blinded->m_baseStats.m_thac0, baseThac0 + 4);
}

TEST_F(ConditionEffectsTest, OneDeafnessAtATime)
{
    CGameSprite* creature = Monster();
    // The second deafness replaces or drops the other, so one stays and the two statistics read
    // 50, not a doubled 100.
    Give(*creature, {80});
    Give(*creature, {80});
    Pass(*creature);
    EXPECT_EQ(Count(*creature, 80), 1);
    EXPECT_EQ(creature->m_derivedStats.GetStat(51), 50);
    EXPECT_EQ(creature->m_derivedStats.GetStat(52), 50);
    EXPECT_TRUE(creature->m_derivedStats.HasSpellState(38));
}

// Freedom either lets a creature back in or, in a fight with many enemies, sets it aside for a
// while. The creature is given both an imprisonment (211) and a maze (213), and the outcome is
// read from the area's counters, the lists and the message that wakes the creature.
TEST_F(ConditionEffectsTest, FreedomAndTheAreasEnemyLimit)
{
    struct Row {
        const char* what;
        int32_t param2;
        int32_t previous0, previous1, setAside, combat;
        bool setAsideNow;
        int32_t counted;
    };
    // With param2 1 and combat going on, recent counts of 3 and 2 set the creature aside when none
    // is set aside yet. Counts of 2 and 1 do not, nor do 3 and 2 when two creatures are set aside
    // already. A creature let in with param2 1 is counted; one set aside, or freed with param2 0,
    // is not.
    const Row rows[] = {
        {"param2 0 never sets aside", 0, 3, 2, 0, 150, false, 0},
        {"out of combat", 1, 3, 2, 0, 0, false, 1},
        {"few enemies lately", 1, 2, 1, 0, 150, false, 1},
        {"many enemies in combat", 1, 3, 2, 0, 150, true, 0},
        {"many already set aside", 1, 3, 2, 2, 150, false, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // The area is shared by all rows, so each of its counters has to be put back before the
        // next creature is freed.
        m_area->m_nEnemyLimitPrevious[0] = row.previous0;
        m_area->m_nEnemyLimitPrevious[1] = row.previous1;
        m_area->m_nEnemyLimitSetAside = row.setAside;
        m_area->m_nEnemyLimitCurrent = 0;
        m_area->m_combatCounter = row.combat;
        CGameSprite* creature = Monster();
        creature->m_timedEffectList.AddTail(Make({211}));
        creature->m_timedEffectList.AddTail(Make({213}));
        DropPosted();
        Apply(*creature, {212, 0, row.param2});
        EXPECT_EQ(m_area->m_nEnemyLimitCurrent, row.counted);
        // The imprisonment and the maze themselves post their value 0.
        std::vector<CMessageSetActiveImprisonment*> freed;
        for (CMessageSetActiveImprisonment* message : Posted<CMessageSetActiveImprisonment>())
            if (message->m_value != 0)
                freed.push_back(message);
        if (row.setAsideNow) {
            // The old imprisonment stays, and the creature gets a short maze and a guard besides.
            // At 15 ticks a second they last 60 and 90 ticks, so the guard outlives the maze by
            // 30.
            Pass(*creature);
            EXPECT_EQ(m_area->m_nEnemyLimitSetAside, row.setAside + 1);
            EXPECT_EQ(Count(*creature, 211), 1);
            const CGameEffect* maze = creature->m_timedEffectList.FindEffect(213, 1);
            const CGameEffect* guard = creature->m_timedEffectList.FindEffect(312, 1);
            ASSERT_NE(maze, nullptr);
            ASSERT_NE(guard, nullptr);
            EXPECT_EQ(maze->m_duration - Game().GetWorldTimer()->GetCurrentTime(), 4u * 15);
            EXPECT_EQ(guard->m_duration - Game().GetWorldTimer()->GetCurrentTime(), 6u * 15);
            EXPECT_TRUE(freed.empty());
        } else {
            EXPECT_EQ(m_area->m_nEnemyLimitSetAside, row.setAside);
            EXPECT_EQ(Count(*creature, 211) + Count(*creature, 213), 0);
            ASSERT_EQ(freed.size(), 1u);
            EXPECT_EQ(freed[0]->m_value, 1);
            // Run, it makes the creature active again.
            creature->m_bActiveAI = 0;
            RunPosted();
            EXPECT_EQ(creature->m_bActiveAI, 1);
        }
    }
}

TEST_F(ConditionEffectsTest, StunHoldsTheLivingOnly)
{
    CGameSprite* creature = Monster();
    Give(*creature, {45});
    Pass(*creature);
    EXPECT_EQ(creature->m_derivedStats.GetStat(58), 1);
    // 0x28 is the stun bit 0x8 with the held bit 0x20.
    EXPECT_EQ(creature->m_derivedStats.m_stateFlags & 0x28, 0x28u);
    EXPECT_TRUE(creature->HasPortraitIcon(55));

    CGameSprite* dead = Monster();
    dead->m_baseStats.m_generalState |= 0x800;
    // Stepped once before the stun is given, so that the derived state knows of the death too.
    Pass(*dead);
    Give(*dead, {45});
    Pass(*dead);
    EXPECT_EQ(dead->m_derivedStats.GetStat(58), 0);
    EXPECT_EQ(dead->m_derivedStats.m_stateFlags & 0x28, 0u);
}

TEST_F(ConditionEffectsTest, BerserkStagesAndConstantBerserk)
{
    CGameSprite* creature = Monster(1, 20);
    // The numbers before the effect, for the third stage adds to them: 15 to the maximum, 15 to
    // the hit points and 1 to damage.
    const int16_t maximum = creature->m_derivedStats.m_maxHitPoints;
    const int16_t damage = creature->m_derivedStats.m_damageBonus;
    Give(*creature, {246, 0, 3});
    Pass(*creature);
    Pass(*creature);
    EXPECT_EQ(creature->m_derivedStats.m_maxHitPoints, maximum + 15);
    // Two passes have run, yet the base rose once, from 20 to 35. An unguarded add to a stored
    // field would give 50.
    EXPECT_EQ(creature->m_baseStats.m_hitPoints, 20 + 15);
    EXPECT_EQ(creature->m_derivedStats.m_damageBonus, damage + 1);
    EXPECT_EQ(creature->m_derivedStats.GetStat(143), 3);
    EXPECT_TRUE(creature->HasPortraitIcon(4));

    CGameSprite* raging = Monster();
    Give(*raging, {3, 0, 1});
    Pass(*raging);
    EXPECT_NE(raging->m_derivedStats.m_stateFlags & 0x2, 0u);
    EXPECT_TRUE(raging->m_derivedStats.HasSpellState(33));
    EXPECT_EQ(raging->m_derivedStats.GetStat(144), 1);

    // Constant berserk takes up the best weapon, once.
    datakit::ItemAbilityRecord swing;
    swing.type = 1;
    swing.location = 1;
    datakit::ItemFileData blade;
    blade.abilities = {swing};
    Item("BLADEBR", blade);
    // The item file was written after the game had started, so the overrides must be scanned
    // before the creature that carries it is built.
    dimmBuildOverrideList();
    dimmScanOverrides("*", "*");
    datakit::CreatureFile armed;
    armed.ea = 255;
    armed.items = {datakit::CreatureItem{"BLADEBR", 0, {1, 0, 0}, 0}};
    // The file's slot 9 refers to the item at index 0; the game places it in slot 35, which the
    // assertion confirms.
    armed.slots[9] = 0;
    CGameSprite* fighter = Standing(armed);
    ASSERT_NE(fighter->m_items[35], nullptr);
    fighter->m_nSelectedWeaponSlot = 10;
    Give(*fighter, {3, 0, 1});
    Pass(*fighter);
    EXPECT_EQ(fighter->m_nSelectedWeaponSlot, 35);
    // Moved away from the blade again, so that the next pass would show a second switch. It must
    // leave the choice alone.
    fighter->m_nSelectedWeaponSlot = 10;
    Pass(*fighter);
    EXPECT_EQ(fighter->m_nSelectedWeaponSlot, 10);

    // The second stage looks for an enemy: with 144 set it has one.
    CGameSprite* seeking = Monster();
    Give(*seeking, {247, 0, 1});
    Pass(*seeking);
    Pass(*seeking);
    EXPECT_NE(seeking->m_derivedStats.m_stateFlags & 0x2, 0u);
    EXPECT_EQ(seeking->m_bBerserkHasTarget, 1);
}

TEST_F(ConditionEffectsTest, PermanentConfusionClearsTheActions)
{
    CGameSprite* creature = Monster();
    creature->AddAction(CAIAction(3, CPoint(-1, -1), 0, 0));
    // Without this the check for an empty queue below could pass with no action ever having been
    // queued.
    ASSERT_FALSE(creature->m_actionQueue.IsEmpty());
    Give(*creature, {128, 0, 0, 1});
    Pass(*creature);
    EXPECT_TRUE(creature->m_actionQueue.IsEmpty());
    EXPECT_NE(creature->m_baseStats.m_generalState & 0x80000000u, 0u);
    // Like the other conditions given for good, it leaves its bit in the base state and goes off
    // the list.
    EXPECT_EQ(Count(*creature, 128), 0);
}

TEST_F(ConditionEffectsTest, RestoreMovementRateUndoesASlowedScale)
{
    CGameSprite* creature = Monster();
    ASSERT_NE(creature->m_pAnimation, nullptr);
    const uint8_t base = creature->m_pAnimation->GetMoveScaleBase();
    // Two effects of opcode 126 that differ in param2: the restore must take the one with 1 and
    // spare the one with 0.
    creature->m_timedEffectList.AddTail(Make({126, 2, 1}));
    creature->m_timedEffectList.AddTail(Make({126, 2, 0}));
    // Lowered by hand, as neither effect was stepped; half of the base stands in for what a
    // slowing effect would leave.
    creature->m_pAnimation->SetMoveScale(uint8_t(base / 2));
    // Applied directly and never listed, so the test owns it and can still read m_done afterwards.
    std::unique_ptr<CGameEffect> restore(Make({163}));
    restore->ApplyEffect(creature);
    EXPECT_EQ(restore->m_done, 1);
    EXPECT_EQ(creature->m_pAnimation->GetMoveScale(), base);
    EXPECT_EQ(Count(*creature, 126, 1), 0);
    EXPECT_EQ(Count(*creature, 126, 0), 1);
}

// The whole way from a file to the creature: spell and potion are written as data, loaded as
// CSpell and CItem, asked for their effects one by one, added to the targets, stepped, and
// followed until the spell runs out.
TEST_F(ConditionEffectsTest, ASpellAndAPotionFromTheirFiles)
{
    auto effect = [](uint16_t opcode, uint32_t param1, uint32_t param2, uint32_t duration, uint32_t dice = 0,
                     uint32_t size = 0) {
        datakit::EffectRecord record;
        record.opcode = opcode;
        record.param1 = param1;
        record.param2 = param2;
        record.duration = duration;
        record.diceCount = dice;
        record.diceSize = size;
        return record;
    };
    datakit::SpellAbilityRecord hold;
    // The hold's param2 3 compares GENERAL with param1 3, so the target has to be made to match,
    // as Monster(3) is. Both effects last 6 seconds.
    hold.effects = {effect(175, 3, 3, 6), effect(74, 0, 0, 6)};
    datakit::SpellFileData spell;
    spell.abilities = {hold};
    Override("SPHOLDB.spl", datakit::SpellFile(spell));
    datakit::ItemAbilityRecord drink;
    drink.type = 3;
    drink.location = 3;
    // Two dice of 4 give between 2 and 8. The rolls are not scripted here, so the test checks the
    // range.
    drink.effects = {effect(16, 0, 0, 60), effect(218, 0, 1, 60, 2, 4)};
    datakit::ItemFileData potion;
    potion.abilities = {drink};
    Item("POTHASTE", potion);
    // Written after the game started: the resource manager looks again.
    dimmBuildOverrideList();
    dimmScanOverrides("*", "*");

    SetTime(300);
    CGameSprite* monster = Monster(3);
    const int16_t thac0 = monster->m_derivedStats.m_thac0;
    const int16_t armor = monster->m_derivedStats.m_armorClass;
    // The full state word is kept, not just the bits in question, so that anything left behind by
    // the spell shows up at the end.
    const uint32_t state = monster->m_derivedStats.m_stateFlags;
    CGameSprite* member = Member();
    CSpell cast(CResRef("SPHOLDB"));
    for (int32_t n = 0; n < 2; ++n)
        monster->AddEffect(cast.GetAbilityEffect(0, n, member), 1, 0, 0);
    CItem bottle(CResRef("POTHASTE"));
    for (int32_t n = 0; n < 2; ++n)
        member->AddEffect(bottle.GetAbilityEffect(0, n, member), 1, 0, 0);
    Pass(*monster);
    Pass(*member);

    EXPECT_EQ(monster->m_derivedStats.GetStat(58), 1);
    EXPECT_EQ(monster->m_derivedStats.m_stateFlags & 0x40020, 0x40020u);
    EXPECT_EQ(monster->m_derivedStats.m_thac0, thac0 + 4);
    EXPECT_EQ(monster->m_derivedStats.m_armorClass, armor + 4);
    EXPECT_NE(member->m_derivedStats.m_stateFlags & 0x8000, 0u);
    EXPECT_GE(member->m_derivedStats.GetStat(88), 2);
    EXPECT_LE(member->m_derivedStats.GetStat(88), 8);

    // The spell's six seconds are over: the monster is as its file made it.
    SetTime(300 + 6 * 15);
    Pass(*monster);
    EXPECT_EQ(monster->m_derivedStats.GetStat(58), 0);
    EXPECT_EQ(monster->m_derivedStats.m_stateFlags, state);
    EXPECT_EQ(monster->m_derivedStats.m_thac0, thac0);
    EXPECT_EQ(monster->m_derivedStats.m_armorClass, armor);
    // Nothing stays on the list, so the return to the old numbers is an end to the effects and not
    // a pause.
    EXPECT_EQ(monster->m_timedEffectList.GetCount(), 0);
}

} // namespace
