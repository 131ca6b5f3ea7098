// Class titles, race, alignment, gender and hated-race texts through the
// application's rule tables and string table, whose texts name their own
// reference ("#12", "F002CB").

#include "pellix/res/CStringTable.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tests/support/SelfNamingStrings.h"
#include "tests/support/TarvonAppSupport.h"
#include "tools/datakit/TwoDAWriter.h"

#include <gtest/gtest.h>

namespace {

// Checks how CRuleTables turns class, kit, race, alignment and gender into string references or
// finished texts. SetUp() writes strings that spell out their own reference, creates the
// application and loads CLASTEXT into its live rule tables; the tests replace other tables the
// same way through Load(). The title calls also set the tokens FIGHTERTYPE and MAGESCHOOL in the
// string table, which Token() reads back. When they are given a creature, its race, flags and
// derived stats can change the result.
constexpr uint32_t kEngineRefs[] = {0xF002CB, 0xF0028F, 0xF00461, 0xF00428, 0xF00253, 0xF0043A, 0xF001A2,
                                    0xF004C7, 0xF001E2, 0xF00455, 0xF003E3};

class CRuleTablesTitlesTest : public TarvonAppTest {
protected:
    // The strings and KITHUM.2da have to be written before MakeWithEngines() creates the
    // application. m_rules is taken from the game after that, and CLASTEXT is loaded through it.
    void SetUp() override
    {
        TarvonAppTest::SetUp();
        WriteSelfNamingStrings(m_install, {std::begin(kEngineRefs), std::end(kEngineRefs)});
        // A fighter kit table for humans whose first cell names fighter kit 5.
        Override("KITHUM.2da", datakit::TwoDAWriter("0").Columns({"KIT"}).Row("0", {"5"}).Build());
        MakeWithEngines();
        m_rules = &m_app->m_pGame->m_ruleTables;
        // Kit 16384 is 0x4000, the value for no kit. LOWER, TITLE and MIXED hold consecutive
        // numbers in each row, which lets the checks derive the second and third from the first.
        Load(m_rules->m_tabCLASTEXT, datakit::TwoDAWriter("-1")
                                         .Columns({"CLASS", "KIT", "LOWER", "TITLE", "MIXED", "DESC", "FALLEN",
                                                   "SHORT", "FALLTEXT"})
                                         .Row("MAGE", {"1", "16384", "10", "11", "12", "13", "0", "14", "15"})
                                         .Row("THIEF", {"4", "16384", "16", "17", "18", "19", "0", "14", "15"})
                                         .Row("FIGHTER", {"2", "16384", "20", "21", "22", "23", "0", "24", "25"})
                                         .Row("BERSERKER", {"2", "5", "26", "27", "28", "29", "0", "24", "25"})
                                         .Row("PALADIN", {"6", "16384", "30", "31", "32", "33", "0", "34", "35"})
                                         .Row("FALLEN_PAL", {"6", "16384", "40", "41", "42", "43", "1", "44", "45"})
                                         .Row("ENCHANTER", {"1", "64", "50", "51", "52", "53", "0", "54", "55"}));
    }
    // Replaces a table's content from text in memory, so a test can swap a table halfway through
    // without creating the application again.
    static void Load(C2DATable& table, const datakit::TwoDAWriter& writer)
    {
        const std::string text = writer.Build();
        table.LoadText(text.data(), text.size());
    }
    // The next title call overwrites these tokens, so a test has to read them before it makes
    // another one.
    std::string Token(const char* name)
    {
        CString value;
        m_app->m_stringTable.m_tokens.Lookup(name, value);
        return value.GetString();
    }
    // Registers the creature first, because the registry assigns the id that both m_id and the
    // type's instance carry. The class goes into the AI type, but the race goes into
    // m_typeBytes[2], and the tests that depend on race set it there.
    CGameSprite* Creature(uint8_t cls, uint8_t race)
    {
        auto* creature = new CGameSprite;
        uint32_t id = 0;
        m_app->m_pGame->m_objectRegistry.Add(&id, creature, 0);
        creature->m_id = int32_t(id);
        creature->m_aiObjectType.m_class = cls;
        creature->m_aiObjectType.m_instance = creature->m_id;
        creature->m_typeBytes[2] = race;
        return creature;
    }

    // Points into the game that the application holds and is not owned here; valid only once
    // SetUp() has created the application.
    CRuleTables* m_rules = nullptr;
};

TEST_F(CRuleTablesTitlesTest, ClassTextRowsByClassKitAndFallenState)
{
    // The loop expects lower + 1 for the title and lower + 2 for the mixed text, or -1 for all
    // three when no row fits. The other three texts have fields of their own because they fall
    // back to the row without a kit: kit 0x4007 gives -1 for lower but 23 for the description.
    struct Case {
        uint8_t cls;
        uint32_t kit, flags;
        int32_t lower, description, shortText, fallText;
    } cases[] = {
        {2, 0, 0, 20, 23, 24, 25},          // kit 0 is searched as no kit
        {2, 0x4000, 0, 20, 23, 24, 25},
        {2, 0x4005, 0, 26, 29, 24, 25},     // the kit key drops bit 0x4000
        {2, 0x4007, 0, -1, 23, 24, 25},     // no row: the others fall back
        {6, 0x4000, 0x200, 40, 43, 44, 45}, // fallen rows only for the fallen
        {6, 0x4000, 0x400, 40, 43, 44, 45},
        {6, 0x4000, 0x100, 30, 33, 34, 35},
        {6, 0x4003, 0x200, -1, 43, 44, 45},
        {9, 0x4000, 0, -1, -1, -1, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(m_rules->GetClassLowerStrref(c.cls, c.kit, c.flags), c.lower) << int(c.cls) << " " << c.kit;
        EXPECT_EQ(m_rules->GetClassTitleStrref(c.cls, c.kit, c.flags), c.lower == -1 ? -1 : c.lower + 1);
        EXPECT_EQ(m_rules->GetClassMixedStrref(c.cls, c.kit, c.flags), c.lower == -1 ? -1 : c.lower + 2);
        EXPECT_EQ(m_rules->GetClassDescriptionStrref(c.cls, c.kit, c.flags), c.description);
        EXPECT_EQ(m_rules->GetClassShortTextStrref(c.cls, c.kit, c.flags), c.shortText);
        EXPECT_EQ(m_rules->GetFallenTextStrref(c.cls, c.kit, c.flags), c.fallText);
    }

    // An older table of eight columns names the falls without a row.
    Load(m_rules->m_tabCLASTEXT,
         datakit::TwoDAWriter("-1")
             .Columns({"CLASS", "KIT", "LOWER", "TITLE", "MIXED", "DESC", "FALLEN", "SHORT"})
             .Row("PALADIN", {"6", "16384", "30", "31", "32", "33", "0", "34"}));
    // Classes 6 and 12 get fixed references, class 12 even though the table has no row for it.
    // Other classes, such as 2, get -1.
    EXPECT_EQ(m_rules->GetFallenTextStrref(6, 0x4000, 0), 0xF00090);
    EXPECT_EQ(m_rules->GetFallenTextStrref(12, 0x4000, 0), 0xF00091);
    EXPECT_EQ(m_rules->GetFallenTextStrref(2, 0x4000, 0), -1);
    // A cell that is no number counts as 0, not as the row before's value.
    Load(m_rules->m_tabCLASTEXT,
         datakit::TwoDAWriter("-1")
             .Columns({"CLASS", "KIT", "LOWER", "TITLE", "MIXED", "DESC", "FALLEN"})
             .Row("FIGHTER", {"2", "16384", "20", "0", "0", "0", "0"})
             .Row("ODD", {"x", "16384", "60", "0", "0", "0", "0"})
             .Row("ZERO", {"0", "16384", "61", "0", "0", "0", "0"}));
    // The rows ODD and ZERO both count as class 0, and the first one wins with 60. If "x" kept the
    // 2 of the row above, ZERO would be the first match and give 61.
    EXPECT_EQ(m_rules->GetClassLowerStrref(0, 0x4000, 0), 60);
}

TEST_F(CRuleTablesTitlesTest, TitlesWithoutACreatureUseTheDefaultTokens)
{
    CString title;
    // The return value is the kit that was used; without a creature it is the argument, unchanged.
    // The row is found with kit 5, as 0x4005 loses its 0x4000 bit.
    EXPECT_EQ(m_rules->GetClassStringLower(2, 0x4005, 0, title, nullptr), 0x4005u);
    EXPECT_STREQ(title, "#26");
    EXPECT_EQ(Token("FIGHTERTYPE"), "F002CB");
    EXPECT_EQ(Token("MAGESCHOOL"), "F0028F");
    // A kit without a row shows the class's no-kit title.
    m_rules->GetClassStringMixed(2, 0x4007, 0, title, nullptr);
    // GetClassMixedStrref() gives -1 for the same class and kit; the fallback to the FIGHTER row's
    // 22 happens in this call.
    EXPECT_STREQ(title, "#22");
    // The mixed call has default token texts of its own, different from those the lower call set
    // above.
    EXPECT_EQ(Token("FIGHTERTYPE"), "F00461");
    EXPECT_EQ(Token("MAGESCHOOL"), "F00428");
}

TEST_F(CRuleTablesTitlesTest, ACreaturesRaceGivesItsFighterKitsAndMageSchool)
{
    // The fighter kits are found in steps: the race's column names the table KITHUM, its cell
    // holds 5, and the CLASTEXT row with kit 5 is BERSERKER. A "*" means the race has no such
    // table.
    Load(m_rules->m_tabKitTable, datakit::TwoDAWriter("*").Columns({"HUMAN", "ELF"}).Row("F00253", {"KITHUM", "*"}));
    // Race 1 (human) finds its school in the row of kit 0x40, whose first
    // cell names the ENCHANTER row.
    Load(m_rules->m_tabMGSRCREQ, datakit::TwoDAWriter("0")
                                     .Columns({"A", "B", "C"})
                                     .Row("0", {"0", "0", "0"})
                                     .Row("0x40", {"ENCHANTER", "1", "0"}));
    CGameSprite* mage = Creature(1, 1);
    CString title;
    // The mage came in without a kit, so the school found for the race takes its place: 0x40 is
    // returned, and its row ENCHANTER (kit 64) gives the title 50.
    EXPECT_EQ(m_rules->GetClassStringLower(1, 0x4000, 0, title, mage), 0x40u);
    EXPECT_STREQ(title, "#50");
    EXPECT_EQ(Token("FIGHTERTYPE"), "#26"); // the BERSERKER row carries kit 5
    EXPECT_EQ(Token("MAGESCHOOL"), "#50");
    // Mixed keeps the kit and reads the school's title by its row label.
    m_rules->GetClassStringMixed(1, 0x4000, 0, title, mage);
    // Unlike the lower call, the title stays that of the plain MAGE row, 12, while the school
    // shows up in its token alone.
    EXPECT_STREQ(title, "#12");
    EXPECT_EQ(Token("FIGHTERTYPE"), "#28");
    EXPECT_EQ(Token("MAGESCHOOL"), "#52");

    // Another race: no school, no fighter kits.
    CGameSprite* elf = Creature(1, 2);
    // With no school found, the kit comes back as it was passed and the tokens return to their
    // defaults.
    EXPECT_EQ(m_rules->GetClassStringLower(1, 0x4000, 0, title, elf), 0x4000u);
    EXPECT_STREQ(title, "#10");
    EXPECT_EQ(Token("FIGHTERTYPE"), "F002CB");
    EXPECT_EQ(Token("MAGESCHOOL"), "F0028F");
}

TEST_F(CRuleTablesTitlesTest, ATitleOverrideStandsForEveryClassButTheFormerOne)
{
    // A fighter-thief (9).
    CGameSprite* creature = Creature(9, 3);
    // The override is itself a string reference, so 7 shows as "#7". The second field names the
    // class it is meant for, and 0 ties it to none.
    creature->m_derivedStats.m_classStringOverride = 7;
    creature->m_derivedStats.m_classStringSpecial = 0;
    creature->m_baseKit = 0x4000;
    CString title;
    // Class 1 is not part of a fighter-thief and gets the override all the same.
    for (uint8_t cls : {2, 4, 1}) {
        m_rules->GetClassStringLower(cls, 0x4000, 0, title, creature);
        EXPECT_STREQ(title, "#7") << int(cls);
    }
    m_rules->GetClassStringMixed(2, 0x4000, 0, title, creature);
    EXPECT_STREQ(title, "#22"); // no mixed override
    // Dual-classed, a fighter now and a thief before (flag 0x40): the former
    // class shows its own title.
    creature->m_creatureFlags = 0x40;
    m_rules->GetClassStringLower(4, 0x4000, 0, title, creature);
    EXPECT_STREQ(title, "#16");
    m_rules->GetClassStringLower(2, 0x4000, 0, title, creature);
    EXPECT_STREQ(title, "#7");
    // An override for another class does not stand for this one.
    creature->m_creatureFlags = 0;
    creature->m_derivedStats.m_classStringOverride = 7;
    // The override is now tied to class 6, so a query for class 2 shows the FIGHTER row's own
    // title.
    creature->m_derivedStats.m_classStringSpecial = 6;
    m_rules->GetClassStringLower(2, 0x4000, 0, title, creature);
    EXPECT_STREQ(title, "#20");
}

TEST_F(CRuleTablesTitlesTest, CanFallOnlyForTheExactCellOne)
{
    // The cell is compared as text: "01" equals 1 as a number, but RANGER still counts as unable
    // to fall.
    Load(m_rules->m_tabFALLEN,
         datakit::TwoDAWriter("1").Columns({"FALLEN"}).Row("PALADIN", {"1"}).Row("RANGER", {"01"}).Row("FIGHTER", {"0"}));
    EXPECT_EQ(m_rules->CanFall(6, 0x4000), 1);
    EXPECT_EQ(m_rules->CanFall(12, 0x4000), 0);
    EXPECT_EQ(m_rules->CanFall(2, 0x4000), 0);
}

TEST_F(CRuleTablesTitlesTest, RaceAlignmentAndGenderTexts)
{
    Load(m_rules->m_tabRACETEXT, datakit::TwoDAWriter("-1")
                                     .Columns({"ID", "NAME", "PLURAL", "SUMMARY", "DESC"})
                                     .Row("HUMAN", {"1", "30", "31", "32", "33"})
                                     .Row("ELF", {"2", "40", "41", "42", "43"}));
    // The race is matched against the ID column, not used as a row index: 2 finds ELF, which is
    // row 1.
    EXPECT_EQ(m_rules->GetRaceNameStrref(2), 40);
    EXPECT_EQ(m_rules->GetRaceSummaryStrref(2), 42);
    EXPECT_EQ(m_rules->GetRaceDescriptionStrref(1), 33);
    CString text("stale");
    m_rules->GetRaceDisplayText(1, text);
    // The display text is the SUMMARY cell, 32, not the NAME cell.
    EXPECT_STREQ(text, "#32");
    for (auto lookup : {&CRuleTables::GetRaceNameStrref, &CRuleTables::GetRaceSummaryStrref,
                        &CRuleTables::GetRaceDescriptionStrref})
        EXPECT_EQ((m_rules->*lookup)(9), -1);
    // An unknown race clears the string, so the text of the call before cannot linger.
    m_rules->GetRaceDisplayText(9, text);
    EXPECT_STREQ(text, "");

    struct Case {
        uint8_t value;
        int32_t name, second;
        const char* text;
    } alignments[] = {{0x11, 0xF0043A, 0xF001A2, "F0043A"}, {0x22, 0xF004C7, 0xF001E2, "F004C7"}, {0x00, -1, -1, ""},
                      {0x14, -1, -1, ""}};
    for (const Case& c : alignments) {
        // The alignment lookups are static and use fixed references, so no table has to be loaded.
        // A value outside the known ones, such as 0x14, gives -1 and an empty text.
        EXPECT_EQ(CRuleTables::GetAlignmentNameStrref(c.value), c.name);
        EXPECT_EQ(CRuleTables::GetAlignmentTextStrref(c.value), c.second);
        CRuleTables::GetAlignmentName(c.value, text);
        EXPECT_STREQ(text, c.text);
    }
    // 0 and 3 come after valid genders, so the empty result shows that the earlier name was
    // cleared.
    for (auto [gender, name] : {std::pair{1, "F00455"}, {2, "F003E3"}, {0, ""}, {3, ""}}) {
        CRuleTables::GetGenderName(uint8_t(gender), text);
        EXPECT_STREQ(text, name) << gender;
    }
}

TEST_F(CRuleTablesTitlesTest, HatedRacesByRowAndByRaceId)
{
    Load(m_rules->m_tabHateRace, datakit::TwoDAWriter("17")
                                     .Columns({"NAME", "ID", "TEXT"})
                                     .Row("0", {"50", "300", "51"})
                                     .Row("1", {"52", "1", "53"}));
    // The id is cut to a byte: 300 becomes 44.
    EXPECT_EQ(m_rules->GetHatedRaceIdAt(0), 44);
    EXPECT_EQ(m_rules->GetHatedRaceNameAt(1), 52);
    EXPECT_EQ(m_rules->GetHatedRaceTextAt(1), 53);
    // Only the low part of the race counts: 0x10001 is looked up as 1 and finds row 1.
    EXPECT_EQ(m_rules->GetHatedRaceNameStrref(0x10001), 52);
    // Id 0 gives the table's default 17, while an id that matches no row gives -1.
    EXPECT_EQ(m_rules->GetHatedRaceNameStrref(0), 17);
    EXPECT_EQ(m_rules->GetHatedRaceNameStrref(7), -1);
    // With no rows at all, an unmatched id still gives -1 and not the default.
    Load(m_rules->m_tabHateRace, datakit::TwoDAWriter("17"));
    EXPECT_EQ(m_rules->GetHatedRaceNameStrref(7), -1);
}

} // namespace
