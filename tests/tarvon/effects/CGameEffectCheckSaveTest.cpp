// Whether the target shrugs an effect off: poison protection, magic
// resistance with its line shown once per roll, evasion, the saving-throw
// categories with their bonuses and the lines under the text level; and
// the effect's own line from "EFFTEXT".

#include "tarvon/creature/CreatureColors.h"
#include "tarvon/messages/CMessageAreaObjects.h"
#include "tarvon/messages/CMessageTextDisplay.h"
#include "tests/tarvon/effects/EffectTargetFixture.h"

#include <memory>
#include <string>

namespace {

// Checks whether an effect takes hold of one target creature and which lines of text that
// produces. A test sets the target's statistics, hands CheckSave five saving rolls and a
// resistance roll, and compares the result: 0 when the effect is shrugged off, 1 when it goes on.
// The rolls are passed by pointer and can come back with bit 0x80 set, the mark that their line
// was shown. Reset brings the creature back to the state kept in SetUp, so table rows do not
// affect one another. The tests of the effect's own line use the same target.
class CGameEffectCheckSaveTest : public EffectTargetTest {
protected:
    void SetUp() override
    {
        EffectTargetTest::SetUp();
        m_target = Creature(255);
        ASSERT_NE(m_target, nullptr);
        // A copy taken before a test touches the statistics; Reset assigns it back.
        m_clean = std::make_unique<CEffectiveStats>(m_target->GetActiveStats());
        // Level 0x8 gives the short lines, posted as CMessageDisplayTextRef, which most checks
        // below count.
        Game().GetOptions()->m_nEffectTextLevel = 0x8;
    }
    // Undoes what table rows change on the creature and in the options, then empties the queue. A
    // row that alters something else must have it restored here, or the next row starts from a
    // changed creature.
    void Reset()
    {
        // Assigning the whole block also drops the selective bonus that one row adds to its list.
        m_target->m_derivedStats = *m_clean;
        m_target->m_aiObjectType.m_ea = 255;
        m_target->m_baseKit = 0x4000;
        m_target->m_nMirrorImageCount = 0;
        m_target->m_equipedEffectList.RemoveAllOfType(m_target, 322, nullptr);
        Game().GetOptions()->m_bNightmareMode = 0;
        DropPosted();
    }
    CEffectiveStats& Stats() { return m_target->GetActiveStats(); }

    CGameSprite* m_target = nullptr;
    std::unique_ptr<CEffectiveStats> m_clean;
};

// A category is saved when the roll plus bonuses reaches the target's number. Each row gives the
// numbers, the rolls and an optional change to the creature, with the result and line expected.
TEST_F(CGameEffectCheckSaveTest, SavingThrowsByCategoryTiesAndBonuses)
{
    // The EA value 200 is the one the last row's selective bonus is aimed at.
    const CGameSprite* source = Creature(200, 4);
    ASSERT_NE(source, nullptr);
    struct Row {
        const char* name;
        uint32_t saveType;
        int16_t saves[5]; // death, wands, polymorph, breath, spell
        uint8_t rolls[5];
        int32_t saveMod;
        // A plain function pointer, so the lambdas in the table cannot capture anything; they get
        // the creature and the game as arguments.
        void (*setUp)(CGameSprite&, CVasGame&);
        // Matters together with the creature's kit or school bonus. With kit 0x80 a roll of 12
        // saves against 14 for school 2 but not for school 3; a school entry of 3 lifts a roll of
        // 11 to 14.
        int32_t school;
        int32_t result;
        // Tells which category decided when two are asked for: 0xF0051A goes with spell and
        // 0xF00517 with death.
        uint32_t line; // 0: none
    };
    auto none = [](CGameSprite&, CVasGame&) {};
    // The bits in the second column choose the categories: 0x1 spell, 0x2 breath, 0x4 death, 0x8
    // wands, 0x10 polymorph. 0x5 therefore asks for spell and death together. The row names follow
    // the rule being tested, and several rows come in pairs that sit on either side of a limit.
    const Row rows[] = {
        {"no saving throw", 0, {1, 1, 1, 1, 1}, {20, 20, 20, 20, 20}, 0, none, 0, 1, 0},
        // Death is looked at first (14 < 20), then spell (11 < 14), whose
        // roll and number decide.
        {"spell after death fails", 0x5, {14, 14, 14, 14, 11}, {20, 1, 1, 1, 10}, 0, none, 0, 1, 0},
        {"spell after death saves", 0x5, {14, 14, 14, 14, 11}, {1, 1, 1, 1, 11}, 0, none, 0, 0, 0xF0051A},
        // Spell 14 is not below death's 11: only death is looked at.
        {"death alone", 0x5, {11, 14, 14, 14, 14}, {11, 1, 1, 1, 1}, 0, none, 0, 0, 0xF00517},
        {"death alone fails", 0x5, {11, 14, 14, 14, 14}, {10, 1, 1, 1, 20}, 0, none, 0, 1, 0},
        {"a tie saves", 0x10, {14, 14, 12, 14, 14}, {1, 1, 12, 1, 1}, 0, none, 0, 0, 0xF00518},
        // A later category equal to the number so far is passed over.
        {"equal passed over", 0x5, {11, 14, 14, 14, 11}, {11, 1, 1, 1, 1}, 0, none, 0, 0, 0xF00517},
        {"wands", 0x8, {14, 9, 14, 14, 14}, {1, 9, 1, 1, 1}, 0, none, 0, 0, 0xF0051B},
        {"breath", 0x2, {14, 14, 14, 9, 14}, {1, 1, 1, 9, 1}, 0, none, 0, 0, 0xF00516},
        // Saved only through the bonus: no line.
        {"bonus only", 0x4, {12, 14, 14, 14, 14}, {10, 1, 1, 1, 1}, 2, none, 0, 0, 0},
        // A value of 20 leaves number 20 and roll 0; only bonuses reach it.
        {"value 20", 0x4, {20, 14, 14, 14, 14}, {19, 1, 1, 1, 1}, 0, none, 0, 1, 0},
        {"value 20 with bonus", 0x4, {20, 14, 14, 14, 14}, {19, 1, 1, 1, 1}, 20, none, 0, 0, 0},
        // Improved invisibility: death 14 needs 10; spell 11 is then not
        // below 10 and is passed over.
        {"improved invisibility",
         0x5,
         {14, 14, 14, 14, 11},
         {10, 1, 1, 1, 1},
         0,
         [](CGameSprite& c, CVasGame&) { c.GetActiveStats().m_stateFlags |= 0x400000; },
         0,
         0,
         0xF00517},
        {"improved invisibility fails",
         0x4,
         {14, 14, 14, 14, 14},
         {9, 1, 1, 1, 1},
         0,
         [](CGameSprite& c, CVasGame&) { c.GetActiveStats().m_stateFlags |= 0x400000; },
         0,
         1,
         0},
        {"nightmare EA 30",
         0x4,
         {14, 14, 14, 14, 14},
         {9, 1, 1, 1, 1},
         0,
         [](CGameSprite& c, CVasGame& g) {
             // A roll of 9 misses 14 by 5, so this row can save only if nightmare mode makes up
             // the difference.
             g.GetOptions()->m_bNightmareMode = 1;
             c.m_aiObjectType.m_ea = 30;
         },
         0,
         0,
         0},
        {"nightmare EA 29",
         0x4,
         {14, 14, 14, 14, 14},
         {9, 1, 1, 1, 1},
         0,
         [](CGameSprite& c, CVasGame& g) {
             g.GetOptions()->m_bNightmareMode = 1;
             // One below the 30 of the row before, with the same roll: the bonus no longer applies
             // and the effect goes on.
             c.m_aiObjectType.m_ea = 29;
         },
         0,
         1,
         0},
        {"specialist",
         0x4,
         {14, 14, 14, 14, 14},
         {12, 1, 1, 1, 1},
         0,
         [](CGameSprite& c, CVasGame&) { c.m_baseKit = 0x80; },
         2,
         0,
         0},
        {"other school", 0x4, {14, 14, 14, 14, 14}, {12, 1, 1, 1, 1}, 0,
         [](CGameSprite& c, CVasGame&) { c.m_baseKit = 0x80; }, 3, 1, 0},
        {"school entry",
         0x4,
         {14, 14, 14, 14, 14},
         {11, 1, 1, 1, 1},
         0,
         [](CGameSprite& c, CVasGame&) { c.GetActiveStats().m_saveBonusSchool[3] = 3; },
         3,
         0,
         0},
        {"against the source's kind",
         0x4,
         {14, 14, 14, 14, 14},
         {10, 1, 1, 1, 1},
         0,
         [](CGameSprite& c, CVasGame&) {
             CAIObjectType evil;
             evil.m_ea = 200;
             // The source's EA of 200 matches, so the roll of 10 becomes 14 and just reaches the
             // number. Without a line expected, since the roll alone would have failed.
             c.GetActiveStats().m_saveBonusVsTarget.AddTail(new CSelectiveBonus{evil, 4});
         },
         0,
         0,
         0},
    };
    for (const Row& row : rows) {
        // Must come before the numbers are set, because it overwrites the whole statistics block.
        Reset();
        CEffectiveStats& s = Stats();
        s.m_saveDeath = row.saves[0];
        s.m_saveWands = row.saves[1];
        s.m_savePolymorph = row.saves[2];
        s.m_saveBreath = row.saves[3];
        s.m_saveSpell = row.saves[4];
        // Runs last, on top of the row's numbers, so its changes are in place when the effect is
        // checked.
        row.setUp(*m_target, Game());
        CGameEffect effect(0, 0, 0);
        effect.m_savingThrowType = row.saveType;
        effect.m_saveMod = row.saveMod;
        effect.m_school = row.school;
        // Lets the check find the source creature, which the selective bonus is compared with.
        effect.m_sourceId = source->m_id;
        uint8_t rolls[5];
        // CheckSave writes marks into the rolls, so it gets a copy and the constant table stays as
        // it is.
        std::copy(std::begin(row.rolls), std::end(row.rolls), rolls);
        uint8_t resist = 99;
        EXPECT_EQ(effect.CheckSave(m_target, rolls, &resist), row.result) << row.name;
        const auto lines = Posted<CMessageDisplayTextRef>();
        if (row.line == 0) {
            EXPECT_TRUE(lines.empty()) << row.name;
        } else {
            // Asserted, not just expected, because the lines below read element 0.
            ASSERT_EQ(lines.size(), 1u) << row.name;
            EXPECT_EQ(lines[0]->m_textRef, row.line) << row.name;
            EXPECT_EQ(lines[0]->m_callerId, m_target->m_id);
            EXPECT_EQ(lines[0]->m_nameRef, m_target->GetNameStrRef());
            EXPECT_EQ(uint32_t(lines[0]->m_nameColor), 0xBED7D7u);
            EXPECT_EQ(uint32_t(lines[0]->m_textColor), 0xBED7D7u);
        }
        // No saving throw uses no roll.
        if (row.saveType == 0) {
            // Each roll must still be 20, without the 0x80 mark.
            for (uint8_t roll : rolls)
                EXPECT_EQ(roll, 20) << row.name;
        }
    }
}

// Two effects delivered together share one set of rolls; the mark left by the first keeps the
// second from repeating the line.
TEST_F(CGameEffectCheckSaveTest, TheShownMarkKeepsASavedCategoryFromShowingOrSavingTwice)
{
    Stats().m_saveDeath = 10;
    // The second roll starts with a mark from an earlier effect, to see that a check which does
    // not save by it takes the mark off.
    uint8_t rolls[5] = {15, 15 | 0x80, 15, 15, 15};
    uint8_t resist = 0;
    CGameEffect effect(0, 0, 0);
    effect.m_savingThrowType = 0x4;
    EXPECT_EQ(effect.CheckSave(m_target, rolls, &resist), 0);
    // The saved category is marked, the others lose their mark.
    EXPECT_EQ(rolls[0], 15 | 0x80);
    // Back from 15 | 0x80, which is 143, to plain 15.
    EXPECT_EQ(rolls[1], 15);
    EXPECT_EQ(Posted<CMessageDisplayTextRef>().size(), 1u);
    // The second effect offered with these rolls saves by the same total
    // but shows nothing.
    CGameEffect second(0, 0, 0);
    second.m_savingThrowType = 0x4;
    // The rolls go in as the first effect left them, death at 15 with its mark. The effect is
    // still shrugged off, and the line count stays at 1.
    EXPECT_EQ(second.CheckSave(m_target, rolls, &resist), 0);
    EXPECT_EQ(Posted<CMessageDisplayTextRef>().size(), 1u);
}

// Effect 322 on the target turns saving throw type 0x20 into 0x1, provided the effect arrives with
// flag 0x4.
TEST_F(CGameEffectCheckSaveTest, EvasionTurnsTheAreaSavesIntoTheRealOnes)
{
    // The rolls are 15, so a spell save, once it is asked for, succeeds.
    Stats().m_saveSpell = 10;
    // Takes the effect by reference so that the caller can look at its saving throw type
    // afterwards, and uses new rolls each time so that no mark carries over.
    auto offer = [&](uint32_t saveType, uint32_t flags, CGameEffect& effect) {
        effect.m_savingThrowType = saveType;
        effect.m_flags = flags;
        uint8_t rolls[5] = {15, 15, 15, 15, 15};
        uint8_t resist = 99;
        return effect.CheckSave(m_target, rolls, &resist);
    };
    // Without the evasion effect the area saves are no saving throw.
    CGameEffect before(0, 0, 0);
    EXPECT_EQ(offer(0x20, 0x4, before), 1);
    EXPECT_EQ(before.m_savingThrowType, 0x20u);

    // The protecting effect may sit among the equipped or the timed effects; the loop tries each
    // list on its own.
    for (CGameEffectList* list : {&m_target->m_equipedEffectList, &m_target->m_timedEffectList}) {
        list->AddEffect(new CGameEffect(322, 0, 0));
        CGameEffect evaded(0, 0, 0);
        EXPECT_EQ(offer(0x20, 0x4, evaded), 0);
        // The type was rewritten in the effect itself, and the spell roll of 15 against 10 then
        // gave the 0 above.
        EXPECT_EQ(evaded.m_savingThrowType, 0x1u);
        CGameEffect nothing(0, 0, 0);
        // With no saving throw asked for there is nothing to turn into a real one, so the effect
        // goes on.
        EXPECT_EQ(offer(0, 0x4, nothing), 1);
        // Not an area delivery: no evasion.
        CGameEffect aimed(0, 0, 0);
        EXPECT_EQ(offer(0x20, 0, aimed), 1);
        EXPECT_EQ(aimed.m_savingThrowType, 0x20u);
        // Taken off before the next round, or the equipped effect would hide a failure to look in
        // the timed list.
        list->RemoveAllOfType(m_target, 322, nullptr);
    }
}

// Covers the reasons for shrugging an effect off that need no saving throw: resistance, poison
// protection, and area hits meant for somebody else.
TEST_F(CGameEffectCheckSaveTest, MagicResistancePoisonProtectionAndAreaHits)
{
    struct Row {
        const char* name;
        int16_t resist;
        uint32_t flags;
        uint8_t roll;
        int32_t result;
    };
    // Resistance holds when the roll is below it: 49 against 50 resists, 50 against 50 does not,
    // and 0 resists nothing even on a roll of 0. Flag 0x1 makes the effect subject to resistance;
    // with 0x2 added it goes past it.
    const Row rows[] = {
        {"100 resists", 100, 0x1, 0, 0},   {"100 resists 99", 100, 0x1, 99, 0},
        {"0 resists none", 0, 0x1, 0, 1},  {"below the roll", 50, 0x1, 50, 1},
        {"above the roll", 50, 0x1, 49, 0}, {"bypassing", 100, 0x3, 0, 1},
        {"not subject", 100, 0x0, 0, 1},
    };
    for (const Row& row : rows) {
        Reset();
        Stats().m_resistMagic = row.resist;
        CGameEffect effect(0, 0, 0);
        effect.m_flags = row.flags;
        uint8_t rolls[5] = {1, 1, 1, 1, 1};
        uint8_t resist = row.roll;
        EXPECT_EQ(effect.CheckSave(m_target, rolls, &resist), row.result) << row.name;
        // A resisted effect posts one line, and one that goes on posts none.
        EXPECT_EQ(Posted<CMessageDisplayTextRef>().size(), row.result == 0 ? 1u : 0u) << row.name;
    }

    // Two effects resisted with one roll: the line once.
    Reset();
    Stats().m_resistMagic = 100;
    // These rolls are used again by the poison and area rows below.
    uint8_t rolls[5] = {1, 1, 1, 1, 1};
    uint8_t resist = 30;
    // The second effect finds the roll as 30 | 0x80, which is 158. It must be read as 30, since
    // 158 would not be below 100 and the effect would get through.
    for (int i = 0; i < 2; ++i) {
        CGameEffect effect(0, 0, 0);
        effect.m_flags = 0x1;
        EXPECT_EQ(effect.CheckSave(m_target, rolls, &resist), 0);
    }
    const auto lines = Posted<CMessageDisplayTextRef>();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]->m_textRef, 0xF00519u);
    EXPECT_EQ(resist, 30 | 0x80);

    // Poison against stone skins, golem stone skins and mirror images.
    struct Poison {
        const char* name;
        int32_t opcode;
        int32_t param2;
        uint32_t saveType;
        int32_t stoneSkins;
        int32_t golemSkins;
        uint8_t images;
        int32_t result;
    };
    // Opcode 25 counts as poison, and so does 142 when its param2 is 6; 142 with 5, or opcode 24,
    // passes the same stone skins. Bit 0x1000000 in the saving throw type lets poison through
    // mirror images.
    const Poison poisons[] = {
        {"stone skins", 25, 0, 0, 3, 0, 0, 0},
        {"golem stone skins", 25, 0, 0, 0, 1, 0, 0},
        {"poisoned icon", 142, 6, 0, 3, 0, 0, 0},
        {"other icon", 142, 5, 0, 3, 0, 0, 1},
        {"other opcode", 24, 0, 0, 3, 0, 0, 1},
        {"mirror images", 25, 0, 0, 0, 0, 2, 0},
        {"seen through", 25, 0, 0x1000000, 0, 0, 2, 1},
        {"unprotected", 25, 0, 0, 0, 0, 0, 1},
    };
    for (const Poison& row : poisons) {
        Reset();
        Stats().m_stoneSkins = row.stoneSkins;
        Stats().m_stoneSkinsGolem = row.golemSkins;
        m_target->m_nMirrorImageCount = row.images;
        CGameEffect effect(row.opcode, 0, row.param2);
        effect.m_savingThrowType = row.saveType;
        uint8_t resist = 0;
        EXPECT_EQ(effect.CheckSave(m_target, rolls, &resist), row.result) << row.name;
        // Turning poison away must not use up a skin: 3 before the check, 3 after it.
        EXPECT_EQ(Stats().m_stoneSkins, row.stoneSkins) << row.name;
    }

    // An area projectile's copies: not the creature aimed at, not the others.
    for (auto [kind, saveType, result] : {std::tuple{1, 0x400u, 0}, {2, 0x800u, 0}, {1, 0x800u, 1}, {2, 0x400u, 1}}) {
        CGameEffect effect(0, 0, 0);
        // Kind 1 is stopped by bit 0x400 and kind 2 by 0x800. The crossed pairs, such as kind 1
        // with 0x800, go on.
        effect.m_areaHitKind = kind;
        effect.m_savingThrowType = saveType;
        uint8_t resist = 0;
        EXPECT_EQ(effect.CheckSave(m_target, rolls, &resist), result) << kind << " " << saveType;
    }
}

// The same successful save is repeated under different text levels, so only the form of the line
// changes, not the result.
TEST_F(CGameEffectCheckSaveTest, TheSavedLineFollowsTheTextLevel)
{
    Stats().m_saveDeath = 10;
    struct Row {
        int32_t level;
        uint32_t state;
        bool longLine;
        bool shortLine;
    };
    // Bit 0x1 gives the long line and wins over 0x8 when both are set, as in 0x9. 0x36 has neither
    // bit and shows nothing, and state 0x800 silences the line even at a level that would show it.
    const Row rows[] = {
        {0x1, 0, true, false}, {0x9, 0, true, false}, {0x8, 0, false, true},
        {0x36, 0, false, false}, {0x9, 0x800, false, false},
    };
    for (const Row& row : rows) {
        DropPosted();
        Game().GetOptions()->m_nEffectTextLevel = row.level;
        // Assigned whole, not combined, so the state of one row does not stay for the next; this
        // loop does not call Reset.
        Stats().m_stateFlags = row.state;
        CGameEffect effect(0, 0, 0);
        effect.m_savingThrowType = 0x4;
        effect.m_saveMod = 2;
        // 13 reaches the number 10 without the bonus of 2. That matters because a save owed to the
        // bonus alone shows no line.
        uint8_t rolls[5] = {13, 1, 1, 1, 1};
        uint8_t resist = 0;
        EXPECT_EQ(effect.CheckSave(m_target, rolls, &resist), 0);
        const auto longLines = Posted<CMessageDisplayText>();
        const auto shortLines = Posted<CMessageDisplayTextRef>();
        ASSERT_EQ(longLines.size(), row.longLine ? 1u : 0u) << row.level;
        ASSERT_EQ(shortLines.size(), row.shortLine ? 1u : 0u) << row.level;
        if (row.longLine) {
            // The total shown includes the bonus: 13 + 2 = 15.
            EXPECT_EQ(std::string(longLines[0]->m_text.GetString()), SelfName(0xF00517) + " : 15");
            EXPECT_EQ(std::string(longLines[0]->m_name.GetString()), std::string(m_target->GetName().GetString()));
            EXPECT_EQ(uint32_t(longLines[0]->m_nameColor), 0xBED7D7u);
            EXPECT_EQ(uint32_t(longLines[0]->m_textColor), 0xBED7D7u);
            EXPECT_EQ(longLines[0]->m_marker, -1);
            EXPECT_EQ(longLines[0]->m_callerId, m_target->m_id);
            EXPECT_EQ(longLines[0]->m_targetId, m_target->m_id);
        }
        if (row.shortLine) {
            EXPECT_EQ(shortLines[0]->m_textRef, 0xF00517u);
        }
    }
}

class CGameEffectDisplayStringTest : public CGameEffectCheckSaveTest {};

// Uses one effect three times: outside an area, inside one, and with the short lines switched off,
// so the changed circumstance explains the difference.
TEST_F(CGameEffectDisplayStringTest, TheOpcodesLineFromTheTableOverACreatureInAnArea)
{
    // Not in an area: nothing.
    CGameEffect first(20, 0, 0);
    first.DisplayString(m_target);
    EXPECT_TRUE(Posted<CMessageDisplayTextRef>().empty());

    CGameArea& area = Area({"........", "........"});
    Place(*m_target, area, CPoint(20, 20));
    // Clears whatever placing the creature may have posted, so the line counted next is the
    // effect's own.
    DropPosted();
    first.DisplayString(m_target);
    auto lines = Posted<CMessageDisplayTextRef>();
    ASSERT_EQ(lines.size(), 1u);
    // The text number the table gives for opcode 20.
    EXPECT_EQ(lines[0]->m_textRef, 555u);
    EXPECT_EQ(lines[0]->m_callerId, m_target->m_id);
    EXPECT_EQ(lines[0]->m_targetId, m_target->m_id);
    EXPECT_EQ(lines[0]->m_nameRef, m_target->GetNameStrRef());
    // The name takes a creature colour here, unlike the saved lines above, where name and text
    // share one colour.
    EXPECT_EQ(uint32_t(lines[0]->m_nameColor), CreatureColors::GetColor(42));
    EXPECT_EQ(uint32_t(lines[0]->m_textColor), 0xBED7D7u);

    // -1 in the row, a row missing with the default -1, a cell that is no
    // number or a number beyond 32 bits, or the short lines switched off:
    // nothing.
    for (int32_t opcode : {21, 23, 22, 24}) {
        // Emptied for each opcode, so a line that should not appear is reported for the right one.
        DropPosted();
        CGameEffect effect(opcode, 0, 0);
        effect.DisplayString(m_target);
        EXPECT_TRUE(Posted<CMessageDisplayTextRef>().empty()) << opcode;
    }
    // Level 0x1 lacks the 0x8 bit, so the same effect that showed 555 above now shows nothing.
    Game().GetOptions()->m_nEffectTextLevel = 0x1;
    DropPosted();
    first.DisplayString(m_target);
    EXPECT_TRUE(Posted<CMessageDisplayTextRef>().empty());
}

// Gives the text table another default; the rest of the set-up is shared.
class CGameEffectDisplayStringDefaultTest : public CGameEffectCheckSaveTest {
protected:
    void SetUp() override
    {
        // Has to be set before the base SetUp runs, since that is where the default is taken up.
        m_effTextDefault = "777";
        CGameEffectCheckSaveTest::SetUp();
    }
};

TEST_F(CGameEffectDisplayStringDefaultTest, AMissingRowShowsTheTablesDefault)
{
    CGameArea& area = Area({"........", "........"});
    Place(*m_target, area, CPoint(20, 20));
    DropPosted();
    // Opcode 23 has no row of its own. With the default of -1 it showed nothing in the test
    // before; here it falls back to 777.
    CGameEffect effect(23, 0, 0);
    effect.DisplayString(m_target);
    const auto lines = Posted<CMessageDisplayTextRef>();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]->m_textRef, 777u);
}

} // namespace
