// The start screen as its menus drive it: the first run's logo and
// campaign, the campaign buttons, the last save and continue, and the
// buttons that leave for the screens that start a game.

#include "pellix/app/EngineIdentity.h"
#include "tarvon/screens/CScreenLoad.h"
#include "tarvon/screens/CScreenWorld.h"
#include "tarvon/network/CNetwork.h"
#include "tarvon/ui/CGameCursor.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SessionHarness.h"
#include "tests/tarvon/screens/SaveLoadFixture.h"
#include "tests/tarvon/screens/StartScreensFixture.h"

#include <cstring>

namespace {

class CScreenStartButtonsTest : public StartScreensTest {
protected:
    void AddFiles() override
    {
        for (const char* name : {"KFMPARTY", "QORPARTY"})
            Override(std::string(name) + ".2DA", datakit::TwoDAWriter().Columns({"CHAR"}).Row("0", {"ROWAN"}).Build());
        // The named campaign brings its own start and party tables.
        Override("CAMPAIGN.2DA", datakit::TwoDAWriter()
                                     .Columns({"DESCRIPTION", "INTRO_MOVIE", "STARTARE", "QESPARTY"})
                                     .Row("WEM", {"7", "WEMINTRO", "WEMSTART", "WEMPARTY"})
                                     .Build());
        Override("WEMSTART.2DA", datakit::TwoDAWriter().Columns({"VALUE"}).Row("START_AREA", {"AR0200"}).Build());
        Override("WEMPARTY.2DA", datakit::TwoDAWriter().Columns({"CHAR"}).Row("0", {"ROWAN"}).Build());
    }
    const CResRef& StartTable() const { return m_game->m_ruleTables.m_tabSTARTARE.GetResHelper().GetResRef(); }
    const CResRef& PartyTable() const { return m_game->m_ruleTables.m_tabQESPARTY.GetResHelper().GetResRef(); }
};

// The first update plays the logo and makes the active campaign current
// only while the menus define usingWEMStartMenu (false counts); the start
// menu comes on the update after.
TEST_F(CScreenStartButtonsTest, TheFirstRunPlaysTheLogoAndPreparesTheActiveCampaign)
{
    struct Row {
        int active;
        const char* menuFlag; // nil: no campaign menu
        int campaign;         // GetCampaign afterwards
        const char* setting;  // "Active Campaign" afterwards
        const char* intro;    // queued after the logo
    };
    const Row rows[] = {
        {0, "false", 1, "0", "INTRO"}, {1, "false", 2, "1", "karsdell"}, {2, "false", 3, "2", "WEMINTRO"},
        {1, "nil", 1, "(none)", nullptr}, {3, "true", 1, "(none)", nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.active);
        DeletePrivateProfileKey("Program Options", "Active Campaign");
        m_game->m_bMissionPackQES = 0;
        m_game->SetCampaign(CString());
        m_game->m_options.m_nActiveCampaign = row.active;
        m_start->m_bFirstRun = 1;
        m_start->m_nEngineState = 3;
        m_app->m_pProjector->m_movie = CResRef();
        m_app->m_pProjector->m_queue.clear();
        Lua(std::string("usingWEMStartMenu = ") + row.menuFlag);
        m_app->SelectEngine(m_start);
        EXPECT_FALSE(uiIsMenuOnStack("START")) << "the logo comes first";
        m_start->OnUpdate();
        EXPECT_EQ(m_app->m_pProjector->m_movie, CResRef("LOGO"));
        const std::deque<CResRef>& queue = m_app->m_pProjector->m_queue;
        ASSERT_EQ(queue.size(), row.intro ? 1u : 0u);
        if (row.intro) {
            EXPECT_EQ(queue.front(), CResRef(row.intro));
        }
        EXPECT_EQ(m_start->m_bFirstRun, 0);
        EXPECT_EQ(m_start->GetCampaign(), row.campaign);
        EXPECT_EQ(Setting("Program Options", "Active Campaign"), row.setting);
        EXPECT_EQ(m_start->GetEngineState(), row.setting[0] == '(' ? 3 : 0);
        EXPECT_FALSE(uiIsMenuOnStack("START"));
        m_start->OnUpdate();
        EXPECT_TRUE(uiIsMenuOnStack("START"));
        EXPECT_EQ(uiIsMenuOnStack("START_CAMPAIGN_SELECT"), std::string(row.menuFlag) != "nil");
        m_app->SelectEngine(m_app->m_pScreenOptions);
        PopMenus();
    }
}

TEST_F(CScreenStartButtonsTest, TheOneTimePopupShowsOnceAndIsRecorded)
{
    WritePrivateProfileString("Game Options", "One Time Popup", "0");
    m_app->SelectEngine(m_start);
    m_start->OnUpdate();
    EXPECT_TRUE(uiIsMenuOnStack("POPUP_INFO"));
    EXPECT_EQ(LuaText("TEXT_popup_info"), std::to_string(CScreenStart::kOneTimePopupText));
    EXPECT_EQ(Setting("Game Options", "One Time Popup"), "1");

    uiPopMenu("POPUP_INFO");
    m_start->m_bFirstRun = 1;
    m_start->OnUpdate();
    EXPECT_FALSE(uiIsMenuOnStack("POPUP_INFO")) << "shown only while the settings hold 0";
}

// Each campaign button sets its flags, start table, party table (engine
// mode 2), pointer and "Active Campaign", and the engine state 0. The named
// campaign's tables are those its row in the campaign table names.
TEST_F(CScreenStartButtonsTest, TheCampaignButtonsPrepareTheirCampaigns)
{
    g_engineIdentity.engineMode = 2;
    struct Row {
        const char* call;
        int tutorial, expansion, arena;
        const char* startTable;
        const char* partyTable;
        const char* setting;
        int campaign;
        int pointer;
    };
    const Row rows[] = {
        {"OnPylButtonClick(false)", 0, 0, 0, "STARTARE", "KFMPARTY", "0", 1, 1},
        {"OnZehButtonClick(false)", 0, 1, 0, "STARTARE", "QORPARTY", "(none)", 1, 0},
        {"OnQESButtonClick(false)", 0, 0, 1, "STARTXJ", "QESPARTY", "1", 2, 0},
        {"OnCampaignButtonClick('WEM', false)", 0, 0, 0, "WEMSTART", "WEMPARTY", "2", 3, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.call);
        m_game->m_bMissionPack = 1;
        m_game->m_bMissionPack25 = 1;
        m_game->m_bMissionPackQES = 0;
        m_start->m_nEngineState = 3;
        DeletePrivateProfileKey("Program Options", "Active Campaign");
        if (CGameCursor* cursor = GameCursorGet())
            cursor->m_bShown = 0;
        m_app->m_pProjector->m_movie = CResRef();
        Lua(std::string("startEngine:") + row.call);
        EXPECT_EQ(m_game->m_bMissionPack, row.tutorial);
        EXPECT_EQ(m_game->m_bMissionPack25, row.expansion);
        EXPECT_EQ(m_game->m_bMissionPackQES, row.arena);
        EXPECT_EQ(StartTable(), CResRef(row.startTable));
        EXPECT_EQ(PartyTable(), CResRef(row.partyTable));
        EXPECT_EQ(Setting("Program Options", "Active Campaign"), row.setting);
        EXPECT_EQ(LuaText("startEngine:GetCampaign()"), std::to_string(row.campaign));
        EXPECT_EQ(LuaText("startEngine:GetEngineState()"), "0");
        EXPECT_EQ(GameCursorGet()->m_bShown, row.pointer);
        EXPECT_EQ(m_app->m_pProjector->m_movie, CResRef()) << "no intro asked";
    }
    EXPECT_EQ(m_game->m_sCampaign, "WEM");

    // Without an intro the expansion keeps the arena flag.
    Lua("startEngine:OnQESButtonClick(false) startEngine:OnZehButtonClick(false)");
    EXPECT_EQ(LuaText("startEngine:GetCampaign()"), "2");
    m_app->m_pProjector->m_movie = CResRef();
    Lua("startEngine:OnZehButtonClick(true)");
    EXPECT_EQ(m_app->m_pProjector->m_movie, CResRef("QORSEER"));
    EXPECT_EQ(LuaText("startEngine:GetCampaign()"), "1");

    // A campaign the table knows is named, with its intro.
    Lua("startEngine:OnCampaignButtonClick('WEM', true)");
    EXPECT_EQ(LuaText("startEngine:GetCampaign()"), "3");
    EXPECT_EQ(m_game->m_sCampaign, "WEM");
    EXPECT_EQ(m_app->m_pProjector->m_movie, CResRef("WEMINTRO"));
    EXPECT_EQ(m_game->m_bMissionPack25, 0);
    // An unknown campaign name names none.
    Lua("startEngine:OnCampaignButtonClick('NOSUCH', false)");
    EXPECT_EQ(LuaText("startEngine:GetCampaign()"), "1");
    EXPECT_EQ(Setting("Program Options", "Active Campaign"), "2");
}

TEST_F(CScreenStartButtonsTest, TheLastSaveNameFollowsTheCampaignsKey)
{
    struct Row {
        int engineMode, expansion, arena;
        const char* key;
    };
    const Row rows[] = {
        {1, 1, 0, "Last Save ZEH"}, {1, 0, 1, "Last Save QES"}, {1, 0, 0, "Last Save PYL"},
        {2, 1, 0, "Last Save QOR"}, {2, 0, 1, "Last Save KFM"}, {0, 0, 1, "Last Save QES"},
        {0, 1, 0, "Last Save"},
    };
    for (const Row& row : rows)
        WritePrivateProfileString("Game Options", row.key, row.key + 5);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.key);
        g_engineIdentity.engineMode = row.engineMode;
        m_game->m_bMissionPack25 = row.expansion;
        m_game->m_bMissionPackQES = row.arena;
        EXPECT_EQ(CScreenStart::GetLastSaveName(), CString(row.key + 5));
    }
    CScreenStart::ClearLastSaveName();
    EXPECT_EQ(CScreenStart::GetLastSaveName(), CString());
    EXPECT_EQ(Setting("Game Options", "Last Save"), "");
}

TEST_F(CScreenStartButtonsTest, TheCreationButtonsStartCharacterCreation)
{
    struct Row {
        const char* call;
        int slot, mode, step;
    };
    const Row rows[] = {
        {"OnNewGameButtonClick()", 0, 1, 0},
        {"OnTutorialButtonClick()", 0, 1, 0},
        {"OnPregenSelectButtonClick()", 0, 1, 0},
        {"OnPreGenerateButtonClick()", -1, 4, 0},
        {"OnImportCharacterButtonClick()", 0, 7, CScreenCreateChar::kStepImport},
    };
    // Hosting a session of one, so that the slot being created is recorded
    // (outside a session the slots have no status).
    CSessionHarness session({&m_app->m_network});
    CSessionSettings& settings = m_game->m_multiplayerSettings;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.call);
        m_app->SelectEngine(m_start);
        m_game->m_bDeathmatch = 1;
        m_creation->StartNewCharacter(3, 0);
        settings.m_characterControllers[0] = int32_t(m_app->m_network.GetPlayerID(0));
        settings.m_characterStatus[0] = CSessionSettings::kStatusInPlay;
        Lua(std::string("startEngine:") + row.call);
        // The import opens the load screen over its saved games.
        if (row.mode == 7)
            EXPECT_TRUE(Active(m_app->m_pScreenLoad));
        else
            EXPECT_TRUE(Active(m_creation));
        EXPECT_EQ(m_creation->m_nPartySlot, row.slot);
        EXPECT_EQ(m_creation->m_nCreationMode, row.mode);
        EXPECT_EQ(m_creation->m_nCurrentStep, row.step);
        // Status 8: the slot is being created; without a slot none changes.
        EXPECT_EQ(settings.GetCharacterStatus(0),
                  row.slot == 0 ? CSessionSettings::kStatusCreating : CSessionSettings::kStatusInPlay);
        EXPECT_EQ(uiIsMenuOnStack("LOAD"), row.mode == 7) << "the import lists the saved games";
        EXPECT_EQ(m_game->m_bGameInProgress, 1) << "a new game";
        if (std::string(row.call) == "OnPregenSelectButtonClick()") {
            EXPECT_EQ(m_game->m_bDeathmatch, 0);
        }
        PopMenus();
    }
    EXPECT_EQ(m_game->m_bMissionPack, 1) << "the tutorial's flag";
    m_app->m_network.m_nSessionState = 0;
}

TEST_F(CScreenStartButtonsTest, TheArenaNewGameAndThePartyButtonOpenPartyCreation)
{
    for (const char* call : {"OnCreatePartyButtonClick()", "OnNewGameButtonClick()"}) {
        SCOPED_TRACE(call);
        m_app->SelectEngine(m_start);
        m_game->m_bMissionPackQES = std::string(call) == "OnNewGameButtonClick()" ? 1 : 0;
        m_start->m_nEngineState = 3;
        Lua(std::string("startEngine:") + call);
        EXPECT_TRUE(Active(m_party));
        EXPECT_TRUE(uiIsMenuOnStack("IMPORTPARTY"));
        // The start game file's party of two leaves nothing to fill.
        EXPECT_EQ(m_game->m_nCharacters, 2);
        EXPECT_EQ(m_start->GetEngineState(), 0);
        PopMenus();
    }
}

TEST_F(CScreenStartButtonsTest, QuitAsksFirstWhenTheOptionsSaySo)
{
    m_app->SelectEngine(m_start);
    m_game->m_options.m_bOverConfirmEverything = 1;
    Lua("startEngine:OnQuitButtonClick()");
    EXPECT_TRUE(uiIsMenuOnStack("QuitMenu"));
    EXPECT_EQ(m_start->m_bQuitRequested, 0);

    m_game->m_options.m_bOverConfirmEverything = 0;
    Lua("startEngine:OnQuitButtonClick()");
    EXPECT_EQ(m_start->m_bQuitRequested, 1);
    // The resources of the ended test are not the program's to free.
    EXPECT_EXIT((dimmResetAll(), m_start->OnRender()), ::testing::ExitedWithCode(0), "");
}

// A command line that hosts or joins leaves the start to the connection
// screen: no logo, no start menu.
TEST_F(CScreenStartButtonsTest, ACommandLineSessionSkipsTheFirstRun)
{
    CNetwork& network = m_app->m_network;
    network.m_bGuidSet = 0;
    network.SetHostFlags(1);
    network.SetMaxPlayers(2);
    m_app->m_startRequest.host = true;
    m_app->SelectEngine(m_start);
    EXPECT_EQ(m_start->m_bFirstRun, 0);
    EXPECT_EQ(m_app->m_bCommandLineStart, 1) << "the connection screen clears it";
    EXPECT_FALSE(uiIsMenuOnStack("START"));
    EXPECT_EQ(network.m_bGuidSet, 0) << "the session start keeps the provider record";

    // Any other start takes the provider record's default.
    m_app->m_startRequest.host = false;
    m_app->SelectEngine(m_app->m_pScreenOptions);
    m_app->SelectEngine(m_start);
    EXPECT_EQ(m_app->m_bCommandLineStart, 0);
    EXPECT_TRUE(uiIsMenuOnStack("START")) << "without the first run the menu comes at once";
    EXPECT_EQ(network.m_bGuidSet, 1);
    EXPECT_EQ(network.m_nHostFlags, 0);
    EXPECT_EQ(network.m_bHostFlagsSet, 0);
    EXPECT_EQ(network.GetMaxPlayers(), CNetwork::kMaxPlayers);
    EXPECT_EQ(std::memcmp(network.m_applicationGuid, CNetwork::kApplicationGuid, CNetwork::kGuidSize), 0);
}

// Continue through the load screen, over a started game's saves.
class CScreenStartContinueTest : public SaveLoadScreensTest {};

TEST_F(CScreenStartContinueTest, ContinueLoadsTheLastSaveOrChangesNothing)
{
    CScreenStart* start = m_app->m_pScreenStart;
    m_app->SelectEngine(start);
    WriteSaveFolder("000000004-Kept");
    const CString before = m_game->m_sLastSaveName;
    Lua("result = startEngine:OnContinueGame()");
    EXPECT_EQ(LuaText("result"), "false");
    EXPECT_EQ(LuaText("startEngine:HasGameToContinue()"), "false");
    EXPECT_TRUE(Active(start));
    EXPECT_EQ(m_game->m_sLastSaveName, before);

    WritePrivateProfileString("Game Options", "Last Save", "000000004-Kept");
    EXPECT_EQ(LuaText("startEngine:HasGameToContinue()"), "true");
    Lua("result = startEngine:OnContinueGame()");
    EXPECT_EQ(LuaText("result"), "true");
    EXPECT_EQ(m_game->m_sLastSaveName, "000000004-Kept");
    EXPECT_TRUE(Active(m_app->m_pScreenWorld));

    // A last-save name that leaves the save folder names no game to
    // continue, even where the path it makes reaches one.
    LogCapture log;
    WritePrivateProfileString("Game Options", "Last Save", "../save/000000004-Kept");
    EXPECT_EQ(LuaText("startEngine:HasGameToContinue()"), "false");
    EXPECT_TRUE(log.Contains("refused the saved-game name"));
}

} // namespace
