// Loading: which tables are read, in what order, what a missing table gives,
// and the arrays derived from further tables.

#include "tarvon/game/CVasGame.h"
#include "tests/support/AllocationMeter.h"
#include "tests/support/LogCapture.h"
#include "tests/tarvon/rules/RuleTablesFixture.h"

#include <algorithm>
#include <cstdio>
#include <cctype>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

// Every table and identifier list, in the order the members are declared.
const std::vector<std::string> kDeclared = {
    "RModCHR", "RModRep", "Reputati", "NoDecode", "Profs", "ProfsMax", "SKillRac", "SkillDex", "SkillBrd",
    "SkillRng", "SkillShm", "AbRaceRq", "AbRaceAd", "AbClasRq", "AbClsMod", "AbDCScRq", "AbDCDsRq", "SavePrs",
    "SaveWar", "SaveWiz", "SaveRog", "SaveCnDH", "SaveCnG", "SaveMONK", "HPCLASS", "HPCONBon", "StrtGold",
    "THAC0", "MxSplPrs", "MxSplPal", "MxSplRan", "MxSplWiz", "MxSplBrd", "MxSplSRC", "MXSPLDD", "MxSplSHM",
    "MxSplWIS", "MxSplDru", "SplSrcKn", "SplShmKn", "Backstab", "SneakAtt", "CrippStr", "XPLevel", "LayHands",
    "Instant", "ACTSLEEP", "MONSUM01", "MONSUM02", "MONSUM03", "ANISUM01", "ANISUM02", "STRMOD", "STRMODEX",
    "INTOXMOD", "FATIGMOD", "EFFTEXT", "INTERACT", "SPELLS", "TOOLTIP", "STARTARE", "STARTPOS", "SPRKLCLR",
    "MONTHS", "YEARS", "DEXMOD", "PDIALOG", "CHARSND", "RNDEQUIP", "RNDTREAS", "RNDTRES", "RNDMAGIC",
    "RNDSCROL", "RNDWEP", "INTERDIA", "INTMOD", "DONARUMR", "AREALINK", "AREALINS", "CACHVALD", "ScrpDesc",
    "StatDesc", "MastArea", "MoviDesc", "SpelDesc", "BntyChnc", "NPCLevel", "NPCLvl25", "Death", "Alignmnt",
    "REPMODST", "repstart", "xpcap", "WSPECIAL", "WSPATCK", "Lore", "LoreBon", "CHRMODST", "RaisDead", "HAPPY",
    "RepTxt", "Portrait", "IntoxCON", "CSOUND", "itemexcl", "CHASE", "VEFProj", "Projectl", "ContCond",
    "ContTarg", "ABSTART", "WeapProf", "CLABFI01", "CLABFI02", "CLABFI03", "CLABFI04", "CLABPA01", "CLABPA02",
    "CLABPA03", "CLABPA04", "CLABPA05", "CLABRN01", "CLABRN02", "CLABRN03", "CLABRN04", "CLABRN05", "CLABTH01",
    "CLABTH02", "CLABTH03", "CLABTH04", "CLABBA01", "CLABBA02", "CLABBA03", "CLABBA04", "CLABDR01", "CLABSH01",
    "CLABDR02", "CLABDR03", "CLABDR04", "CLABPR01", "CLABPR02", "CLABPR03", "CLABPR04", "CLABMA01", "CLABMA02",
    "CLABMA03", "CLABMA04", "CLABMA05", "CLABMA06", "CLABMA07", "CLABMA08", "CLABMA09", "CLABMO01", "CLABMO02",
    "CLABMO03", "CLABFI05", "SplAutoP", "SplAutoS", "DualClas", "RandColr", "SpawnGrp", "ITEMANIM", "HateRace",
    "XPBonus", "ClearAir", "SplashSc", "LVLModWM", "KitTable", "KitList", "SndResRf", "SndEnvrn", "itemDial",
    "LOADHINT", "MSCHOOL", "MSECTYPE", "CONTINGX", "LUAbbr", "LUNumAb", "XPLIST", "TRACKING", "MVESND",
    "25StWeap", "Wish", "Entries", "LOADH25", "STWEAPON", "FAMILIAR", "thiefskl", "thiefscl", "clasTHAC",
    "clasiskl", "QESPARTY", "EXTANIM", "EXTSPEED", "WILDMAG", "ITEMTYPE", "RACETHAC", "CLASCOLR", "RACECOLR",
    "SLTSTEAL", "NUMWSLOT", "ITEM_USE", "RACETEXT", "TOKENTXT", "CLASTEXT", "TRAPLIMT", "SUMMLIMT", "STYLBONU",
    "BANTTIMG", "CLSRCREQ", "MGSRCREQ", "CLSWPBON", "MONKFIST", "HIDESPL", "SPLPROT", "CLSSPLAB", "SMTABLES",
    "7WARDS", "ITEMSPEC", "RACEFEAT", "AREANODE", "FOGAREA", "FOGPT", "CAMPAIGN", "PARTYAI", "CONTAINR",
    "FALLEN", "ACHIEVEM", "STATVAL", "STATS", "SAVENAME",
};
// These names from kDeclared are written as identifier lists of number and name, not as 2DA
// tables; the load test picks the writer by this list.
const std::vector<std::string> kIdentifierLists = {"NoDecode", "Instant", "ACTSLEEP", "CHASE",
                                                   "VEFProj",  "Projectl", "STATS"};

std::string Upper(std::string s)
{
    // The lambda takes an unsigned char because toupper is undefined for negative values other
    // than EOF, which a plain char may hold.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    return s;
}

// Moves the names, in the given order, to just after `after`.
void MoveAfter(std::vector<std::string>& order, const std::string& after, const std::vector<std::string>& names)
{
    // Each name must be present in the order, since erasing the end iterator is undefined.
    for (const std::string& name : names)
        order.erase(std::find(order.begin(), order.end(), name));
    // The anchor is looked up only after the erasing, which shifts positions, so it must not be
    // one of the moved names.
    order.insert(std::find(order.begin(), order.end(), after) + 1, names.begin(), names.end());
}

// One column VALUE and one row ROW, so a test can tell loaded tables apart by this single cell.
datakit::TwoDAWriter OneCell(const std::string& value)
{
    return datakit::TwoDAWriter("*").Columns({"VALUE"}).Row("ROW", {value});
}

} // namespace

// The whole load sequence is compared, so a table that is read twice, left out or read at another
// place fails the test. To make that possible every name gets a file first.
TEST_F(CRuleTablesTest, EveryTableLoadsOnceInItsOrderWithTheListsIndexFlags)
{
    for (const std::string& name : kDeclared) {
        // The list has a gap at 2, so the later Find(3) has to go by the number and not by the
        // position, where 3 is the second entry.
        if (std::count(kIdentifierLists.begin(), kIdentifierLists.end(), name))
            Ids(name, datakit::IdsWriter().Entry(1, "ONE").Entry(3, "THREE"));
        else if (name != "SAVENAME")
            Table(name, OneCell("1"));
    }
    datakit::TwoDAWriter saveNames("*");
    saveNames.Columns({"VALUE"});
    // SAVENAME gets seven rows where the others have one, so that the row count stored in
    // g_saveNameCount cannot be mistaken for that of another table.
    for (int i = 0; i < 7; ++i)
        saveNames.Row("KIND" + std::to_string(i), {std::to_string(i)});
    Table("SAVENAME", saveNames);
    for (const char* name : {"PPBEHAVE", "CONCENTR", "DMGTYPES", "SPEECH"})
        Table(name, OneCell("1"));
    // A value no row count can have; the 7 expected below must then come from this construction.
    g_saveNameCount = -1;

    CRuleTables rules;

    // Loading follows the declaration order except for the groups moved below. A new table goes
    // into kDeclared at its place, and needs a move only if it loads elsewhere.
    std::vector<std::string> expected = kDeclared;
    // The moved names keep the order given here, not the declared one: MxSplWIS and MxSplDru now
    // come before MxSplWiz.
    MoveAfter(expected, "THAC0",
              {"MxSplPrs", "MxSplPal", "MxSplRan", "MxSplWIS", "MxSplDru", "MxSplWiz", "MxSplBrd", "MxSplSRC",
               "MxSplSHM", "MXSPLDD"});
    MoveAfter(expected, "SPRKLCLR", {"YEARS", "MONTHS"});
    MoveAfter(expected, "LOADHINT", {"LOADH25"});
    // Only the tail after CAMPAIGN is rearranged: PARTYAI, declared right behind it, loads near
    // the end, just before FALLEN.
    MoveAfter(expected, "CAMPAIGN", {"CONTAINR", "ACHIEVEM", "STATVAL", "STATS", "SAVENAME", "PARTYAI", "FALLEN"});
    // The one-row KitList makes no kit tables; the SMTABLES row names no
    // existing table; the four temporary tables follow.
    for (const char* name : {"PPBEHAVE", "CONCENTR", "DMGTYPES", "SPEECH"})
        expected.push_back(name);
    // Parsed() reports names in upper case, while kDeclared keeps the mixed spelling.
    std::transform(expected.begin(), expected.end(), expected.begin(), Upper);
    EXPECT_EQ(Parsed(), expected);
    // The count catches a name lost from or added to the list by an edit.
    EXPECT_EQ(kDeclared.size(), 231u);

    EXPECT_EQ(g_saveNameCount, 7);
    // Three lists are built with an index and four without; Find must give the same answer for
    // both kinds.
    const struct {
        const CAIIdList& list;
        bool indexed;
    } flags[] = {{rules.m_idsInstant, true},  {rules.m_idsACTSLEEP, true}, {rules.m_idsCHASE, true},
                 {rules.m_idsNoDecode, false}, {rules.m_idsVEFProj, false}, {rules.m_idsProjectl, false},
                 {rules.m_idsSTATS, false}};
    for (const auto& f : flags) {
        EXPECT_EQ(f.list.HasIndex(), f.indexed);
        // ASSERT stops the test here, because the next line dereferences the result.
        ASSERT_NE(f.list.Find(3), nullptr);
        EXPECT_EQ(f.list.Find(3)->m_idName, "THREE");
    }
    // Two file names that begin with a digit, checked to reach the members named after them.
    EXPECT_EQ(rules.m_tab25StWeap.GetAt("VALUE", "ROW"), "1");
    EXPECT_EQ(rules.m_tab7WARDS.GetAt("VALUE", "ROW"), "1");
}

TEST_F(CRuleTablesTest, WithoutAnyTableNothingIsLoggedAndEveryReadIsEmpty)
{
    LogCapture log;
    // The object is held by pointer so that it can be destroyed while the log is still being
    // captured.
    auto rules = std::make_unique<CRuleTables>();
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_TRUE(Parsed().empty());
    EXPECT_EQ(g_saveNameCount, 0);
    // Text reads give an empty string and number reads 0 when no table was loaded, by label as
    // well as by position.
    EXPECT_EQ(rules->m_tabKitList.GetAt("ANY", "ROW"), "");
    EXPECT_EQ(rules->m_tabSaveWar.GetAtPosition(0, 0), "");
    EXPECT_EQ(rules->m_tabTHAC0.GetAtLong(1, 1), 0);
    EXPECT_EQ(rules->m_idsSTATS.Find(1), nullptr);
    // The three bytes are combined with OR, so the result is 0 only if each of them is.
    EXPECT_EQ(rules->m_ppBehave[0] | rules->m_ppBehave[1] | rules->m_ppBehave[2], 0);
    EXPECT_EQ(rules->m_nConcentration, 0);
    EXPECT_EQ(rules->GetSMTableCount(), 0);
    for (C2DATable* table : rules->m_kitAbilityTables)
        EXPECT_EQ(table, nullptr);
    for (int j = 0; j < CRuleTables::kDamageTypeCount; ++j) {
        EXPECT_FALSE(rules->m_dmgTypeRes0[j].IsValid());
        EXPECT_EQ(rules->m_dmgTypeValue[j], 0);
    }
    EXPECT_EQ(rules->m_speechFirst[0] + rules->m_speechCount[CRuleTables::kSpeechRowCount - 1], 0);
    EXPECT_EQ(rules->GetKitClass(0x4001), 0);
    // The plain class names do not come from a table, so they work without a KitList; the listed
    // kit 0x4001 just falls back to its class.
    EXPECT_EQ(rules->GetClassString(1, 0x4001), "MAGE");
    // Start values other than the expected ones show that GetStartArea overwrites both arguments
    // when STARTARE is absent, rather than leaving them alone.
    CResRef area("X");
    CPoint point(9, 9);
    rules->GetStartArea(area, point);
    EXPECT_FALSE(area.IsValid());
    EXPECT_EQ(point.x, 0);
    EXPECT_EQ(point.y, 0);
    // Destruction with all those null table pointers must stay silent too.
    rules.reset();
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(CRuleTablesTest, AMissingTableReadsZeroBesideLoadedOnes)
{
    // The default 99 differs from each cell and from 0, so the three outcomes can be told apart: a
    // cell, a missing column of a loaded table, and a missing table.
    Table("SavePrs", datakit::TwoDAWriter("99").Columns({"1", "2"}).Row("DEATH", {"14", "13"}));
    CRuleTables rules;
    EXPECT_EQ(std::atoi(rules.m_tabSavePrs.GetAt("2", "DEATH")), 13);
    EXPECT_EQ(std::atoi(rules.m_tabSavePrs.GetAt("7", "DEATH")), 99);   // missing column: the default
    // SaveWar has no file and thus no default of its own; its empty text converts to 0 for any of
    // these columns.
    for (const char* column : {"1", "2", "20"})
        EXPECT_EQ(std::atoi(rules.m_tabSaveWar.GetAt(column, "DEATH")), 0) << column;
}

TEST_F(CRuleTablesTest, TheGameObjectBuildsItsRuleTablesFirst)
{
    Table("STARTARE", datakit::TwoDAWriter().Columns({"VALUE"}).Row("START_AREA", {"AR2600"}));
    Table("SAVENAME", datakit::TwoDAWriter().Columns({"VALUE"}).Row("A", {"0"}).Row("B", {"1"}));
    // No CRuleTables is built by hand here; constructing the game must load the tables through its
    // own member.
    CVasGame game;
    CResRef area;
    CPoint point;
    game.m_ruleTables.GetStartArea(area, point);
    EXPECT_EQ(area, "AR2600");
    EXPECT_EQ(g_saveNameCount, 2);
    // Members are constructed in the order of their declaration, and within one access section
    // later ones lie at higher addresses. The comparison thus shows that m_ruleTables is ready
    // before m_options is built.
    EXPECT_LT(static_cast<void*>(&game.m_ruleTables), static_cast<void*>(&game.m_options));
}

TEST_F(CRuleTablesTest, KitAbilityTablesComeFromKitListRowsOneTo256)
{
    datakit::TwoDAWriter kits("*");
    kits.Columns({"KEY", "A", "B", "C", "ABILITIES"});
    // With 300 rows the list runs past the last row that may be used, so the upper limit is tested
    // as well.
    for (int row = 0; row < 300; ++row)
        kits.Row(std::to_string(row), {"KIT" + std::to_string(row), "0", "0", "0", "KA" + std::to_string(row)});
    Table("KitList", kits);
    // KA257 is written on purpose: were it missing, its absence from Parsed() would say nothing
    // about the limit.
    for (int row : {1, 2, 256, 257})
        Table("KA" + std::to_string(row), OneCell(std::to_string(row)));
    CRuleTables rules;
    for (int k = 0; k < CRuleTables::kKitAbilityTableCount; ++k)
        ASSERT_NE(rules.m_kitAbilityTables[k], nullptr) << k;
    // Entry k belongs to KitList row k + 1: entry 0 holds KA1 and entry 255 holds KA256, while row
    // 0 gets no entry.
    EXPECT_EQ(rules.m_kitAbilityTables[0]->GetAt("VALUE", "ROW"), "1");
    EXPECT_EQ(rules.m_kitAbilityTables[1]->GetAt("VALUE", "ROW"), "2");
    EXPECT_EQ(rules.m_kitAbilityTables[255]->GetAt("VALUE", "ROW"), "256");
    // A row whose table has no file still gets an object, an empty one, so the pointer may be used
    // without a null check here.
    EXPECT_EQ(rules.m_kitAbilityTables[2]->GetRowCount(), 0);   // KA3 does not exist
    EXPECT_EQ(std::count(Parsed().begin(), Parsed().end(), "KA257"), 0);
    EXPECT_EQ(std::count(Parsed().begin(), Parsed().end(), "KA0"), 0);
}

TEST_F(CRuleTablesTest, AOneRowKitListMakesNoKitTables)
{
    // The only row is row 0, which is never turned into a kit table, so all entries stay null.
    Table("KitList",
          datakit::TwoDAWriter().Columns({"KEY", "A", "B", "C", "ABILITIES"}).Row("0", {"K", "0", "0", "0", "KA0"}));
    // The file exists, so its absence from Parsed() shows that it was not asked for.
    Table("KA0", OneCell("0"));
    CRuleTables rules;
    for (C2DATable* table : rules.m_kitAbilityTables)
        EXPECT_EQ(table, nullptr);
    EXPECT_EQ(std::count(Parsed().begin(), Parsed().end(), "KA0"), 0);
}

TEST_F(CRuleTablesTest, SMTablesLoadOnePerRowByColumnZero)
{
    Table("SMTABLES",
          datakit::TwoDAWriter().Columns({"TABLE"}).Row("0", {"SMONE"}).Row("1", {"NOSUCH"}).Row("2", {"SMTWO"}));
    Table("SMONE", OneCell("first"));
    Table("SMTWO", OneCell("second"));
    CRuleTables rules;
    // The count is asserted first because the lines below index up to entry 2.
    ASSERT_EQ(rules.GetSMTableCount(), 3);
    EXPECT_EQ(rules.m_smTables[0]->GetAt("VALUE", "ROW"), "first");
    // The missing table keeps its place as an empty one. Dropping it would move SMTWO from entry 2
    // to entry 1 and break the match between row and entry.
    EXPECT_EQ(rules.m_smTables[1]->GetRowCount(), 0);
    EXPECT_EQ(rules.m_smTables[2]->GetAt("VALUE", "ROW"), "second");
}

TEST_F(CRuleTablesTest, RowsThatNameOneTableShareIt)
{
    // SMTABLES names itself on every row; every KitList row names one table.
    auto write = [this](int rows) {
        datakit::TwoDAWriter sm("*");
        sm.Columns({"TABLE", "NOTE"});
        for (int row = 0; row < rows; ++row)
            sm.Row(std::to_string(row), {"SMTABLES", "summoning_table_row_" + std::to_string(row)});
        Table("SMTABLES", sm);
    };
    datakit::TwoDAWriter kits("*");
    kits.Columns({"KEY", "A", "B", "C", "ABILITIES"});
    // Odd rows name KAODD and even ones KAEVEN. Entry 254 comes from row 255 and so shares with
    // entry 0 from row 1; entry 255 comes from row 256 and shares with entry 1.
    for (int row = 0; row < 300; ++row)
        kits.Row(std::to_string(row), {"KIT" + std::to_string(row), "0", "0", "0", row % 2 ? "KAODD" : "KAEVEN"});
    Table("KitList", kits);
    Table("KAODD", OneCell("odd"));
    Table("KAEVEN", OneCell("even"));

    write(5000);
    {
        // The block ends the object's life before anything is measured. Its destruction has to
        // cope with 5000 entries that point to one table, so the entries cannot each free what
        // they point to.
        CRuleTables rules;
        ASSERT_EQ(rules.GetSMTableCount(), 5000);
        EXPECT_EQ(rules.m_smTables[0]->GetRowCount(), 5000);
        // Pointers are compared, not contents: an equal copy for every row would not do.
        EXPECT_EQ(rules.m_smTables[4999], rules.m_smTables[0]);
        EXPECT_EQ(rules.m_smTables[4999]->GetAt("NOTE", "4999"), "summoning_table_row_4999");
        EXPECT_EQ(&rules.GetSummonTable(17), rules.m_smTables[0]);
        EXPECT_EQ(rules.m_kitAbilityTables[0]->GetAt("VALUE", "ROW"), "odd");
        EXPECT_EQ(rules.m_kitAbilityTables[1]->GetAt("VALUE", "ROW"), "even");
        EXPECT_EQ(rules.m_kitAbilityTables[254], rules.m_kitAbilityTables[0]);
        EXPECT_EQ(rules.m_kitAbilityTables[255], rules.m_kitAbilityTables[1]);
    }

    // The heap bytes of a construction follow the rows: doubling them may at
    // most a little more than double the bytes, and 5000 rows take a few
    // megabytes.
    // The test command builds under the sanitizers; a build without them
    // cannot count and fails here rather than passing unmeasured.
    ASSERT_TRUE(AllocationMeter::Available()) << "the allocation meter needs the sanitizer build";
    uint64_t bytes[2] = {};
    for (int k = 0; k < 2; ++k) {
        // The table is written before the meter starts, so the writer's own allocations are not
        // counted. The shift gives 2500 rows, then 5000.
        write(2500 << k);
        AllocationMeter meter;
        CRuleTables rules;
        // Read while rules is still alive, directly after its construction.
        bytes[k] = meter.Bytes();
    }
    std::printf("SMTABLES naming itself: 2500 -> 5000 rows, %llu -> %llu bytes, ratio %.2f\n",
                (unsigned long long)bytes[0], (unsigned long long)bytes[1], double(bytes[1]) / double(bytes[0]));
    // Shared tables grow with the rows, a ratio near 2. A separate copy of the table for each row
    // would grow with the square of the rows, a ratio near 4, and fail here.
    EXPECT_LE(double(bytes[1]) / double(bytes[0]), 2.3);
    // The shift makes this 16 MiB, or 16777216 bytes, an absolute bound beside the ratio.
    EXPECT_LT(bytes[1], uint64_t(16) << 20);
}

TEST_F(CRuleTablesTest, TheConstructionLoadsNoMoreCellsThanItsBudget)
{
    // Each table here has 2 columns (its label and the extra last one) and
    // one row: 2 cells. A budget of 5 cells holds two of them.
    Table("RModCHR", OneCell("first"));
    Table("RModRep", OneCell("second"));
    Table("Reputati", OneCell("third"));
    Table("SMTABLES", datakit::TwoDAWriter().Columns({"TABLE"}).Row("0", {"SMONE"}));
    Table("SMONE", OneCell("summoned"));
    LogCapture log;
    // The argument is the number of cells that this construction may load. RModCHR and RModRep
    // take 2 each, which leaves 5 - 4 = 1, too few for Reputati.
    CRuleTables rules(5);
    EXPECT_EQ(rules.m_tabRModCHR.GetAt("VALUE", "ROW"), "first");
    EXPECT_EQ(rules.m_tabRModRep.GetAt("VALUE", "ROW"), "second");
    EXPECT_EQ(rules.m_tabReputati.GetRowCount(), 0);
    EXPECT_EQ(rules.m_tabSMTABLES.GetRowCount(), 0);
    EXPECT_EQ(rules.GetSMTableCount(), 0);
    // A refused table costs nothing: SMTABLES, which comes later, still finds 1 cell left. SMONE
    // gets no line because the refused SMTABLES has no row that could name it.
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{
                               "2DA: REPUTATI refused: 2 columns x 1 rows is over the 1 cells its loader still allows",
                               "2DA: SMTABLES refused: 2 columns x 1 rows is over the 1 cells its loader still allows",
                           }));
}

TEST_F(CRuleTablesTest, SpeechRangesMustLieInsideTheSoundSet)
{
    datakit::TwoDAWriter speech("*");
    speech.Columns({"FIRST", "COUNT"});
    // A range is kept if first and count are not negative and their sum is at most 74: 40 + 34
    // fits, 40 + 35 does not. The pair of largest integers would wrap round to a negative sum in
    // 32 bits, so the check must not be fooled by overflow. The text "x" reads as 0, which makes 0
    // and 3 a valid range.
    const std::vector<std::vector<std::string>> cells = {
        {"40", "34"}, {"40", "35"}, {"-1", "5"}, {"5", "-1"}, {"0", "74"}, {"2147483647", "2147483647"}, {"x", "3"},
    };
    for (size_t i = 0; i < cells.size(); ++i)
        speech.Row(std::to_string(i), cells[i]);
    // The remaining rows hold small valid ranges, with firsts from 0 to 19.
    for (size_t i = cells.size(); i < 55; ++i)
        speech.Row(std::to_string(i), {std::to_string(i % 20), "1"});
    Table("SPEECH", speech);
    CRuleTables rules;
    const int first[] = {40, 0, 0, 0, 0, 0, 0};
    const int count[] = {34, 0, 0, 0, 74, 0, 3};
    // A refused range has both fields set to 0, not only the one that is out of bounds.
    for (size_t i = 0; i < cells.size(); ++i) {
        EXPECT_EQ(rules.m_speechFirst[i], first[i]) << i;
        EXPECT_EQ(rules.m_speechCount[i], count[i]) << i;
    }
    // A valid row far behind the refused ones keeps its values, here 9 and 1, so one bad row does
    // not end the reading.
    EXPECT_EQ(rules.m_speechFirst[49], 49 % 20);
    EXPECT_EQ(rules.m_speechCount[49], 1);
}

TEST_F(CRuleTablesTest, DamageTypesFillSixteenEntriesByColumn)
{
    datakit::TwoDAWriter types("*");
    types.Columns({"EFFECT", "FIRST", "SECOND", "VALUE"});
    // More rows than entries are written; the surplus must be ignored and not stored past the
    // arrays.
    for (int j = 0; j < 20; ++j)
        types.Row(std::to_string(j), {"e" + std::to_string(j), "one" + std::to_string(j), "two" + std::to_string(j),
                                      std::to_string(100 + j)});
    types.Row("LONG", {"longername12", "a", "b", "7"});
    Table("DMGTYPES", types);
    CRuleTables rules;
    for (int j = 0; j < CRuleTables::kDamageTypeCount; ++j) {
        // The resource names are written in lower case and stored in upper case, as "e3" becomes
        // "E3".
        EXPECT_EQ(rules.m_dmgTypeRes0[j], ("E" + std::to_string(j)).c_str());
        EXPECT_EQ(rules.m_dmgTypeRes1[j], ("ONE" + std::to_string(j)).c_str());
        EXPECT_EQ(rules.m_dmgTypeRes2[j], ("TWO" + std::to_string(j)).c_str());
        EXPECT_EQ(rules.m_dmgTypeValue[j], 100 + j);
    }
    Table("DMGTYPES", datakit::TwoDAWriter().Columns({"EFFECT"}).Row("0", {"longername12"}));
    CRuleTables again;
    // A resource name holds eight characters, so "longername12" is cut to "LONGERNA". The length
    // is passed explicitly because eight characters may leave no room for a terminator.
    EXPECT_EQ(std::string(again.m_dmgTypeRes0[0].GetResRef(), 8), "LONGERNA");
    EXPECT_EQ(again.m_dmgTypeValue[0], 0);   // column 3 missing: "****" reads 0
}

TEST_F(CRuleTablesTest, BehaviourAndConcentrationFallBackToTheDefault)
{
    // Two rows serve three entries, so the third takes the default 7. The value 258 exceeds a byte
    // and keeps only its low eight bits, 258 - 256 = 2.
    Table("PPBEHAVE", datakit::TwoDAWriter("7").Columns({"VALUE"}).Row("0", {"1"}).Row("1", {"258"}));
    // A table with a default but no rows gives that default, 3, unlike a missing table, which
    // gives 0.
    Table("CONCENTR", datakit::TwoDAWriter("3").Columns({"VALUE"}));
    CRuleTables rules;
    EXPECT_EQ(rules.m_ppBehave[0], 1);
    EXPECT_EQ(rules.m_ppBehave[1], 2);   // stored in a byte
    EXPECT_EQ(rules.m_ppBehave[2], 7);
    EXPECT_EQ(rules.m_nConcentration, 3);
    Table("CONCENTR", datakit::TwoDAWriter("3").Columns({"VALUE"}).Row("0", {"-2"}));
    // A temporary object is built to read the rewritten table; the sign of -2 must survive, so
    // this value is not kept in an unsigned byte like the ones above.
    EXPECT_EQ(CRuleTables().m_nConcentration, -2);
}
