// The rows of the screens of play and of the session screens: the tables
// against the lists written out here, the rows that read or store a
// screen's own value, the fixed further arguments, the conversions and
// checks, and the sample's menus naming only registered rows. Called from
// Lua on the running application with a started game.

#include "tarvon/bindings/BindRegistry.h"
#include "tarvon/charscreens/CScreenCreateChar.h"
#include "tarvon/screens/CScreenLoad.h"
#include "tarvon/screens/CScreenMultiPlayer.h"
#include "tarvon/screens/CScreenOptions.h"
#include "tarvon/screens/CScreenPriestSpell.h"
#include "tarvon/screens/CScreenStart.h"
#include "tarvon/screens/CScreenWorld.h"
#include "tarvon/screens/CScreenWorldMap.h"
#include "tarvon/ui/MenuLoader.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ShaderFolder.h"
#include "tests/tarvon/bindings/BindRowText.h"
#include "tests/tarvon/bindings/BindingGameFixture.h"

#include <gmock/gmock.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace screenrows {

using ::testing::HasSubstr;

// The rows of each class in registration order, written out by hand.
const std::map<std::string, std::vector<std::string>>& ExpectedRows()
{
    // Built on the first call and shared afterwards. The map is ordered by class name, so
    // registration order is kept within a class's list but not between classes. The empty list of
    // CScreenJournal is a demand for no rows, not a gap. CScreenOptions has SetEngineState without
    // GetEngineState, which a refusal case further down depends on.
    static const std::map<std::string, std::vector<std::string>> rows = {
        {"CScreenPriestSpell",
         {"MemorizeSpell(int, int) -> boolean", "UnmemorizeSpell(int, int) -> boolean", "SetSpellLevel(int) -> none",
          "GetSpellLevel() -> number"}},
        {"CScreenWorld",
         {"OnContainerButtonClick(int) -> none",
          "OnContainerScroll(int) -> none",
          "ContainerScrollEnabled(int) -> boolean",
          "GetTopContainerItem() -> number",
          "OnGroupScroll(int) -> none",
          "GroupScrollEnabled(int) -> boolean",
          "GetTopGroupItem() -> number",
          "StartGroundItems() -> none",
          "StopGroundItems() -> none",
          "OnGroundButtonClick(int, int64, text) -> none",
          "OnGroundScroll(int) -> none",
          "GroundScrollEnabled(int) -> boolean",
          "GetTopGroundItem() -> number",
          "GetPickPartyPortrait(int) -> text",
          "GetPickPartyCharacterId(int) -> number",
          "GetPickPartyRemoveCharacterId() -> number",
          "OnPickPartyPortraitButtonClick(int) -> none",
          "IsPickPartyRemoveButtonClickable() -> boolean",
          "RemoveCharacterFromParty() -> none",
          "IsPickPartyDoneButtonClickable() -> boolean",
          "OnPickPartyDoneButtonClick() -> none",
          "SetHighlightEnabled(boolean) -> none",
          "OnSelectionButtonClick() -> none",
          "OnQuickSaveButtonClick(boolean) -> none",
          "TogglePauseGame(boolean) -> none",
          "CheckIfPaused() -> boolean",
          "GetCurrentTimeString() -> text",
          "OnDialogReplyClick(int) -> none",
          "StepDialog() -> none",
          "GetInControlOfDialog() -> boolean",
          "OnDeathLoad() -> none",
          "OnDeathQuit() -> none",
          "GetHardPaused() -> boolean",
          "SwapPortraits(int, int) -> none",
          "OnHelpButtonClick() -> none",
          "TakeAllFromContainer() -> none"}},
        {"CScreenMap",
         {"OnMapAddNote(int, int) -> none", "OnUserNoteDoneButtonClick() -> none",
          "OnUserNoteDeleteButtonClick() -> none", "OnUserNoteClick(int, int, int) -> none",
          "OnColorChoice(int) -> none", "GetColorChoice() -> number", "IsNoteVisible(int, int) -> boolean",
          "ToggleDisplayExploredMap() -> none", "DisplayExploredMap() -> boolean"}},
        {"CScreenWorldMap",
         {"OnMapMouseDown(int, int) -> none", "OnMapMouseMove(int, int) -> none", "StartWorldMap(int) -> none",
          "TravelToSelected() -> none", "IsTravelButtonVisible() -> boolean", "IsTravelButtonClickable() -> boolean",
          "OnCancelButtonClick() -> none", "CenterMarker() -> none"}},
        {"CScreenJournal", {}},
        {"CScreenOptions",
         {"SaveGame(int) -> none", "LoadGame() -> none", "QuitGame() -> none", "SetEngineState(int) -> none"}},
        {"CScreenChapter",
         {"IsDoneButtonClickable() -> boolean", "OnDoneButtonClick() -> none", "IsReplayButtonClickable() -> boolean",
          "OnReplayButtonClick() -> none", "StartTextScreen(CString) -> none"}},
        {"CScreenMovies",
         {"OnMovieItemSelect(CString) -> none", "IsPlayButtonClickable() -> boolean", "OnPlayButtonClick() -> none",
          "OnCreditsButtonClick() -> none", "OnDoneButtonClick() -> none"}},
        {"CScreenStart",
         {"OnQuitButtonClick() -> none",
          "OnCreatePartyButtonClick() -> none",
          "OnPregenSelectButtonClick() -> none",
          "OnLoadGameButtonClick() -> none",
          "OnPreGenerateButtonClick() -> none",
          "OnNewGameButtonClick() -> none",
          "OnOptionsButtonClick() -> none",
          "OnMultiPlayerButtonClick() -> none",
          "OnContinueGame() -> boolean",
          "HasGameToContinue() -> boolean",
          "GetEngineState() -> number",
          "SetEngineState(int) -> none",
          "OnPylButtonClick(boolean) -> none",
          "OnZehButtonClick(boolean) -> none",
          "OnQESButtonClick(boolean) -> none",
          "OnTutorialButtonClick() -> none",
          "OnCampaignButtonClick(text, boolean) -> none",
          "GetCampaign() -> number",
          "OnImportCharacterButtonClick() -> none",
          "DismissChooseCampaignPopup() -> none"}},
        {"CScreenConnection",
         {"JoinGame() -> none", "OnJoinGameButtonClick() -> none", "OnNewGameButtonClick() -> none",
          "OnLoadGameButtonClick() -> none", "OnMainCancelButtonClick() -> none",
          "SelectServiceProvider(int) -> none", "JoinGameIPAddress(text) -> none", "SetPlayerName(text) -> none",
          "ClearSessions() -> none", "CancelJoinGame() -> none", "HasServiceProvider() -> boolean",
          "StopConnectingToProvider() -> none", "IsValidAddress(text) -> boolean"}},
        {"CScreenMultiPlayer",
         {"OnLogoutButtonClick() -> none",
          "Logout() -> none",
          "OnReadyButtonClick(int) -> none",
          "OnPortraitButtonClick(int) -> none",
          "OnMainDoneButtonClick(int) -> none",
          "OnModifyButtonClick() -> none",
          "SetModifiedCharacterSlot(int) -> none",
          "SetCharacterSlot(int) -> none",
          "UpdateModifyCharacterPanel() -> none",
          "OnDoneButtonClick() -> none",
          "OnCancelButtonClick() -> none",
          "OnPermissionButtonClick(int, int) -> none",
          "OnKickPlayerButtonClick(int) -> none",
          "KickPlayer() -> none",
          "ToggleListenToJoin() -> none",
          "ToggleAllowReformParty() -> none",
          "SetImportSetting(int) -> none",
          "OnPlayerSelection(int) -> none",
          "OnModifyCharacterDelete() -> none",
          "ModifyCharacters() -> none",
          "GetEngineState() -> number"}},
        {"CScreenLoad",
         {"LoadGame(text) -> boolean", "DeleteGame(int) -> none", "OnMainCancelButtonClick() -> none"}},
        {"CScreenSave",
         {"DeleteGame(int) -> none", "SaveGame(int, text) -> none", "OnMainCancelButtonClick() -> none",
          "RefreshGameSlots() -> none"}},
        {"CScreenCreateParty",
         {"OnDoneButtonClick() -> none", "OnBackButtonClick() -> none", "OnCreateDeleteButtonClick(int) -> none",
          "OnPortraitButtonClick(int) -> none"}},
    };
    return rows;
}

// A linear search through the registered tables. The pointer returned is the one held in the
// registration list, so it does not depend on that list staying alive.
const BindClassTable* FindTable(const std::string& name)
{
    // The groups of root rows have a null name, and comparing a std::string with a null pointer is
    // undefined, so the null test has to come first.
    for (const BindClassTable* table : BindRegistrationOrder())
        if (table->name && name == table->name)
            return table;
    // Null when no class has the name. The row test asserts on it; the menu test dereferences the
    // result at once and so depends on its class names being registered.
    return nullptr;
}

using BindScreenRowsTest = BindingGameTest;

// A plain TEST, as reading the tables takes no running application. It has a suite name of its own
// because GoogleTest does not allow TEST and TEST_F in one suite.
TEST(BindScreenRowsTables, EachScreenHasTheRowsOfItsTableInOrder)
{
    // Goes from the lists to the tables, so a screen class without a list here is not examined by
    // this test.
    for (const auto& [name, rows] : ExpectedRows()) {
        SCOPED_TRACE(name);
        const BindClassTable* table = FindTable(name);
        ASSERT_NE(table, nullptr);
        // The base supplies OnRestButtonClick and OnLeftPanelButtonClick to these screens, which
        // is why the lists do not repeat them.
        EXPECT_STREQ(table->base, "CTarvonEngine");
        std::vector<std::string> registered;
        // The rows are compared as text and as a whole, so a changed argument type, result, name
        // or position fails, and the message shows both lists.
        for (const BindRow& row : table->rows)
            registered.push_back(RowText(row));
        EXPECT_EQ(registered, rows);
    }
}

// The rows that read a screen's own value follow that value alone.
TEST_F(BindScreenRowsTest, TheReadingRowsFollowTheirScreensValues)
{
    // The fields are written directly from C++ and read back through Lua, so a row that answered
    // from another field or from a fixed value would show.
    CScreenWorld* world = m_app->m_pScreenWorld;
    m_app->SelectEngine(world);
    // The paused flag and the hard-paused byte answer independently.
    const struct {
        int32_t paused;
        uint8_t hard;
        const char* answers;
    } pauses[] = {{0, 0, "false false"}, {1, 0, "true false"}, {0, 1, "false true"}, {1, 1, "true true"}};
    // The four pairs cover both flags in both states. The pairs 1, 0 and 0, 1 are the ones that
    // would reveal two rows reading the same field, since their answers must differ.
    for (const auto& c : pauses) {
        world->m_bPaused = c.paused;
        world->m_bHardPaused = c.hard;
        // tostring is needed because Lua cannot join booleans to text. In the message the byte is
        // cast to int, as a stream would print a uint8_t as a character.
        EXPECT_EQ(Value("tostring(worldScreen:CheckIfPaused()) .. ' ' .. tostring(worldScreen:GetHardPaused())"),
                  c.answers)
            << c.paused << " " << int(c.hard);
    }
    // Both flags are cleared so that the checks that follow do not run on a paused screen.
    world->m_bPaused = 0;
    world->m_bHardPaused = 0;

    world->m_bInControlOfDialog = 1;
    EXPECT_EQ(Value("worldScreen:GetInControlOfDialog()"), "true");
    world->m_bInControlOfDialog = 0;
    EXPECT_EQ(Value("worldScreen:GetInControlOfDialog()"), "false");
    // The row has to answer the stored id itself. The expected text comes from the character and
    // not from a literal, so the test does not depend on how ids are given out.
    world->m_nPickChosen = Character(1)->m_id;
    EXPECT_EQ(Value("worldScreen:GetPickPartyRemoveCharacterId()"), std::to_string(Character(1)->m_id));

    // The travel button: a destination and leave to travel, each alone not
    // enough; visible in the travel mode only.
    CScreenWorldMap* map = m_app->m_pScreenWorldMap;
    // Here -1 stands for no destination and 2 for a chosen area. The three refused pairs lack one
    // condition or both; the last pair has both and is the one that makes the button clickable.
    const struct {
        int32_t selected;
        uint8_t allowed;
        const char* clickable;
    } travels[] = {{-1, 0, "false"}, {-1, 1, "false"}, {2, 0, "false"}, {2, 1, "true"}};
    for (const auto& c : travels) {
        map->m_nSelectedArea = c.selected;
        map->m_bTravelAllowed = c.allowed;
        EXPECT_EQ(Value("worldMapScreen:IsTravelButtonClickable()"), c.clickable) << c.selected << int(c.allowed);
    }
    // Modes on both sides of 1 are tried, so a row that answered true for a nonzero or positive
    // mode would fail at 2 or -1.
    for (int mode : {-1, 0, 1, 2}) {
        EXPECT_EQ(Run("worldMapScreen:StartWorldMap(" + std::to_string(mode) + ")"), "");
        EXPECT_EQ(Value("worldMapScreen:IsTravelButtonVisible()"), mode == 1 ? "true" : "false") << mode;
    }

    // The priest book takes levels 0 to 6.
    EXPECT_EQ(Run("priestScreen:SetSpellLevel(3)"), "");
    EXPECT_EQ(Value("priestScreen:GetSpellLevel()"), "3");
    // A level outside the range is no script error: Run gives an empty text and the screen keeps
    // the 3 set before.
    EXPECT_EQ(Run("priestScreen:SetSpellLevel(9)"), "");
    EXPECT_EQ(Value("priestScreen:GetSpellLevel()"), "3");
    EXPECT_EQ(m_app->m_pScreenPriestSpell->m_nSpellLevel, 3);
}

// The engine states: the start screen's and the options screen's words
// set from Lua, the lobby's slot words apart from its state, every answer
// through the screens' common virtual operation.
TEST_F(BindScreenRowsTest, TheEngineStatesAreTheScreensOwnWords)
{
    EXPECT_EQ(Run("startEngine:SetEngineState(0)"), "");
    EXPECT_EQ(Value("startEngine:GetEngineState()"), "0");
    // A second, different value shows that the setter stores what it is given; the 0 before it
    // could have been there from the start.
    EXPECT_EQ(Run("startEngine:SetEngineState(3)"), "");
    EXPECT_EQ(Value("startEngine:GetEngineState()"), "3");
    const CWarp* start = m_app->m_pScreenStart;
    // Asked through the base class, so this goes by way of the virtual operation and shows that it
    // answers the same word the Lua row does.
    EXPECT_EQ(start->GetEngineState(), 3);

    CScreenMultiPlayer* lobby = m_app->m_pScreenMultiPlayer;
    // Taken before the slots are set and compared again afterwards, so a slot setter that wrote
    // into the state would be caught.
    const std::string state = Value("multiplayerScreen:GetEngineState()");
    EXPECT_EQ(state, std::to_string(lobby->m_nScreenState));
    // Two statements in one chunk; Lua needs no separator between them. The values 2 and 4 differ
    // so that setters exchanged with each other would show.
    EXPECT_EQ(Run("multiplayerScreen:SetCharacterSlot(2) multiplayerScreen:SetModifiedCharacterSlot(4)"), "");
    EXPECT_EQ(lobby->m_nCharacterSlot, 2);
    EXPECT_EQ(lobby->m_nModifiedCharacterSlot, 4);
    EXPECT_EQ(Value("multiplayerScreen:GetEngineState()"), state);
    // A slot outside the six is refused by the screen.
    EXPECT_EQ(Run("multiplayerScreen:SetCharacterSlot(6)"), "");
    // Slots count from 0 to 5, so 6 is the first value outside them. The call raises no error and
    // the slot stays at 2.
    EXPECT_EQ(lobby->m_nCharacterSlot, 2);

    EXPECT_EQ(Run("optionsScreen:SetEngineState(1)"), "");
    EXPECT_EQ(m_app->m_pScreenOptions->m_nEngineState, 1);
    // CScreenOptions has no GetEngineState row, so the answer is read from the field and through
    // the base class instead of from Lua.
    EXPECT_EQ(static_cast<const CWarp*>(m_app->m_pScreenOptions)->GetEngineState(), 1);
    EXPECT_EQ(Run("optionsScreen:SetEngineState(0)"), "");
    // A screen without a state of its own answers -1.
    EXPECT_EQ(static_cast<const CWarp*>(m_app->m_pScreenJournal)->GetEngineState(), -1);
}

// The creation screen's rows that read or store its own values: the mode,
// the creature's id, whether more mage levels follow, whether the
// high-level abilities may open and the import's source.
TEST_F(BindScreenRowsTest, TheCreationScreensReadersAndStorersUseItsOwnFields)
{
    // The rows and the fields go by different names: SetEngineState stores into m_nCreationMode
    // and SetSpriteId into m_nCharacterId.
    CScreenCreateChar* creation = m_app->m_pScreenCreateChar;
    EXPECT_EQ(Run("createCharScreen:SetEngineState(6)"), "");
    EXPECT_EQ(Value("createCharScreen:GetEngineState()"), "6");
    EXPECT_EQ(creation->m_nCreationMode, 6);
    // A negative id has to arrive unchanged, which shows that it passes through as a signed
    // number.
    EXPECT_EQ(Run("createCharScreen:SetSpriteId(-1)"), "");
    EXPECT_EQ(creation->m_nCharacterId, -1);

    // With the current level equal to the highest, 3 and 3, no level follows; with 2 and 3 one
    // does.
    creation->m_nCurrentSpellLevel = 3;
    creation->m_nMaxSpellLevel = 3;
    EXPECT_EQ(Value("createCharScreen:HasMoreMageLevels()"), "false");
    creation->m_nCurrentSpellLevel = 2;
    EXPECT_EQ(Value("createCharScreen:HasMoreMageLevels()"), "true");

    // The first three cases leave one obstacle each: an unspent proficiency, unspent skill points,
    // or the abilities already done. The last has none and opens the button. The loop writes all
    // three fields for each case, so nothing carries over from the one before.
    const struct {
        int32_t proficiencies, skills, done;
        const char* clickable;
    } abilities[] = {{1, 0, 0, "false"}, {0, 5, 0, "false"}, {0, 0, 1, "false"}, {0, 0, 0, "true"}};
    for (const auto& c : abilities) {
        creation->m_nExtraProficiencySlots = c.proficiencies;
        creation->m_nExtraSkillPoints = c.skills;
        creation->m_bHLAsDone = c.done;
        EXPECT_EQ(Value("createCharScreen:IsHighLevelAbilitiesButtonClickable()"), c.clickable)
            << c.proficiencies << " " << c.skills << " " << c.done;
    }
    creation->m_nImportSource = 2;
    EXPECT_EQ(Value("createCharScreen:GetImportState()"), "2");
    creation->m_nImportSource = 0;
}

// The pause button's row pauses the running game as a player's local
// request and resumes it again.
TEST_F(BindScreenRowsTest, TogglePauseGamePausesAndResumesTheRunningGame)
{
    CScreenWorld* world = m_app->m_pScreenWorld;
    m_app->SelectEngine(world);
    // The clock is started first, so that finding it stopped later is the work of the pause and
    // not its initial state.
    m_game->m_worldTime.StartTime();
    ASSERT_EQ(Value("worldScreen:CheckIfPaused()"), "false");
    EXPECT_EQ(Run("worldScreen:TogglePauseGame(true)"), "");
    EXPECT_EQ(Value("worldScreen:CheckIfPaused()"), "true");
    EXPECT_EQ(m_game->m_worldTime.m_active, 0);
    EXPECT_EQ(world->m_bPausedByPlayer, 1);
    // The argument is true again, yet this call resumes the game: it does not name the wanted
    // state, and the row turns over whatever state the game is in.
    EXPECT_EQ(Run("worldScreen:TogglePauseGame(true)"), "");
    EXPECT_EQ(Value("worldScreen:CheckIfPaused()"), "false");
    EXPECT_EQ(m_game->m_worldTime.m_active, 1);
}

// The world map opens from the south without leave to travel.
TEST_F(BindScreenRowsTest, StartWorldMapPassesTheSouthAndNoJourney)
{
    // Both fields are given values other than the expected ones, so the 8 and the 0 below can only
    // have been set by the call. The row takes the mode alone; the direction and the leave to
    // travel are fixed further arguments that a script does not supply.
    CScreenWorldMap* map = m_app->m_pScreenWorldMap;
    map->m_nEntryDirection = 4;
    map->m_bTravelAllowed = 1;
    EXPECT_EQ(Run("worldMapScreen:StartWorldMap(0)"), "");
    EXPECT_EQ(map->m_nMode, CScreenWorldMap::kModeView);
    EXPECT_EQ(map->m_nEntryDirection, 8);
    EXPECT_EQ(map->m_bTravelAllowed, 0);
}

// A number passes for a text; a refused call names its row and changes
// nothing.
TEST_F(BindScreenRowsTest, TextsAndChecksOfTheScreenRows)
{
    CScreenLoad* load = m_app->m_pScreenLoad;
    // In the import mode the load is refused with a message that quotes the name, which shows that
    // the number 5 arrived as the text "5".
    load->m_nLoadState = CScreenLoad::kModeImport;
    {
        LogCapture log;
        EXPECT_EQ(Value("loadScreen:LoadGame(5)"), "false");
        EXPECT_TRUE(log.Contains("refused to import from \"5\""));
    }
    // In the single-game mode a name without a saved game is likewise answered with false and not
    // with a Lua error.
    load->m_nLoadState = CScreenLoad::kModeSingleGame;
    EXPECT_EQ(Value("loadScreen:LoadGame('NOSUCH')"), "false");

    CScreenWorld* world = m_app->m_pScreenWorld;
    m_app->SelectEngine(world);
    // The cases cover wrong types, a surplus argument, a missing one, a nil object and a method
    // that has no row. The colon passes the object itself, so the nil object is given with the dot
    // form. The call with 2^40 leaves out the text its row requires. StartWorldMap(1, 8, 0) shows
    // that direction and leave to travel cannot be passed from a script.
    const struct {
        const char* code;
        const char* message;
    } cases[] = {
        {"worldScreen:TogglePauseGame(1)", "error in function 'TogglePauseGame'."},
        {"worldScreen:TogglePauseGame(true, 1)", "error in function 'TogglePauseGame'."},
        {"worldScreen:TogglePauseGame()", "error in function 'TogglePauseGame'."},
        {"worldScreen:OnGroundButtonClick(1, 'x', 'MISC07')", "error in function 'OnGroundButtonClick'."},
        {"worldScreen:OnGroundButtonClick(1, 2^40)", "error in function 'OnGroundButtonClick'."},
        {"worldScreen:SetHighlightEnabled(1)", "error in function 'SetHighlightEnabled'."},
        {"worldScreen.CheckIfPaused(nil)", "invalid 'self' in function 'CheckIfPaused'"},
        {"worldMapScreen.StartWorldMap(nil, 1)", "invalid 'self' in function 'StartWorldMap'"},
        {"worldMapScreen:StartWorldMap(1, 8, 0)", "error in function 'StartWorldMap'."},
        {"startEngine:SetEngineState('x')", "error in function 'SetEngineState'."},
        {"multiplayerScreen.GetEngineState(nil)", "invalid 'self' in function 'GetEngineState'"},
        {"loadScreen:LoadGame({})", "error in function 'LoadGame'."},
        {"saveScreen:SaveGame('a', 'b')", "error in function 'SaveGame'."},
        {"optionsScreen:GetEngineState()", "attempt to call method 'GetEngineState'"},
    };
    // A value that no case tries to store, so that a refused call which still reached the screen
    // would be visible.
    m_app->m_pScreenStart->m_nEngineState = 3;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_THAT(Run(c.code), HasSubstr(c.message));
        // Checked after each case, so a change is reported under the call that caused it. The
        // map's mode must still be kModeNone, since neither StartWorldMap case may get as far as
        // the screen.
        EXPECT_EQ(world->m_bPaused, 0);
        EXPECT_EQ(m_app->m_pScreenStart->m_nEngineState, 3);
        EXPECT_EQ(m_app->m_pScreenWorldMap->m_nMode, CScreenWorldMap::kModeNone);
    }
}

// Every method the sample's menus and their scripts call on a screen
// global is a row of that screen's class or of the screen base; the menu
// files are the ones the game loads, each taken by the menu compiler.
TEST_F(BindScreenRowsTest, TheSampleMenusCallOnlyRegisteredRows)
{
    // Ties a global's name in the scripts to the class whose rows it must use. Calls on globals
    // that are not in this map are passed over by the loop below.
    const std::map<std::string, std::string> globals = {
        {"startEngine", "CScreenStart"},       {"worldScreen", "CScreenWorld"},
        {"createPartyScreen", "CScreenCreateParty"}, {"optionsScreen", "CScreenOptions"},
        {"saveScreen", "CScreenSave"},         {"loadScreen", "CScreenLoad"},
        {"mapScreen", "CScreenMap"},           {"worldMapScreen", "CScreenWorldMap"},
        {"journalScreen", "CScreenJournal"},   {"chapterScreen", "CScreenChapter"},
        {"moviesScreen", "CScreenMovies"},     {"priestScreen", "CScreenPriestSpell"},
        {"connectionScreen", "CScreenConnection"}, {"multiplayerScreen", "CScreenMultiPlayer"},
    };
    // Looks in the screen's own class and then in CTarvonEngine, the same fallback that a look-up
    // through the object takes in Lua.
    const auto registered = [](const std::string& className, const std::string& method) {
        for (const char* owner : {className.c_str(), "CTarvonEngine"})
            for (const BindRow& row : FindTable(owner)->rows)
                if (method == row.name)
                    return true;
        return false;
    };
    // Takes a name, a colon or dot, a method and an opening bracket:
    // "worldScreen:TogglePauseGame(" yields worldScreen and TogglePauseGame. A field read without
    // a bracket is not matched. The search works on plain text, so calls inside comments and
    // strings count too.
    const std::regex call(R"(\b([A-Za-z]+)\s*[:.]\s*([A-Za-z_][A-Za-z0-9_]*)\s*\()");
    // A set, so a call made in several menus is kept once; it is used at the end to show that the
    // search found real calls.
    std::set<std::string> named;
    int menuFiles = 0;
    const std::string root = SourceTreeRoot() + "/data/sample";
    for (const char* folder : {"/menus", "/lua"}) {
        // Lists the folder itself without its subfolders, and throws if the folder does not exist.
        for (const auto& entry : std::filesystem::directory_iterator(root + folder)) {
            const std::string path = entry.path().string();
            const bool menu = entry.path().extension() == ".menu";
            if (!menu && entry.path().extension() != ".lua")
                continue;
            // Read as binary, so the compiler gets the bytes and the length exactly as they are in
            // the file, without line ends being converted.
            std::ifstream file(path, std::ios::binary);
            std::stringstream text;
            text << file.rdbuf();
            const std::string source = text.str();
            if (menu) {
                ++menuFiles;
                // Created before the menu is compiled, so that the compiler's messages are caught.
                // The check goes by the words in those messages and not by a result of the call.
                LogCapture log;
                uiLoadMenuText(source.data(), int(source.size()));
                for (const std::string& line : log.Lines())
                    for (const char* failure : {"Error", "Err:", "Invalid token"})
                        EXPECT_THAT(line, ::testing::Not(HasSubstr(failure))) << path;
            }
            // The iterator refers to the text and the expression without copying them, so both
            // have to be named objects that outlive the loop.
            for (auto it = std::sregex_iterator(source.begin(), source.end(), call); it != std::sregex_iterator();
                 ++it) {
                // The pattern also matches calls such as string.format(, whose first name is no
                // screen global; those are skipped here.
                const auto global = globals.find((*it)[1].str());
                if (global == globals.end())
                    continue;
                const std::string method = (*it)[2].str();
                named.insert(global->first + ":" + method);
                // An expectation and not an assertion, so one run names every unregistered call in
                // the files.
                EXPECT_TRUE(registered(global->second, method)) << path << ": " << global->first << ":" << method;
            }
        }
    }
    // Keeps the test from passing with nothing checked, as it would if the menus were not found.
    // The rows named below do the same for the pattern: if it stopped matching, these calls would
    // be missing from the set.
    EXPECT_GT(menuFiles, 10);
    // The pause button, the options' state and the texts of the loot bar,
    // the save and the load are among the rows named.
    for (const char* row : {"worldScreen:TogglePauseGame", "worldScreen:CheckIfPaused", "optionsScreen:SetEngineState",
                            "worldScreen:OnGroundButtonClick", "loadScreen:LoadGame", "saveScreen:SaveGame"})
        EXPECT_TRUE(named.count(row)) << row;
}

} // namespace screenrows
