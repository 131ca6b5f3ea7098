// Proficiencies, weapon styles, class skills and abilities, and the small
// tables creatures and effects read.

#include "tarvon/actions/CEffectiveStats.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/script/CAIObjectType.h"
#include "tests/tarvon/rules/RuleTablesFixture.h"

#include <memory>
#include <string>
#include <vector>

namespace {

// Checks CRuleTables lookups for proficiencies, weapon styles, class skills, ability tables, lore,
// sneak attacks and spell-state blocks against small tables that the tests write themselves. A
// test writes its tables with Table() before it calls Rules(), because the first call builds the
// CRuleTables object and later calls return the same one. Where a test writes more tables
// afterwards, it resets m_rules so that the next call builds a new object. TypeOf() varies the
// class alone, and CEffectiveStats objects supply the levels for the lookups that depend on them.
CAIObjectType TypeOf(uint8_t cls)
{
    return CAIObjectType(0, 0, 1, cls, 0, 0, 0, -1);
}

class CRuleTablesSkillsTest : public CRuleTablesTest {
protected:
    // Builds the object on the first call and not in the fixture's set-up, so that a test body can
    // write its tables first. Calls after that return the same object until m_rules is reset.
    CRuleTables& Rules()
    {
        if (!m_rules)
            m_rules = std::make_unique<CRuleTables>();
        return *m_rules;
    }
    // Null until the first Rules() call. A reset destroys the object, so references and table
    // pointers taken from it before then must not be used afterwards.
    std::unique_ptr<CRuleTables> m_rules;
};

// WeapProf with cells at the proficiency columns of the mage (3), fighter
// (4), fighter/mage (11), berserker (29) and a KitList kit's column 60.
datakit::TwoDAWriter WeaponProficiencies()
{
    std::vector<std::string> labels;
    // Sixty-one columns, C0 to C60, so that index 60, the kit's column, is the last valid one.
    for (int c = 0; c < 61; ++c)
        labels.push_back("C" + std::to_string(c));
    datakit::TwoDAWriter table("0");
    table.Columns(labels);
    auto row = [&](const std::string& label, const std::string& id, const std::string& name,
                   std::vector<std::pair<int, std::string>> limits) {
        // A row starts as all "0", then takes its id, name and description in columns 0 to 2, then
        // the limits as pairs of column index and value. A limit column must stay below 61, as
        // operator[] does not check it.
        std::vector<std::string> cells(61, "0");
        cells[0] = id;
        cells[1] = name;
        // The description is the name with a "1" appended as text, so "900" gives "9001". A name
        // of "0" keeps "0" in both cells, which the -1 checks for BOW rely on.
        cells[2] = name == "0" ? "0" : name + "1";
        for (auto& [column, value] : limits)
            cells[size_t(column)] = value;
        table.Row(label, cells);
    };
    row("SWORD", "89", "900", {{3, "1"}, {4, "5"}, {11, "2"}, {29, "3"}, {60, "4"}});
    // BOW sets nothing for columns 29 and 60, so its berserker limit is the fill value 0. The last
    // dual-class check depends on that.
    row("BOW", "104", "0", {{3, "0"}, {4, "2"}, {11, "0"}});
    return table;
}

} // namespace

TEST_F(CRuleTablesSkillsTest, ProficiencyNamesAndLimits)
{
    Table("WeapProf", WeaponProficiencies());
    // Row 1 ties kit 0x4001 of class 2 to WeapProf column 60 through its PROFICIENCY cell.
    Table("KitList", datakit::TwoDAWriter("*")
                         .Columns({"ROWNAME", "A", "B", "C", "ABILITIES", "PROFICIENCY", "D", "CLASS", "KITIDS"})
                         .Row("0", {"NONE", "0", "0", "0", "*", "0", "0", "0", "0"})
                         .Row("1", {"KENSAI", "0", "0", "0", "*", "60", "0", "2", "0x4001"}));
    // This lookup takes a row index and gives the id in that row, while the name, description and
    // limit lookups take the id: row 0 gives 89, and 89 then gives the name 900.
    EXPECT_EQ(Rules().GetProficiencyStatId(0), 89);
    EXPECT_EQ(Rules().GetProficiencyStatId(1), 104);
    EXPECT_EQ(Rules().GetProficiencyStatId(2), 0);   // beyond the table: the default
    EXPECT_EQ(Rules().GetProficiencyNameStrref(89), 900);
    EXPECT_EQ(Rules().GetProficiencyNameStrref(104), -1);   // a 0 cell
    EXPECT_EQ(Rules().GetProficiencyNameStrref(7), -1);
    EXPECT_EQ(Rules().GetProficiencyDescriptionStrref(89), 9001);
    EXPECT_EQ(Rules().GetProficiencyDescriptionStrref(104), -1);

    // The kit picks the column in the SWORD row: 0x4000 reads the fighter's column 4 (5), 0x1 the
    // berserker's column 29 (3), and 0x4001 goes through KitList to column 60 (4).
    EXPECT_EQ(Rules().GetMaxProficiency(2, 2, 2, 0, 89, 0x4000), 5);
    EXPECT_EQ(Rules().GetMaxProficiency(2, 2, 2, 0, 89, 0x1), 3);
    EXPECT_EQ(Rules().GetMaxProficiency(2, 2, 2, 0, 89, 0x4001), 4);
    // Class 7 has its own column 11, so the limit is 2 and is not worked out from the mage's 1 and
    // the fighter's 5.
    EXPECT_EQ(Rules().GetMaxProficiency(7, 7, 7, 0, 89, 0x4000), 2);
    EXPECT_EQ(Rules().GetMaxProficiency(2, 2, 2, 0, 7, 0x4000), 0);
    // Dual-classed fighter to mage: x = mage column, y = former (fighter) with
    // the kit, z = the whole class with the kit.
    EXPECT_EQ(Rules().GetMaxProficiency(7, 1, 2, 0, 89, 0x4000), 1);   // former not active: x
    EXPECT_EQ(Rules().GetMaxProficiency(7, 1, 2, 1, 89, 0x4000), 5);   // z 2: larger of x 1 and y 5
    EXPECT_EQ(Rules().GetMaxProficiency(7, 1, 2, 1, 89, 0x1), 3);      // a former fighter with a kit takes y
    EXPECT_EQ(Rules().GetMaxProficiency(7, 1, 2, 1, 104, 0x4000), 0);  // z 0 without a kit
    EXPECT_EQ(Rules().GetMaxProficiency(7, 1, 2, 1, 104, 0x1), 0);     // z 0 with a kit: y (berserker 0)
}

TEST_F(CRuleTablesSkillsTest, AWeapProfWithoutRowsReadsItsDefault)
{
    // The default is 3 so that a value read from the table's default differs from a plain 0 limit.
    Table("WeapProf", datakit::TwoDAWriter("3").Columns({"ID", "NAME"}));
    EXPECT_EQ(Rules().GetMaxProficiency(2, 2, 2, 0, 89, 0x4000), 3);   // row 0 of no rows: the default
}

TEST_F(CRuleTablesSkillsTest, ProficiencyPointsStylesAndClassWeaponValues)
{
    Table("ProfsMax", datakit::TwoDAWriter("0")
                          .Columns({"FIRST_LEVEL", "OTHER_LEVELS", "3", "6", "9"})
                          .Row("FIGHTER", {"2", "3", "4", "5", "6"}));
    // Levels 0 and 1 read FIRST_LEVEL and level 2 reads OTHER_LEVELS. From 3 on, the highest
    // numbered column not above the level counts: 5 reads "3" (4), 8 reads "6" (5), and 40 stays
    // at "9" (6).
    const std::pair<int, int> points[] = {{0, 2}, {1, 2}, {2, 3}, {3, 4}, {5, 4}, {6, 5}, {8, 5}, {9, 6}, {40, 6}};
    for (auto [level, max] : points)
        EXPECT_EQ(Rules().GetMaxProficiencyPoints(level, 2), max) << level;
    EXPECT_EQ(Rules().GetMaxProficiencyPoints(6, 0x302), 5);   // the class id's low byte

    // The default -3 is in neither row, so a result of -3 can only be a read that found no row.
    Table("STYLBONU", datakit::TwoDAWriter("-3")
                          .Columns({"DAMAGE_RIGHT", "DAMAGE_LEFT", "THAC0_RIGHT", "THAC0_LEFT", "AC_BASE", "AC_MISSILE",
                                    "SPEED", "CRITICALROLL"})
                          .Row("TWOWEAPON-2", {"1", "2", "3", "4", "5", "6", "7", "8"})
                          .Row("SWORDANDSHIELD-1", {"0", "0", "0", "0", "-1", "-2", "0", "0"}));
    // The object in use was built before STYLBONU was written, so a new one has to be built for
    // this table.
    m_rules.reset();
    int32_t v[8];
    // 99 is neither a cell nor the default, so an output that was not written shows up.
    std::fill(v, v + 8, 99);
    // Id 114 with 2 selects the row TWOWEAPON-2. The eight outputs follow the column order, and
    // the distinct cells 1 to 8 would reveal two that were swapped.
    Rules().GetWeaponStyleBonus(114, 2, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7]);
    EXPECT_EQ(std::vector<int32_t>(v, v + 8), (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 8}));
    std::fill(v, v + 8, 99);
    // An output the caller does not want may be null; here just the two AC values are requested.
    Rules().GetWeaponStyleBonus(112, 1, nullptr, nullptr, nullptr, nullptr, &v[4], &v[5], nullptr, nullptr);
    EXPECT_EQ(v[4], -1);
    EXPECT_EQ(v[5], -2);
    EXPECT_EQ(v[0], 99);   // not asked for
    // No row fits id 115, yet the requested outputs are written with the default, so a caller
    // cannot count on its earlier values surviving.
    Rules().GetWeaponStyleBonus(115, 1, &v[0], nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &v[7]);
    EXPECT_EQ(v[0], -3);
    EXPECT_EQ(v[7], -3);

    Table("RACETHAC",
          datakit::TwoDAWriter("0").Columns({"ELF", "HALFLING"}).Row("89", {"1", "0"}).Row("104", {"1", "2"}));
    Table("CLSWPBON", datakit::TwoDAWriter("0")
                          .Columns({"UNARMED_DIVISOR", "ZERO_SKILL_THAC0"})
                          .Row("MONK", {"1", "-2"})
                          .Row("MAGE", {"2", "-5"}));
    Table("NUMWSLOT", datakit::TwoDAWriter("2").Columns({"SLOTS"}).Row("FIGHTER", {"4"}).Row("MAGE", {"2"}));
    m_rules.reset();
    // The row is the proficiency id and the column the race: race 5 reads HALFLING in row 104,
    // which is 2, where ELF has 1.
    EXPECT_EQ(Rules().GetRacialWeaponBonus(104, 5), 2);
    EXPECT_EQ(Rules().GetRacialWeaponBonus(104, 153), 1);   // the other elf id
    EXPECT_EQ(Rules().GetUnarmedDivisor(20, 0x4000), 1);
    EXPECT_EQ(Rules().GetZeroSkillTHAC0(1, 0x4000), -5);
    EXPECT_EQ(Rules().GetWeaponSlotCount(1, 0x4000), 2);
    EXPECT_EQ(Rules().GetWeaponSlotCount(3, 0x4000), 2);    // no row: the default
    // The result is the first row's 4, not the default 2 that class 3 gets, so the two kinds of
    // miss differ.
    EXPECT_EQ(Rules().GetWeaponSlotCount(22, 0x4000), 4);   // no label
}

TEST_F(CRuleTablesSkillsTest, ClassSkillsAndSmallTables)
{
    Table("SkillBrd", datakit::TwoDAWriter("0").Columns({"PICK_POCKETS"}).Row("5", {"300"}));
    Table("SkillRng", datakit::TwoDAWriter("0").Columns({"MOVE_SILENTLY"}).Row("5", {"40"}));
    Table("SkillShm", datakit::TwoDAWriter("0").Columns({"DETECT_ILLUSION"}).Row("5", {"25"}));
    Table("LoreBon", datakit::TwoDAWriter("0").Columns({"VALUE"}).Row("16", {"5"}).Row("18", {"10"}));
    Table("SUMMLIMT", datakit::TwoDAWriter("5").Columns({"LIMIT"}).Row("SUMMONED", {"6"}));
    Table("RACEFEAT", datakit::TwoDAWriter("0").Columns({"VALUE"}).Row("DWARF", {"6"}));
    Table("STATVAL", datakit::TwoDAWriter("0").Columns({"VALUE"}).Row("STR", {"1.5"}));
    Table("IntoxCON",
          datakit::TwoDAWriter("9").Columns({"A", "B", "C"}).Row("1", {"1", "2", "3"}).Row("2", {"4", "5", "6"}));
    Table("RaisDead", datakit::TwoDAWriter("77").Columns({"COST"}).Row("1", {"100"}).Row("2", {"200"}));
    Table("MONKFIST", datakit::TwoDAWriter("FIST").Columns({"ITEM"}).Row("1", {"MFIST1"}).Row("2", {"MFIST2"}));
    Table("CLSSPLAB", datakit::TwoDAWriter("0").Columns({"A", "B"}).Row("0", {"1", "2"}).Row("1", {"3", "4"}));
    Table("ContCond", datakit::TwoDAWriter("0").Columns({"A", "B"}).Row("0", {"3", "4"}).Row("1", {"0", "4"})
                          .Row("2", {"4294967295", "1"}));
    // SMTABLES is a list of table names: row 0 leads to SMONE. MONSUM01 is not in the list and
    // serves as the fallback for an index outside its rows.
    Table("SMTABLES", datakit::TwoDAWriter().Columns({"TABLE"}).Row("0", {"SMONE"}));
    Table("SMONE", datakit::TwoDAWriter().Columns({"VALUE"}).Row("R", {"one"}));
    Table("MONSUM01", datakit::TwoDAWriter().Columns({"VALUE"}).Row("R", {"monsum"}));
    Ids("STATS", datakit::IdsWriter().Entry(1, "MAXHITPOINTS").Entry(36, "STR"));

    // The skill getters write into a uint8_t, so a cell above 255 wraps: 300 - 256 = 44.
    uint8_t value = 0;
    Rules().GetBardPickPockets(5, value);
    EXPECT_EQ(value, 44);   // low byte of 300
    Rules().GetRangerMoveSilently(5, value);
    EXPECT_EQ(value, 40);
    // SkillShm has no row 6, so the default 0 replaces the 40 left by the call before.
    Rules().GetShamanDetectIllusion(6, value);
    EXPECT_EQ(value, 0);
    // The bonuses of both scores are added: 5 for 16 and 10 for 18.
    EXPECT_EQ(Rules().GetLoreBonus(16, 18), 15);
    EXPECT_EQ(Rules().GetSummonLimit("SUMMONED"), 6);
    EXPECT_EQ(Rules().GetSummonLimit("OTHER"), 5);
    // The result is the cell masked with the argument, 6 & 2 = 2, and not a plain 0 or 1, so
    // callers should test for nonzero.
    EXPECT_EQ(Rules().HasRaceFeature(4, 2), 2);
    EXPECT_EQ(Rules().HasRaceFeature(0x104, 1), 0);   // race by its low byte: still the dwarf
    EXPECT_FLOAT_EQ(Rules().GetStatWeight("STR"), 1.5f);
    int32_t a = 0, b = 0, c = 0;
    Rules().GetIntoxicationConValues(2, a, b, c);
    EXPECT_EQ(std::vector<int32_t>({a, b, c}), (std::vector<int32_t>{4, 5, 6}));
    // 0 lies just before the first row and 3 just after the last. Both give the default 9 and not
    // the nearest row.
    Rules().GetIntoxicationConValues(0, a, b, c);
    EXPECT_EQ(a, 9);
    Rules().GetIntoxicationConValues(3, a, b, c);
    EXPECT_EQ(c, 9);
    CEffectiveStats stats;
    // The arguments are the whole class, the component class and its level: class 9 with fighter
    // level 1 and thief level 2.
    stats.SetClassLevel(9, 2, 1);
    stats.SetClassLevel(9, 4, 2);
    EXPECT_EQ(Rules().GetRaiseDeadCost(TypeOf(9), stats), 200);   // the highest level, 2
    // With no levels set, no row of RaisDead fits and the default 77 comes back.
    EXPECT_EQ(Rules().GetRaiseDeadCost(TypeOf(2), CEffectiveStats()), 77);
    EXPECT_EQ(Rules().GetMonkFistItem(2), "MFIST2");
    EXPECT_EQ(Rules().GetMonkFistItem(0), "FIST");
    EXPECT_EQ(Rules().GetMonkFistItem(3), "FIST");
    EXPECT_EQ(Rules().GetClassSpellAbilityValue(1, 1), 4);
    int32_t first = 7, second = 7;
    EXPECT_EQ(Rules().GetContingencyCondition(0, first, second), 1);
    // Row 1 starts with 0, which alone makes the call return 0; its second cell is 4, as in row 0,
    // which returned 1.
    EXPECT_EQ(Rules().GetContingencyCondition(1, first, second), 0);
    EXPECT_EQ(first, 0);    // both filled all the same
    EXPECT_EQ(second, 4);
    EXPECT_EQ(Rules().GetContingencyCondition(2, first, second), 0);   // -1 as unsigned
    EXPECT_EQ(Rules().GetContingencyTarget(0, first, second), 0);      // no ContTarg
    EXPECT_EQ(Rules().GetStatName(36), "STR");
    EXPECT_EQ(Rules().GetStatName(2), "");
    EXPECT_EQ(Rules().GetSummonTable(0).GetAt("VALUE", "R"), "one");
    EXPECT_EQ(Rules().GetSummonTable(1).GetAt("VALUE", "R"), "monsum");   // index = row count
    EXPECT_EQ(Rules().GetSummonTable(-1).GetAt("VALUE", "R"), "monsum");
    CEffectiveStats paladin;
    paladin.SetClassLevel(6, 6, 7);
    // Two points per level here, 2 x 7 = 14. The same stats under a fighter's type give 0, so the
    // type decides whether there is an amount.
    EXPECT_EQ(CRuleTables::GetLayOnHandsAmount(TypeOf(6), paladin), 14);
    EXPECT_EQ(CRuleTables::GetLayOnHandsAmount(TypeOf(2), paladin), 0);
}

TEST_F(CRuleTablesSkillsTest, ClassAbilityTables)
{
    Table("KitList", datakit::TwoDAWriter("*")
                         .Columns({"ROWNAME", "A", "B", "C", "ABILITIES", "PROFICIENCY", "D", "CLASS", "KITIDS"})
                         .Row("0", {"NONE", "0", "0", "0", "*", "0", "0", "0", "0"})
                         .Row("1", {"KENSAI", "0", "0", "0", "CLABKEN", "0", "0", "2", "0x4001"}));
    Table("CLABKEN", datakit::TwoDAWriter().Columns({"VALUE"}).Row("R", {"kensai"}));
    // The expected pointers below are addresses inside this object, so it must not be reset before
    // the test ends.
    CRuleTables& r = Rules();
    // The cases compare addresses, not contents: CLABKEN is the one ability table this test
    // writes, so the others could not be told apart by their cells. A null pointer is expected for
    // classes 7 and 0.
    const struct {
        uint8_t cls;
        uint32_t kit;
        const C2DATable* table;
    } cases[] = {
        {7, 0x4000, nullptr},           {1, 0x80000000, &r.m_tabCLABMA01}, {1, 0x800, &r.m_tabCLABMA07},
        {1, 0x4000, &r.m_tabCLABMA01},  {19, 0x40, &r.m_tabCLABMA01},      {2, 0x40000000, &r.m_tabCLABFI05},
        {2, 0x4001, r.m_kitAbilityTables[0]}, {1, 0x4001, &r.m_tabCLABMA01},   // row 1 belongs to the fighter
        {20, 0x4000 | 36, &r.m_tabCLABMO02}, {20, 0x4000 | 37, &r.m_tabCLABMO03}, {20, 0x4000, &r.m_tabCLABMO01},
        {21, 0x8, &r.m_tabCLABSH01},    {6, 0x20, &r.m_tabCLABPA04},       {12, 0x8000, &r.m_tabCLABRN02},
        {3, 0x2000000, &r.m_tabCLABPR03}, {4, 0x100000, &r.m_tabCLABTH04}, {5, 0x400000, &r.m_tabCLABBA03},
        {11, 0x20000000, &r.m_tabCLABDR04}, {0, 0x4000, nullptr},
    };
    // Kit 0x80000000 is above the int32_t maximum and goes in as a negative number, so the lookup
    // has to treat the kit as a bit pattern.
    for (const auto& c : cases)
        EXPECT_EQ(r.GetClassAbilityTable(c.cls, int32_t(c.kit)), c.table) << int(c.cls) << " " << std::hex << c.kit;
    // Index 0 belongs to KitList row 1, as the NONE row takes no entry. The assertion stops the
    // test before the next line would dereference null.
    ASSERT_NE(r.m_kitAbilityTables[0], nullptr);
    EXPECT_EQ(r.m_kitAbilityTables[0]->GetAt("VALUE", "R"), "kensai");
}

TEST_F(CRuleTablesSkillsTest, LoreSneakAttackAndCripplingStrike)
{
    Table("Lore",
          datakit::TwoDAWriter("0").Columns({"RATE"}).Row("BARD", {"10"}).Row("THIEF", {"15"}).Row("MAGE", {"3"}));
    datakit::TwoDAWriter sneak("0");
    // The columns are levels. The ASSASIN row belongs to a kit and has higher dice than THIEF at
    // every level, which shows which row was read.
    sneak.Columns({"1", "2", "3"})
        .Row("THIEF", {"1", "1", "2"})
        .Row("FIGHTER", {"0", "0", "0"})
        .Row("ASSASIN", {"2", "3", "4"});
    Table("SneakAtt", sneak);
    Table("CrippStr", datakit::TwoDAWriter("0").Columns({"1", "2", "3"}).Row("THIEF", {"0", "0", "1"}));
    CEffectiveStats bard;
    bard.SetClassLevel(5, 5, 20);
    EXPECT_EQ(Rules().GetLoreFromLevels(TypeOf(5), bard), 200);   // no live creature: no kit halving
    CEffectiveStats thief;
    thief.SetClassLevel(4, 4, 20);
    EXPECT_EQ(Rules().GetLoreFromLevels(TypeOf(4), thief), 250);  // 300 capped
    CEffectiveStats mageThief;
    mageThief.SetClassLevel(13, 1, 20);
    mageThief.SetClassLevel(13, 4, 2);
    EXPECT_EQ(Rules().GetLoreFromLevels(TypeOf(13), mageThief), 60);   // mage 3 x 20 beats thief 15 x 2

    CEffectiveStats single;
    single.SetClassLevel(4, 4, 3);
    EXPECT_EQ(Rules().GetSneakAttackDice(TypeOf(4), single, 0x40000), 4);   // the kit's row
    EXPECT_EQ(Rules().GetSneakAttackDice(TypeOf(4), single, 0x4000), 2);
    CEffectiveStats fighterThief;
    fighterThief.SetClassLevel(9, 2, 3);
    fighterThief.SetClassLevel(9, 4, 2);
    // Fighter level 3 gives 0 and thief level 2 gives 1. With the kit's row, level 2 would give 3.
    EXPECT_EQ(Rules().GetSneakAttackDice(TypeOf(9), fighterThief, 0x40000), 1);   // components without kit
    EXPECT_EQ(Rules().GetCripplingStrike(TypeOf(4), single, 0x4000), 1);
    // The thief part is level 2, whose cell is 0; the 1 stands under level 3, which here is just
    // the fighter part's level.
    EXPECT_EQ(Rules().GetCripplingStrike(TypeOf(9), fighterThief, 0x4000), 0);
}

TEST_F(CRuleTablesSkillsTest, SpellStateBlocks)
{
    // A row holds a state, the text reference to report and the things that state blocks: a
    // number, a number with a parameter after "*", or a resource name. A cell that is just "*"
    // ends the list, so the 99 behind it is not read.
    Table("7WARDS", datakit::TwoDAWriter("")
                        .Columns({"STATE", "STRREF", "B1", "B2", "B3", "B4"})
                        .Row("0", {"10", "100", "12", "SPWI101", "*", "99"})
                        .Row("1", {"11", "101", "0x10*2", "spwi101"})
                        .Row("2", {"12", "102", "12"}));
    CGameSprite creature;
    int32_t strref = 0;
    EXPECT_EQ(Rules().FindSpellStateBlock(&creature, 12, 0, "SPWI101", strref), -1);   // no state set
    creature.m_derivedStats.SetSpellState(10);
    creature.m_derivedStats.SetSpellState(11);
    // Rows 0 and 2 both list 12, but row 2 needs state 12, which is not set yet, so row 0 is the
    // answer.
    EXPECT_EQ(Rules().FindSpellStateBlock(&creature, 12, 0, "", strref), 0);
    EXPECT_EQ(strref, 100);
    EXPECT_EQ(Rules().FindSpellStateBlock(&creature, 99, 0, "", strref), -1);   // after the "*"
    EXPECT_EQ(Rules().FindSpellStateBlock(&creature, 16, 2, "", strref), 1);    // 0x10 with parameter 2
    EXPECT_EQ(strref, 101);
    EXPECT_EQ(Rules().FindSpellStateBlock(&creature, 16, 3, "", strref), -1);
    // No cell lists number 1, so the match comes from the name, in any letter case. Rows 0 and 1
    // both have it.
    EXPECT_EQ(Rules().FindSpellStateBlock(&creature, 1, 0, "SpWi101", strref), 1);   // the last matching row
    creature.m_derivedStats.SetSpellState(12);
    // State 12 brings row 2 into play, and the result for the same query moves from 0 to 2.
    EXPECT_EQ(Rules().FindSpellStateBlock(&creature, 12, 0, "", strref), 2);
    EXPECT_EQ(strref, 102);
}
