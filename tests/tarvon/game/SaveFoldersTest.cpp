/*
 * Checks how a CVasGame finds, names, lists, deletes and describes saved games on disk. The
 * fixture writes a text table and 2DA tables into the test install, starts the engines, and the
 * tests then drop save folders straight into the home directory instead of saving through the
 * game. The later tests build the bytes of a game file by hand, whole or damaged, and read them
 * back through ReadSaveGameInfo. The last one turns such a description into the Lua table that the
 * menus use. Names, times and folders depend on flags of the game and on the session state, so the
 * order of the flag changes inside a test matters.
 */
#include "pellix/lua/PellixLua.h"
#include "pellix/settings/PellixSettings.h"
#include "tarvon/game/CSaveGameInfo.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/screens/CScreenLoad.h"
#include "tarvon/ui/VastriumSettings.h"
#include "tests/support/TarvonAppSupport.h"
#include "tools/datakit/BmpWriter.h"
#include "tools/datakit/CreatureFileWriter.h"
#include "tools/datakit/TlkWriter.h"
#include "tools/datakit/TwoDAWriter.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <chrono>
#include <memory>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

// Save kinds: 0 "Auto", 1 the quick save rotating over rows 6 to 8, 2 the
// multiplayer save, 4 a kind whose count runs past the table.
class SaveFoldersTest : public TarvonAppTest {
protected:
    // The text table and the 2DA files have to be in place before MakeWithEngines() starts the
    // application, and m_pGame can be fetched only after it.
    void SetUp() override
    {
        TarvonAppTest::SetUp();
        // Twelve entries, all blank at first. Name i goes to text i + 1, so text 0 stays empty,
        // text 1 is "Auto" and text 7 is "Quick1".
        std::vector<datakit::TlkEntry> texts(12, {1, "", 0, 0, ""});
        const char* names[] = {"Auto", "QuickSave", "Multi", "Three", "Four", "Five", "Quick1", "Quick2", "Quick3"};
        for (int i = 0; i < 9; ++i)
            texts[size_t(i) + 1].text = names[i];
        m_install.WriteFile("dialog.tlk", datakit::WriteTlk(texts));
        // FIRST and COUNT give the rows a kind rotates over. Kind 1 has 6 and 3, which are rows 6,
        // 7 and 8: "Quick1", "Quick2", "Quick3". Kind 4 asks for 50 rows from row 7, of which only
        // 7 and 8 exist.
        Override("SAVENAME.2DA", datakit::TwoDAWriter("0")
                                     .Columns({"STRREF", "FIRST", "COUNT"})
                                     .Row("0", {"1", "0", "0"})
                                     .Row("1", {"2", "6", "3"})
                                     .Row("2", {"3", "0", "0"})
                                     .Row("3", {"4", "0", "0"})
                                     .Row("4", {"5", "7", "50"})
                                     .Row("5", {"6", "0", "0"})
                                     .Row("6", {"7", "0", "0"})
                                     .Row("7", {"8", "0", "0"})
                                     .Row("8", {"9", "0", "0"})
                                     .Build());
        // Chapter 3's text table: a description shows its first text.
        Override("CHPTXT3.2DA", datakit::TwoDAWriter().Columns({"0", "1"}).Row("SWITCH", {"DEFAULT", "DEFAULT"})
                                    .Row("DEFAULT", {"5", "6"}).Build());
        // The value is the bare folder name. The campaign's session folder is the same name with
        // "mp" put before it.
        Override("CAMPAIGN.2DA", datakit::TwoDAWriter().Columns({"SAVE_DIR"}).Row("NORTH", {"northsave"}).Build());
        MakeWithEngines();
        m_game = m_app->m_pGame;
    }
    // A saved game folder under home:/save (only a game file by default).
    void Save(const std::string& name, bool gameFile = true, bool expansion = false, const char* folder = "save")
    {
        // The folder parameter is relative to the home directory, so "mpsave" puts the save among
        // the session saves.
        const std::string dir = std::string(folder) + "/" + name + "/";
        // The eight bytes are a signature and a version without any content. That is enough to be
        // listed, but not to be described. With gameFile false the folder exists and still is no
        // saved game.
        m_home.WriteFile(dir + (gameFile ? "TARVON.gam" : "TARVON.bmp"), "GAMEV2.0");
        // The presence of this picture is what marks a folder as an expansion save. Its content
        // plays no part in the lists.
        if (expansion)
            m_home.WriteFile(dir + "ZEHTEMP.bmp", "BM");
    }
    // Takes the list over and deletes it, so a test can pass the result of ListSaveGames straight
    // in. The list must not be used afterwards.
    std::vector<std::string> Items(CStringList* list)
    {
        std::vector<std::string> out;
        for (POSITION at = list->GetHeadPosition(); at;)
            out.emplace_back(list->GetNext(at).GetString());
        delete list;
        return out;
    }
    // Waits a little more than one second, so that two saves get different times even where file
    // times count whole seconds.
    static void NextSecond() { std::this_thread::sleep_for(std::chrono::milliseconds(1050)); }

    // Belongs to the application; set at the end of SetUp().
    CVasGame* m_game = nullptr;
};

// Kind 0 follows the flags and the session of the moment, while kinds 1 to 8 are fixed forms of
// the named campaign's folders.
TEST_F(SaveFoldersTest, FoldersFollowTheKindTheSessionAndTheCampaign)
{
    EXPECT_EQ(m_game->GetSaveFolder(0), "home:/save");
    // Kind 6 has no folder as long as no campaign is set; with one set, below, it has.
    EXPECT_EQ(m_game->GetSaveFolder(6), "");
    // The flags are stacked one on another: the add-on changes "save" to "xjsave", the session
    // puts "mp" before it, and deathmatch then replaces the whole name with "arenas".
    m_game->m_bMissionPackQES = 1;
    EXPECT_EQ(m_game->GetSaveFolder(0), "home:/xjsave");
    m_app->m_network.m_nSessionState = 1;
    EXPECT_EQ(m_game->GetSaveFolder(0), "home:/mpxjsave");
    m_game->m_bDeathmatch = 1;
    EXPECT_EQ(m_game->GetSaveFolder(0), "home:/arenas");
    EXPECT_EQ(m_game->GetCloudSavePrefix(), "/arenas_");
    // The deathmatch flag stays set from here on, yet the prefix is "/save_" again: without the
    // session and the add-on it has no say.
    m_app->m_network.m_nSessionState = 0;
    m_game->m_bMissionPackQES = 0;
    EXPECT_EQ(m_game->GetCloudSavePrefix(), "/save_");

    m_game->m_bCampaignSet = 1;
    m_game->m_sCampaign = "NORTH";
    // No session is open here, so the "mp" in kinds 2, 5 and 7 comes from the kind itself. Kinds 6
    // and 7 lead into the sibling title's directory, and 3 and 8 have no folder.
    const std::vector<std::pair<int, std::string>> campaign = {
        {1, "home:/northsave"}, {2, "home:/mpnorthsave"}, {3, ""}, {4, "home:/northsave"},
        {5, "home:/mpnorthsave"}, {6, "home:/../Tarvon/save"}, {7, "home:/../Tarvon/mpsave"}, {8, ""},
    };
    for (const auto& [kind, folder] : campaign)
        EXPECT_EQ(m_game->GetSaveFolder(kind), folder.c_str()) << kind;
}

// The second argument is the rotation: 0 gives the kind's own name, 1 the slot to write next, 2
// the newest slot, which is the one to load.
TEST_F(SaveFoldersTest, QuickSaveNamesRotateOverTheirSlots)
{
    EXPECT_EQ(m_game->GetSaveGameName(0, 0), "Auto");
    EXPECT_EQ(m_game->GetSaveGameName(1, 0), "QuickSave");
    // No slot saved: the first.
    EXPECT_EQ(m_game->GetSaveGameName(1, 1), "Quick1");
    // Rotation 2 gives a name even when there is nothing to load, so a caller still has to check
    // that the folder exists.
    EXPECT_EQ(m_game->GetSaveGameName(1, 2), "Quick1");
    // Quick3 is written before Quick1 on purpose: the age of the folders, and not the order of the
    // rows, has to decide.
    Save("Quick3");
    NextSecond();
    Save("Quick1");
    // The second is missing: rotation 1 fills it; rotation 2 never names it.
    EXPECT_EQ(m_game->GetSaveGameName(1, 1), "Quick2");
    EXPECT_EQ(m_game->GetSaveGameName(1, 2), "Quick1");
    // A save that is not there has the time -1, which is below any real time.
    EXPECT_EQ(m_game->GetSaveGameTime("Quick2"), -1);
    EXPECT_GT(m_game->GetSaveGameTime("Quick1"), m_game->GetSaveGameTime("Quick3"));
    NextSecond();
    // The ages now run Quick3, Quick1, Quick2 from oldest to newest.
    Save("Quick2");
    // All present: the oldest, and the newest.
    EXPECT_EQ(m_game->GetSaveGameName(1, 1), "Quick3");
    EXPECT_EQ(m_game->GetSaveGameName(1, 2), "Quick2");
    // A count past the table's last row rotates only over the rows there.
    EXPECT_EQ(m_game->GetOldestSaveSlot(4), 8);
    // Slots are table rows: row 7 is "Quick2", the newest save, and row 8 is "Quick3", the oldest.
    EXPECT_EQ(m_game->GetNewestSaveSlot(4), 7);
}

// The 24 characters after "Multi - " are as long as a C library time text such as "Thu Jan  1
// 00:00:00 1970" without its newline. Colons must not remain in it, since some file systems refuse
// them in names.
TEST_F(SaveFoldersTest, MultiplayerNamesCarryTheDateAsAFolderName)
{
    const CString name = m_game->GetSaveGameName(2, 0);
    EXPECT_EQ(name.Left(8), "Multi - ");
    EXPECT_EQ(name.GetLength(), 8 + 24);
    EXPECT_EQ(name.Find(':'), -1);
    EXPECT_EQ(name.Find('\n'), -1);
}

TEST_F(SaveFoldersTest, ListsHoldGameFoldersSortedWithSaveKindNamesLast)
{
    // Written out of order, so that the sorting shows. "Quick1" would stand before "zzz" by its
    // letters, but it is a name from the save kind table and goes last.
    Save("000000002-Bbb");
    Save("Quick1");
    Save("000000001-Aaa");
    Save("zzz");
    Save("NoGame", false);
    Save("Exp", true, true);
    // "NoGame" is left out for want of a game file and "Exp" because it is an expansion save, so
    // four of the six folders remain.
    EXPECT_EQ(Items(m_game->ListSaveGames(false, false, 0, 1, 0, false)),
              (std::vector<std::string>{"000000001-Aaa", "000000002-Bbb", "zzz", "Quick1"}));
    EXPECT_EQ(m_game->m_options.m_bFilterGames, 1);
    // The expansion list has just the marked folder, and this call returns its whole path instead
    // of the bare name.
    EXPECT_EQ(Items(m_game->ListSaveGames(true, false, 0, 0, 1, false)),
              (std::vector<std::string>{"home:/save/Exp"}));
    // With the filter off in the settings, the ordinary list takes the expansion save too: four
    // and one make five. "NoGame" still stays out.
    WritePrivateProfileString("Game Options", "Filter Games", "0");
    EXPECT_EQ(Items(m_game->ListSaveGames(false, false, 0, 1, 0, false)).size(), 5u);
    // Both session kinds, and the sibling title's folders.
    Save("Together", true, false, "mpsave");
    // The second argument adds the session folder, so "Together" makes six.
    EXPECT_EQ(Items(m_game->ListSaveGames(false, true, 0, 1, 0, false)).size(), 6u);
    // The last argument adds the sibling title's folders, where this test has put nothing; the
    // count stays at five.
    EXPECT_EQ(Items(m_game->ListSaveGames(false, false, 0, 1, 0, true)).size(), 5u);
}

TEST_F(SaveFoldersTest, DeleteRemovesOnlyANamedFolderOfTheCurrentKind)
{
    Save("Gone");
    // Stands beside the deleted save to show that nothing else goes with it.
    Save("Kept");
    EXPECT_TRUE(m_game->DeleteSaveGame("Gone"));
    EXPECT_FALSE(m_game->SaveGameExists("Gone", 0));
    EXPECT_FALSE(std::filesystem::exists(m_home.Path() + "/save/Gone"));
    // The second call finds nothing to delete and says so.
    EXPECT_FALSE(m_game->DeleteSaveGame("Gone"));
    // These names lead to the save folder itself, to its parent, or back into "Kept" by a detour
    // with either kind of slash. A recursive delete on one of them could take other saves along,
    // so they have to be refused before anything is removed.
    for (const char* name : {"", ".", "..", "../save/Kept", "x\\..\\Kept"}) {
        EXPECT_FALSE(m_game->DeleteSaveGame(name)) << name;
        EXPECT_TRUE(m_game->SaveGameExists("Kept", 0));
    }
}

// The settings menus reach the load screen through a table of function pointers, which is what
// this test calls.
TEST_F(SaveFoldersTest, TheLoadScreenListFillsThroughTheSettingsServices)
{
    Save("000000001-Aaa");
    Save("default");
    Save("Exp", true, true);
    const VastriumSettingsServices& services = uiGetSettingsServices();
    // Asserted and not just expected, since the calls below go through these pointers.
    ASSERT_NE(services.pRefreshSaveList, nullptr);
    ASSERT_NE(services.pSetFirstShownSave, nullptr);
    // Outside expansion mode the expansion save and "default" stay out.
    EXPECT_EQ(services.pRefreshSaveList(), 1);
    EXPECT_EQ(m_app->m_pScreenLoad->m_slots.Get(0)->m_fileName, "000000001-Aaa");
    // The expansion flag turns the filter round: the count is 1 again, but the one slot now holds
    // "Exp" and no longer the ordinary save.
    m_game->m_bMissionPack25 = 1;
    EXPECT_EQ(services.pRefreshSaveList(), 1);
    EXPECT_EQ(m_app->m_pScreenLoad->m_slots.Get(0)->m_fileName, "Exp");
    // Only one save is listed, yet 3 is stored as given: the setter does not limit it to the list.
    services.pSetFirstShownSave(3);
    EXPECT_EQ(m_app->m_pScreenLoad->m_nFirstShownSave, 3);
}

// A game file of one party member whose creature data lies in the file,
// and the variables given (name, value); parts can be pointed elsewhere.
struct GameFileParts {
    // Must have at least four characters, as GameFile() copies exactly four bytes from it.
    std::string version = "V2.0";
    uint32_t seconds = 100;
    // Counted in clock ticks, while the field above counts seconds: 100 seconds at 15 ticks are
    // 1500, less 300 leaves 1200.
    uint32_t joinTime = 300;
    // An index into dialog.tlk; 2 is "QuickSave" there. 0xFFFFFFFF means no reference, and then
    // the stored name below is shown.
    uint32_t nameRef = 2;
    std::string storedName = "Stored";
    std::string creatureName = "*ONE";
    std::vector<std::pair<std::string, int32_t>> variables;
    // Changes only the offset that the header states. The entry itself is written at 180 in any
    // case, so another value makes the header point elsewhere.
    uint32_t entryOffset = 180;
    uint32_t dataLength = 0;  // 0: the creature data's size
};

// Lays out a 180-byte header, one party entry of 352 bytes, the creature data and then the
// variables, 84 bytes each. Fields that are not set stay zero.
std::string GameFile(const GameFileParts& parts)
{
    datakit::CreatureFile creature;
    creature.name = parts.nameRef;
    creature.portraitSmall = "PORTS";
    const std::string data = datakit::WriteCreatureFile(creature);
    std::string file(180 + 352, '\0');
    // Captures the string by reference, so it still writes to the right place after the file has
    // grown. The four bytes go in as the host orders them.
    auto u32 = [&file](size_t at, uint32_t v) { std::memcpy(file.data() + at, &v, 4); };
    std::memcpy(file.data(), "GAME", 4);
    std::memcpy(file.data() + 4, parts.version.data(), 4);
    u32(8, parts.seconds);
    u32(0x20, parts.entryOffset);
    u32(0x24, 1);
    std::memcpy(file.data() + 180 + 0x0C, parts.creatureName.data(), parts.creatureName.size());
    std::memcpy(file.data() + 180 + 0xC0, parts.storedName.data(), parts.storedName.size());
    u32(180 + 0xF0, parts.joinTime);
    // Has to run before the data is appended: the size at this moment, 532, is where the creature
    // data begins.
    u32(180 + 0x04, uint32_t(file.size()));
    // A length given by the test replaces the true one in the entry, while the data behind it
    // stays as it is.
    u32(180 + 0x08, parts.dataLength ? parts.dataLength : uint32_t(data.size()));
    file += data;
    if (!parts.variables.empty()) {
        // Like the creature offset, taken before the first record is appended. Without variables
        // both the offset and the count stay zero.
        u32(0x38, uint32_t(file.size()));
        u32(0x3C, uint32_t(parts.variables.size()));
        for (const auto& [name, value] : parts.variables) {
            std::string record(84, '\0');
            std::memcpy(record.data(), name.data(), name.size());
            // The value sits 40 bytes into the record, so a name of 40 characters or more would be
            // overwritten by it.
            std::memcpy(record.data() + 0x28, &value, 4);
            file += record;
        }
    }
    return file;
}

TEST_F(SaveFoldersTest, ADescriptionReadsTheFirstMemberTheChapterAndTheTime)
{
    GameFileParts parts;
    // "CHAPTER" stands there twice, and the later value, 3, is the one the description shows. It
    // also selects the text table CHPTXT3.
    parts.variables = {{"CHAPTER", 2}, {"OTHER", 9}, {"CHAPTER", 3}};
    m_home.WriteFile("save/000000007-Journey/TARVON.gam", GameFile(parts));
    datakit::BmpImage bmp;
    bmp.width = bmp.height = 2;
    bmp.bits = 24;
    bmp.pixels.assign(4 * 3, 0);
    m_home.WriteFile("save/000000007-Journey/TARVON.bmp", datakit::WriteBmp(bmp));
    m_home.WriteFile("save/000000007-Journey/PORTRT0.bmp", datakit::WriteBmp(bmp));
    // A path of the host's file system, not one beginning with "home:".
    const CString folder = (m_home.Path() + "/save/000000007-Journey").c_str();

    // The caller owns the description that comes back, hence the unique_ptr.
    std::unique_ptr<CSaveGameInfo> info(m_game->ReadSaveGameInfo("000000007-Journey", folder, false));
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->m_chapterText, "Four"); // the first text of CHPTXT3
    EXPECT_EQ(info->m_fileName, "000000007-Journey");
    // The digits and the dash before the name are dropped for display, while m_fileName keeps
    // them.
    EXPECT_EQ(info->m_slotName, "Journey");
    EXPECT_EQ(info->m_characterName, "QuickSave"); // text 2 of the table
    EXPECT_EQ(info->m_portraitName, "PORTS");
    EXPECT_EQ(info->m_nChapter, 3);
    EXPECT_EQ(info->m_nTime, 15 * 100 - 300);
    EXPECT_NE(info->m_screenshot.m_pData, nullptr);
    EXPECT_NE(info->m_portraits[0].m_pData, nullptr);
    EXPECT_EQ(info->m_portraits[1].m_pData, nullptr);
    // The lists draw the pictures from their images: both know their size.
    info->m_screenshotImage.SetResource(&info->m_screenshot);
    // The image points at a bitmap inside the same record, so it is of use only as long as the
    // record lives.
    info->m_portraitImages[0].SetResource(&info->m_portraits[0]);
    VidPoint size;
    EXPECT_TRUE(info->m_screenshotImage.GetImageDimensions(size));
    EXPECT_EQ(size.x, 2);
    EXPECT_TRUE(info->m_portraitImages[0].GetImageDimensions(size));
    // A picture that is no bitmap counts as none.
    m_home.WriteFile("save/000000007-Journey/PORTRT1.bmp", "not a bitmap");
    info.reset(m_game->ReadSaveGameInfo("000000007-Journey", folder, false));
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->m_portraits[1].m_pData, nullptr);

    // Resetting a filled description gives the blank one a new record has.
    auto expectBlank = [](const CSaveGameInfo& blank) {
        EXPECT_TRUE(blank.m_fileName.IsEmpty());
        EXPECT_TRUE(blank.m_slotName.IsEmpty());
        EXPECT_TRUE(blank.m_characterName.IsEmpty());
        EXPECT_TRUE(blank.m_chapterText.IsEmpty());
        EXPECT_EQ(blank.m_portraitName, "");
        EXPECT_EQ(blank.m_nTime, 0);
        EXPECT_EQ(blank.m_nChapter, 0);
        EXPECT_EQ(blank.m_screenshot.m_pData, nullptr);
        for (const CResBitmap& portrait : blank.m_portraits)
            EXPECT_EQ(portrait.m_pData, nullptr);
    };
    // Fills the field once more, so that Reset() has a chapter text to clear.
    info->m_chapterText = "Chapter 3";
    info->Reset();
    expectBlank(*info);
    expectBlank(CSaveGameInfo());

    // A member without a name reference shows its stored name; V2.1 reads.
    parts.nameRef = 0xFFFFFFFF;
    parts.version = "V2.1";
    // A chapter below zero is shown as 0.
    parts.variables = {{"CHAPTER", -4}};
    m_home.WriteFile("save/000000007-Journey/TARVON.gam", GameFile(parts));
    // With the last argument true, the file name is the whole folder path instead of the name
    // passed in.
    info.reset(m_game->ReadSaveGameInfo("x", folder, true));
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->m_fileName, folder);
    EXPECT_EQ(info->m_characterName, "Stored");
    EXPECT_EQ(info->m_nChapter, 0);

    // A version that the reader does not know gives no description at all, unlike damage in a
    // known version, which the next test covers.
    parts.version = "V1.1";
    m_home.WriteFile("save/000000007-Journey/TARVON.gam", GameFile(parts));
    EXPECT_EQ(m_game->ReadSaveGameInfo("x", folder, false), nullptr);
}

TEST_F(SaveFoldersTest, ADamagedGameFileGivesADescriptionWithNamesAndPicturesOnly)
{
    auto damaged = [](auto change) {
        GameFileParts parts;
        parts.variables = {{"CHAPTER", 2}};
        change(parts);
        return GameFile(parts);
    };
    // An entry at 0xFFFFFF00 with its 352 bytes would end at 96 in 32-bit arithmetic and look as
    // if it lay inside the file. The length 0x7FFFFFFF likewise overflows a signed sum. The last
    // case cuts the header off at 100 of its 180 bytes.
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"party entry past the end", damaged([](GameFileParts& p) { p.entryOffset = 0xFFFFFF00; })},
        {"creature data past the end", damaged([](GameFileParts& p) { p.dataLength = 0x7FFFFFFF; })},
        {"short header", GameFile(GameFileParts{}).substr(0, 100)},
    };
    for (const auto& [what, bytes] : cases) {
        SCOPED_TRACE(what);
        m_home.WriteFile("save/Hurt/TARVON.gam", bytes);
        std::unique_ptr<CSaveGameInfo> info(
            m_game->ReadSaveGameInfo("12-Hurt", (m_home.Path() + "/save/Hurt").c_str(), false));
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->m_slotName, "Hurt");
        EXPECT_TRUE(info->m_characterName.IsEmpty());
        // The first two cases do hold a CHAPTER of 2, but once the party data is refused the
        // variables are not taken either.
        EXPECT_EQ(info->m_nChapter, 0);
        EXPECT_EQ(info->m_nTime, 0);
    }
    // An unreadable game file: names only.
    std::unique_ptr<CSaveGameInfo> info(m_game->ReadSaveGameInfo("-Gone", "/nonexistent", false));
    ASSERT_NE(info, nullptr);
    // A dash with no digits before it is stripped too. In "Foo-1" letters come before the dash, so
    // that name stays whole.
    EXPECT_EQ(info->m_slotName, "Gone");
    EXPECT_EQ(SaveSlotName("Foo-1"), "Foo-1");
}

TEST_F(SaveFoldersTest, TheLuaEntryCarriesTheDescription)
{
    CSaveGameInfo info;
    info.m_fileName = "000000003-Keep";
    info.m_slotName = "Keep";
    info.m_characterName = "Ada";
    info.m_chapterText = "Chapter 2 -";
    lua_State* L = PellixGetLua();
    ASSERT_NE(L, nullptr);
    // Remembered so that the test can show that exactly one value was pushed, and can restore the
    // stack at the end.
    const int top = lua_gettop(L);
    PushLuaSaveGameEntry(L, info, 4);
    ASSERT_EQ(lua_gettop(L), top + 1);
    // Expects the entry on top of the stack and leaves it there. Numbers come back as text,
    // because lua_tostring converts them; a field without text gives "".
    auto field = [L](const char* key) {
        lua_getfield(L, -1, key);
        std::string value = lua_tostring(L, -1) ? lua_tostring(L, -1) : "";
        lua_pop(L, 1);
        return value;
    };
    EXPECT_EQ(field("fileName"), "000000003-Keep");
    EXPECT_EQ(field("slotName"), "Keep");
    EXPECT_EQ(field("sName"), "Ada");
    EXPECT_EQ(field("chapter"), "Chapter 2 -");
    EXPECT_EQ(field("hasScreenShot"), "0");
    EXPECT_EQ(field("hasPortrait5"), "0");
    EXPECT_EQ(field("slotIndex"), "4");
    // No folder of this name exists, so the entry carries the time -1.
    EXPECT_EQ(field("fileTime"), "-1");
    // The table holds a bare pointer into the record, so the record must outlive the Lua entry.
    lua_getfield(L, -1, "portrait2");
    // The menus draw the entry's pictures as images over the record's bitmaps.
    EXPECT_EQ(lua_touserdata(L, -1), &info.m_portraitImages[2]);
    EXPECT_EQ(info.m_portraitImages[2].GetRes(), &info.m_portraits[2]);
    lua_pop(L, 1);
    lua_getfield(L, -1, "screenshot");
    EXPECT_EQ(lua_touserdata(L, -1), &info.m_screenshotImage);
    EXPECT_EQ(info.m_screenshotImage.GetRes(), &info.m_screenshot);
    lua_settop(L, top);
}

} // namespace
