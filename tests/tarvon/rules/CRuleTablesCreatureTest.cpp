// Class rules that look at the live creature: thief skills, the class THAC0
// adjustment, the paladin kit without spells, and dual-classed creatures,
// over registered creatures of the application's game.

#include "tarvon/actions/CEffectiveStats.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tests/support/TarvonAppSupport.h"
#include "tools/datakit/TwoDAWriter.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

class CRuleTablesCreatureTest : public TarvonAppTest {
protected:
    void Table(const std::string& name, const datakit::TwoDAWriter& table) { Override(name + ".2da", table.Build()); }
    CRuleTables& Rules()
    {
        if (!m_app)
            MakeWithEngines();
        return m_app->m_pGame->m_ruleTables;
    }
    CGameSprite* AddCreature(uint8_t cls, uint8_t race = 1, uint32_t flags = 0)
    {
        Rules();
        auto* creature = new CGameSprite;
        creature->m_aiObjectType.m_class = cls;
        creature->m_aiObjectType.m_race = race;
        creature->m_creatureFlags = flags;
        uint32_t id = 0;
        m_app->m_pGame->m_objectRegistry.Add(&id, creature, 0);
        creature->m_id = int32_t(id);
        return creature;
    }
};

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

const std::vector<std::string> kSkills = {"PICK_POCKETS",    "OPEN_LOCKS",      "FIND_TRAPS", "MOVE_SILENTLY",
                                          "HIDE_IN_SHADOWS", "DETECT_ILLUSION", "SET_TRAPS"};

} // namespace

TEST_F(CRuleTablesCreatureTest, ThiefSkillsAddRaceDexterityAndOwnBonusesScaled)
{
    datakit::TwoDAWriter race("0"), dexterity("0"), scale("0");
    race.Columns(kSkills).Row("DWARF", {"0", "10", "0", "0", "0", "0", "0"});
    dexterity.Columns(kSkills).Row("18", {"-40", "15", "0", "0", "0", "0", "0"});
    scale.Columns({"THIEF", "MAGE", "FIGHTER", "CLERIC"})
        .Row("PICK_POCKETS", {"100", "0", "-20", "0"})
        .Row("OPEN_LOCKS", {"50", "0", "-20", "0"})
        .Row("FIND_TRAPS", {"100", "0", "-20", "0"});
    Table("SKillRac", race);
    Table("SkillDex", dexterity);
    Table("thiefscl", scale);

    CGameSprite* thief = AddCreature(4, 4);
    CEffectiveStats& stats = thief->m_derivedStats;
    stats.m_dexterity = 18;
    stats.m_openLocksBonus = 5;
    stats.m_findTrapsBonus = 7;
    int32_t bonuses[7];
    Rules().GetThiefSkillBonuses(thief->GetAIType(), stats, bonuses);
    EXPECT_EQ(bonuses[1], 15);    // (10 + 15 + 5) x 50 / 100
    EXPECT_EQ(bonuses[0], -40);   // a negative sum at 100 percent
    EXPECT_EQ(bonuses[2], 7);
    EXPECT_EQ(bonuses[3], 0);     // no thiefscl row: 0 percent
    int16_t values[7] = {3, 3, 3, 3, 3, 3, 3};
    Rules().AddThiefSkillBonuses(thief->GetAIType(), stats, values);
    EXPECT_EQ(values[0], 0);      // 3 - 40 stops at 0
    EXPECT_EQ(values[1], 18);

    // A fighter dual-classed to cleric: both classes at -20 scale to 0.
    CGameSprite* dual = AddCreature(8, 4, 0x8);
    dual->m_derivedStats = stats;
    Rules().GetThiefSkillBonuses(dual->GetAIType(), dual->m_derivedStats, bonuses);
    EXPECT_TRUE(std::all_of(bonuses, bonuses + 7, [](int32_t b) { return b == 0; }));
    EXPECT_EQ(Rules().GetThiefSkillScale(dual, "OPEN_LOCKS", 4), 50);   // a given class stands alone

    // A creature that no longer resolves gets nothing.
    CAIObjectType gone = thief->GetAIType();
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
    Table("THAC0", ByLevel({{"FIGHTER", {"20", "19", "18", "17", "16", "15"}}, {"THIEF", {"20", "20", "19", "19", "18"}}}, 6));
    Table("clasTHAC", datakit::TwoDAWriter("0").Columns({"FIGHTER_THIEF", "THIEF"}).Row("BONUS", {"-2", "-20"}));
    CGameSprite* fighterThief = AddCreature(9);
    CEffectiveStats stats;
    stats.SetClassLevel(9, 2, 6);
    stats.SetClassLevel(9, 4, 5);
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
    Table("MxSplWiz", ByLevel({{"3", {"2"}}}, 1));
    // Fighter dual-classed to mage (class 7, flag 0x8: current mage, former fighter).
    CGameSprite* dual = AddCreature(7, 1, 0x8);
    CEffectiveStats& stats = dual->m_derivedStats;
    stats.SetClassLevel(7, 2, 6);   // fighter
    stats.SetClassLevel(7, 1, 3);   // mage, below the fighter: fighter not active
    EXPECT_EQ(Rules().GetSavingThrow(dual->GetAIType(), stats, 10, "DEATH"), 14);   // mage table alone
    EXPECT_EQ(Rules().GetMaxWizardSpells(dual->GetAIType(), stats, 0x800, 1), 2);   // no specialist slot
    stats.SetClassLevel(7, 1, 7);   // now above: the better of both
    EXPECT_EQ(Rules().GetSavingThrow(dual->GetAIType(), stats, 10, "DEATH"), 11);

    // Raising: the mage alone, with the whole experience.
    stats.SetClassLevel(7, 1, 1);
    stats.m_xp = 6000;
    Rules().RaiseLevelsToXP(dual->GetAIType(), stats);
    EXPECT_EQ(stats.GetClassLevel(7, 1), 3);
    EXPECT_EQ(stats.GetClassLevel(7, 2), 6);
}

TEST_F(CRuleTablesCreatureTest, APaladinKitWithBit0x10HasNoPaladinSlots)
{
    Table("MxSplPal", ByLevel({{"9", {"1"}}}, 1));
    CGameSprite* paladin = AddCreature(6);
    CEffectiveStats stats;
    stats.SetClassLevel(6, 6, 9);
    int32_t bonus = -1;
    EXPECT_EQ(Rules().GetMaxPriestSpells(paladin->GetAIType(), stats, 1, bonus), 1);
    paladin->m_baseKit = 0x10;
    EXPECT_EQ(Rules().GetMaxPriestSpells(paladin->GetAIType(), stats, 1, bonus), 0);
    EXPECT_EQ(bonus, 0);
}
