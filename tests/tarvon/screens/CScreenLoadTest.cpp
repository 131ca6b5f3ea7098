// The load screen inside a started game: the list for each mode, loads
// that succeed, are refused or fail, cancelling by mode, and the cloud
// copies it brings in first.

#include "tests/tarvon/screens/SaveLoadFixture.h"

#include "pellix/app/EngineIdentity.h"
#include "pellix/res/CStringTable.h"
#include "tarvon/charscreens/CScreenCreateChar.h"
#include "tarvon/game/GameContext.h"
#include "tests/pellix/steam/fakelib/FakeSteamScript.h"
#include "tests/support/LogCapture.h"

#include <dlfcn.h>

#include <cstdlib>
#include <new>

namespace {

// Drives the load screen of a started game with a party of two against save folders in a scratch
// home. A test makes its saves, either with the game's own SaveGame or as planted folders, then
// has the screen list them for a mode. That listing fills both m_slots and the Lua table
// gameSaves, and LoadSavedGame takes a name only if it was listed, so saves must exist before the
// listing. Loading, cancelling and deleting are then judged by the screen in front, the party and
// what is left of the list.
class CScreenLoadTest : public SaveLoadScreensTest {
protected:
    void TearDown() override
    {
        // A process-wide global that the import test changes. Resetting it here works even when an
        // assertion ends that test early, because TearDown still runs.
        g_engineIdentity.engineMode = 0;
        SaveLoadScreensTest::TearDown();
    }
    // The running game saved by the game's own save path.
    void SaveRunningGame(const char* name)
    {
        // SaveGame is given no name, so the folder's name has to be in m_sLastSaveName before the
        // call.
        m_game->m_sLastSaveName = name;
        ASSERT_TRUE(m_game->SaveGame(0, false, false, false));
    }
    std::string Token(const char* name) const
    {
        CString value;
        GameGetStringTable()->m_tokens.Lookup(name, value);
        return value.GetString();
    }
};

TEST_F(CScreenLoadTest, ALoadedSaveBringsThePartyBackAndNamesTheSessionGame)
{
    // Saved at (70, 74), then moved to (30, 30) in the running game, so the position alone tells
    // later whether the party is the saved or the running one.
    Character(0)->m_position = CPoint(70, 74);
    SaveRunningGame("000000007-My Game");
    Character(0)->m_position = CPoint(30, 30);

    // The options screen opens the list over the running game, which the
    // load then replaces.
    m_app->SelectEngine(m_options);
    m_options->LoadGame();
    ASSERT_TRUE(Active(m_load));
    // Opening the list must leave the running game as it is: both members are there and the first
    // still stands at the unsaved (30, 30).
    EXPECT_EQ(m_load->GetEngineState(), CScreenLoad::kModeSingleGame);
    EXPECT_EQ(m_game->m_nCharacters, 2);
    EXPECT_EQ(Character(0)->m_position, CPoint(30, 30));
    EXPECT_EQ(LuaText("gameSaves.files[1].fileName"), "000000007-My Game");
    // Lua's files array counts from 1 while slotIndex counts from 0, so files[1] carries slot 0.
    EXPECT_EQ(LuaText("gameSaves.files[1].slotIndex"), "0");
    EXPECT_EQ(LuaText("gameSaves.isImporting"), "0");
    EXPECT_EQ(LuaText("gameSaves.currentGameInfo"), "nil");

    EXPECT_EQ(m_load->LoadSavedGame("000000007-My Game"), 1);
    EXPECT_TRUE(Active(m_app->m_pScreenWorld));
    EXPECT_EQ(m_game->m_sLastSaveName, "000000007-My Game");
    // The number and its dash are cut off for the session: "000000007-My Game" becomes "My Game",
    // while m_sLastSaveName keeps the whole name.
    EXPECT_EQ(m_game->m_multiplayerSettings.m_saveName, "My Game");
    EXPECT_EQ(m_game->m_nCharacters, 2);
    ASSERT_NE(Character(0), nullptr);
    EXPECT_EQ(Character(0)->m_position, CPoint(70, 74));
    EXPECT_EQ(m_load->m_slots.GetCount(), 0);

    // A name without a number is the session's game name as it stands.
    SaveRunningGame("Plain");
    // The load above emptied the slots and "Plain" was saved after that listing, so the list has
    // to be built again before the name can be found.
    m_load->RefreshForMode(CScreenLoad::kModeSingleGame);
    // With the game destroyed first, the load has to bring up the party without a running one to
    // replace.
    m_game->DestroyGame(1, 0);
    EXPECT_EQ(m_load->LoadSavedGame("Plain"), 1);
    EXPECT_EQ(m_game->m_multiplayerSettings.m_saveName, "Plain");
}

TEST_F(CScreenLoadTest, ANameNotInTheSaveFolderChangesNothing)
{
    SaveRunningGame("000000007-Kept");
    // This folder exists, but among the multiplayer saves, which the single game list leaves out,
    // so "Other" is refused as well.
    WriteSaveFolder("Other", false, "mpsave");
    m_app->SelectEngine(m_load);
    m_load->RefreshForMode(CScreenLoad::kModeSingleGame);
    // The last two names would lead to the real save if they were joined to a path. They are
    // refused because a name has to equal a listed one.
    for (const char* name : {"Missing", "Other", "", "..", "../save/000000007-Kept", "save/000000007-Kept"}) {
        EXPECT_EQ(m_load->LoadSavedGame(name), 0) << name;
        EXPECT_EQ(m_game->m_sLastSaveName, "000000007-Kept") << name;
        EXPECT_EQ(m_game->m_nCharacters, 2) << name;
        EXPECT_TRUE(Active(m_load)) << name;
    }
}

TEST_F(CScreenLoadTest, AFailedLoadEndsTheGameAndMarksTheMissingContent)
{
    m_home.WriteFile("save/000000009-Bad/TARVON.gam", "GAMEV2.0 too short to hold a game");
    m_load->RefreshForMode(CScreenLoad::kModeSingleGame);
    // The result 1 means that the name was accepted and the load begun, not that it succeeded. The
    // failure shows in the token and in the emptied game.
    EXPECT_EQ(m_load->LoadSavedGame("000000009-Bad"), 1);
    EXPECT_EQ(Token("MISSING_CONTENT"), "unknown");
    // The old game is not restored after a failed load: its party of two is gone and no area is
    // visible.
    EXPECT_EQ(m_game->m_nCharacters, 0);
    EXPECT_EQ(m_game->GetVisibleArea(), nullptr);
}

TEST_F(CScreenLoadTest, ImportingListsEveryKindByPathAndHandsThePickToCreation)
{
    g_engineIdentity.engineMode = 2;
    WriteSaveFolder("000000001-Solo");
    WriteSaveFolder("000000002-Shared", false, "mpsave");
    // Three folders are planted but two are listed: "default" is left out of an import.
    WriteSaveFolder("default");
    m_load->RefreshForMode(CScreenLoad::kModeImport);
    EXPECT_EQ(LuaText("gameSaves.isImporting"), "1");
    EXPECT_EQ(LuaText("#gameSaves.files"), "2");
    // An import mixes both save folders, so fileName is a whole path, and the order follows it:
    // "home:/mpsave" sorts before "home:/save", which puts number 2 ahead of number 1.
    EXPECT_EQ(LuaText("gameSaves.files[1].fileName"), "home:/mpsave/000000002-Shared");
    EXPECT_EQ(LuaText("gameSaves.files[1].slotName"), "Shared");
    EXPECT_EQ(LuaText("gameSaves.files[2].fileName"), "home:/save/000000001-Solo");

    // A path the list did not offer is refused.
    CScreenCreateChar* creation = m_app->m_pScreenCreateChar;
    // Even the bare folder name, which the single game mode takes, is refused here, since this
    // list offers paths.
    for (const char* path : {"home:/../../etc", "/tmp/000000002-Shared", "000000001-Solo"}) {
        EXPECT_EQ(m_load->LoadSavedGame(path), 0) << path;
        EXPECT_FALSE(Active(creation)) << path;
    }
    // Accepting a path in this mode loads nothing. It stores the path and the import flag in the
    // creation screen and brings that screen to the front.
    EXPECT_EQ(m_load->LoadSavedGame("home:/mpsave/000000002-Shared"), 1);
    EXPECT_TRUE(Active(creation));
    EXPECT_EQ(creation->m_sImportSaveGame, "home:/mpsave/000000002-Shared");
    EXPECT_EQ(creation->m_bImportFromSave, 1);
    // The game was not touched.
    EXPECT_EQ(m_game->m_nCharacters, 2);
}

TEST_F(CScreenLoadTest, CancelLeavesByTheWayTheScreenWasOpened)
{
    CScreenCreateChar* creation = m_app->m_pScreenCreateChar;
    CScreenStart* start = m_app->m_pScreenStart;
    // The target is a plain pointer so that screens of different classes fit one table. A
    // startState of -1 means that the start screen's state was not touched.
    struct Case {
        int32_t mode;
        const void* next;
        int32_t startState;
        int32_t charactersLeft;
    };
    // The order of the rows matters: kModeImportNewGame ends the game, and the last row needs it
    // gone. That is why kModeSingleGame appears twice, first leading to the world and then to the
    // start screen.
    const Case cases[] = {
        {CScreenLoad::kModeImport, creation, -1, 2},
        // Opened over a running game: back to it.
        {CScreenLoad::kModeSingleGame, m_app->m_pScreenWorld, -1, 2},
        {CScreenLoad::kModeFromStart, start, 1, 2},
        {CScreenLoad::kModeImportNewGame, start, 1, 0},
        // The game it was opened over is gone: the start screen.
        {CScreenLoad::kModeSingleGame, start, 1, 0},
    };
    for (const Case& c : cases) {
        // Both values are set again for each row, so that a change can only come from this row's
        // cancel: -1 for an untouched start screen, 1 for an import flag not cleared.
        start->m_nEngineState = -1;
        creation->m_bImportFromSave = 1;
        m_app->SelectEngine(m_load);
        m_load->RefreshForMode(c.mode);
        m_load->OnMainCancelButtonClick();
        EXPECT_TRUE(Active(c.next)) << c.mode;
        EXPECT_EQ(start->m_nEngineState, c.startState) << c.mode;
        EXPECT_EQ(m_game->m_nCharacters, c.charactersLeft) << c.mode;
        EXPECT_EQ(creation->m_bImportFromSave, c.mode == CScreenLoad::kModeImport ? 0 : 1) << c.mode;
        EXPECT_EQ(m_load->m_slots.GetCount(), 0);
    }
}

// Escape's menu, "Load" and "Cancel": the game it was opened over goes on,
// the party where it stood.
TEST_F(CScreenLoadTest, ACancelledLoadFromTheGameGoesBackToIt)
{
    // This position is never saved, so finding it after the cancel proves that the running game
    // was kept and not loaded again.
    Character(0)->m_position = CPoint(42, 48);
    m_app->SelectEngine(m_options);
    m_options->LoadGame();
    ASSERT_TRUE(Active(m_load));
    m_load->OnMainCancelButtonClick();
    EXPECT_TRUE(Active(m_app->m_pScreenWorld));
    EXPECT_EQ(m_game->m_bGameInProgress, 1);
    EXPECT_EQ(m_game->m_nCharacters, 2);
    ASSERT_NE(Character(0), nullptr);
    EXPECT_EQ(Character(0)->m_position, CPoint(42, 48));
}

TEST_F(CScreenLoadTest, DeletingASlotRemovesItsFolderAndListsAgain)
{
    WriteSaveFolder("000000001-Gone");
    WriteSaveFolder("000000002-Kept");
    m_load->RefreshForMode(CScreenLoad::kModeSingleGame);
    // The index counts from 0 in the listed order, so 0 is "000000001-Gone".
    m_load->DeleteGame(0);
    EXPECT_FALSE(SaveExists("000000001-Gone"));
    EXPECT_TRUE(SaveExists("000000002-Kept"));
    EXPECT_EQ(LuaText("#gameSaves.files"), "1");
    EXPECT_EQ(m_load->m_slots.GetCount(), 1);
}

TEST_F(CScreenLoadTest, CloudCopiesComeInOnlyWhenCloudSavesAreOn)
{
    const std::filesystem::path cloud = std::filesystem::path(m_home.Path()) / "cloudsave";
    // Off: nothing under the cloud folder is touched.
    m_game->m_options.m_bCloudSavesEnabled = 0;
    m_load->RefreshForMode(CScreenLoad::kModeSingleGame);
    EXPECT_FALSE(std::filesystem::exists(cloud));

    // On, with the test client library: the cloud files come down and the
    // newer copies go into the save folders at once.
    const char* binary = getenv("TARVON_TEST_BINARY_DIR");
    const std::string library = std::string(binary ? binary : ".") + "/testlibs/libfake_steam_api.so";
    void* handle = dlopen(library.c_str(), RTLD_NOW);
    ASSERT_NE(handle, nullptr) << dlerror();
    // The reset comes before the script is filled, so that the cloud holds just the one file added
    // below.
    reinterpret_cast<void (*)()>(dlsym(handle, "FakeSteam_Reset"))();
    FakeSteamScript& script = *reinterpret_cast<FakeSteamScript* (*)()>(dlsym(handle, "FakeSteam_Script"))();
    script.cloud.push_back({"save_Elsewhere.cloud", "not a zip", 1700000000, -1});
    const char* names[] = {library.c_str(), nullptr};
    // m_steam is a member held by value, so it is destroyed and built again in place. It then
    // takes the test library by the same path as the handle above, and the script has to reach
    // that one loaded copy.
    m_app->m_steam.~CSteam();
    new (&m_app->m_steam) CSteam(names);
    ASSERT_TRUE(m_app->CanCloudSave());
    m_game->m_options.m_bCloudSavesEnabled = 1;
    {
        LogCapture log;
        m_load->RefreshForMode(CScreenLoad::kModeSingleGame);
        EXPECT_TRUE(std::filesystem::exists(cloud / "save_Elsewhere.cloud"));
        EXPECT_TRUE(log.Contains("dimmCopyFromCloud()"));
        EXPECT_FALSE(uiIsMenuOnStack(CScreenLoad::kCloudUpdateMenu));
    }
    m_game->m_options.m_bCloudSavesEnabled = 0;
    // The client must let go of the library before dlclose, so m_steam is first rebuilt without
    // library names.
    m_app->m_steam.~CSteam();
    new (&m_app->m_steam) CSteam(static_cast<const char* const*>(nullptr));
    dlclose(handle);
}

} // namespace
