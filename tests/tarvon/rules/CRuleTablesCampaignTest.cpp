// Companions, campaigns, chapter screens and sound sets through the
// application's rule tables, over tables in the install root's override
// folder and texts that name their own reference.

#include "pellix/res/CStringTable.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/StartExperience.h"
#include "tests/support/SelfNamingStrings.h"
#include "tests/support/TarvonAppSupport.h"
#include "tools/datakit/TwoDAWriter.h"

#include <gtest/gtest.h>

namespace {

// Runs the rule tables inside a started application, because several answers depend on the game's
// campaign flags. SetUp writes the override files, starts the application and then borrows its
// game and rule tables. A test goes on in one of two ways: it parses a table straight into a
// member of the rules, or it has the rules load a campaign from the files. Campaign loads also
// write the global START_ values, so TearDown puts those back.
class CRuleTablesCampaignTest : public TarvonAppTest {
protected:
    // Files come first and MakeWithEngines after them, so that tables read at start-up are found.
    // The companion test relies on this: it gets KELDJ from PDIALOG without loading anything
    // itself.
    void SetUp() override
    {
        TarvonAppTest::SetUp();
        WriteSelfNamingStrings(m_install, {});
        // A "*" cell means that the campaign has no table of its own there and the default one is
        // used. SOD replaces the dialog and start tables, while PLAIN replaces nothing.
        Table("CAMPAIGN", datakit::TwoDAWriter("*")
                              .Columns({"DESCRIPTION", "PDIALOG", "REPUTATION", "STARTARE"})
                              .Row("SOD", {"12", "SODPDIA", "*", "SODSTART"})
                              .Row("PLAIN", {"13", "*", "*", "*"}));
        Table("SODPDIA", datakit::TwoDAWriter("NONE").Columns({"JOIN_DIALOG_FILE"}).Row("KELD", {"SODJ"}));
        // There is a 25JOIN_DIALOG_FILE column but no matching one for POST_DIALOG_FILE, so the
        // expansion lookup of the latter has to end at "NONE".
        Table("PDIALOG", datakit::TwoDAWriter("NONE")
                             .Columns({"JOIN_DIALOG_FILE", "25JOIN_DIALOG_FILE", "POST_DIALOG_FILE"})
                             .Row("KELD", {"KELDJ", "KELD25J", "KELDP"}));
        Table("REPUTATI", datakit::TwoDAWriter("0").Columns({"A"}).Row("1", {"7"}));
        Table("STARTARE", StartTable("89000", "161000", "2500000", "2950000"));
        // The 0 for START_MP_XP stands for "keep the present value", and so does the 0 in the last
        // cell of STARTXJ.
        Table("SODSTART", StartTable("500", "900", "0", "4000"));
        Table("STARTXJ", StartTable("700", "800", "600", "0"));
        // Chapter tables.
        Table("CHPNONE", datakit::TwoDAWriter("*").Columns({"0"}).Row("SWITCH", {"NONE"}).Row("GOOD_POWER", {"SNDA"}));
        // For each column the SWITCH row names the kind of row that supplies the text, and NONE
        // ends the walk. Race 2 reads ELF, class 1 reads MAGE, and the reputation picks the GOOD_
        // or BAD_ rows.
        Table("CHPTXT", datakit::TwoDAWriter("*")
                            .Columns({"0", "1", "2", "3", "4"})
                            .Row("SWITCH", {"DEFAULT", "RACE", "CLASS", "REPUTATION", "NONE"})
                            .Row("DEFAULT", {"1", "2", "3", "4", "5"})
                            .Row("ELF", {"11", "12", "13", "14", "15"})
                            .Row("MAGE", {"21", "22", "23", "24", "25"})
                            .Row("GOOD_REPUTATION", {"31", "32", "33", "34", "35"})
                            .Row("BAD_REPUTATION", {"41", "42", "43", "44", "45"})
                            .Row("GOOD_POWER", {"NONE", "SNDGOOD", "X", "X", "X"})
                            .Row("BAD_POWER", {"NONE", "NONE", "NONE", "NONE", "NONE"})
                            .Row("BMP", {"PICA", "*", "PICC", "PICD", "PICE"})
                            .Row("SONG", {"17", "*", "*", "*", "*"}));
        // Without a SWITCH row each switch reads as the default value "DEFAULT", so no NONE ever
        // ends the walk.
        Table("CHPLOOP", datakit::TwoDAWriter("DEFAULT").Columns({"0", "1"}).Row("DEFAULT", {"5", "6"}));
        // Pictures named, but a default value without "*" shows none.
        Table("CHPPLAIN", datakit::TwoDAWriter("-")
                              .Columns({"0", "1"})
                              .Row("SWITCH", {"DEFAULT", "NONE"})
                              .Row("DEFAULT", {"1", "2"})
                              .Row("BMP", {"PICA", "PICB"}));
        // Two sounds of a sound set of files.
        Override("BOLDA.wav", "RIFF");
        Override("BOLDB.wav", "RIFF");
        MakeWithEngines();
        // Both pointers are borrowed from the application, which has to exist before they are set.
        // The fixture does not delete them.
        m_game = m_app->m_pGame;
        m_rules = &m_game->m_ruleTables;
    }
    void TearDown() override
    {
        // These are the numbers of STARTARE above. They are globals, so a campaign's values would
        // otherwise carry over into later tests in the same program.
        START_XP = 89000, START_XP_CAP = 161000, START_MP_XP = 2500000, START_MP_XP_CAP = 2950000;
        TarvonAppTest::TearDown();
    }
    void Table(const std::string& name, const datakit::TwoDAWriter& table) { Override(name + ".2da", table.Build()); }
    static datakit::TwoDAWriter StartTable(const char* xp, const char* cap, const char* mp, const char* mpCap)
    {
        return datakit::TwoDAWriter("0")
            .Columns({"VALUE"})
            .Row("START_XP", {xp})
            .Row("START_XP_CAP", {cap})
            .Row("START_MP_XP", {mp})
            .Row("START_MP_XP_CAP", {mpCap});
    }
    // Fills one table in memory, which lets a test change it after the application has started,
    // without a file or a campaign load.
    static void Load(C2DATable& table, const datakit::TwoDAWriter& writer)
    {
        const std::string text = writer.Build();
        table.LoadText(text.data(), text.size());
    }
    // Gathers the chapter texts into a vector that can be compared. The list is used without a
    // null check, so the getter has to return one even for an unknown table; the NOSUCH case
    // depends on that.
    std::vector<uint32_t> Texts(const char* table, uint8_t race, uint8_t cls, int32_t reputation, CResRef& sound)
    {
        CList<uint32_t, uint32_t>* list = m_rules->GetChapterTextList(table, race, cls, reputation, sound);
        std::vector<uint32_t> texts;
        // GetNext returns the element and moves pos on, and pos becomes null after the last one.
        // An empty list starts with null and skips the loop.
        for (POSITION pos = list->GetHeadPosition(); pos;)
            texts.push_back(list->GetNext(pos));
        // The caller owns the list that GetChapterTextList returns.
        delete list;
        return texts;
    }

    CVasGame* m_game = nullptr;
    CRuleTables* m_rules = nullptr;
};

TEST_F(CRuleTablesCampaignTest, CompanionFilesFollowTheExpansionCampaign)
{
    Load(m_rules->m_tabPARTYAI, datakit::TwoDAWriter("NONE").Columns({"AI_SCRIPT"}).Row("KELD", {"KELDAI"}));
    EXPECT_STREQ(m_rules->GetJoinDialogFile("KELD"), "KELDJ");
    EXPECT_STREQ(m_rules->GetPostDialogFile("KELD"), "KELDP");
    // Comparing addresses shows which of the two level tables is chosen, whatever they contain.
    EXPECT_EQ(&m_rules->GetCompanionLevelTable(), &m_rules->m_tabNPCLevel);
    CGameSprite keld;
    // The script name is lower case while the row is KELD, so the lookup must ignore case.
    std::strcpy(keld.m_scriptName, "keld");
    EXPECT_STREQ(m_rules->GetPartyAIScript(&keld), "KELDAI");
    // Setting the flag is enough. The getters look at it on each call and no table is reloaded.
    m_game->m_bExpansionCampaign = 1;
    EXPECT_STREQ(m_rules->GetJoinDialogFile("KELD"), "KELD25J");
    EXPECT_STREQ(m_rules->GetPostDialogFile("KELD"), "NONE");
    EXPECT_EQ(&m_rules->GetCompanionLevelTable(), &m_rules->m_tabNPCLvl25);
}

TEST_F(CRuleTablesCampaignTest, DescriptionsBanterAndSmallTables)
{
    // A script needs both texts. HALF has a title but its description is -1, so both of its texts
    // come from CUSTOM, just as they do for NEW, which has no row.
    Load(m_rules->m_tabScrpDesc, datakit::TwoDAWriter("-1")
                                     .Columns({"TITLE", "DESCRIPTION"})
                                     .Row("GOOD", {"3", "4"})
                                     .Row("HALF", {"5", "-1"})
                                     .Row("CUSTOM", {"8", "9"}));
    CString title, description;
    struct Case {
        const char* script;
        const char* title;
        const char* description;
    } scripts[] = {{"GOOD", "#3", "#4"}, {"HALF", "#8", "#9"}, {"NEW", "#8", "#9"}};
    for (const Case& c : scripts) {
        m_rules->GetScriptDescription(c.script, title, description);
        EXPECT_STREQ(title, c.title) << c.script;
        EXPECT_STREQ(description, c.description);
        CString token;
        // The call also stores the script's name under the token "script", for scripts with their
        // own texts too.
        ASSERT_TRUE(m_app->m_stringTable.m_tokens.Lookup("script", token));
        EXPECT_STREQ(token, c.script);
    }
    Load(m_rules->m_tabStatDesc, datakit::TwoDAWriter("-1").Columns({"DESCRIPTION"}).Row("38", {"6"}));
    m_rules->GetStatDescription("38", description);
    EXPECT_STREQ(description, "#6");

    // Nothing has supplied a BANTTIMG table yet, so this is the built-in setting.
    EXPECT_EQ(m_rules->GetBanterFrequency(), 600);
    // Only a positive cell counts. The 0, the -4 and the absent special probability fall back to
    // settings, while 90 is taken as it is.
    Load(m_rules->m_tabBANTTIMG, datakit::TwoDAWriter("0")
                                     .Columns({"VALUE"})
                                     .Row("FREQUENCY", {"0"})
                                     .Row("PROBABILITY", {"-4"})
                                     .Row("REPLAYDELAY", {"90"}));
    // Changing the stored setting from 600 to 450 shows that the fallback reads m_banterSettings
    // and not a constant.
    m_rules->m_banterSettings[0] = 450;
    EXPECT_EQ(m_rules->GetBanterFrequency(), 450);
    EXPECT_EQ(m_rules->GetBanterProbability(), 10);
    EXPECT_EQ(m_rules->GetBanterReplayDelay(), 90);
    EXPECT_EQ(m_rules->GetBanterSpecialProbability(), 25);

    Load(m_rules->m_tabBntyChnc, datakit::TwoDAWriter("0").Columns({"VALUE"}).Row("3", {"40"}));
    EXPECT_EQ(m_rules->GetBountyChance(3), 40);
    EXPECT_EQ(m_rules->GetBountyChance(4), 0);
    Load(m_rules->m_tabRepTxt, datakit::TwoDAWriter("0").Columns({"TEXT"}).Row("0", {"50"}).Row("1", {"51"}));
    EXPECT_EQ(m_rules->GetReputationEntry(1), 51);
    Load(m_rules->m_tabACHIEVEM, datakit::TwoDAWriter("").Columns({"STEAM"}).Row("CHAPTER", {"ACH_ONE"}));
    EXPECT_STREQ(m_rules->GetAchievementName("CHAPTER"), "ACH_ONE");
}

TEST_F(CRuleTablesCampaignTest, CharacterSoundsByTableOrByFile)
{
    // The set name can be "default", where the gender picks the column, or a column name, or the
    // text of a cell. In the last two cases the gender has no say: "FEMALE" with gender 1 still
    // reads the FEMALE column.
    Load(m_rules->m_tabCHARSND, datakit::TwoDAWriter("-1")
                                    .Columns({"MALE", "FEMALE"})
                                    .Row("1", {"101", "201"})
                                    .Row("2", {"102", "FEMALE2"}));
    // These suffixes serve sets that CHARSND does not know. The suffix is added to the set name
    // and the sound file looked up: BOLD with index 0 becomes BOLDA, which exists and gives 0.
    // BOLDC does not exist and gives -1, as does the "*" cell.
    Load(m_rules->m_tabCSOUND, datakit::TwoDAWriter("")
                                   .Columns({"SUFFIX"})
                                   .Row("0", {"A"})
                                   .Row("1", {"!B"})
                                   .Row("2", {"C"})
                                   .Row("3", {"*"}));
    struct Case {
        const char* set;
        int32_t index;
        uint8_t gender;
        int32_t strref;
    } cases[] = {
        {"default", 1, 1, 101}, {"Default", 1, 2, 201}, {"FEMALE", 2, 1, 0}, // "FEMALE2" reads as 0
        {"female2", 1, 1, 201},                                               // a cell hit reads its column
        {"BOLD", 0, 1, 0},      {"BOLD", 1, 1, 0},      {"BOLD", 2, 1, -1},  {"BOLD", 3, 1, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(m_rules->GetCharacterSoundStrref(c.set, c.index, c.gender), c.strref) << c.set << " " << c.index;
    CString suffix;
    // A leading "!" is taken off the suffix and reported as 1.
    EXPECT_EQ(m_rules->GetSoundSuffix(suffix, 1), 1);
    EXPECT_STREQ(suffix, "B");
    EXPECT_EQ(m_rules->GetSoundSuffix(suffix, 0), 0);
    EXPECT_STREQ(suffix, "A");
}

TEST_F(CRuleTablesCampaignTest, ChapterTextsPicturesAndSong)
{
    // The old name must be gone after the call. In CHPNONE the first switch is NONE, so SNDA in
    // the same column is not picked up either.
    CResRef sound("OLD");
    EXPECT_TRUE(Texts("CHPNONE", 2, 1, 15, sound).empty());
    EXPECT_FALSE(sound.IsValid());
    EXPECT_TRUE(Texts("NOSUCH", 2, 1, 15, sound).empty());

    // Column by column: DEFAULT gives 1, ELF 12, MAGE 23 and GOOD_REPUTATION 34, then NONE stops
    // before the fifth column.
    EXPECT_EQ(Texts("CHPTXT", 2, 1, 15, sound), (std::vector<uint32_t>{1, 12, 23, 34}));
    // The first GOOD_POWER cell is NONE and is passed over. The next one wins, and the later X
    // cells do not replace it.
    EXPECT_EQ(sound, "SNDGOOD");
    // Reputation 9 counts as bad, which changes the last text to 44. BAD_POWER holds nothing but
    // NONE, so the sound ends up empty.
    EXPECT_EQ(Texts("CHPTXT", 2, 1, 9, sound), (std::vector<uint32_t>{1, 12, 23, 44}));
    EXPECT_FALSE(sound.IsValid());
    // A default value naming a row cannot walk past the table's columns.
    EXPECT_EQ(Texts("CHPLOOP", 2, 1, 9, sound), (std::vector<uint32_t>{5, 6}));

    CTypedPtrList<CPtrList, CResRef*> pictures;
    sound = "";
    m_rules->GetChapterPictures("CHPTXT", 2, 1, 15, sound, pictures);
    std::vector<std::string> names;
    // The list holds pointers to heap objects that belong to the caller. Taking them out also
    // leaves the list empty for the calls below.
    while (!pictures.IsEmpty()) {
        CResRef* picture = pictures.RemoveHead();
        names.push_back(picture->GetResRefStr().GetString());
        delete picture;
    }
    // The "*" in the second column is skipped without ending the walk. PICE is left out because
    // its switch is NONE.
    EXPECT_EQ(names, (std::vector<std::string>{"PICA", "PICC", "PICD"}));
    EXPECT_FALSE(sound.IsValid());
    m_rules->GetChapterPictures("CHPLOOP", 2, 1, 15, sound, pictures);
    // When no picture is found and no sound was chosen, the sound becomes the word NONE.
    EXPECT_EQ(sound, "NONE");
    EXPECT_TRUE(pictures.IsEmpty());
    sound = "";
    m_rules->GetChapterPictures("CHPPLAIN", 2, 1, 15, sound, pictures);
    EXPECT_EQ(sound, "NONE");
    EXPECT_TRUE(pictures.IsEmpty());
    // A sound already chosen stays.
    sound = "SNDGOOD";
    m_rules->GetChapterPictures("CHPPLAIN", 2, 1, 15, sound, pictures);
    EXPECT_EQ(sound, "SNDGOOD");

    EXPECT_EQ(m_rules->GetChapterSong("CHPTXT"), 17);
    // CHPNONE has no SONG row, so its default "*" is read and gives -1.
    EXPECT_EQ(m_rules->GetChapterSong("CHPNONE"), -1);
}

TEST_F(CRuleTablesCampaignTest, ACampaignReloadsItsTablesAndStartValues)
{
    // An empty table is put in place first, so that a failed load can be seen to leave it as it
    // was instead of bringing back the default rows.
    Load(m_rules->m_tabPDIALOG, datakit::TwoDAWriter("x"));
    EXPECT_EQ(m_rules->LoadCampaignTables("NOSUCH"), 0);
    EXPECT_EQ(m_rules->m_tabPDIALOG.GetRowCount(), 0);
    EXPECT_EQ(START_XP, 89000);

    EXPECT_EQ(m_rules->LoadCampaignTables("SOD"), 1);
    EXPECT_STREQ(m_rules->GetJoinDialogFile("KELD"), "SODJ");
    EXPECT_STREQ(m_rules->m_tabReputati.GetAt("A", "1"), "7"); // REPUTATION names REPUTATI
    EXPECT_EQ(START_XP, 500);
    EXPECT_EQ(START_XP_CAP, 900);
    EXPECT_EQ(START_MP_XP, 2500000); // its cell is 0
    EXPECT_EQ(START_MP_XP_CAP, 4000);

    EXPECT_EQ(m_rules->LoadCampaignTables("PLAIN"), 1);
    // Loading PLAIN after SOD has to undo SOD: its "*" cells bring the default dialog and start
    // tables back.
    EXPECT_STREQ(m_rules->GetJoinDialogFile("KELD"), "KELDJ");
    EXPECT_EQ(START_XP, 89000);

    // With this flag set the default start values come from STARTXJ, hence 700 and 600. Its last
    // cell is 0, so 2950000 stays from the load before.
    m_game->m_bMissionPackQES = 1;
    m_rules->LoadDefaultCampaignTables();
    EXPECT_EQ(START_XP, 700);
    EXPECT_EQ(START_MP_XP, 600);
    EXPECT_EQ(START_MP_XP_CAP, 2950000);
    m_game->LoadCampaignStartTable("SODSTART");
    // While the flag is set, the start table read by the game ends up in m_tabQESPARTY.
    EXPECT_STREQ(m_rules->m_tabQESPARTY.GetAt("VALUE", "START_XP"), "500");
}

} // namespace
