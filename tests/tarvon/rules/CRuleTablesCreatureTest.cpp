// Class rules that look at the live creature: thief skills, the class THAC0
// adjustment, the paladin kit without spells, and dual-classed creatures,
// over registered creatures of the application's game.

#include "pellix/base/PellixRandom.h"
#include "tarvon/actions/CEffectiveStats.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/GameVariables.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/rules/CAbilityData.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TarvonAppSupport.h"
#include "tools/datakit/TwoDAWriter.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Each test writes its tables first and makes the application afterwards, through the first
// Rules() or AddCreature call. A test whose application already exists has to drop it before
// adding a table, as StartingGold does.
class CRuleTablesCreatureTest : public TarvonAppTest {
protected:
    void Table(const std::string& name, const datakit::TwoDAWriter& table) { Override(name + ".2da", table.Build()); }
    // The application is made on demand, so a test can call this any number of times. Several
    // tests call it just for that side effect.
    CRuleTables& Rules()
    {
        if (!m_app)
            MakeWithEngines();
        return m_app->m_pGame->m_ruleTables;
    }
    // Class numbers used below: 1 mage, 2 fighter, 3 cleric, 4 thief, 5 bard, 6 paladin, 7
    // fighter/mage, 8 fighter/cleric, 9 fighter/thief. Flag 0x8 on one of the paired classes makes
    // it a dual class whose former class is the fighter, so the other half is the current one.
    CGameSprite* AddCreature(uint8_t cls, uint8_t race = 1, uint32_t flags = 0)
    {
        // The registry used further down belongs to the application, so the application has to
        // exist first.
        Rules();
        auto* creature = new CGameSprite;
        CAIObjectType type;
        type.m_class = cls;
        type.m_race = race;
        // This also sets the type the creature keeps.
        // CreationRulesReadTheTypeTheCreatureKeepsNotItsAITypeOfTheMoment later changes
        // m_aiObjectType alone and relies on the kept type staying as set here.
        creature->SetAITypeAll(type);
        creature->m_creatureFlags = flags;
        uint32_t id = 0;
        m_app->m_pGame->m_objectRegistry.Add(&id, creature, 0);
        // Tests use the stored id to take a creature out of the registry and to list it among the
        // global creatures.
        creature->m_id = int32_t(id);
        return creature;
    }
};

// Builds a table with one labelled row per entry and columns "1" to the given number of levels. A
// row may have fewer cells than there are columns, as the THIEF row of THAC0 does.
datakit::TwoDAWriter ByLevel(const std::vector<std::pair<std::string, std::vector<std::string>>>& rows, int levels)
{
    datakit::TwoDAWriter table("0");
    std::vector<std::string> columns;
    for (int level = 1; level <= levels; ++level)
        columns.push_back(std::to_string(level));
    table.Columns(columns);
    for (const auto& [label, cells] : rows)
        table.Row(label, cells);
    return table;
}

// The order matters: entry i is also index i of the bonus and value arrays, so OPEN_LOCKS is
// bonuses[1] and FIND_TRAPS is bonuses[2].
const std::vector<std::string> kSkills = {"PICK_POCKETS",    "OPEN_LOCKS",      "FIND_TRAPS", "MOVE_SILENTLY",
                                          "HIDE_IN_SHADOWS", "DETECT_ILLUSION", "SET_TRAPS"};

} // namespace

TEST_F(CRuleTablesCreatureTest, ThiefSkillsAddRaceDexterityAndOwnBonusesScaled)
{
    datakit::TwoDAWriter race("0"), dexterity("0"), scale("0");
    // SKillRac and SkillDex have the skills as columns and are read by race name and by dexterity
    // score. The thiefscl table is turned round, with skills as rows and classes as columns.
    race.Columns(kSkills).Row("DWARF", {"0", "10", "0", "0", "0", "0", "0"});
    dexterity.Columns(kSkills).Row("18", {"-40", "15", "0", "0", "0", "0", "0"});
    scale.Columns({"THIEF", "MAGE", "FIGHTER", "CLERIC"})
        .Row("PICK_POCKETS", {"100", "0", "-20", "0"})
        .Row("OPEN_LOCKS", {"50", "0", "-20", "0"})
        .Row("FIND_TRAPS", {"100", "0", "-20", "0"});
    Table("SKillRac", race);
    Table("SkillDex", dexterity);
    Table("thiefscl", scale);

    // Class 4 picks the THIEF column of thiefscl, and race 4 picks the DWARF row of SKillRac.
    CGameSprite* thief = AddCreature(4, 4);
    CEffectiveStats& stats = thief->m_derivedStats;
    stats.m_dexterity = 18;
    stats.m_openLocksBonus = 5;
    stats.m_findTrapsBonus = 7;
    int32_t bonuses[7];
    Rules().GetThiefSkillBonuses(thief->GetAIType(), stats, bonuses);
    EXPECT_EQ(bonuses[1], 15);    // (10 + 15 + 5) x 50 / 100
    // The bonus call hands back a negative sum as it is. The stop at 0 belongs to
    // AddThiefSkillBonuses, checked below with the same -40.
    EXPECT_EQ(bonuses[0], -40);   // a negative sum at 100 percent
    EXPECT_EQ(bonuses[2], 7);
    EXPECT_EQ(bonuses[3], 0);     // no thiefscl row: 0 percent
    int16_t values[7] = {3, 3, 3, 3, 3, 3, 3};
    Rules().AddThiefSkillBonuses(thief->GetAIType(), stats, values);
    EXPECT_EQ(values[0], 0);      // 3 - 40 stops at 0
    EXPECT_EQ(values[1], 18);
    // The plain sum is 32775, which would turn into -32761 if it were cut to 16 bits instead of
    // being stopped at the top.
    int16_t high[7] = {3, 32760, 3, 3, 3, 3, 3};
    Rules().AddThiefSkillBonuses(thief->GetAIType(), stats, high);
    EXPECT_EQ(high[1], 32767);    // 32760 + 15 stops at the top of 16 bits

    // A fighter dual-classed to cleric: both classes at -20 scale to 0.
    CGameSprite* dual = AddCreature(8, 4, 0x8);
    // The dual-classed creature gets the same race, dexterity and bonuses as the thief, so a
    // different result can come only from its classes.
    dual->m_derivedStats = stats;
    // The array still holds -40, 15 and 7 from the thief, so the zeros checked next must have been
    // written by this call.
    Rules().GetThiefSkillBonuses(dual->GetAIType(), dual->m_derivedStats, bonuses);
    EXPECT_TRUE(std::all_of(bonuses, bonuses + 7, [](int32_t b) { return b == 0; }));
    EXPECT_EQ(Rules().GetThiefSkillScale(dual, "OPEN_LOCKS", 4), 50);   // a given class stands alone

    // A creature that no longer resolves gets nothing.
    CAIObjectType gone = thief->GetAIType();
    // This takes the id out of the registry and leaves the object itself in place. The copied type
    // then names a creature that can no longer be found.
    m_app->m_pGame->m_objectRegistry.Delete(uint32_t(thief->m_id));
    Rules().GetThiefSkillBonuses(gone, stats, bonuses);
    EXPECT_TRUE(std::all_of(bonuses, bonuses + 7, [](int32_t b) { return b == 0; }));
    delete thief;

    uint8_t points[7] = {1, 2, 3, 4, 5, 6, 7};
    CRuleTables::ClearThiefSkillPoints(gone, stats, points);
    EXPECT_TRUE(std::all_of(points, points + 7, [](uint8_t p) { return p == 0; }));
}

TEST_F(CRuleTablesCreatureTest, ClassTHAC0BonusAppliesToResolvedCreatures)
{
    Table("THAC0",
          ByLevel({{"FIGHTER", {"20", "19", "18", "17", "16", "15"}}, {"THIEF", {"20", "20", "19", "19", "18"}}}, 6));
    // The columns are whole class labels, so a fighter/thief has its own FIGHTER_THIEF entry and
    // does not add up or choose between the entries of its two classes.
    Table("clasTHAC", datakit::TwoDAWriter("0").Columns({"FIGHTER_THIEF", "THIEF"}).Row("BONUS", {"-2", "-20"}));
    CGameSprite* fighterThief = AddCreature(9);
    CEffectiveStats stats;
    // The arguments are the creature's class, the component class and that component's level: here
    // fighter 6 inside a fighter/thief.
    stats.SetClassLevel(9, 2, 6);
    stats.SetClassLevel(9, 4, 5);
    // Fighter 6 gives 15 and thief 5 gives 18. The lower one is the better and is taken, and the
    // class bonus of -2 brings it to 13.
    EXPECT_EQ(Rules().GetTHAC0(fighterThief->GetAIType(), stats), 13);
    CGameSprite* thief = AddCreature(4);
    CEffectiveStats thiefStats;
    thiefStats.SetClassLevel(4, 4, 5);
    EXPECT_EQ(Rules().GetTHAC0(thief->GetAIType(), thiefStats), 0);   // 18 - 20, floored
    EXPECT_EQ(Rules().GetClassTHAC0Bonus(thief), -20);
    // The same specifier without a live creature keeps the table value.
    EXPECT_EQ(Rules().GetTHAC0(CAIObjectType(0, 0, 1, 4, 0, 0, 0, -1), thiefStats), 18);
}

TEST_F(CRuleTablesCreatureTest, DualClassedCreaturesUseTheCurrentClassUntilTheFormerIsActive)
{
    Table("SaveWar", ByLevel({{"DEATH", {"16", "14", "14", "13", "13", "11"}}}, 6));
    Table("SaveWiz", ByLevel({{"DEATH", {"14", "14", "14", "14", "13", "13", "13", "13"}}}, 8));
    Table("XPLevel", ByLevel({{"MAGE", {"0", "2500", "5000", "10000"}}, {"FIGHTER", {"0", "2000", "4000"}}}, 4));
    // Here ByLevel is used with other meanings: the row label is the caster level and the column
    // the spell level. A level 3 mage therefore has 2 spells of level 1. MxSplPal below is laid
    // out the same way.
    Table("MxSplWiz", ByLevel({{"3", {"2"}}}, 1));
    // Fighter dual-classed to mage (class 7, flag 0x8: current mage, former fighter).
    CGameSprite* dual = AddCreature(7, 1, 0x8);
    CEffectiveStats& stats = dual->m_derivedStats;
    stats.SetClassLevel(7, 2, 6);   // fighter
    stats.SetClassLevel(7, 1, 3);   // mage, below the fighter: fighter not active
    // The fighter's value at level 6 is 11 and would win if it counted. Getting 14, the mage's
    // value at level 3, shows that the former class is left out.
    EXPECT_EQ(Rules().GetSavingThrow(dual->GetAIType(), stats, 10, "DEATH"), 14);   // mage table alone
    EXPECT_EQ(Rules().GetMaxWizardSpells(dual->GetAIType(), stats, 0x800, 1), 2);   // no specialist slot
    stats.SetClassLevel(7, 1, 7);   // now above: the better of both
    // Mage 7 gives 13 and fighter 6 gives 11, and the lower save is the better one.
    EXPECT_EQ(Rules().GetSavingThrow(dual->GetAIType(), stats, 10, "DEATH"), 11);

    // Raising: the mage alone, with the whole experience.
    stats.SetClassLevel(7, 1, 1);
    // The mage row needs 5000 for level 3 and 10000 for level 4, so the whole 6000 gives level 3.
    // Half of it, 3000, would reach just level 2.
    stats.m_xp = 6000;
    Rules().RaiseLevelsToXP(dual->GetAIType(), stats);
    EXPECT_EQ(stats.GetClassLevel(7, 1), 3);
    // The former class keeps its level even though 6000 experience is past the last FIGHTER entry,
    // which stands for level 3.
    EXPECT_EQ(stats.GetClassLevel(7, 2), 6);
}

TEST_F(CRuleTablesCreatureTest, APaladinKitWithBit0x10HasNoPaladinSlots)
{
    Table("MxSplPal", ByLevel({{"9", {"1"}}}, 1));
    CGameSprite* paladin = AddCreature(6);
    CEffectiveStats stats;
    stats.SetClassLevel(6, 6, 9);
    // Starting at -1 lets the last check tell a bonus that was set to 0 from one that was never
    // written.
    int32_t bonus = -1;
    EXPECT_EQ(Rules().GetMaxPriestSpells(paladin->GetAIType(), stats, 1, bonus), 1);
    // The kit is changed on the creature and not in the type or the stats passed in, so the rule
    // has to find the live creature through its type to see it.
    paladin->m_baseKit = 0x10;
    EXPECT_EQ(Rules().GetMaxPriestSpells(paladin->GetAIType(), stats, 1, bonus), 0);
    EXPECT_EQ(bonus, 0);
}

namespace {

// Hit-point tables by level: SIDES, ROLLS, MODIFIER.
datakit::TwoDAWriter HitDice(const std::vector<std::vector<std::string>>& levels)
{
    datakit::TwoDAWriter table("0");
    table.Columns({"SIDES", "ROLLS", "MODIFIER"});
    // Labels start at 1, so levels[0] becomes the row for level 1.
    for (size_t i = 0; i < levels.size(); ++i)
        table.Row(std::to_string(i + 1), levels[i]);
    return table;
}

// Adds hit-point and constitution tables and a scripted random source. SetUp already makes the
// application, so the tables written there are the ones these tests see unless they drop it first.
class CRuleTablesHitPointTest : public CRuleTablesCreatureTest {
protected:
    void SetUp() override
    {
        CRuleTablesCreatureTest::SetUp();
        // HPCLASS names the hit-point table of each class. THIEF has no row, which
        // LevelHitPointsSplitAmongComponents uses as its case of a missing table.
        Table("HPCLASS", datakit::TwoDAWriter("*").Columns({"TABLE"}).Row("FIGHTER", {"HPWAR"}).Row("MAGE", {"HPWIZ"}));
        Table("HPWAR", HitDice({{"10", "1", "0"}, {"10", "1", "0"}, {"10", "1", "0"}, {"0", "0", "3"}}));
        Table("HPWIZ", HitDice({{"4", "1", "0"}, {"4", "1", "0"}, {"4", "1", "0"}}));
        // The rows jump from "2" to "16". Hit-point bonuses find a row by its label, so
        // constitution 16 works, while the fatigue value goes by row position. The default of -5
        // appears in no cell and so marks a lookup that missed.
        Table("HPCONBon", datakit::TwoDAWriter("-5")
                              .Columns({"WARRIOR", "OTHER", "MIN_ROLL", "SPARE", "FATIGUE"})
                              .Row("1", {"-3", "-3", "0", "0", "-2"})
                              .Row("2", {"-2", "-2", "0", "0", "-1"})
                              .Row("16", {"2", "1", "0", "0", "0"})
                              .Row("17", {"3", "1", "2", "0", "1"}));
        // Makes the application now that all the tables above are written.
        Rules();
    }
    void TearDown() override
    {
        // Ends the script before the fixture, and with it the vector the script was given, goes
        // away.
        PellixScriptRand(nullptr, 0);
        CRuleTablesCreatureTest::TearDown();
    }
    void Script(std::vector<int> values)
    {
        // The script is set from a bare pointer and a length, so the numbers are held in a member
        // that outlives this call. Storing new ones may replace the old buffer, which is why the
        // new pointer is passed straight after.
        m_values = std::move(values);
        PellixScriptRand(m_values.data(), m_values.size());
    }
    CGameOptions& Options() { return m_app->m_pGame->m_options; }
    std::vector<int> m_values;
};

} // namespace

TEST_F(CRuleTablesHitPointTest, HitDiceRollTheBetterOfTwoAndKeepTheMinimum)
{
    // The first three calls below must not draw from the script, because the fourth has to find 2
    // and 6 at its front. The fifth takes the two zeros.
    Script({2, 6, 0, 0});
    // The arguments are sides, rolls, level, minimum roll and modifier. With dice present the
    // modifier is ignored: this gives 10 and not 15.
    EXPECT_EQ(CRuleTables::RollHitDice(10, 1, 1, 0, 5), 10);    // level 1: the maximum
    EXPECT_EQ(CRuleTables::RollHitDice(0, 2, 1, 0, 0), 16);     // 0 sides: d8
    EXPECT_EQ(CRuleTables::RollHitDice(10, 0, 5, 0, 3), 3);     // no dice: the modifier
    EXPECT_EQ(CRuleTables::RollHitDice(10, 1, 2, 0, 5), 7);     // max(2, 6) + 1, no modifier
    EXPECT_EQ(CRuleTables::RollHitDice(10, 1, 2, 4, 0), 4);     // 0 + 1 below the minimum roll
    Options().m_nDifficultyMultiplier = -50;
    EXPECT_EQ(CRuleTables::RollHitDice(10, 2, 5, 0, 0), 20);    // easier levels: every die at its top
    Options().m_nDifficultyMultiplier = 0;
    m_app->m_network.m_nSessionState = 1;
    // The single-player setting was put back to 0 just above, so the maximum of 20 can come only
    // from the session's own setting.
    Options().m_nMPDifficultyMultiplier = -25;                  // a session reads its own copy
    EXPECT_EQ(CRuleTables::RollHitDice(10, 2, 5, 0, 0), 20);
    m_app->m_network.m_nSessionState = 0;
}

TEST_F(CRuleTablesHitPointTest, LevelHitPointsSplitAmongComponents)
{
    C2DATable noDice;
    const std::string text = HitDice({{"0", "0", "3"}, {"0", "0", "3"}}).Build();
    // The table is loaded straight from its text, without going through the overrides. The text
    // sits in a named string because LoadText takes a pointer and a length.
    noDice.LoadText(text.data(), text.size());
    // The range runs from the level before to the level after, so 0 to 2 covers levels 1 and 2 at
    // 3 points each. The last argument divides the points.
    EXPECT_EQ(CRuleTables::RollHitPointsForLevels(noDice, 0, 2, 0, 1), 6);
    Options().m_bMaximumHP = 1;
    // The maximum setting acts on dice. Rows with just a modifier still give 3 a level.
    EXPECT_EQ(CRuleTables::RollHitPointsForLevels(noDice, 0, 2, 0, 1), 6);
    // No level gained means 0: the floor of 1 is per level rolled and not for the whole call.
    EXPECT_EQ(CRuleTables::RollHitPointsForLevels(noDice, 2, 2, 0, 1), 0);
    EXPECT_EQ(CRuleTables::RollHitPointsForLevels(noDice, 0, 2, 0, 0), 2);   // divisor 0: the floor of 1
    Options().m_bMaximumHP = 0;

    // A fighter/mage levelling from 2/2 to 3/3: fighter 7 / 2 = 3, mage 1 / 2 floored to 1.
    CGameSprite* fighterMage = AddCreature(7);
    CEffectiveStats before, after;
    before.SetClassLevel(7, 2, 2);
    before.SetClassLevel(7, 1, 2);
    after.SetClassLevel(7, 2, 3);
    after.SetClassLevel(7, 1, 3);
    // Each component draws two numbers and keeps the higher, and the fighter goes first: it takes
    // 6 and 2, the mage 0 and 0. In the other order the total would no longer be 4.
    Script({6, 2, 0, 0});
    // The constitution of 16 adds no hit points here. That bonus is counted apart, by
    // GetConHitPointTotal.
    EXPECT_EQ(Rules().RollLevelHitPoints(fighterMage->GetAIType(), before, after, 16), 4);
    // A new fighter/mage: both rolled whole at level 1 (10 and 4), the sum halved.
    CEffectiveStats none, first;
    first.SetClassLevel(7, 2, 1);
    first.SetClassLevel(7, 1, 1);
    EXPECT_EQ(Rules().RollLevelHitPoints(fighterMage->GetAIType(), none, first, 16), 7);
    // A missing hit-point table still gives 1 a level.
    CGameSprite* thief = AddCreature(4);
    CEffectiveStats thiefBefore, thiefAfter;
    thiefBefore.SetClassLevel(4, 4, 1);
    thiefAfter.SetClassLevel(4, 4, 4);
    // Levels 2, 3 and 4 give 1 point each.
    EXPECT_EQ(Rules().RollLevelHitPoints(thief->GetAIType(), thiefBefore, thiefAfter, 16), 3);
}

TEST_F(CRuleTablesHitPointTest, DualClassedLevelsCountOnlyAboveTheFormerClass)
{
    // Fighter 6 dual-classed to mage (current mage, former fighter).
    CGameSprite* dual = AddCreature(7, 1, 0x8);
    CEffectiveStats before, after;
    before.SetClassLevel(7, 2, 6);
    before.SetClassLevel(7, 1, 1);
    after = before;
    after.SetClassLevel(7, 1, 3);
    EXPECT_EQ(Rules().RollLevelHitPoints(dual->GetAIType(), before, after, 16), 0);   // still below 6
    // The mage goes from 1 to 8 and the former fighter stands at 6, so just levels 7 and 8 can
    // bring hit points.
    after.SetClassLevel(7, 1, 8);
    Options().m_bMaximumHP = 1;
    // Levels 7 and 8 of the mage table, which ends at level 3: 1 each.
    EXPECT_EQ(Rules().RollLevelHitPoints(dual->GetAIType(), before, after, 16), 2);
    EXPECT_EQ(before.GetClassLevel(7, 1), 1);   // set back after the roll
    // A level counter above one byte (257 reads as level 1) is put back whole.
    before.SetClassLevel(7, 1, 257);
    // The raw counters are compared because GetClassLevel would give 1 for 257 and so hide a lost
    // upper byte.
    const uint16_t counters[3] = {before.m_level1, before.m_level2, before.m_level3};
    EXPECT_EQ(Rules().RollLevelHitPoints(dual->GetAIType(), before, after, 16), 2);
    EXPECT_EQ(before.m_level1, counters[0]);
    EXPECT_EQ(before.m_level2, counters[1]);
    EXPECT_EQ(before.m_level3, counters[2]);
}

TEST_F(CRuleTablesHitPointTest, ConstitutionBonusOverCappedLevels)
{
    CGameSprite* fighter = AddCreature(2);
    CEffectiveStats stats;
    // Level 12 counts as 9 for a fighter's constitution bonus, and constitution 16 gives a warrior
    // 2 a level.
    stats.SetClassLevel(2, 2, 12);
    EXPECT_EQ(Rules().GetConHitPointTotal(fighter->GetAIType(), stats, 16), 18);   // 2 x 9
    CEffectiveStats ft;
    ft.SetClassLevel(9, 2, 12);
    ft.SetClassLevel(9, 4, 11);
    // Levels 12 and 11 both count as 9, and the warrior bonus of 3 applies to the two components
    // alike: 3 x (9 + 9) / 2 = 27. No live creature is needed, as the type here names none.
    EXPECT_EQ(Rules().GetConHitPointTotal(CAIObjectType(0, 0, 1, 9, 0, 0, 0, -1), ft, 17), 3 * 18 / 2);
    EXPECT_EQ(Rules().GetConHitPointTotal(CAIObjectType(0, 0, 1, 30, 0, 0, 0, -1), ft, 17), 0);
    // Dual: fighter 6 (warrior bonus 2); once the mage passes it, mage levels
    // above 6 add the other bonus 1, up to the mage's cap of 10.
    CGameSprite* dual = AddCreature(7, 1, 0x8);
    CEffectiveStats& d = dual->m_derivedStats;
    d.SetClassLevel(7, 2, 6);
    d.SetClassLevel(7, 1, 5);
    // Mage 5 has not passed fighter 6, so the fighter's levels count alone: 6 x 2 = 12.
    EXPECT_EQ(Rules().GetConHitPointTotal(dual->GetAIType(), d, 16), 12);
    d.SetClassLevel(7, 1, 12);
    // Mage 12 is capped at 10, which leaves 4 levels above the fighter's 6, at 1 point each.
    EXPECT_EQ(Rules().GetConHitPointTotal(dual->GetAIType(), d, 16), 12 + 4);
    int32_t bonus = 0, minRoll = 0;
    // Class 4 reads the OTHER column and class 6, further down, the WARRIOR column of the same
    // row. The minimum roll comes from one column shared by all classes.
    Rules().GetConHitPointBonus(4, 17, bonus, minRoll);
    EXPECT_EQ(bonus, 1);
    EXPECT_EQ(minRoll, 2);
    Rules().GetConHitPointBonus(6, 17, bonus, minRoll);
    EXPECT_EQ(bonus, 3);
}

TEST_F(CRuleTablesHitPointTest, FatigueValueByRowPosition)
{
    // Positions count from 1, so 0 and 5 at the end of the test both fall outside the four rows.
    EXPECT_EQ(Rules().GetConFatigueValue(1), -2);
    EXPECT_EQ(Rules().GetConFatigueValue(2), -1);
    EXPECT_EQ(Rules().GetConFatigueValue(4), 1);    // the fourth row is "17"
    EXPECT_EQ(Rules().GetConFatigueValue(0), -5);   // the default value
    EXPECT_EQ(Rules().GetConFatigueValue(5), -5);
}

TEST_F(CRuleTablesHitPointTest, StartingGold)
{
    // SetUp has already made the application, before StrtGold was written. Dropping it lets the
    // AddCreature call below make a new one with the table in place.
    m_app.reset();
    Table("StrtGold", datakit::TwoDAWriter("0")
                          .Columns({"SIDES", "ROLLS", "MODIFIER", "MULTIPLIER"})
                          .Row("FIGHTER", {"4", "5", "0", "10"})
                          .Row("MAGE", {"4", "0", "0", "10"})
                          .Row("THIEF", {"0", "5", "0", "10"}));
    CGameSprite* fighter = AddCreature(2);
    // One scripted number serves all five dice: 0 makes each die 1, for 5 x 1 x 10 = 50, and 3
    // makes each die 4, for 5 x 4 x 10 = 200.
    Script({0});
    EXPECT_EQ(Rules().RollStartingGold(fighter), 50);
    Script({3});
    EXPECT_EQ(Rules().RollStartingGold(fighter), 200);
    EXPECT_EQ(Rules().RollStartingGold(AddCreature(1)), 0);    // no rolls
    // The script still says 3 here, so the result of 50 shows that a die without sides is 1
    // whatever the random number.
    EXPECT_EQ(Rules().RollStartingGold(AddCreature(4)), 50);   // no sides: each die 1
}

TEST_F(CRuleTablesCreatureTest, ThiefPointsClassSkillsAndHighLevelAbilities)
{
    Table("thiefskl", datakit::TwoDAWriter("0")
                          .Columns({"START_POINTS", "LEVEL_POINTS"})
                          .Row("THIEF", {"40", "20"})
                          .Row("BARD", {"20", "15"})
                          .Row("SKALD", {"10", "5"}));
    Table("clasiskl", datakit::TwoDAWriter("0").Columns({"TURNLEVEL"}).Row("CLERIC", {"1"}));
    Table("LUAbbr", datakit::TwoDAWriter("*").Columns({"ABBREV"}).Row("FIGHTER", {"FI"}).Row("MAGE", {"MA"})
                        .Row("THIEF", {"TH"}).Row("CLERIC", {"CL"}));
    // Three rows, the third ends the table; every column in place.
    Table("LUFI", datakit::TwoDAWriter("****")
                      .Columns({"ABILITY", "ICON", "STRREF", "MIN_LEV", "MAX_LEVEL", "NUM_ALLOWED", "PREREQ", "EXCL",
                                "ALIGN"})
                      .Row("0", {"AP_SPCL900", "SPCL900", "100", "1", "99", "1", "*", "*", "*"})
                      .Row("1", {"GA_SPCL901", "SPCL901", "101", "1", "99", "3", "A", "B", "C"})
                      .Row("2", {"*", "X", "0", "0", "0", "0", "*", "*", "*"})
                      .Row("3", {"GA_LATE", "LATE", "0", "0", "0", "0", "*", "*", "*"}));
    Table("LUTH", datakit::TwoDAWriter("****").Columns({"ABILITY"}).Row("0", {"*"}));

    CGameSprite* bard = AddCreature(5);
    // The kit has its own row in thiefskl, and that row is used in place of the one for BARD,
    // which would give 20 and 15.
    bard->m_baseKit = 0x800000;   // SKALD
    EXPECT_EQ(Rules().GetThiefSkillStartPoints(bard), 10);
    EXPECT_EQ(Rules().GetThiefSkillPointsPerLevel(bard), 5);
    // The default start points come from the THIEF row whatever the creature's own class or kit.
    EXPECT_EQ(Rules().GetDefaultThiefSkillStartPoints(bard), 40);
    CGameSprite* cleric = AddCreature(3);
    EXPECT_EQ(Rules().GetClassSkillValue(cleric, "TURNLEVEL"), 1);
    EXPECT_EQ(Rules().GetClassSkillValue(bard, "TURNLEVEL"), 0);

    // The starting text makes it visible that the call writes the name in both outcomes, even when
    // the result is empty.
    CString name = "unset";
    CGameSprite* fighter = AddCreature(2);
    Rules().GetHighLevelAbilityTableName(fighter, name);
    EXPECT_EQ(name, "LUFI");
    Rules().GetHighLevelAbilityTableName(bard, name);
    EXPECT_EQ(name, "");   // no row: "*"
    CGameAbilityList* list = Rules().GetHighLevelAbilities(fighter);
    ASSERT_NE(list, nullptr);
    // Reading stops at the first row whose ability is "*", so row 3 is never reached although it
    // holds an entry.
    ASSERT_EQ(list->GetSize(), 2);
    const CAbilityData* second = list->GetAt(1);
    EXPECT_EQ(second->m_key, "GA_SPCL901");
    EXPECT_EQ(second->m_resRef, "SPCL901");
    EXPECT_EQ(second->m_nNumber, 101);
    // The values are MIN_LEV, MAX_LEVEL and NUM_ALLOWED in that order, so index 2 is the 3 from
    // the table. The texts are PREREQ, EXCL and ALIGN in the same way.
    EXPECT_EQ(second->m_values[2], 3);
    EXPECT_EQ(second->m_texts[0], "A");
    EXPECT_EQ(second->m_texts[2], "C");
    // The caller owns both the list and its entries. Deleting the list alone would leak the
    // entries, so they go first.
    for (int i = 0; i < list->GetSize(); ++i)
        delete list->GetAt(i);
    delete list;
    // A table without usable rows gives a null pointer and not an empty list, so callers have to
    // check before using the result.
    EXPECT_EQ(Rules().GetHighLevelAbilities(AddCreature(4)), nullptr);   // first row "*"
    EXPECT_EQ(Rules().GetHighLevelAbilities(AddCreature(1)), nullptr);   // no LUMA table
    EXPECT_EQ(Rules().GetHighLevelAbilities(bard), nullptr);             // no abbreviation
    // A dual-classed creature asks for its current class.
    CGameSprite* dual = AddCreature(9, 1, 0x8);   // fighter/thief, flag 0x8: current thief
    Rules().GetHighLevelAbilityTableName(dual, name);
    EXPECT_EQ(name, "LUTH");
}

TEST_F(CRuleTablesCreatureTest, CreationRulesReadTheTypeTheCreatureKeepsNotItsAITypeOfTheMoment)
{
    Table("thiefskl", datakit::TwoDAWriter("0")
                          .Columns({"START_POINTS", "LEVEL_POINTS"})
                          .Row("THIEF", {"40", "20"})
                          .Row("MAGE", {"3", "1"}));
    Table("clasiskl", datakit::TwoDAWriter("0").Columns({"TURNLEVEL"}).Row("CLERIC", {"1"}).Row("THIEF", {"7"}));
    Table("LUAbbr", datakit::TwoDAWriter("*").Columns({"ABBREV"}).Row("MAGE", {"MA"}).Row("THIEF", {"TH"}));
    Table("LUMA", datakit::TwoDAWriter("****").Columns({"ABILITY", "ICON"}).Row("0", {"GA_SPWI900", "SPWI900"}));
    Table("TRAPLIMT", datakit::TwoDAWriter("0").Columns({"LIMIT"}).Row("THIEF", {"7"}).Row("MAGE", {"1"}));
    // BARD has a column here, so a rule that read the AI type of the moment would give 50. There
    // is no THIEF column, so the dual-classed thief reads the default of 0.
    Table("CLASCOLR", datakit::TwoDAWriter("0").Columns({"MAGE", "BARD"}).Row("METAL", {"30", "50"}));
    // The AI type of the moment says bard (5), as a shape change or a
    // script would leave it; the kept type says mage (1), or a thief
    // dual-classed from a fighter (9 with flag 0x8).
    const struct {
        uint8_t kept;
        uint32_t flags;
        int32_t startPoints, perLevel, turnLevel, trapLimit;
        // The table name is built from the abbreviation even when no such table exists. LUTH is
        // not written in this test, which is why the thief has a name and yet 0 abilities.
        const char* tableName;
        int abilities;
        uint8_t metal;
    } cases[] = {
        {1, 0, 3, 1, 0, 1, "LUMA", 1, 30},
        {9, 0x8, 40, 20, 7, 7, "LUTH", 0, 0},
    };
    for (const auto& c : cases) {
        CGameSprite* creature = AddCreature(c.kept, 1, c.flags);
        // Changes just the class in the AI type of the moment and leaves the kept type as
        // AddCreature set it.
        creature->m_aiObjectType.m_class = 5;
        EXPECT_EQ(Rules().GetThiefSkillStartPoints(creature), c.startPoints) << int(c.kept);
        EXPECT_EQ(Rules().GetThiefSkillPointsPerLevel(creature), c.perLevel) << int(c.kept);
        EXPECT_EQ(Rules().GetClassSkillValue(creature, "TURNLEVEL"), c.turnLevel) << int(c.kept);
        EXPECT_EQ(Rules().GetTrapLimit(creature), c.trapLimit) << int(c.kept);
        CString name;
        Rules().GetHighLevelAbilityTableName(creature, name);
        EXPECT_EQ(name, c.tableName) << int(c.kept);
        CGameAbilityList* list = Rules().GetHighLevelAbilities(creature);
        // A null list counts as 0 abilities here, and the block below handles the same case before
        // it reads or deletes anything.
        EXPECT_EQ(list ? list->GetSize() : 0, c.abilities) << int(c.kept);
        if (list != nullptr) {
            EXPECT_EQ(list->GetAt(0)->m_resRef, "SPWI900");
            for (int i = 0; i < list->GetSize(); ++i)
                delete list->GetAt(i);
            delete list;
        }
        Rules().SetDefaultColors(creature);
        EXPECT_EQ(creature->m_baseStats.m_colors[0], c.metal) << int(c.kept);
    }
}

TEST_F(CRuleTablesCreatureTest, BladeLoreIsHalvedAndTrapLimitsTakeTheLargerClass)
{
    Table("Lore", datakit::TwoDAWriter("0").Columns({"RATE"}).Row("BARD", {"10"}));
    Table("TRAPLIMT", datakit::TwoDAWriter("0").Columns({"LIMIT"}).Row("THIEF", {"7"}).Row("FIGHTER", {"2"})
                          .Row("ASSASIN", {"9"}));
    CGameSprite* blade = AddCreature(5);
    blade->m_baseKit = 0x200000;
    CEffectiveStats stats;
    stats.SetClassLevel(5, 5, 20);
    // Twenty levels at a rate of 10 make 200, and this kit halves it to 100. The other kit below
    // leaves the 200 whole.
    EXPECT_EQ(Rules().GetLoreFromLevels(blade->GetAIType(), stats), 100);
    blade->m_baseKit = 0x4000;
    EXPECT_EQ(Rules().GetLoreFromLevels(blade->GetAIType(), stats), 200);

    CGameSprite* dual = AddCreature(9, 1, 0x8);   // fighter/thief: current thief, former fighter
    // The thief's 7 and the fighter's 2 are neither added nor limited to the current class: the
    // larger one is taken.
    EXPECT_EQ(Rules().GetTrapLimit(dual), 7);
    dual->m_baseKit = 0x40000;                     // the kit applies to both labels
    EXPECT_EQ(Rules().GetTrapLimit(dual), 9);
}

TEST_F(CRuleTablesCreatureTest, RelationsCompareUnsignedWhereTheyShould)
{
    // Relations 0 to 5 are at most, equal, less, greater, at least and not equal. The rows with -1
    // show that the ordered ones compare unsigned: -1 reads as the largest 32-bit number, so it is
    // not below 0 but is at least 5.
    const struct {
        int32_t x, v, relation;
        int holds;
    } cases[] = {
        {3, 3, 0, 1},  {-1, 0, 0, 0}, {3, 3, 1, 1},   {2, 3, 2, 1},   {-1, 0, 2, 0},  {-1, 0, 3, 1}, {5, 5, 4, 1},
        {-1, 5, 4, 1}, {4, 5, 5, 1},  {0x3, 0x7, 6, 1}, {0x9, 0x7, 6, 0}, {0x7, 0x3, 7, 1}, {0x4, 0x3, 7, 0},
        {0x6, 0x3, 8, 1}, {0x4, 0x3, 8, 0}, {0x4, 0x3, 9, 1}, {0x9, 0x7, 10, 1}, {0x3, 0x7, 10, 0},
        {0x4, 0x3, 11, 1}, {0x7, 0x3, 11, 0}, {1, 1, 12, 0}, {1, 1, -1, 0},
    };
    // Relations 6 to 11 work on bits. 6 holds if x has no bit outside v, 7 if x has every bit of
    // v, 8 if they share a bit, and 9 if they share none. 10 and 11 are the opposites of 6 and 7:
    // 0x9 against 0x7 holds for 10 because of bit 0x8. Any other number, such as 12 or -1, gives
    // 0.
    for (const auto& c : cases)
        EXPECT_EQ(CRuleTables::TestRelation(c.x, c.v, c.relation), c.holds) << c.x << " " << c.relation << " " << c.v;
}

TEST_F(CRuleTablesCreatureTest, SpellProtectionRows)
{
    datakit::TwoDAWriter rows("0");
    // STAT says what is looked at, VALUE what it is compared with and RELATION how, with the
    // numbers of TestRelation. Some stats from 256 up use the last two columns differently, for
    // example as two row numbers or as a range of hours.
    rows.Columns({"STAT", "VALUE", "RELATION"});
    const std::vector<std::vector<std::string>> cells = {
        {"40", "-1", "4"},     // 0: dexterity >= the caller's number
        {"0x28", "0", "3"},    // 1: dexterity > 0, read in hexadecimal
        {"0", "10", "2"},      // 2: hit points < 10
        {"256", "0", "0"},     // 3: same object
        {"257", "0", "0"},     // 4: another object
        {"259", "2", "7"},     // 5: row 7 or row 2
        {"260", "2", "7"},     // 6: neither
        {"266", "2", "1"},     // 7: EA 2
        {"261", "0", "1"},     // 8: same good-evil axis as the source (2 without)
        {"264", "0", "1"},     // 9: same law-chaos axis (0x20 without)
        {"263", "22", "5"},    // 10: hours 22 to 5
        {"263", "6", "18"},    // 11: hours 6 to 18
        {"275", "1", "1"},     // 12: ally of the source
        {"276", "1", "1"},     // 13: enemy of the source
        {"274", "33", "1"},    // 14: spell state 33
        {"269", "203", "1"},   // 15: class group 203 (the fighter group)
        {"65535", "0", "0"},   // 16: never
        {"259", "17", "17"},   // 17: names itself
        {"262", "0x80", "8"},  // 18: area type bit 0x80
        {"278", "3", "1"},     // 19: CHAPTER is 3
        {"258", "5", "1"},     // 20: personal space 5
    };
    // The label equals the index, so the row numbers in the list above are the ones passed to the
    // checks.
    for (size_t i = 0; i < cells.size(); ++i)
        rows.Row(std::to_string(i), cells[i]);
    Table("SPLPROT", rows);
    CGameSprite* target = AddCreature(2);
    target->m_aiObjectType.m_ea = 2;
    // The low half of the byte is the good-evil axis and the high half the law-chaos axis. The
    // enemy shares the first with the target and the friendly creature the second, so rows 8 and 9
    // give opposite answers for them.
    target->m_aiObjectType.m_alignment = 0x12;
    target->GetActiveStats().m_dexterity = 18;
    target->m_nHitPoints = 7;
    CGameSprite* enemy = AddCreature(1);
    enemy->m_aiObjectType.m_ea = 255;
    enemy->m_aiObjectType.m_alignment = 0x32;
    CGameSprite* friendly = AddCreature(1);
    friendly->m_aiObjectType.m_ea = 4;
    friendly->m_aiObjectType.m_alignment = 0x13;
    CRuleTables& r = Rules();

    // The loop goes one row past the 21 written and also covers row 16, which otherwise never
    // holds. The missing target therefore decides before the row does.
    for (int row = 0; row < 22; ++row)
        EXPECT_EQ(r.CheckSpellProtection(row, nullptr, enemy, 0), 1) << row;   // no target: every row holds
    // A VALUE of -1 is replaced by the last argument, so the dexterity of 18 is compared with 18
    // here and with 19 on the next line.
    EXPECT_EQ(r.CheckSpellProtection(0, target, nullptr, 18), 1);
    EXPECT_EQ(r.CheckSpellProtection(0, target, nullptr, 19), 0);
    EXPECT_EQ(r.CheckSpellProtection(1, target, nullptr, 0), 1);
    EXPECT_EQ(r.CheckSpellProtection(2, target, nullptr, 0), 1);
    EXPECT_EQ(r.CheckSpellProtection(3, target, target, 0), 1);
    EXPECT_EQ(r.CheckSpellProtection(3, target, enemy, 0), 0);
    // A missing source is not the same object as the target, so row 3 fails and row 4 holds.
    EXPECT_EQ(r.CheckSpellProtection(3, target, nullptr, 0), 0);
    EXPECT_EQ(r.CheckSpellProtection(4, target, nullptr, 0), 1);
    // Row 7 holds because the target's EA is 2, and row 2 because 7 hit points are below 10. Row 6
    // turns the same pair round and fails.
    EXPECT_EQ(r.CheckSpellProtection(5, target, nullptr, 0), 1);
    EXPECT_EQ(r.CheckSpellProtection(6, target, nullptr, 0), 0);
    EXPECT_EQ(r.CheckSpellProtection(8, target, enemy, 0), 1);     // 2 and 2
    EXPECT_EQ(r.CheckSpellProtection(8, target, friendly, 0), 0);  // 2 and 3
    EXPECT_EQ(r.CheckSpellProtection(8, target, nullptr, 0), 1);
    EXPECT_EQ(r.CheckSpellProtection(9, target, enemy, 0), 0);     // 0x10 and 0x30
    EXPECT_EQ(r.CheckSpellProtection(9, target, friendly, 0), 1);
    EXPECT_EQ(r.CheckSpellProtection(9, target, nullptr, 0), 0);   // 0x10 and 0x20

    CTimerWorld& clock = m_app->m_pGame->m_worldTime;
    const struct {
        int hour, night, day;   // rows 10 (22 to 5) and 11 (6 to 18)
    } hours[] = {{21, 0, 0}, {22, 1, 0}, {23, 1, 0}, {0, 1, 0}, {5, 1, 0}, {6, 0, 1}, {18, 0, 1}, {19, 0, 0}};
    for (const auto& h : hours) {
        // An hour is 4500 units and a day 108000. The time is set 10 units into the hour on a
        // later day, so the rows have to reduce it to the hour of the day. Both ends count in
        // full, and a range whose start is above its end, such as 22 to 5, runs over midnight.
        clock.m_gameTime = uint32_t(108000 * 3 + h.hour * 4500 + 10);
        EXPECT_EQ(r.CheckSpellProtection(10, target, nullptr, 0), h.night) << h.hour;
        EXPECT_EQ(r.CheckSpellProtection(11, target, nullptr, 0), h.day) << h.hour;
    }
    EXPECT_EQ(r.CheckSpellProtection(12, target, friendly, 0), 1);
    EXPECT_EQ(r.CheckSpellProtection(12, target, enemy, 0), 0);
    EXPECT_EQ(r.CheckSpellProtection(13, target, enemy, 0), 1);
    // Without a source the target is neither ally nor enemy, so rows 12 and 13 both fail. They are
    // not simple opposites.
    EXPECT_EQ(r.CheckSpellProtection(12, target, nullptr, 0), 0);
    EXPECT_EQ(r.CheckSpellProtection(13, target, nullptr, 0), 0);
    EXPECT_EQ(r.CheckSpellProtection(14, target, nullptr, 0), 0);
    target->m_derivedStats.SetSpellState(33);
    EXPECT_EQ(r.CheckSpellProtection(14, target, nullptr, 0), 1);
    EXPECT_EQ(r.CheckSpellProtection(15, target, nullptr, 0), 1);   // a fighter
    EXPECT_EQ(r.CheckSpellProtection(15, enemy, nullptr, 0), 0);    // a mage
    EXPECT_EQ(r.CheckSpellProtection(16, target, nullptr, 0), 0);
    {
        LogCapture log;
        // Row 17 refers to itself through both of its numbers. The check has to end on its own,
        // answer 0 and leave a line in the log that names the row.
        EXPECT_EQ(r.CheckSpellProtection(17, target, nullptr, 0), 0);   // cut off, not a stack overflow
        EXPECT_TRUE(log.Contains("SPLPROT: row 17"));
    }
    EXPECT_EQ(r.CheckSpellProtection(18, target, nullptr, 0), 0);   // in no area
    EXPECT_EQ(r.CheckSpellProtection(19, target, nullptr, 0), 0);   // CHAPTER missing reads 0
    GameAddGlobal("CHAPTER", 3);
    EXPECT_EQ(r.CheckSpellProtection(19, target, nullptr, 0), 1);
    GameAddGlobal("CHAPTER", 4);
    EXPECT_EQ(r.CheckSpellProtection(19, target, nullptr, 0), 0);
    target->m_nAnimationPersonalSpace = 5;
    EXPECT_EQ(r.CheckSpellProtection(20, target, nullptr, 0), 1);   // the animation's
    target->m_personalSpaceOverride = 7;
    EXPECT_EQ(r.CheckSpellProtection(20, target, nullptr, 0), 1);   // the override does not count yet
    target->m_bPersonalSpaceOverride = 1;
    // The override value needs its own switch. Once that is on, 7 replaces the animation's 5 and
    // the row no longer holds.
    EXPECT_EQ(r.CheckSpellProtection(20, target, nullptr, 0), 0);
    // Beyond the table every cell is the default "0": hit points (7) <= 0.
    EXPECT_EQ(r.CheckSpellProtection(40, target, nullptr, 0), 0);
    // The cell is written as "0x28", so this also shows that table numbers may be hexadecimal.
    EXPECT_EQ(r.GetSpellProtectionStat(1), 40);
    EXPECT_EQ(r.GetSpellProtectionValue(0), -1);
    EXPECT_EQ(r.GetSpellProtectionRelation(2), 2);
}

TEST_F(CRuleTablesCreatureTest, GlobalSummonsCountOnlyThoseInAnArea)
{
    // The row holds when the number of global summons is exactly 2, so it follows the count as
    // creatures enter the area below.
    Table("SPLPROT", datakit::TwoDAWriter("0").Columns({"STAT", "VALUE", "RELATION"}).Row("0", {"277", "2", "1"}));
    // The comma runs Rules() first, so that the application exists before its game is read.
    CVasGame* game = (Rules(), m_app->m_pGame);
    CGameArea area(0);
    std::vector<CGameSprite*> globals;
    // Genders 6 and 9 count as summons and 1 does not. The second creature with gender 6 never
    // gets an area and so stays out of the count.
    for (uint8_t gender : {6, 9, 6, 1}) {
        CGameSprite* creature = AddCreature(2);
        creature->m_aiObjectType.m_gender = gender;
        // The list stores creature ids in pointer-sized entries and not pointers to creatures. The
        // cast through uint32_t keeps the id from being sign-extended on the way.
        game->m_lstGlobalCreatures.AddTail(reinterpret_cast<void*>(uintptr_t(uint32_t(creature->m_id))));
        globals.push_back(creature);
    }
    globals[0]->m_area = &area;
    globals[3]->m_area = &area;   // not a summons
    EXPECT_EQ(game->CountGlobalSummons(), 1);
    CGameSprite* target = AddCreature(2);
    EXPECT_EQ(Rules().CheckSpellProtection(0, target, nullptr, 0), 0);
    globals[1]->m_area = &area;
    EXPECT_EQ(game->CountGlobalSummons(), 2);
    EXPECT_EQ(Rules().CheckSpellProtection(0, target, nullptr, 0), 1);
    // The area is a local object while the creatures stay registered with the game. Their pointers
    // are cleared before the area goes out of scope.
    for (CGameSprite* creature : globals)
        creature->m_area = nullptr;
}

TEST_F(CRuleTablesCreatureTest, SpellProtectionThiefTestStateFlagsAndAreaType)
{
    Table("SPLPROT", datakit::TwoDAWriter("0")
                         .Columns({"STAT", "VALUE", "RELATION"})
                         .Row("0", {"265", "0", "0"})
                         .Row("1", {"273", "0x20", "8"})
                         .Row("2", {"262", "0x80", "8"}));
    // Row 0 holds for a class with a thief part at level 7 or more, without state bit 0x20, whose
    // breath roll is at least its breath save. The cases break one condition at a time: level 6,
    // the state bit, roll 11 against 12, and then fighter and bard, who fail even at 20.
    const struct {
        uint8_t cls;
        int thiefLevel;
        uint32_t state;
        int roll, save, holds;
    } cases[] = {
        {4, 7, 0, 12, 12, 1},  {4, 6, 0, 12, 12, 0}, {4, 7, 0x20, 12, 12, 0}, {4, 7, 0, 11, 12, 0},
        {9, 7, 0, 20, 3, 1},   {13, 9, 0, 20, 3, 1}, {2, 20, 0, 20, 3, 0},    {5, 20, 0, 20, 3, 0},
    };
    for (const auto& c : cases) {
        CGameSprite* creature = AddCreature(c.cls);
        CEffectiveStats& stats = creature->GetActiveStats();
        stats.SetClassLevel(c.cls, 4, uint16_t(c.thiefLevel));
        stats.m_stateFlags = c.state;
        stats.m_saveBreath = int16_t(c.save);
        // The roll is kept on the creature itself, while the save it is compared with comes from
        // its active stats.
        creature->m_nBreathRoll = uint8_t(c.roll);
        EXPECT_EQ(Rules().CheckSpellProtection(0, creature, nullptr, 0), c.holds) << int(c.cls) << " " << c.roll;
    }
    CGameSprite* target = AddCreature(2);
    // The first block counts even while the second is in force.
    target->m_bUseCurrentStats = 0;
    // Relation 8 asks for a shared bit, so 0x21 matches 0x20 although the two are not equal.
    target->m_derivedStats.m_stateFlags = 0x21;
    EXPECT_EQ(Rules().CheckSpellProtection(1, target, nullptr, 0), 1);
    CGameArea area(0);
    EXPECT_EQ(Rules().CheckSpellProtection(2, target, nullptr, 0), 0);   // in no area
    target->m_area = &area;
    EXPECT_EQ(Rules().CheckSpellProtection(2, target, nullptr, 0), 0);
    // The area type is read from the raw area record. Here too one shared bit is enough: 0x81
    // contains 0x80.
    area.m_areaRecord[CGameArea::kAreaTypeOffset] = 0x81;
    EXPECT_EQ(Rules().CheckSpellProtection(2, target, nullptr, 0), 1);
    // The local area is about to go away while the creature stays registered, so the pointer is
    // cleared.
    target->m_area = nullptr;
}

TEST_F(CRuleTablesCreatureTest, ProficiencyDescriptionsSetTheDotTokens)
{
    Table("WeapProf", datakit::TwoDAWriter("0").Columns({"ID", "NAME", "DESC"}).Row("SWORD", {"89", "900", "901"}));
    CStringTable& strings = (Rules(), m_app->m_stringTable);
    CString text;
    // The tokens do not exist until a description is asked for, which shows that the next call is
    // what sets them.
    EXPECT_EQ(strings.m_tokens.Lookup("DOTS3", text), 0);
    // The proficiency is found by the number in the ID column, since the row label is a name. The
    // result is the DESC cell and not NAME.
    EXPECT_EQ(Rules().GetProficiencyDescriptionStrref(89), 901);
    // One call for a single proficiency sets all five tokens.
    for (const char* token : {"DOTS1", "DOTS2", "DOTS3", "DOTS4", "DOTS5"})
        EXPECT_NE(strings.m_tokens.Lookup(token, text), 0) << token;
}
