// Class rules read from tables alone: levels and experience, proficiency
// slots, level-up abilities, saving throws, THAC0, backstab, proficiency
// attacks and spell slots, for object types that name no live creature.

#include "tarvon/actions/CEffectiveStats.h"
#include "tarvon/game/StartExperience.h"
#include "tarvon/rules/CAbilityData.h"
#include "tarvon/script/CAIObjectType.h"
#include "tests/tarvon/rules/RuleTablesFixture.h"

#include <memory>
#include <string>
#include <vector>

namespace {

// Feeds hand-made tables to the class rules and compares the answers with sums worked out from
// those tables. An object type made of class and race stands in for a creature, and a
// CEffectiveStats carries its levels, set for each component class. Rules() builds the rule tables
// at its first call, so a test has to write its tables before that. Cases are mostly rows of a
// local array, each aimed at one boundary or fallback.
CAIObjectType TypeOf(uint8_t cls, uint8_t race = 1)
{
    return CAIObjectType(0, 0, race, cls, 0, 0, 0, -1);
}

// Builds a table whose columns are the numbers 1 to levels, so the label of a column is the level
// itself. A row may have fewer cells than there are columns, and what is absent then reads as the
// default value. Several tests use this to end a progression early.
datakit::TwoDAWriter ByLevel(const std::vector<std::pair<std::string, std::vector<std::string>>>& rows, int levels,
                             const std::string& defaultValue = "0")
{
    datakit::TwoDAWriter table(defaultValue);
    std::vector<std::string> columns;
    for (int level = 1; level <= levels; ++level)
        columns.push_back(std::to_string(level));
    table.Columns(columns);
    for (const auto& [label, cells] : rows)
        table.Row(label, cells);
    return table;
}

class CRuleTablesClassTest : public CRuleTablesTest {
protected:
    // Creates the tables on first use and keeps them for the rest of the test. GoogleTest makes a
    // new fixture object for each test, so nothing is carried over.
    CRuleTables& Rules()
    {
        if (!m_rules)
            m_rules = std::make_unique<CRuleTables>();
        return *m_rules;
    }
    std::unique_ptr<CRuleTables> m_rules;
};

} // namespace

TEST_F(CRuleTablesClassTest, LevelsRiseAsFarAsTheExperienceReaches)
{
    std::vector<std::string> fighter = {"0", "2000", "4000", "8000", "16000"};
    // Level 6 needs 32000 and level 30 needs 416000, so the 4000000 in the cases below is well
    // past the end.
    for (int level = 6; level <= 30; ++level)
        fighter.push_back(std::to_string(16000 * (level - 4)));
    fighter.push_back("-1");   // level 31
    // The default "****" is no number, so a row that has run out stops the rise in the same way as
    // the "x" in MAGE.
    Table("XPLevel", ByLevel({{"FIGHTER", fighter}, {"MAGE", {"0", "x", "5000"}}, {"THIEF", {"0", "1250", "2500"}}},
                             31, "****"));
    // In the case of class 9 the 5000 points are halved. 2500 is enough for fighter level 2, which
    // asks 2000, and exactly enough for thief level 3.
    const struct {
        uint8_t cls;
        uint32_t xp;
        uint16_t level;   // start level of every component
        std::vector<std::pair<uint8_t, int>> expected;   // component, level after
    } cases[] = {
        {2, 16000, 1, {{2, 5}}},        // exactly the experience of level 5
        {2, 15999, 1, {{2, 4}}},
        {2, 4000000, 1, {{2, 30}}},     // -1 at level 31 ends the progression
        {1, 4000000, 1, {{1, 1}}},      // a cell that holds no number stops
        {2, 0, 7, {{2, 7}}},            // never down
        {30, 2000, 1, {{2, 2}}},        // outside 1-21: the fighter row
        {9, 5000, 1, {{2, 2}, {4, 3}}}, // each component with half the experience
        {4, 3000, 1, {{4, 3}}},         // THIEF stops where the row ends
    };
    for (const auto& c : cases) {
        CEffectiveStats stats;
        stats.m_xp = int32_t(c.xp);
        // All three level fields get the start level, whichever of them the class uses for its
        // components.
        stats.m_level1 = stats.m_level2 = stats.m_level3 = c.level;
        Rules().RaiseLevelsToXP(TypeOf(c.cls), stats);
        for (const auto& [component, level] : c.expected)
            EXPECT_EQ(stats.GetClassLevel(c.cls, component), level) << int(c.cls) << " xp " << c.xp;
    }
    EXPECT_EQ(Rules().GetXPForLevel(2, 5), 16000);
    // A multi-class has no row of its own and gives 0. So does class 22 below: unlike
    // RaiseLevelsToXP, this getter does not fall back to the fighter row.
    EXPECT_EQ(Rules().GetXPForLevel(7, 5), 0);
    EXPECT_EQ(Rules().GetXPForLevel(22, 5), 0);
    EXPECT_EQ(Rules().GetXPForLevelByKey("thief", 3), 2500);
}

TEST_F(CRuleTablesClassTest, ProficiencySlotsByRate)
{
    // FIRST_LEVEL is what a new character gets and RATE is the number of levels per further slot.
    // MAGE has rate 0 and THIEF no number, and both must give no further slots instead of a
    // division by zero.
    Table("Profs", datakit::TwoDAWriter("0")
                       .Columns({"FIRST_LEVEL", "RATE"})
                       .Row("FIGHTER", {"2", "3"})
                       .Row("MAGE", {"1", "0"})
                       .Row("FIGHTER_MAGE", {"2", "4"})
                       .Row("THIEF", {"2", "x"}));
    const struct {
        int32_t cls, from, to, slots;
    } cases[] = {
        {2, 0, 1, 2}, {2, 3, 6, 1}, {2, 5, 6, 1}, {2, 6, 8, 0}, {2, 1, 9, 3}, {0x102, 3, 6, 1},
        {1, 0, 1, 1}, {1, 1, 12, 0}, {4, 1, 12, 0}, {22, 0, 1, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Rules().GetProficiencySlotsForLevels(c.cls, c.from, c.to), c.slots) << c.cls << " " << c.from;
    // A multi-class counts the levels of its fighter with its own row.
    CEffectiveStats before, after;
    before.SetClassLevel(7, 2, 3);
    after.SetClassLevel(7, 2, 8);
    // The mage's rise to 20 must not count. At rate 4 it would give 5 slots instead of the
    // fighter's 2.
    after.SetClassLevel(7, 1, 20);
    EXPECT_EQ(Rules().GetProficiencySlotsGained(TypeOf(7), before, after, 0), 8 / 4 - 3 / 4);
    EXPECT_EQ(Rules().GetProficiencySlotsGained(TypeOf(40), before, after, 0), 0);
}

TEST_F(CRuleTablesClassTest, LevelUpAbilitiesWithRatesAndFlags)
{
    // From level 10 each level earns half an ability, and from level 20 a whole one. Halves are
    // cut off, so where a range of levels begins and ends matters.
    const std::vector<std::string> half = {"10", "0.5", "20", "1.0"};
    Table("LUNumAb", datakit::TwoDAWriter("0")
                         .Columns({"FIRST_LEVEL", "RATE", "CHANGE_LEVEL", "NEW_RATE"})
                         .Row("MAGE", half)
                         .Row("FIGHTER", {"1", "10", "99", "0"})
                         .Row("MULTI2FIGHTER", {"10", "1", "99", "1"})
                         .Row("MULTI2MAGE", half));
    // Sets the given component levels before and after the level-up and returns the count. flags
    // goes straight through, so the caller can look at it afterwards.
    auto count = [&](uint8_t cls, std::vector<std::pair<uint8_t, int>> from, std::vector<std::pair<uint8_t, int>> to,
                     uint8_t& flags) {
        CEffectiveStats before, after;
        for (auto [component, level] : from)
            before.SetClassLevel(cls, component, uint16_t(level));
        for (auto [component, level] : to)
            after.SetClassLevel(cls, component, uint16_t(level));
        return Rules().GetLevelUpAbilityCount(TypeOf(cls), before, after, &flags);
    };
    // 0xEE has bits set that no expected result has, so a flag that was merely added to the old
    // value would show.
    uint8_t flags = 0xEE;
    EXPECT_EQ(count(1, {{1, 9}}, {{1, 12}}, flags), 1);   // int(3 x 0.5)
    EXPECT_EQ(flags, 0x01);
    // Levels 20 and 21 lie past the change, and together they earn as much as 2 x NEW_RATE.
    EXPECT_EQ(count(1, {{1, 19}}, {{1, 21}}, flags), 2);  // int(2 x 0.5) + int(2 x 0.5)
    // One level at 0.5 is cut to 0, yet the flags are still written.
    EXPECT_EQ(count(1, {{1, 17}}, {{1, 18}}, flags), 0);
    EXPECT_EQ(flags, 0x01);                               // a single mage gets no 0x20
    EXPECT_EQ(count(2, {{2, 0}}, {{2, 3}}, flags), 24);   // 30 is cut to 24
    // The fighter gains 1 x 1 and the mage int(0.5) = 0. For a multi-class, that same mage step
    // also sets 0x20.
    EXPECT_EQ(count(7, {{2, 11}, {1, 17}}, {{2, 12}, {1, 18}}, flags), 1);
    EXPECT_EQ(flags, 0x21);
    EXPECT_EQ(count(30, {}, {{2, 5}}, flags), 0);
    EXPECT_EQ(flags, 0x01);
}

TEST_F(CRuleTablesClassTest, AbilityDataStartsEmpty)
{
    CAbilityData data;
    EXPECT_FALSE(data.m_resRef.IsValid());
    EXPECT_EQ(data.m_nNumber, -1);
    EXPECT_TRUE(data.m_key.IsEmpty());
    for (const CString& text : data.m_texts)
        EXPECT_TRUE(text.IsEmpty());
    CGameAbilityList list;
    list.Add(&data);
    // The list keeps the pointer itself, so the object has to live as long as it is used through
    // the list. Here data is declared first and is therefore destroyed last.
    EXPECT_EQ(list.GetAt(0), &data);
}

TEST_F(CRuleTablesClassTest, SavingThrowsTakeTheBestClassAndTheRacialBonus)
{
    // A lower save is better. The rogue row jumps from 3 to 25 so that the racial bonus can be
    // checked against both ends of the range, 0 and 20.
    Table("SaveWar", ByLevel({{"DEATH", {"16", "14", "14", "13", "13", "11", "12"}}}, 7));
    Table("SaveWiz", ByLevel({{"DEATH", {"14", "14", "14", "14", "13", "13", "13"}}}, 7));
    Table("SaveRog", ByLevel({{"DEATH", {"3", "3", "25", "25", "25", "25", "25"}}}, 7));
    // The columns are constitution scores. Dwarf and halfling share this table, while the gnome
    // has the one below.
    Table("SaveCnDH", datakit::TwoDAWriter("0").Columns({"17", "18"}).Row("DEATH", {"4", "5"}));
    Table("SaveCnG", datakit::TwoDAWriter("0").Columns({"17", "18"}).Row("DEATH", {"1", "2"}));
    const struct {
        uint8_t cls, race;
        std::vector<std::pair<uint8_t, int>> levels;
        int constitution, save;
    } cases[] = {
        {7, 1, {{2, 6}, {1, 5}}, 17, 11},   // fighter 11, mage 13: the better
        {6, 1, {{6, 7}}, 17, 10},           // paladin: the fighter table minus 2
        {4, 4, {{4, 1}}, 17, 0},            // dwarf: 3 - 4 stops at 0
        {4, 4, {{4, 3}}, 18, 20},           // 25 - 5 = 20
        {4, 5, {{4, 4}}, 17, 20},           // halfling: 25 - 4 = 21, at most 20
        {4, 6, {{4, 4}}, 18, 20},           // gnome: SaveCnG 2 gives 23, at most 20
        {4, 6, {{4, 1}}, 18, 1},
        {30, 1, {{2, 4}}, 17, 13},          // outside 1-21: a fighter
        {2, 1, {{2, 20}}, 17, 0},           // no such column: 0
    };
    for (const auto& c : cases) {
        CEffectiveStats stats;
        for (auto [component, level] : c.levels)
            stats.SetClassLevel(c.cls, component, uint16_t(level));
        EXPECT_EQ(Rules().GetSavingThrow(TypeOf(c.cls, c.race), stats, c.constitution, "DEATH"), c.save)
            << int(c.cls) << " race " << int(c.race);
    }
}

TEST_F(CRuleTablesClassTest, THAC0BackstabAndProficiencyAttacks)
{
    Table("THAC0",
          ByLevel({{"FIGHTER", {"20", "19", "18", "17", "16", "15"}}, {"THIEF", {"20", "20", "19", "19", "18"}}}, 6));
    // There are columns for three levels only. A class at a higher level finds no cell and gets
    // the default 0.
    Table("Backstab", ByLevel({{"FIGHTER", {"1", "1", "1"}}, {"THIEF", {"2", "2", "3"}}, {"MAGE", {"0", "0", "0"}},
                               {"ASSASIN", {"3", "3", "4"}}}, 3));
    // Each cell holds rank x 100 + level, so a result tells which cell was read: 207 is rank 2 at
    // level 7. The default -9 marks a lookup that missed.
    datakit::TwoDAWriter attacks("-9");
    attacks.Columns({"1", "2", "3", "4", "5", "6", "7"});
    for (int rank = 0; rank < 4; ++rank) {
        std::vector<std::string> cells;
        for (int level = 1; level <= 7; ++level)
            cells.push_back(std::to_string(rank * 100 + level));
        attacks.Row("RANK" + std::to_string(rank), cells);
    }
    Table("WSPATCK", attacks);
    // The cell is compared as text, and nothing but "0" refuses the attacks.
    Table("CLSWPBON", datakit::TwoDAWriter("1").Columns({"GETS_PROF_APR"}).Row("MAGE", {"0"}).Row("THIEF", {"00"}));

    CEffectiveStats stats;
    stats.SetClassLevel(9, 2, 6);
    stats.SetClassLevel(9, 4, 5);
    // The lower number is the better one, so the class with the best value decides.
    EXPECT_EQ(Rules().GetTHAC0(TypeOf(9), stats), 15);   // fighter 15, thief 18
    EXPECT_EQ(Rules().GetBackstabMultiplier(TypeOf(9), stats, 0x4000), 0);   // levels 6 and 5: no cells
    CEffectiveStats low;
    low.SetClassLevel(9, 2, 2);
    low.SetClassLevel(9, 4, 3);
    EXPECT_EQ(Rules().GetBackstabMultiplier(TypeOf(9), low, 0x4000), 3);    // larger of FIGHTER 1, THIEF 3
    CEffectiveStats thief;
    thief.SetClassLevel(4, 4, 3);
    // The kit can change the row: 0x40000 reads ASSASIN with 4 at level 3, while 0x4000 stays with
    // THIEF and its 3.
    EXPECT_EQ(Rules().GetBackstabMultiplier(TypeOf(4), thief, 0x40000), 4);  // the ASSASIN row
    EXPECT_EQ(Rules().GetBackstabMultiplier(TypeOf(4), thief, 0x4000), 3);
    CEffectiveStats mageThief;
    mageThief.SetClassLevel(13, 1, 3);
    mageThief.SetClassLevel(13, 4, 3);
    // The mage row holds 0, and the larger value wins again.
    EXPECT_EQ(Rules().GetBackstabMultiplier(TypeOf(13), mageThief, 0x4000), 3);

    CEffectiveStats fighter;
    fighter.SetClassLevel(2, 2, 7);
    EXPECT_EQ(Rules().GetProficiencyAttacks(TypeOf(2), fighter, 2), 207);   // row 2, column 6
    EXPECT_EQ(Rules().GetProficiencyAttacks(TypeOf(2), fighter, 4), -9);    // no such row
    CEffectiveStats mage;
    mage.SetClassLevel(1, 1, 7);
    EXPECT_EQ(Rules().GetProficiencyAttacks(TypeOf(1), mage, 2), -9);       // column -1: the default
    EXPECT_FALSE(Rules().GetsProficiencyAttacks(1, 0x4000));
    EXPECT_TRUE(Rules().GetsProficiencyAttacks(4, 0x4000));                  // "00" is not "0"
    EXPECT_TRUE(Rules().GetsProficiencyAttacks(2, 0x4000));                  // no row: the default "1"
    EXPECT_EQ(Rules().GetProficiencyAttacks(TypeOf(13), mageThief, 1), 103); // the thief's level counts
}

TEST_F(CRuleTablesClassTest, SpellSlots)
{
    // Rows are class levels and columns are spell levels. In MxSplWIS the row is the wisdom score
    // instead.
    Table("MxSplPrs", ByLevel({{"5", {"3", "2"}}, {"6", {"0", "0"}}, {"7", {"2", "1"}}}, 2));
    Table("MxSplWIS", ByLevel({{"18", {"1", "1"}}}, 2));
    Table("MxSplRan", ByLevel({{"9", {"4"}}, {"8", {"3"}}}, 1));
    Table("MxSplWiz", ByLevel({{"5", {"4", "2"}}, {"1", {"0"}}}, 2));
    Table("MxSplSRC", ByLevel({{"5", {"6"}}}, 1));
    Table("MXSPLDD", ByLevel({{"5", {"3"}}}, 1));
    Table("SPELLS", ByLevel({{"PRIEST", {"17", "14", "12"}}}, 3));
    // The bonus comes back apart from the slots, so a caller has to add the two to get the total.
    auto priest = [&](uint8_t cls, std::vector<std::pair<uint8_t, int>> levels, int& bonus) {
        CEffectiveStats stats;
        stats.m_wisdom = 18;
        for (auto [component, level] : levels)
            stats.SetClassLevel(cls, component, uint16_t(level));
        return Rules().GetMaxPriestSpells(TypeOf(cls), stats, 1, bonus);
    };
    int bonus = -1;
    EXPECT_EQ(priest(3, {{3, 5}}, bonus), 3);
    EXPECT_EQ(bonus, 1);
    // At level 6 the table gives no slot of this spell level, and then wisdom gives none either.
    EXPECT_EQ(priest(3, {{3, 6}}, bonus), 0);
    EXPECT_EQ(bonus, 0);
    // Class 18 compares its cleric side, bonus included, with its ranger side. The ranger side has
    // to be strictly larger to win, and its slots come without a bonus. With 3 against 3 the
    // cleric side stays.
    EXPECT_EQ(priest(18, {{3, 7}, {12, 9}}, bonus), 4);   // 2 + 1 against 4 ranger slots
    EXPECT_EQ(bonus, 0);
    EXPECT_EQ(priest(18, {{3, 7}, {12, 8}}, bonus), 2);   // 3 ranger slots: 2 + 1 stays
    EXPECT_EQ(bonus, 1);
    CEffectiveStats ranger;
    ranger.SetClassLevel(12, 12, 9);
    EXPECT_EQ(Rules().GetMaxRangerSpells(TypeOf(12), ranger, 1), 4);
    // The stats still hold ranger level 9, but the class is not one with ranger slots, so the
    // answer is 0.
    EXPECT_EQ(Rules().GetMaxRangerSpells(TypeOf(2), ranger, 1), 0);

    auto wizard = [&](uint8_t cls, int level, int32_t kit, int spellLevel) {
        CEffectiveStats stats;
        // Class 19 keeps its level under its own component, while the other wizards here use
        // component 1.
        stats.SetClassLevel(cls, cls == 19 ? 19 : 1, uint16_t(level));
        return Rules().GetMaxWizardSpells(TypeOf(cls), stats, kit, spellLevel);
    };
    EXPECT_EQ(wizard(1, 5, 0x800, 1), 5);    // specialist: one more
    EXPECT_EQ(wizard(1, 5, 0x4000, 1), 4);   // generalist
    EXPECT_EQ(wizard(1, 1, 0x800, 1), 0);    // no slot, no extra
    EXPECT_EQ(wizard(19, 5, 0x4000, 1), 6);
    // Kit 0x4023 reads MXSPLDD, not MxSplSRC: 3 + 1 = 4.
    EXPECT_EQ(wizard(19, 5, 0x4023, 1), 4);  // its own table, plus one
    EXPECT_EQ(Rules().GetPriestSpellCount(2), 14);
    EXPECT_EQ(Rules().GetPriestSpellCount(9), 0);

    // The index counts from 0 and the number in the name from 1, written with two digits. Indexes
    // 0 to 49 are accepted, and one step outside on either side gives an empty name.
    const struct {
        int level, index;
        const char* priest;
        const char* wizard;
    } names[] = {{3, 0, "SPPR301", "SPWI301"}, {3, 49, "SPPR350", "SPWI350"}, {1, 50, "", ""}, {1, -1, "", ""}};
    for (const auto& n : names) {
        EXPECT_EQ(std::string(CRuleTables::GetPriestSpellResRef(n.level, n.index).GetResRefStr()), n.priest);
        EXPECT_EQ(std::string(CRuleTables::MakeWizardSpellResRef(n.level, n.index).GetResRefStr()), n.wizard);
    }
}

TEST_F(CRuleTablesClassTest, CreationRuleTables)
{
    Table("CLSRCREQ",
          datakit::TwoDAWriter("0").Columns({"HUMAN", "DWARF"}).Row("MAGE", {"1", "0"}).Row("FIGHTER", {"1", "x"}));
    // The kit picks the row: 0x8 reads CAVALIER, and 0x4000 reads the row of the class itself.
    Table("AbDCDsRq", datakit::TwoDAWriter("0")
                          .Columns({"MIN_STR", "MIN_DEX", "MIN_CON", "MIN_INT", "MIN_WIS", "MIN_CHR"})
                          .Row("PALADIN", {"12", "3", "9", "3", "13", "17"})
                          .Row("CAVALIER", {"15", "3", "15", "3", "13", "273"}));
    Table("Alignmnt", datakit::TwoDAWriter("0").Columns({"L_G", "C_E"}).Row("PALADIN", {"1", "0"}));
    // Rows are the class a character has and columns the class it wants. Asking for class 0 means
    // "any at all", so the search must run through all nine columns, as the THIEF row tests with
    // its single 1 at the end.
    Table("DualClas", datakit::TwoDAWriter("0")
                          .Columns({"FIGHTER", "CLERIC", "MAGE", "THIEF", "DRUID", "RANGER", "SORCERER", "MONK",
                                    "SHAMAN"})
                          .Row("FIGHTER", {"0", "1", "0", "0", "0", "0", "0", "0", "0"})
                          .Row("THIEF", {"0", "0", "0", "0", "0", "0", "0", "0", "1"})
                          .Row("MAGE", {"0", "0", "0", "0", "0", "0", "0", "0", "0"}));
    Table("repstart", datakit::TwoDAWriter("0").Columns({"VALUE"}).Row("L_G", {"300"}).Row("C_E", {"20"}));
    // The function is called on the spot to build the table in a loop. LEVEL is a third of the
    // score and PER_LEVEL is the score itself, so 25 gives 8 and 25.
    Table("INTMOD", [] {
        datakit::TwoDAWriter t("-1");
        t.Columns({"A", "LEVEL", "PER_LEVEL"});
        for (int score = 0; score < 26; ++score)
            t.Row(std::to_string(score), {"0", std::to_string(score / 3), std::to_string(score)});
        return t;
    }());
    // Each cell spells out its own level and row, so a name such as SP9_1 proves which cell was
    // read.
    Table("SplAutoP", [] {
        datakit::TwoDAWriter t("NONE");
        t.Columns({"1", "2", "3", "4", "5", "6", "7", "8", "9"});
        for (int row = 0; row < 3; ++row) {
            std::vector<std::string> cells;
            for (int level = 1; level <= 9; ++level)
                cells.push_back("SP" + std::to_string(level) + "_" + std::to_string(row));
            t.Row(std::to_string(row), cells);
        }
        return t;
    }());
    Table("xpcap", datakit::TwoDAWriter("0").Columns({"VALUE"}).Row("MAGE", {"3000000"}).Row("THIEF", {"90000"}));

    EXPECT_EQ(Rules().IsClassAllowedForRace(1, 1), 1);
    EXPECT_EQ(Rules().IsClassAllowedForRace(1, 4), 0);
    EXPECT_EQ(Rules().IsClassAllowedForRace(2, 4), 0);   // "x" reads 0
    uint8_t minimums[6];
    Rules().GetClassAbilityMinimums(6, 0x8, minimums);
    // 273 is stored as its low byte.
    EXPECT_EQ(std::vector<uint8_t>(minimums, minimums + 6), (std::vector<uint8_t>{15, 3, 15, 3, 13, 17}));
    Rules().GetClassAbilityMinimums(6, 0x4000, minimums);
    EXPECT_EQ(minimums[0], 12);
    // minimums still holds the numbers of the call before. The 0 shows that they are overwritten
    // even when the table does not exist.
    Rules().GetDualClassSourceMinimums(6, 0x4000, minimums);
    EXPECT_EQ(minimums[0], 0);   // no AbDCScRq
    EXPECT_EQ(Rules().IsAlignmentAllowed(6, 0x11, 0x4000), 1);
    EXPECT_EQ(Rules().IsAlignmentAllowed(6, 0x33, 0x4000), 0);
    EXPECT_EQ(Rules().CanDualClass(2, 3, 0x4000), 1);
    EXPECT_EQ(Rules().CanDualClass(2, 1, 0x4000), 0);
    EXPECT_EQ(Rules().CanDualClass(2, 0, 0x4000), 1);
    EXPECT_EQ(Rules().CanDualClass(4, 0, 0x4000), 1);   // only the last of the nine columns
    EXPECT_EQ(Rules().CanDualClass(1, 0, 0x4000), 0);
    EXPECT_EQ(Rules().GetStartingReputation(0x11), 44);   // 300 as a byte
    EXPECT_EQ(Rules().GetStartingReputation(0x33), 20);

    CEffectiveStats stats;
    // 25 is the last row. Scores beyond either end read the default -1.
    const std::pair<int, int> levels[] = {{25, 8}, {9, 3}, {26, -1}, {-1, -1}};
    for (auto [intelligence, level] : levels) {
        stats.m_intelligence = int16_t(intelligence);
        EXPECT_EQ(Rules().GetMaxWizardSpellLevel(stats), level) << intelligence;
    }
    stats.m_intelligence = 25;
    EXPECT_EQ(Rules().GetMaxWizardSpellsPerLevel(stats), 25);

    const struct {
        int level, index;
        const char* name;
    } autos[] = {{0, 0, "SP1_0"}, {12, 1, "SP9_1"}, {3, 2, "SP3_2"}, {3, 3, "NONE"}, {3, -4, "SP3_0"}};
    for (const auto& a : autos)
        EXPECT_EQ(Rules().GetAutoPriestSpell(a.level, a.index), a.name) << a.level << " " << a.index;

    // The cap is a global that campaign loads change, so it is set here. The lower of this value
    // and the table's cell applies, and class 0 gets the global alone.
    START_XP_CAP = 161000;
    EXPECT_EQ(Rules().GetXPCap(TypeOf(0)), 161000u);
    EXPECT_EQ(Rules().GetXPCap(TypeOf(1)), 161000u);   // the table allows more
    EXPECT_EQ(Rules().GetXPCap(TypeOf(4)), 90000u);
    EXPECT_EQ(Rules().GetXPCap(TypeOf(2)), 0u);        // no row: the default 0
}

TEST_F(CRuleTablesClassTest, CombineClassesPairs)
{
    // The third number is the combined class. Each pair appears in both orders, because the result
    // must not depend on which class comes first.
    const uint8_t pairs[][3] = {{1, 2, 7},  {1, 4, 13}, {1, 3, 14}, {2, 1, 7},   {2, 3, 8},  {2, 4, 9},
                                {2, 11, 16}, {3, 1, 14}, {3, 2, 8},  {3, 4, 15},  {3, 12, 18}, {4, 1, 13},
                                {4, 2, 9},  {4, 3, 15}, {11, 2, 16}, {12, 3, 18}};
    for (const auto& p : pairs) {
        uint8_t multi = 0;
        EXPECT_EQ(CRuleTables::CombineClasses(p[0], p[1], multi), 1);
        EXPECT_EQ(multi, p[2]);
    }
    for (uint8_t other = 0; other <= 21; ++other) {
        // A refused pair must leave the argument alone, and 0xEE would show any write. Class 5 is
        // tried on both sides, with itself as well.
        uint8_t multi = 0xEE;
        EXPECT_EQ(CRuleTables::CombineClasses(5, other, multi), 0);
        EXPECT_EQ(CRuleTables::CombineClasses(other, 5, multi), 0);
        EXPECT_EQ(multi, 0xEE);
    }
    uint8_t multi = 0;
    // Both classes occur in valid pairs above, but not with each other.
    EXPECT_EQ(CRuleTables::CombineClasses(11, 3, multi), 0);
    EXPECT_EQ(CRuleTables::CombineClasses(2, 2, multi), 0);
}

TEST_F(CRuleTablesClassTest, ATableDefaultOfANumberIsNoLevel)
{
    // Default "0": a missing row or column would otherwise ask 0 experience
    // for every level and lift the class to the top on any experience.
    Table("XPLevel", ByLevel({{"FIGHTER", {"0", "2000", "4000"}}}, 3, "0"));
    const struct {
        uint8_t cls;
        uint32_t xp;
        uint16_t level;
    } cases[] = {
        {1, 5, 1},         // MAGE has no row: stays where it is
        {1, 5, 0},
        {2, 1000000, 3},   // FIGHTER stops at its last column
        {2, 2500, 2},
    };
    for (const auto& c : cases) {
        CEffectiveStats stats;
        stats.m_xp = int32_t(c.xp);
        // The start level is 1 except in the case that expects 0, which checks that a class
        // without a row is not even lifted from 0 to 1.
        stats.m_level1 = c.level == 0 ? 0 : 1;
        Rules().RaiseLevelsToXP(TypeOf(c.cls), stats);
        EXPECT_EQ(stats.GetClassLevel(c.cls, c.cls), c.level) << int(c.cls) << " xp " << c.xp;
    }
}

TEST_F(CRuleTablesClassTest, TheLevelSearchStopsWhereALevelStillFitsItsByte)
{
    // Each of the 300 levels asks 0 experience, so the table never ends the search and the limit
    // has to come from the code.
    Table("XPLevel", ByLevel({{"FIGHTER", std::vector<std::string>(300, "0")}}, 300));
    CEffectiveStats stats;
    stats.m_level1 = 1;
    Rules().RaiseLevelsToXP(TypeOf(2), stats);
    // 255 is the largest value a byte holds, and one more would wrap round to 0.
    EXPECT_EQ(stats.m_level1, 255);
}
