// Class, kit, race and alignment keys, and the kit questions.

#include "tests/tarvon/rules/RuleTablesFixture.h"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace {

// These tests pin down the text keys and column numbers by which the rules address their tables,
// and the questions asked about a kit. The fixture writes a KitList of three rows and then builds
// m_rules from it, so the lookups that take a kit value can meet both the built-in kits and the
// listed ones. The component, race, alignment, reputation and power lookups are static and need no
// table.
class CRuleTablesKeysTest : public CRuleTablesTest {
protected:
    void SetUp() override
    {
        CRuleTablesTest::SetUp();
        // Positions: 0 key, 4 ability table, 5 proficiency column, 7 class, 8 kit value (hex).
        Table("KitList", datakit::TwoDAWriter("*")
                             .Columns({"ROWNAME", "LOWER", "MIXED", "HELP", "ABILITIES", "PROFICIENCY", "UNUSABLE",
                                       "CLASS", "KITIDS"})
                             .Row("0", {"NO_KIT", "0", "0", "0", "*", "0", "0", "0", "0x00000000"})
                             .Row("1", {"BATTLEMAGE", "0", "0", "0", "*", "60", "0", "1", "0x00004001"})
                             .Row("2", {"SWORDDANCER", "0", "0", "0", "*", "61", "0", "2", "4002"}));
        // This has to follow the Table call, since the KitList is read during construction.
        m_rules = std::make_unique<CRuleTables>();
    }
    std::unique_ptr<CRuleTables> m_rules;
};

} // namespace

TEST_F(CRuleTablesKeysTest, ClassStringsFromFixedKitsAndKitListRows)
{
    // A built-in kit counts only with its own class: 0x800 makes class 1 an INVOKER but leaves
    // class 2 a FIGHTER, and the combined class 7 keeps its plain name. Classes 0 and 22 have no
    // key and give an empty string.
    const struct {
        uint8_t cls;
        uint32_t kit;
        const char* key;
    } cases[] = {
        {1, 0x4000, "MAGE"},        {1, 0, "MAGE"},           {1, 0x800, "INVOKER"},
        {2, 0x800, "FIGHTER"},      {1, 0x80000000, "WILDMAGE"}, {2, 0x40000000, "BARBARIAN"},
        {11, 0x8000000, "TOTEMIC_DRUID"}, {12, 0x20000, "BEASTMASTER"}, {6, 0x20, "UNDEAD_HUNTER"},
        {3, 0x4000000, "SOLVARIN"}, {4, 0x40000, "ASSASIN"},   {5, 0x800000, "SKALD"},
        {7, 0x800, "FIGHTER_MAGE"}, {19, 0x40, "SORCERER"},    {21, 0, "SHAMAN"},
        {22, 0, ""},                {0, 0, ""},
        // KitList rows: the row's class must match, else the plain class.
        {1, 0x4001, "BATTLEMAGE"},  {2, 0x4001, "FIGHTER"},   {2, 0x4002, "SWORDDANCER"},
        {1, 0x4000 | 500, "MAGE"},  {1, 0x80004001, "MAGE"},
    };
    // The kit is listed unsigned and cast here because the lookup takes a signed value; 0x80000000
    // arrives as a negative number and must still be recognised.
    for (const auto& c : cases)
        EXPECT_EQ(m_rules->GetClassString(c.cls, int32_t(c.kit)), c.key) << int(c.cls) << " " << std::hex << c.kit;
}

TEST_F(CRuleTablesKeysTest, ProficiencyColumns)
{
    // Class 19 stays at column 3 for each of these kits, including values that change the answer
    // for other classes.
    for (uint32_t kit : {0x0u, 0x4000u, 0x40u, 0x800u, 0x80000000u, 0x1u, 0x8000u})
        EXPECT_EQ(m_rules->GetProficiencyColumn(19, int32_t(kit)), 3) << std::hex << kit;
    // For listed kits the column comes from the PROFICIENCY cell, 60 for 0x4001, but only if the
    // row's class agrees: class 2 with 0x4001 falls back to its plain column 4. Classes outside
    // the known range give 0, with or without a kit.
    const struct {
        uint8_t cls;
        uint32_t kit;
        int32_t column;
    } cases[] = {
        {21, 0, 59}, {21, 0x40, 59}, {1, 0x4001, 60}, {2, 0x4002, 61}, {2, 0x4001, 4}, {1, 0x80000000, 52},
        {2, 0x40000000, 51}, {12, 0x10000, 36}, {7, 0, 11}, {10, 0, 14}, {13, 0, 15}, {18, 0, 20}, {20, 0, 50},
        {11, 0, 9}, {6, 0x8, 32}, {22, 0, 0}, {0, 0x40, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(m_rules->GetProficiencyColumn(c.cls, int32_t(c.kit)), c.column)
            << int(c.cls) << " " << std::hex << c.kit;
}

TEST_F(CRuleTablesKeysTest, KitClassMatchesTheHexadecimalKitValue)
{
    // The rows are searched for the kit value and the class cell of the matching row is returned,
    // or 0 if none matches.
    EXPECT_EQ(m_rules->GetKitClass(0x4001), 1);
    EXPECT_EQ(m_rules->GetKitClass(0x4002), 2);   // written without a prefix
    EXPECT_EQ(m_rules->GetKitClass(0x4003), 0);
    EXPECT_EQ(m_rules->GetKitClass(0), 0);         // row 0 matches, its class is 0
    // Fewer than nine columns: the kit value and the class of every row read
    // the default value.
    Table("KitList", datakit::TwoDAWriter("7").Columns({"ROWNAME"}).Row("0", {"A"}).Row("1", {"B"}));
    // m_rules was built from the earlier KitList, so the narrow one needs an object of its own.
    CRuleTables narrow;
    // Both cells read "7" here, so kit value 7 matches a row and the class it returns is 7 too.
    EXPECT_EQ(narrow.GetKitClass(7), 7);
    EXPECT_EQ(narrow.GetKitClass(0x4001), 0);
}

TEST_F(CRuleTablesKeysTest, ComponentClasses)
{
    // The order of the parts is checked as well as their number: class 10 must give 2, 1, 4 in
    // that order. A class that is not a combination returns itself, like 12 and 20, while 21 and
    // the unknown 0 and 22 return 2.
    const struct {
        uint8_t cls;
        std::vector<uint8_t> parts;
    } cases[] = {
        {21, {2}},      {10, {2, 1, 4}}, {7, {2, 1}},  {8, {2, 3}},  {9, {2, 4}},  {13, {1, 4}},
        {14, {3, 1}},   {15, {3, 4}},    {16, {2, 11}}, {17, {2, 1, 3}}, {18, {3, 12}}, {1, {1}},
        {20, {20}},     {12, {12}},      {0, {2}},     {22, {2}},
    };
    for (const auto& c : cases) {
        // Three entries hold the longest answer. The 0xEE filler is no class used here, so an
        // entry written past the returned count shows up below.
        uint8_t parts[3] = {0xEE, 0xEE, 0xEE};
        const int n = CRuleTables::GetComponentClasses(c.cls, parts);
        EXPECT_EQ(std::vector<uint8_t>(parts, parts + n), c.parts) << int(c.cls);
        for (int i = n; i < 3; ++i)
            EXPECT_EQ(parts[i], 0xEE) << int(c.cls);   // nothing written past the count
    }
}

TEST_F(CRuleTablesKeysTest, RaceAlignmentReputationAndPowerKeys)
{
    // Besides 1 to 7 only 153 has a key among these values; its neighbour 152 and the values next
    // to the range, 0 and 8, give an empty string.
    const std::pair<uint8_t, const char*> races[] = {{1, "HUMAN"}, {2, "ELF"},     {3, "HALF_ELF"}, {4, "DWARF"},
                                                     {5, "HALFLING"}, {6, "GNOME"}, {7, "HALFORC"}, {153, "ELF"},
                                                     {0, ""},       {8, ""},       {152, ""}};
    for (const auto& [race, key] : races)
        EXPECT_EQ(CRuleTables::GetRaceString(race), key) << int(race);
    // Both hexadecimal digits must lie in 1 to 3. One bad digit, as in 0x14 or 0x41, empties the
    // whole key; no half key such as "L_" comes back.
    const std::pair<uint8_t, const char*> alignments[] = {
        {0x11, "L_G"}, {0x12, "L_N"}, {0x13, "L_E"}, {0x21, "N_G"}, {0x22, "N_N"}, {0x23, "N_E"}, {0x31, "C_G"},
        {0x32, "C_N"}, {0x33, "C_E"}, {0x14, ""},    {0x10, ""},    {0x41, ""},    {0x01, ""},    {0, ""}};
    for (const auto& [alignment, key] : alignments)
        EXPECT_EQ(CRuleTables::GetAlignmentString(alignment), key) << std::hex << int(alignment);
    // The limit is 10, and 9 is still bad. Negative values come out good, as in an unsigned
    // comparison, where -1 and -9 are very large numbers.
    const std::pair<int32_t, bool> values[] = {{10, true}, {9, false}, {0, false}, {200, true}, {-1, true}, {-9, true}};
    for (const auto& [value, good] : values) {
        EXPECT_EQ(CRuleTables::GetReputationKey(value), good ? "GOOD_REPUTATION" : "BAD_REPUTATION") << value;
        EXPECT_EQ(CRuleTables::GetPowerKey(value), good ? "GOOD_POWER" : "BAD_POWER") << value;
    }
}
