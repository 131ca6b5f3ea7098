// Item, spell and store rules over tables written by the data kit.

#include "pellix/base/PellixRandom.h"
#include "tests/tarvon/rules/RuleTablesFixture.h"

#include <memory>

namespace {

// Rule lookups are checked against small tables that each test writes itself with Table() and the
// data kit. Rules() builds the CRuleTables object on its first call and keeps it in m_rules, so a
// test writes its tables before that call. A test that changes a table afterwards resets m_rules
// first, which makes the next Rules() read the new text. Random picks are fixed by handing
// scripted draws to PellixScriptRand.
class CRuleTablesItemsTest : public CRuleTablesTest {
protected:
    void TearDown() override
    {
        // The script of draws is set to an empty one here, so that a draw chosen by one test does
        // not reach the next.
        PellixScriptRand(nullptr, 0);
        CRuleTablesTest::TearDown();
    }
    CRuleTables& Rules()
    {
        // Construction is put off until here because it is what reads the tables; building the
        // object in SetUp would come before the test body has written them.
        if (!m_rules)
            m_rules = std::make_unique<CRuleTables>();
        return *m_rules;
    }
    std::unique_ptr<CRuleTables> m_rules;
};

TEST_F(CRuleTablesItemsTest, AlignmentBitsRefuseTheirAlignments)
{
    const uint8_t alignments[] = {0x11, 0x12, 0x13, 0x21, 0x22, 0x23, 0x31, 0x32, 0x33};
    // The high digit of an alignment is matched by bits 0x10, 0x20 and 0x01 for 1, 2 and 3, the
    // low digit by 0x04, 0x08 and 0x02. Flags 0x14 therefore refuse 0x11 to 0x13 by the high digit
    // and 0x21 and 0x31 by the low one, which leaves 0x22, 0x23, 0x32 and 0x33.
    const struct {
        uint32_t flags;
        const char* allowed; // one character per alignment above
    } cases[] = {
        {0x14, "000011011"}, {0x01, "111111000"}, {0x02, "110110110"}, {0x04, "011011011"},
        {0x08, "101101101"}, {0x20, "111000111"}, {0x00, "111111111"}, {0x3F, "000000000"},
    };
    for (const auto& c : cases)
        for (size_t i = 0; i < 9; ++i)
            EXPECT_EQ(CRuleTables::IsUsableByAlignment(c.flags, alignments[i]), c.allowed[i] - '0')
                << std::hex << c.flags << " " << int(alignments[i]);
}

TEST_F(CRuleTablesItemsTest, ItemUseAndItemTypeLookups)
{
    Table("ITEM_USE", datakit::TwoDAWriter("-1")
                          .Columns({"USER", "STRREF", "FLAG", "USERNAME"})
                          .Row("SWORD1", {"HERO", "1234", "3", "0"})
                          .Row("SWORD2", {"RIVAL", "55", "1", "-1"}));
    Table("ITEMTYPE", datakit::TwoDAWriter("*")
                          .Columns({"TAKESOUND", "DROPSOUND", "SLOT"})
                          .Row("20", {"GAM_TAKE", "GAM_DROP", "35"}));
    Table("itemexcl", datakit::TwoDAWriter("0").Columns({"VALUE"}).Row("SWORD1", {"2"}));
    Table("SLTSTEAL", datakit::TwoDAWriter("0").Columns({"V"}).Row("0", {"7"}).Row("1", {"3"}));
    Table("TOOLTIP", datakit::TwoDAWriter("-1").Columns({"1", "2"}).Row("WAND1", {"900", "901"}));
    CRuleTables& rules = Rules();
    EXPECT_EQ(rules.GetItemUseUser("SWORD1"), CString("HERO"));
    // The lower-case label still finds row SWORD1.
    EXPECT_EQ(rules.GetItemUseStrRef("sword1"), 1234);
    EXPECT_EQ(rules.GetItemUseFlag("SWORD1"), 3);
    // No row OTHER exists, so the table's default "-1" is what gets read.
    EXPECT_EQ(rules.GetItemUseStrRef("OTHER"), -1);
    // A name reference of 0 or -1 falls back to the user.
    EXPECT_EQ(rules.GetItemUseUserName("SWORD1"), CString("HERO"));
    EXPECT_EQ(rules.GetItemUseUserName("SWORD2"), CString("RIVAL"));
    EXPECT_EQ(rules.GetItemTypeTakeSound(20), "GAM_TAKE");
    EXPECT_EQ(rules.GetItemTypeDropSound(20), "GAM_DROP");
    EXPECT_EQ(rules.GetItemTypeSlot(20), 35);
    // Type 21 has no row, and the default "*" reads as the number 0.
    EXPECT_EQ(rules.GetItemTypeSlot(21), 0);
    EXPECT_EQ(rules.GetItemExclusion(nullptr), 0);
    EXPECT_EQ(rules.GetSlotStealValue(1), 3);
    EXPECT_EQ(rules.GetSlotStealValue(5), 0);
    // The index counts columns from zero: 1 is the second column, 901, and 2 lies past the end and
    // gives the default.
    EXPECT_EQ(rules.GetTooltipStrref("WAND1", 1), 901);
    EXPECT_EQ(rules.GetTooltipStrref("WAND1", 2), -1);
}

TEST_F(CRuleTablesItemsTest, HiddenSpellsNeedAnExactZero)
{
    Table("HIDESPL", datakit::TwoDAWriter("0")
                         .Columns({"IS_HIDDEN", "IS_REMOVED"})
                         .Row("SPWI101", {"1", "0"})
                         .Row("SPWI102", {"00", "0"}));
    CRuleTables& rules = Rules();
    EXPECT_EQ(rules.IsSpellHidden("SPWI101"), 1);
    EXPECT_EQ(rules.IsSpellRemoved("SPWI101"), 0);
    // The cell is compared as text: "00" is zero as a number but not the string "0", so the spell
    // counts as hidden.
    EXPECT_EQ(rules.IsSpellHidden("SPWI102"), 1);
    EXPECT_EQ(rules.IsSpellHidden("SPWI999"), 0);
    // The held object still has the first table, so it is dropped to make the next Rules() load
    // the new one. There the default is "*", which is not "0" either, so a spell without a row is
    // both hidden and removed.
    m_rules.reset();
    Table("HIDESPL", datakit::TwoDAWriter("*").Columns({"IS_HIDDEN", "IS_REMOVED"}));
    EXPECT_EQ(Rules().IsSpellHidden("SPWI999"), 1);
    EXPECT_EQ(Rules().IsSpellRemoved("SPWI999"), 1);
}

TEST_F(CRuleTablesItemsTest, RandomTreasurePicksAmongTheRowsCandidates)
{
    Table("RNDTRES", datakit::TwoDAWriter("DEF")
                         .Columns({"A", "B", "C", "D"})
                         .Row("TREAS1", {"OLD1", "OLD2", "OLD3", "OLD4"})
                         .Row("TREAS2", {"*", "GEM1"})
                         .Row("TREAS1", {"GEM1", "GEM2"}));
    CRuleTables& rules = Rules();
    // The last row with the label counts; candidates stop at an empty cell.
    const struct {
        // The draw is scaled by the number of candidates, not taken modulo: with two of them
        // 0x4000 already gives the second, GEM2. TREAS2 starts with "*", and even the highest draw
        // returns that cell, not the GEM1 behind it. A name without a row stays as it is and does
        // not become DEF.
        const char* name;
        int draw;
        const char* result;
    } cases[] = {{"TREAS1", 0, "GEM1"},    {"TREAS1", 0x7FFF, "GEM2"}, {"TREAS1", 0x4000, "GEM2"},
                 {"TREAS2", 0x7FFF, "*"},  {"NOROW", 0, "NOROW"}};
    for (const auto& c : cases) {
        PellixScriptRand(&c.draw, 1);
        CResRef name(c.name);
        // The pick replaces the name in place, so each case starts from a fresh CResRef.
        rules.PickRandomTreasure(name);
        EXPECT_EQ(name.GetResRefStr(), CString(c.result)) << c.name << " " << c.draw;
    }
}

TEST_F(CRuleTablesItemsTest, SpecialRowsSchoolsPricesAndDonations)
{
    Table("ITEMSPEC", datakit::TwoDAWriter("0").Columns({"V"}).Row("RING1", {"3"}).Row("RING2", {"4"}).Row("RING3",
                                                                                                        {"1"}));
    Table("CHRMODST", datakit::TwoDAWriter("100").Columns({"1", "2", "3"}).Row("0", {"120", "90", "80"}));
    Table("REPMODST", datakit::TwoDAWriter("50").Columns({"1", "2"}).Row("0", {"30", "20"}));
    Table("DONARUMR", datakit::TwoDAWriter("0").Columns({"V"}).Row("0", {"3"}));
    CRuleTables& rules = Rules();
    // An unknown label gives -1. For a known one the cell is tested against the mask: RING2 holds
    // 4, so mask 4 gives its row position 1, and mask 1 gives 0.
    EXPECT_EQ(rules.GetItemSpecialRow("NONE", 1), -1);
    EXPECT_EQ(rules.GetItemSpecialRow("RING1", 1), 0);
    EXPECT_EQ(rules.GetItemSpecialRow("RING2", 4), 1);
    EXPECT_EQ(rules.GetItemSpecialRow("RING2", 1), 0);
    EXPECT_EQ(rules.GetItemSpecialRow("RING3", 1), 2);

    // The two percentages are added, then applied with the fraction cut off. Charisma 2 and
    // reputation 2 give 90 + 20 = 110 percent; charisma 0 has no column and takes the default 100,
    // so 100 + 20 = 120. A price of 7 at 80 + 30 percent is 7.7 and stays 7.
    const struct {
        int32_t charisma, reputation;
        uint32_t price, result;
    } prices[] = {{2, 2, 100, 110}, {1, 1, 100, 150}, {0, 2, 100, 120}, {5, 4, 100, 150}, {3, 1, 7, 7}};
    for (const auto& p : prices) {
        uint32_t price = p.price;
        rules.ApplyPriceModifiers(p.charisma, p.reputation, price);
        EXPECT_EQ(price, p.result) << p.charisma << " " << p.reputation;
    }
    // The gold is multiplied by the cell value 3 and capped at 100: 10 gives 30, while 1000 would
    // give 3000.
    EXPECT_EQ(rules.GetDonationRumorChance(10), 30);
    EXPECT_EQ(rules.GetDonationRumorChance(1000), 100);
    EXPECT_EQ(rules.GetDonationRumorChance(0), 0);

    // A single bit from 0x40 to 0x4000 maps to 1 to 9, its bit position less 5. Two bits together,
    // as in 0x140, the top bit, or no bit give 0.
    const struct {
        int32_t kit, school;
    } schools[] = {{0x40, 1},   {0x80, 2},   {0x100, 3}, {0x200, 4},        {0x400, 5}, {0x800, 6},
                   {0x1000, 7}, {0x2000, 8}, {0x4000, 9}, {int32_t(0x80000000), 0}, {0x140, 0}, {0, 0}};
    for (const auto& s : schools)
        EXPECT_EQ(FlagBitToIndex(s.kit), s.school) << std::hex << s.kit;
}

} // namespace
