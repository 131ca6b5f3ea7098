#include "pellix/app/CTarvonPellix.h"
#include "pellix/res/ResTextFonts.h"
#include "tarvon/ui/MenuEngineWiring.h"

#include "pellix/app/AppDisplay.h"
#include "pellix/app/AppServices.h"
#include "pellix/app/EngineIdentity.h"
#include "pellix/app/FrameRate.h"
#include "pellix/app/InventoryPick.h"
#include "pellix/app/WiringCheck.h"
#include "pellix/base/PellixClock.h"
#include "pellix/base/PellixCpuTime.h"
#include "pellix/base/PellixLog.h"
#include "pellix/base/PellixRandom.h"
#include "pellix/lua/PellixLua.h"
#include "pellix/res/C2DATable.h"
#include "pellix/resman/CRes.h"
#include "pellix/resman/ResStartup.h"
#include "pellix/resman/ResLanguages.h"
#include "pellix/resman/ResRoots.h"
#include "pellix/base/CPtrList.h"
#include "pellix/resman/ResTable.h"
#include "pellix/settings/PellixSettings.h"
#include "pellix/sound/CSoundMixer.h"
#include "pellix/sound/SoundAppWiring.h"
#include "pellix/sound/SoundServices.h"
#include "pellix/steam/SteamAppWiring.h"
#include "pellix/text/TextColors.h"
#include "pellix/video/DrawLayer.h"
#include "pellix/video/VidPointer.h"
#include "tarvon/area/CAreaSearchMap.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/objects/CGameObject.h"
#include "tarvon/charscreens/CScreenCharacter.h"
#include "tarvon/charscreens/CScreenCreateChar.h"
#include "tarvon/charscreens/CScreenInventory.h"
#include "tarvon/screens/CScreenPriestSpell.h"
#include "tarvon/charscreens/CScreenStore.h"
#include "tarvon/charscreens/CScreenWizSpell.h"
#include "tarvon/creature/PortraitTooltip.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/messages/CMessage.h"
#include "tarvon/objects/CGameObject.h"
#include "tarvon/screens/CScreenAI.h"
#include "tarvon/screens/CScreenChapter.h"
#include "tarvon/screens/CScreenConnection.h"
#include "tarvon/screens/CScreenCreateParty.h"
#include "tarvon/screens/CScreenJournal.h"
#include "tarvon/screens/CScreenLoad.h"
#include "tarvon/screens/CScreenMap.h"
#include "tarvon/screens/CScreenMovies.h"
#include "tarvon/screens/CScreenMultiPlayer.h"
#include "tarvon/screens/CScreenOptions.h"
#include "tarvon/screens/CScreenSave.h"
#include "tarvon/screens/CScreenStart.h"
#include "tarvon/screens/CScreenWorld.h"
#include "tarvon/screens/CScreenWorldMap.h"
#include "tarvon/screens/CTarvonProjector.h"
#include "tarvon/screens/CVaultKeeper.h"
#include "tarvon/screens/SaveGameSlots.h"
#include "tarvon/ui/CGameCursor.h"
#include "tarvon/ui/MenuDrawServices.h"
#include "tarvon/ui/MenuHooks.h"
#include "tarvon/ui/MenuInputHooks.h"
#include "tarvon/ui/MenuInput.h"
#include "tarvon/ui/MenuInputHooks.h"
#include "tarvon/ui/MenuLoader.h"
#include "tarvon/ui/MenuRegistry.h"
#include "tarvon/ui/VastriumAutomation.h"
#include "tarvon/game/GameEffectSnapshot.h"
#include "tarvon/game/GameStateSnapshot.h"
#include "tarvon/ui/VastriumLibrary.h"
#include "tarvon/ui/VastriumSettings.h"

#include <SDL.h>
#include <lua.hpp>

#include <cctype>
#include <csignal>
#include <cstdlib>
#include <cstdarg>
#include <cstdio>
#include <filesystem>
#include <strings.h>
#include <system_error>
#include <string>
#include <vector>

CTarvonPellix* g_pTarvonPellix = nullptr;

namespace {

const char kProgram[] = "Program Options";
const char kQuitMenu[] = "QuitMenu";
constexpr int kChannelCount = 21;

int Read(const char* section, const char* key, int defaultValue)
{
    return GetPrivateProfileInt(section, key, defaultValue);
}

// Runs a Lua text in protected mode; its errors are ignored.
void RunProtected(const char* text)
{
    lua_State* L = PellixGetLua();
    if (!L)
        return;
    const int top = lua_gettop(L);
    luaL_dostring(L, text);
    lua_settop(L, top);
}

CVasGame* ServiceGame()
{
    return g_pTarvonPellix ? g_pTarvonPellix->m_pGame : nullptr;
}

// The tick runs the queued path searches of the areas before the update.
void ServicePathSearches(uint32_t)
{
    CAreaSearchMap::ServicePathSearches();
}

CGameOptions* ServiceGameOptions()
{
    CVasGame* game = ServiceGame();
    return game ? &game->m_options : nullptr;
}

void ServiceSetSubtitles(bool on)
{
    if (g_pTarvonPellix)
        g_pTarvonPellix->m_bDisplaySubtitles = on ? 1 : 0;
}

void ServiceLoadStringTables()
{
    if (g_pTarvonPellix)
        g_pTarvonPellix->LoadStringTables();
}

bool CursorWorldHidesPointer()
{
    return g_pTarvonPellix && g_pTarvonPellix->m_pScreenWorld && g_pTarvonPellix->m_pScreenWorld->m_bHidePointer;
}

int ServiceSessionState()
{
    return g_pTarvonPellix ? g_pTarvonPellix->m_network.m_nSessionState : 0;
}

// Each frame after drawing: frames move between the session layer and the
// players' windows, so the next update's drain sees what arrived; outside a
// session a provider that connected puts the machine into one.
void ServicePumpNetwork()
{
    if (g_pTarvonPellix)
        g_pTarvonPellix->m_network.PumpMessages();
}

bool ServiceIsHosting()
{
    return g_pTarvonPellix && g_pTarvonPellix->m_network.IsHosting();
}

bool ServiceCanCloudSave()
{
    return g_pTarvonPellix && g_pTarvonPellix->CanCloudSave();
}

int ServiceCloudSaveState()
{
    return g_pTarvonPellix ? g_pTarvonPellix->GetCloudSaveState() : -1;
}

int ServiceRefreshSaveList()
{
    CScreenLoad* screen = g_pTarvonPellix ? g_pTarvonPellix->m_pScreenLoad : nullptr;
    return screen ? screen->RefreshSaveList() : 0;
}

void ServiceSetFirstShownSave(int index)
{
    if (CScreenLoad* screen = g_pTarvonPellix ? g_pTarvonPellix->m_pScreenLoad : nullptr)
        screen->SetFirstShownSave(index);
}

bool ServicePlatformServiceActive()
{
    return g_pTarvonPellix && g_pTarvonPellix->m_steam.IsActive();
}

void ServiceSetWaitingForKey(bool waiting)
{
    uiInput().waitingForKey = waiting;
}

bool CursorKeyBinding(int index, int32_t* code, bool* modifier)
{
    const CVasGame* game = ServiceGame();
    if (!game || index < 0 || index >= CVasGame::kKeyBindingCount)
        return false;
    *code = game->m_keyBindings[index];
    *modifier = game->m_keyBindings[CVasGame::kKeyBindingCount + index] != 0;
    return true;
}

bool MenuWorldScreenActive()
{
    return g_pTarvonPellix && g_pTarvonPellix->m_pScreenWorld &&
           g_pTarvonPellix->GetActiveEngine() == g_pTarvonPellix->m_pScreenWorld;
}

// The game's world clock in ticks; 0 without a game.
uint32_t HookWorldTimer()
{
    CVasGame* game = ServiceGame();
    return game ? game->GetWorldTimer()->m_gameTime : 0;
}

// The movie screen's movie while that screen is active.
const char* HookActiveMovieName()
{
    CTarvonPellix* app = g_pTarvonPellix;
    if (!app || !app->m_pProjector || app->GetActiveEngine() != app->m_pProjector)
        return nullptr;
    // A name of all eight characters has no end byte of its own.
    static CString name;
    name = app->m_pProjector->m_movie.GetResRefStr();
    return name.GetString();
}

uint32_t HookFrameCounter()
{
    return g_pTarvonPellix ? uint32_t(g_pTarvonPellix->m_nUpdateCount) : 0;
}

void HookDisplayString(const char* text)
{
    DisplayWorldMessage("%s", text);
}

// Leaves a running session first, then quits with the options saved.
int LuaShutdownGame(lua_State*)
{
    CTarvonPellix* app = g_pTarvonPellix;
    if (!app)
        return 0;
    if (app->IsMultiplayer() && app->m_pScreenMultiPlayer) {
        PellixLog("Shutdown: leaving the session first");
        app->m_pScreenMultiPlayer->Logout();
    }
    app->ShutDown(-1, nullptr, nullptr);
}

// An automation scenario that fails ends the run with a failure status, so
// whoever started it sees the failure without reading the log.
int LuaAutomationFailed(lua_State* L)
{
    const char* reason = lua_tostring(L, 1);
    PellixLog("Automation failed: %s", reason ? reason : "(no reason given)");
    if (CTarvonPellix* app = g_pTarvonPellix)
        app->ShutDown(1, "cucumber.lua", reason);
    std::fflush(nullptr);
    std::exit(EXIT_FAILURE);
}

// The last frame's update and render in microseconds of the main thread's
// processor time, and the whole process's over the last whole frame (worker
// threads and path searches included): the sample's frame benchmark reads
// them from its scenario.
int LuaGetFrameCpuTimes(lua_State* L)
{
    const CTarvonPellix* app = g_pTarvonPellix;
    lua_pushinteger(L, lua_Integer(app ? app->m_nUpdateCpuMicros : 0));
    lua_pushinteger(L, lua_Integer(app ? app->m_nRenderCpuMicros : 0));
    lua_pushinteger(L, lua_Integer(PellixLastFrameProcessCpuMicros()));
    return 3;
}

// The game's whole state for a play test's checks (GameStateSnapshot.h).
int LuaGetGameState(lua_State* L)
{
    GamePushStateSnapshot(L, ServiceGame());
    return 1;
}

// The magic of the visible area for a play test's checks: effects, hit
// points, icons, spells, charges, projectiles and visuals
// (GameEffectSnapshot.h).
int LuaGetEffectState(lua_State* L)
{
    GamePushMagicSnapshot(L, ServiceGame());
    return 1;
}

// Copies a game saved alone into the session saves, as a player copies a
// save folder to host that game: the lobby's load list shows the session
// saves only, and the sample's play test hosts the game it saved this way.
// The name comes from a script: a plain folder name of a saved game of the
// single games' folder, or nothing is copied. True when the copy is there.
int LuaCopySaveForSessions(lua_State* L)
{
    const CString name(lua_tostring(L, 1) ? lua_tostring(L, 1) : "");
    CVasGame* game = ServiceGame();
    bool copied = false;
    if (game && IsSafeSaveFolderName(name, "Session save copy")) {
        if (!game->SaveGameExists(name, 1)) {
            PellixLog("Session save copy: no saved game \"%s\" to copy", name.GetString());
        } else {
            const std::filesystem::path from = dimmResolvePath((game->GetSaveFolder(1) + "/" + name).GetString());
            const std::filesystem::path to = dimmResolvePath((game->GetSaveFolder(2) + "/" + name).GetString());
            std::error_code error;
            std::filesystem::remove_all(to, error);
            std::filesystem::create_directories(to.parent_path(), error);
            if (!error)
                std::filesystem::copy(from, to, std::filesystem::copy_options::recursive, error);
            copied = !error;
            if (error)
                PellixLog("Session save copy: \"%s\" not copied: %s", name.GetString(), error.message().c_str());
        }
    }
    lua_pushboolean(L, copied ? 1 : 0);
    return 1;
}

// Seeds the engine's one random source, so that a scenario that seeds it
// after the same steps rolls the same numbers from there on. The seed is
// the script's integer taken as 32 bits; anything else is refused with a
// log line and leaves the source as it was. True when it was seeded.
int LuaSeedRandom(lua_State* L)
{
    int isNumber = 0;
    const lua_Integer seed = lua_tointegerx(L, 1, &isNumber);
    if (!isNumber) {
        PellixLog("Random seed refused: the argument is not a number");
        lua_pushboolean(L, 0);
        return 1;
    }
    PellixSeedRand(unsigned(uint32_t(seed)));
    lua_pushboolean(L, 1);
    return 1;
}

// Moves a party member's item from one slot to another as the inventory's
// drag does: the item is picked up into the hand and put down in the other
// slot (whatever lay there comes back to the first), each through the
// game's rules for that slot. Arguments: portrait slot, from, to (numbers,
// refused otherwise with a log line). Returns the text reference of a
// refusal, or -1 when the item moved.
int LuaSwapItemSlots(lua_State* L)
{
    int isNumber[3] = {0, 0, 0};
    const lua_Integer portrait = lua_tointegerx(L, 1, &isNumber[0]);
    const lua_Integer from = lua_tointegerx(L, 2, &isNumber[1]);
    const lua_Integer to = lua_tointegerx(L, 3, &isNumber[2]);
    CVasGame* game = ServiceGame();
    if (game == nullptr || !isNumber[0] || !isNumber[1] || !isNumber[2]) {
        PellixLog("Item move refused: the portrait slot and both item slots must be numbers");
        lua_pushinteger(L, -2);
        return 1;
    }
    CItem* hand = nullptr;
    uint32_t strref = uint32_t(-1);
    int32_t moved = game->SwapItemWithCharacterSlot(int32_t(portrait), int32_t(from), &hand, strref, 0, 0);
    if (moved && hand != nullptr) {
        moved = game->SwapItemWithCharacterSlot(int32_t(portrait), int32_t(to), &hand, strref, 0, 0);
        // Whatever is left in the hand goes back where the item came from.
        if (hand != nullptr) {
            uint32_t back = uint32_t(-1);
            game->SwapItemWithCharacterSlot(int32_t(portrait), int32_t(from), &hand, back, 0, 0);
        }
    }
    lua_pushinteger(L, moved && hand == nullptr ? -1 : lua_Integer(int32_t(strref)));
    return 1;
}

// The name of the movie the movie screen shows now; nil while it is not
// the active screen. A play test waits on it to picture a movie's frame.
int LuaGetPlayingMovie(lua_State* L)
{
    const CTarvonProjector* projector = g_pTarvonPellix ? g_pTarvonPellix->m_pProjector : nullptr;
    if (projector == nullptr || projector->m_pMovie == nullptr || !projector->IsActive()) {
        lua_pushnil(L);
        return 1;
    }
    lua_pushstring(L, projector->m_movie.GetResRefStr().GetString());
    return 1;
}

void RegisterInterfaceFunctions()
{
    uiRegisterLuaFunctions();
    if (lua_State* L = PellixGetLua()) {
        lua_register(L, "Vastrium_ShutdownGame", LuaShutdownGame);
        lua_register(L, "Vastrium_AutomationFailed", LuaAutomationFailed);
        lua_register(L, "Vastrium_GetFrameCpuTimes", LuaGetFrameCpuTimes);
        lua_register(L, "Vastrium_GetGameState", LuaGetGameState);
        lua_register(L, "Vastrium_GetEffectState", LuaGetEffectState);
        lua_register(L, "Vastrium_SwapItemSlots", LuaSwapItemSlots);
        lua_register(L, "Vastrium_GetPlayingMovie", LuaGetPlayingMovie);
        lua_register(L, "Vastrium_CopySaveForSessions", LuaCopySaveForSessions);
        lua_register(L, "Vastrium_SeedRandom", LuaSeedRandom);
    }
}

CStringTable* HookStringTable()
{
    return g_pTarvonPellix ? &g_pTarvonPellix->m_stringTable : nullptr;
}

void HookSetWindowSize(int width, int height)
{
    if (g_pTarvonPellix)
        g_pTarvonPellix->SetWindowSize(width, height);
}

int HookGameMode()
{
    return g_pTarvonPellix && g_pTarvonPellix->m_pGame ? int(g_pTarvonPellix->m_pGame->m_nModeWord) : 0;
}

// The shot is taken when the next frame is presented, so it shows that frame.
void HookTakeScreenshot()
{
    if (g_pTarvonPellix && g_pTarvonPellix->GetDisplay())
        g_pTarvonPellix->GetDisplay()->m_vid.m_bScreenshotRequested = true;
}

// A GLOBAL script variable of the game; false without a game or variable.
bool HookScriptVariable(const char* name, int* value)
{
    CVasGame* game = ServiceGame();
    const CVariable* variable = game && name ? game->m_variables.Find(CString(name)) : nullptr;
    if (!variable)
        return false;
    *value = variable->m_intValue;
    return true;
}

// The party member under a hovered portrait sets the pointer as a hovered
// object does; false when the slot holds no member that resolves.
bool HookPortraitCursor(int portraitIndex)
{
    CVasGame* game = ServiceGame();
    if (!game || portraitIndex < 0 || portraitIndex >= CVasGame::kPartySlots)
        return false;
    CGameObject* member = nullptr;
    if (game->m_objectRegistry.GetShared(uint32_t(game->m_characterPortraits[portraitIndex]), &member)
        != CGameObjectRegistry::kSuccess)
        return false;
    member->SetCursor(0);
    return true;
}

// The current game time through the engine's date pattern; empty without
// a game.
std::string HookTimeText()
{
    constexpr uint32_t kTimePattern = 0xF0044C;
    CVasGame* game = ServiceGame();
    if (!game)
        return std::string();
    CString text;
    game->GetWorldTimer()->GetTimeText(game->GetWorldTimer()->m_gameTime, kTimePattern, &text);
    return text.GetString();
}

// A world point of the visible area in window pixels; false without an
// area or when its view does not show the point.
bool AutomationWorldToWindow(int x, int y, int* windowX, int* windowY)
{
    CVasGame* game = ServiceGame();
    const CGameArea* area = game ? game->GetVisibleArea() : nullptr;
    if (!area)
        return false;
    const CPoint screen = area->m_view.WorldToScreen(CPoint(x, y));
    const VastriumAutomationServices& automation = uiGetAutomationServices();
    if (screen.x < 0 || automation.pVirtualToWindow == nullptr)
        return false;
    automation.pVirtualToWindow(screen.x, screen.y, windowX, windowY);
    return true;
}

// The visible area's object of that script name: the area's own names
// first, then the game's named creatures (the party and the kept
// creatures) that stand in that area, as a script's object search looks.
CGameObject* FindVisibleAreaObject(CVasGame* game, const char* scriptName)
{
    CGameArea* area = game ? game->GetVisibleArea() : nullptr;
    if (!area || !scriptName)
        return nullptr;
    if (CGameObject* object = area->FindScriptingName(scriptName))
        return object;
    CString upper(scriptName);
    upper.MakeUpper();
    const CVariable* entry = game->m_namedCreatures.Find(upper);
    CGameObject* object = nullptr;
    if (!entry || entry->m_intValue < 0 ||
        game->m_objectRegistry.GetShared(uint32_t(entry->m_intValue), &object) != CGameObjectRegistry::kSuccess)
        return nullptr;
    return object->m_area == area ? object : nullptr;
}

// The position of the visible area's object of that script name; false
// when there is none.
bool AutomationFindObjectPoint(const char* scriptName, int* x, int* y)
{
    const CGameObject* object = FindVisibleAreaObject(ServiceGame(), scriptName);
    if (!object)
        return false;
    *x = object->m_position.x;
    *y = object->m_position.y;
    return true;
}

// Whether the visible area's object of that script name is in the
// selection group: what a scenario's click on it should have changed.
int AutomationObjectSelected(const char* scriptName)
{
    CVasGame* game = ServiceGame();
    const CGameObject* object = FindVisibleAreaObject(game, scriptName);
    return object ? int(game->m_group.Contains(object->m_id)) : -1;
}

// Scrolls the visible area's view smoothly until that object is centred.
void AutomationLookAtObject(const char* scriptName)
{
    CVasGame* game = ServiceGame();
    CGameArea* area = game ? game->GetVisibleArea() : nullptr;
    const CGameObject* object = FindVisibleAreaObject(game, scriptName);
    if (!object)
        return;
    const CRect& view = area->m_view.m_viewRect;
    area->m_view.SetScrollDestination(CPoint(object->m_position.x - view.Width() / 2,
                                             object->m_position.y - view.Height() / 2));
}

// The menu margins changed (the GUI shown or hidden): the visible area's
// view is clamped again.
// Text editing starts: modifiers the world screen stored for the next
// ground click must not outlive it.
void HookClearWorldInput()
{
    if (g_pTarvonPellix && g_pTarvonPellix->m_pScreenWorld) {
        g_pTarvonPellix->m_pScreenWorld->m_nOrderFlag = 0;
        g_pTarvonPellix->m_pScreenWorld->m_bSecondModifier = 0;
    }
}

// A pointer moved over the world map's item.
void HookWorldMapMouseMove(int x, int y)
{
    if (g_pTarvonPellix && g_pTarvonPellix->m_pScreenWorldMap)
        g_pTarvonPellix->m_pScreenWorldMap->OnMapMouseMove(x, y);
}

void HookReapplyWorldView()
{
    CVasGame* game = ServiceGame();
    CGameArea* area = game ? game->GetVisibleArea() : nullptr;
    if (!area)
        return;
    CAreaView& view = area->m_view;
    const CPoint before = view.GetViewPosition();
    int32_t x = before.x, y = before.y;
    view.ClampViewPosition(x, y, view.m_viewRect);
    if (x != before.x || y != before.y)
        view.SetViewPosition(x, y, true);
}

int CursorKeyNamesInTooltips()
{
    CVasGame* game = ServiceGame();
    return game ? game->m_options.m_bHotkeysOnToolTips : 0;
}

bool HookAutomationOn()
{
    return g_pTarvonPellix && g_pTarvonPellix->m_bAutomation;
}

void LoadMenuResource(CRes* menu)
{
    if (menu && menu->m_pName)
        uiLoadMenuFile(menu->m_pName);
}

// A termination request from outside (SIGTERM from a service manager or
// `timeout`, SIGINT from a terminal's Ctrl-C; not the player's quit, which
// asks first) ends the run at the next update, options saved.
volatile std::sig_atomic_t g_bTerminateRequested = 0;
struct sigaction g_previousTerm;
struct sigaction g_previousInt;

void OnTerminateSignal(int)
{
    g_bTerminateRequested = 1;
}

// The mixer's own start, followed by the song list and channel table once
// the music runs (also when the music comes back after an interruption).
bool (*g_pStartMixer)(int voices, int channels) = nullptr;

bool StartMixerWithSongs(int voices, int channels)
{
    const bool started = g_pStartMixer && g_pStartMixer(voices, channels);
    CSoundMixer* mixer = SoundGetMixer();
    if (g_pTarvonPellix && mixer && mixer->IsMusicEnabled())
        g_pTarvonPellix->LoadSongList();
    return started;
}

template <typename T> void DeleteAndClear(T*& pointer)
{
    delete pointer;
    pointer = nullptr;
}

} // namespace

CTarvonPellix::CTarvonPellix(int argc, char** argv) : CPellix(argc, argv), m_router(&m_network)
{
    g_pTarvonPellix = this;
    CScriptCache::SetShared(&m_scriptCache);
    m_messenger.SetNetwork(&m_network);
    m_network.SetApplication(this);

    char fontName[128];
    GetPrivateProfileString(kProgram, "Font Name", "", fontName, sizeof fontName);
    m_fontName = fontName;
    m_nFirstRun = Read(kProgram, "First Run", 1);
    m_nInstallType = Read(kProgram, "Install Type", 1);
    m_bBGRA = Read("Graphics", "BGRA", 1);
    // A chosen font has no drop capitals.
    m_bDropCapitals = m_fontName.IsEmpty() ? Read(kProgram, "Drop Capitals", 1) : 0;
    m_nWindowX = Read(kProgram, "Screen Position X", 200);
    m_nWindowY = Read(kProgram, "Screen Position Y", 200);
    m_bUseMirrorFX = Read(kProgram, "Use Mirror FX", 1);
    m_stringTable.m_bStrrefOn = Read(kProgram, "Strref On", 0) != 0;
    m_bNewGui = Read(kProgram, "New Gui", 0);
    g_engineIdentity.logging = uint8_t(Read(kProgram, "Logging On", 0));
    g_engineIdentity.forceLocalAddress = uint8_t(Read(kProgram, "Force Local IP", 0));
    m_bReverseWheelZoom = uint32_t(Read("Game Options", "Reverse Mouse Wheel Zoom", 0));
    InstallServices();
    g_bTerminateRequested = 0;
    struct sigaction terminate = {};
    terminate.sa_handler = OnTerminateSignal;
    sigemptyset(&terminate.sa_mask);
    sigaction(SIGTERM, &terminate, &g_previousTerm);
    sigaction(SIGINT, &terminate, &g_previousInt);
}

CTarvonPellix::~CTarvonPellix()
{
    // The network object closes a running session as it goes, after this
    // object's own members: it tells nobody then.
    m_network.SetApplication(nullptr);
    sigaction(SIGTERM, &g_previousTerm, nullptr);
    sigaction(SIGINT, &g_previousInt, nullptr);
    RemoveServices();
    // The engines stay listed in the base until it goes; empty the list first.
    m_engines.RemoveAll();
    m_pActiveEngine = nullptr;
    m_pStartEngine = nullptr;
    MenuDrawServices& drawing = uiDrawServices();
    if (drawing.game == m_pGame) {
        drawing.game = nullptr;
        drawing.worldScreen = nullptr;
        drawing.areaMapScreen = nullptr;
        drawing.worldMapScreen = nullptr;
        drawing.inventoryScreen = nullptr;
    }
    DeleteAndClear(m_pGame);
    DeleteAndClear(m_pScreenMovies);
    DeleteAndClear(m_pScreenChapter);
    DeleteAndClear(m_pScreenWorldMap);
    DeleteAndClear(m_pScreenConnection);
    DeleteAndClear(m_pScreenMultiPlayer);
    DeleteAndClear(m_pScreenStore);
    DeleteAndClear(m_pScreenWorld);
    DeleteAndClear(m_pScreenWizSpell);
    DeleteAndClear(m_pScreenStart);
    DeleteAndClear(m_pScreenSave);
    DeleteAndClear(m_pScreenPriestSpell);
    DeleteAndClear(m_pScreenOptions);
    DeleteAndClear(m_pScreenMap);
    DeleteAndClear(m_pScreenLoad);
    DeleteAndClear(m_pScreenJournal);
    DeleteAndClear(m_pScreenInventory);
    DeleteAndClear(m_pScreenCreateParty);
    DeleteAndClear(m_pScreenCreateChar);
    DeleteAndClear(m_pScreenCharacter);
    DeleteAndClear(m_pScreenAI);
    DeleteAndClear(m_pProjector);
    DeleteAndClear(m_pVaultKeeper);
    if (GameCursorGet() == m_pCursor)
        GameCursorInstall(nullptr);
    DeleteAndClear(m_pCursor);
    if (g_pTarvonPellix == this)
        g_pTarvonPellix = nullptr;
}

void CTarvonPellix::InstallServices()
{
    SoundInstallAppServices();
    ResInstallTextFontServices();
    // Before the resource manager starts: it syncs the Workshop items
    // before mounting the content archives.
    SteamInstallAppServices(&m_steam);
    // The menus' engine wiring (input conversions, text box, screen size,
    // pointer); this object sends the per-update menu event itself and
    // installs the interface start below.
    uiInstallEngineWiring();
    uiInputHooks().portraitCursor = HookPortraitCursor;
    PellixAppServices& app = PellixGetAppServices();
    if (app.initSound != StartMixerWithSongs) {
        g_pStartMixer = app.initSound;
        app.initSound = StartMixerWithSongs;
    }
    app.networkSessionState = ServiceSessionState;
    app.networkIsHosting = ServiceIsHosting;
    app.pumpNetwork = ServicePumpNetwork;
    app.servicePathSearches = ServicePathSearches;

    // The cursor takes the display from the application when installed and
    // shares the pointer-drawn flag with the display's pointer drawing.
    GameCursorServices& cursor = GameCursorGetServices();
    cursor.pointerDrawnFlag = VidPointerDrawnFlag;
    cursor.worldHidesPointer = CursorWorldHidesPointer;
    cursor.keyBinding = CursorKeyBinding;
    cursor.keyNamesInTooltips = CursorKeyNamesInTooltips;

    // The menus take the application's interface kind: touch on this system.
    uiDrawServices().isTouchUI = &CTarvonPellix::IsTouchUI;
    uiHooks().worldScreenActive = MenuWorldScreenActive;
    uiHooks().reapplyWorldView = HookReapplyWorldView;
    uiInputHooks().clearWorldInput = HookClearWorldInput;
    uiInputHooks().pickInventoryItem = HookPickInventoryItem;
    uiInputHooks().mapMouseMove = HookWorldMapMouseMove;

    VastriumSettingsServices settings;
    settings.pGetGame = ServiceGame;
    settings.pGetGameOptions = ServiceGameOptions;
    settings.pSetSubtitles = ServiceSetSubtitles;
    settings.pLoadStringTables = ServiceLoadStringTables;
    settings.pSetWaitingForKey = ServiceSetWaitingForKey;
    settings.pCanCloudSave = ServiceCanCloudSave;
    settings.pGetCloudSaveState = ServiceCloudSaveState;
    settings.pRefreshSaveList = ServiceRefreshSaveList;
    settings.pSetFirstShownSave = ServiceSetFirstShownSave;
    settings.pIsPlatformServiceActive = ServicePlatformServiceActive;
    uiSetSettingsServices(settings);

    VastriumAutomationServices automation = uiGetAutomationServices();
    automation.pWorldToWindow = AutomationWorldToWindow;
    automation.pFindObjectPoint = AutomationFindObjectPoint;
    automation.pLookAtObject = AutomationLookAtObject;
    automation.pObjectSelected = AutomationObjectSelected;
    uiSetAutomationServices(automation);

    VastriumHooks& library = uiVastriumHooks();
    library.stringTable = HookStringTable;
    library.setWindowSize = HookSetWindowSize;
    library.gameMode = HookGameMode;
    library.automationOn = HookAutomationOn;
    library.takeScreenshot = HookTakeScreenshot;
    library.frameCounter = HookFrameCounter;
    library.worldTimer = HookWorldTimer;
    library.activeMovieName = HookActiveMovieName;
    library.displayString = HookDisplayString;
    library.scriptVariable = HookScriptVariable;
    library.timeText = HookTimeText;
    library.portraitTooltip = CreaturePortraitTooltip;

    DimmInterfaceHooks hooks;
    hooks.pRegisterLuaFunctions = RegisterInterfaceFunctions;
    hooks.pRunLuaResource = uiRunLuaResource;
    hooks.pLoadMenuFile = LoadMenuResource;
    dimmSetInterfaceHooks(hooks);
}

void CTarvonPellix::RemoveServices()
{
    PellixAppServices& app = PellixGetAppServices();
    if (app.initSound == StartMixerWithSongs)
        app.initSound = g_pStartMixer;
    if (app.networkSessionState == ServiceSessionState)
        app.networkSessionState = nullptr;
    if (app.networkIsHosting == ServiceIsHosting)
        app.networkIsHosting = nullptr;
    if (app.pumpNetwork == ServicePumpNetwork)
        app.pumpNetwork = nullptr;
    if (app.servicePathSearches == ServicePathSearches)
        app.servicePathSearches = nullptr;
    GameCursorServices& cursor = GameCursorGetServices();
    if (cursor.worldHidesPointer == CursorWorldHidesPointer) {
        cursor.pointerDrawnFlag = nullptr;
        cursor.worldHidesPointer = nullptr;
        cursor.keyBinding = nullptr;
        cursor.keyNamesInTooltips = nullptr;
    }
    if (uiHooks().worldScreenActive == MenuWorldScreenActive)
        uiResetHooks();
    if (uiDrawServices().isTouchUI == &CTarvonPellix::IsTouchUI)
        uiResetDrawServices();
    if (uiGetSettingsServices().pGetGame == ServiceGame)
        uiSetSettingsServices(VastriumSettingsServices());
    if (uiGetAutomationServices().pWorldToWindow == AutomationWorldToWindow)
        uiResetAutomationServices();
    if (uiVastriumHooks().stringTable == HookStringTable)
        uiResetVastriumHooks();
    dimmSetInterfaceHooks(DimmInterfaceHooks());
    SteamInstallAppServices(nullptr);
}

void CTarvonPellix::InitEngines()
{
    CreateDisplay();
    InitResources();

    // Later objects find earlier ones through the application.
    m_pCursor = new CGameCursor;
    GameCursorInstall(m_pCursor);
    m_pVaultKeeper = new CVaultKeeper;
    m_pProjector = new CTarvonProjector;
    m_pScreenAI = new CScreenAI;
    m_pScreenCharacter = new CScreenCharacter;
    m_pScreenCreateChar = new CScreenCreateChar;
    m_pScreenCreateParty = new CScreenCreateParty;
    m_pScreenInventory = new CScreenInventory;
    m_pScreenJournal = new CScreenJournal;
    m_pScreenLoad = new CScreenLoad;
    m_pScreenMap = new CScreenMap;
    m_pScreenOptions = new CScreenOptions;
    m_pScreenPriestSpell = new CScreenPriestSpell;
    m_pScreenSave = new CScreenSave;
    m_pScreenStart = new CScreenStart;
    m_pScreenWizSpell = new CScreenWizSpell;
    m_pScreenWorld = new CScreenWorld;
    m_pScreenStore = new CScreenStore;
    m_pScreenMultiPlayer = new CScreenMultiPlayer;
    m_pScreenConnection = new CScreenConnection;
    m_pScreenWorldMap = new CScreenWorldMap;
    m_pScreenChapter = new CScreenChapter;
    m_pScreenMovies = new CScreenMovies;
    m_pGame = new CVasGame;
    // The menus draw the game's portraits, paper dolls and action bar, and
    // the maps, frame times and encumbrance of these screens.
    MenuDrawServices& drawing = uiDrawServices();
    drawing.game = m_pGame;
    drawing.worldScreen = m_pScreenWorld;
    drawing.areaMapScreen = m_pScreenMap;
    drawing.worldMapScreen = m_pScreenWorldMap;
    drawing.inventoryScreen = m_pScreenInventory;

    m_pStartEngine = m_pVaultKeeper;
    // Registration order is the order of every later broadcast.
    CWarp* const engines[kEngineCount] = {
        m_pVaultKeeper,   m_pProjector,        m_pScreenAI,          m_pScreenCharacter,  m_pScreenCreateChar,
        m_pScreenCreateParty, m_pScreenInventory, m_pScreenJournal,  m_pScreenLoad,       m_pScreenMap,
        m_pScreenOptions, m_pScreenPriestSpell, m_pScreenSave,       m_pScreenStart,      m_pScreenWizSpell,
        m_pScreenWorld,   m_pScreenStore,      m_pScreenMultiPlayer, m_pScreenConnection, m_pScreenWorldMap,
        m_pScreenChapter, m_pScreenMovies,
    };
    for (CWarp* engine : engines)
        RegisterEngine(engine);

    LoadStringTables();

    // Supplied by the game's Lua resources; a data set without it must not
    // take the program down before the first frame.
    if (lua_State* L = PellixGetLua()) {
        lua_getglobal(L, "buildQuestsTable");
        if (lua_isfunction(L, -1)) {
            if (lua_pcall(L, 0, 0, 0) != LUA_OK) {
                PellixLog("buildQuestsTable: %s", lua_tostring(L, -1) ? lua_tostring(L, -1) : "error");
                lua_pop(L, 1);
            }
        } else {
            PellixLog("buildQuestsTable is missing");
            lua_pop(L, 1);
        }
    }
    m_background = "KQBACK";
    m_steam.SetMessageFunction(DisplayWorldMessage);
}

void CTarvonPellix::LoadStringTables()
{
    C2DATable table;
    table.Load(CResRef("ENGINEST"));
    std::vector<uint32_t> strrefs(CStringTable::kEngineCount, 0);
    const int rows = std::min<int>(table.GetRowCount(), int(CStringTable::kEngineCount));
    for (int row = 0; row < rows; ++row)
        strrefs[size_t(row)] = uint32_t(table.GetAtLong(0, row));
    m_stringTable.SetEngineStrings(CStringTable::kEngineBase, CStringTable::kEngineCount, strrefs.data());
    m_stringTable.OpenFile(0, "install:/dialog.tlk");
    m_stringTable.OpenFile(1, "install:/dialogf.tlk");
}

namespace {

// Three engine strings as shown. Fetching maps the talk tables' pages; the
// table itself stays as it is.
void FetchEngineTexts(const CStringTable& table, const uint32_t (&refs)[3], CString& a, CString& b, CString& c)
{
    CString* texts[3] = {&a, &b, &c};
    for (int i = 0; i < 3; ++i) {
        CStringTableEntry entry;
        const_cast<CStringTable&>(table).Fetch(refs[i], entry);
        *texts[i] = entry.m_text;
    }
}

} // namespace

void CTarvonPellix::GetEngineTexts(CString& a, CString& b, CString& c) const
{
    FetchEngineTexts(m_stringTable, {0xF00341, 0xF00471, 0xF00405}, a, b, c);
}

void CTarvonPellix::OnSessionStart(CString& a, CString& b, CString& c)
{
    FetchEngineTexts(m_stringTable, {0xF00414, 0xF003C5, 0xF00444}, a, b, c);
}

// The new player counts as heard from now on; the host acts on the join at
// the first frame the game can be saved. The player learns at once whether
// it may play here at all, and with which difficulty.
void CTarvonPellix::OnPlayerJoined(int32_t slot, const char* name)
{
    if (!IsMultiplayer() || !IsHosting() || slot < 0 || slot >= CNetwork::kMaxPlayers)
        return;
    if (m_pGame)
        m_pGame->m_bPlayerJoined = 1;
    // An empty name would send the flags to everybody.
    const CString player(name ? name : "");
    if (!player.IsEmpty()) {
        m_messenger.SendVersionCheck(player);
        m_messenger.SendDifficultyFlags(player);
    }
    m_network.m_lastHeard[slot] = PellixGetRealTicks();
}

// An activated player gets the host's default permissions.
void CTarvonPellix::OnPlayerReset(uint32_t playerId)
{
    const int slot = m_network.FindPlayerSlot(playerId, true);
    if (IsMultiplayer() && IsHosting() && m_pGame && slot >= 0)
        m_pGame->m_multiplayerSettings.ApplyDefaultPermissionsToSlot(slot, 0);
}

CString CTarvonPellix::BuildPieceText() const
{
    // Four stored pieces; the text exists only once combined at run time.
    static const unsigned char kPieces[4][6] = {
        {0x3A, 0x51, 0x0C, 0x47, 0x19, 0x2E},
        {0x51, 0x20, 0x3E, 0x2A, 0x6F, 0x45},
        {0x20, 0x20, 0x00, 0x20, 0x00, 0x20},
        {0x00, 0x00, 0x00, 0x00, 0x00, 0x00},
    };
    CString text;
    for (int i = 0; i < 6; ++i)
        text += char(((kPieces[0][i] ^ kPieces[1][i]) | kPieces[2][i]) ^ kPieces[3][i]);
    return text;
}

void CTarvonPellix::Render()
{
    CPellix::Render();
    SaveSettings();
}

void CTarvonPellix::UpdateResolution()
{
    const int width = m_pDisplay ? m_pDisplay->m_nVirtualWidth : 1024;
    m_szUIResolutionLabel = TarvonUIResolutionLabel(width, IsTouchUI());
}

int32_t CTarvonPellix::GetEngineConstant(int slot) const
{
    static const int32_t kValues[] = {6, 7, 5, 1, 2, 9, 10, 11, 12};
    return slot >= 2 && slot <= 10 ? kValues[slot - 2] : 0;
}

CRes* CTarvonPellix::CreateRes(uint16_t type)
{
    if (CRes* res = TarvonCreateRes(type))
        return res;
    return CPellix::CreateRes(type);
}

const char* CTarvonPellix::GetScreenShotPrefix() const
{
    return g_engineIdentity.engineMode == 2 ? "Kelvn" : "Tarvn";
}

void CTarvonPellix::OnSessionClosed()
{
    RunProtected("Vastrium_SetOverlay(nil)");
    m_messenger.m_bSessionClosed = 1;
}

void CTarvonPellix::OnPlayerLeft(uint32_t playerId)
{
    const int slot = m_network.FindPlayerSlot(playerId, true);
    if (!IsMultiplayer() || slot < 0)
        return;
    if (!IsHosting()) {
        if (m_pGame)
            m_pGame->m_multiplayerSettings.OnPlayerLeft(int32_t(playerId));
        return;
    }
    if (m_pGame) {
        CSessionSettings& settings = m_pGame->m_multiplayerSettings;
        settings.ApplyDefaultPermissionsToSlot(slot, 0);
        settings.OnPlayerLeft(int32_t(playerId));
    }
    m_messenger.SendSessionSettings(CString());
    m_messenger.AddDepartedPlayer(playerId);
}

int32_t CTarvonPellix::IsMessageQueued(void* frame)
{
    return IsPlayerCommandPacket(static_cast<const uint8_t*>(frame)) ? 1 : 0;
}

void CTarvonPellix::MoveToMultiplayerScreen()
{
    CWarp* active = GetActiveEngine();
    CScreenMultiPlayer* multiplayer = m_pScreenMultiPlayer;
    if (!m_pGame || !multiplayer || !active)
        return;
    if (active == static_cast<CWarp*>(m_pScreenLoad) || active == static_cast<CWarp*>(m_pScreenCreateChar)
        || active == static_cast<CWarp*>(m_pScreenConnection))
        return;
    if (active == multiplayer && multiplayer->m_nPendingState)
        return;
    m_pGame->UpdatePartyLocationInSettings();
    m_pGame->m_nSessionMode = 4;
    multiplayer->m_nPendingState = 1;
    multiplayer->NotifySessionState(1);
    if (active == multiplayer)
        multiplayer->ModifyCharacters();
    else
        active->SelectEngine(multiplayer);
    m_pGame->m_multiplayerSettings.SetMultiplayerFromInGame(1);
}

void CTarvonPellix::OnSessionLost()
{
    // A game runs from its start or load until its teardown.
    if (!m_pGame || !m_pGame->m_bGameInProgress)
        return;
    // The logout leaves the session, which ends the hosting: the host's
    // save below is decided by what the machine was before it.
    const bool wasHosting = IsHosting();
    if (m_pScreenMultiPlayer) {
        m_pScreenMultiPlayer->Logout();
        m_pScreenMultiPlayer->m_nPendingState = 0;
        m_pScreenMultiPlayer->NotifySessionState(0);
    }
    if (GetActiveEngine() && m_pScreenConnection) {
        GetActiveEngine()->SelectEngine(m_pScreenConnection);
        m_pScreenConnection->ShowDisconnectReason(1);
    }
    if (wasHosting)
        m_pGame->SaveGame(0, 0, 1, 0);
    m_pGame->DestroyGame(1, 0);
}

void CTarvonPellix::EndIfTerminationRequested()
{
    if (g_bTerminateRequested) {
        PellixLog("Termination requested; the program ends");
        ShutDown(-1, nullptr, nullptr);
    }
}

void CTarvonPellix::Update()
{
    EndIfTerminationRequested();
    // Everything is connected by the first update: say what still waits.
    if (!m_bWiringLogged) {
        m_bWiringLogged = 1;
        PellixLogWiring();
    }
    m_router.ProcessMessages();
    if (IsMultiplayer())
        UpdateSession();
    CPellix::Update();
    // Held presses act once per update.
    const bool sized = m_pDisplay && m_pDisplay->m_nVirtualWidth > 0;
    uiScreenFrame(sized ? m_pDisplay->m_nVirtualWidth : 1024, sized ? m_pDisplay->m_nVirtualHeight : 768);
    m_router.UpdateSessionState();
}

void CTarvonPellix::UpdateSession()
{
    m_messenger.UpdateChatDisplay();
    const uint32_t now = PellixGetRealTicks();
    // Elapsed real times, so that neither the first seconds of the run nor
    // the wrap of the millisecond counter count as silence, and a game on the
    // automation's frame clock, whose frames may run faster or slower than
    // the wall clock, waits for its peers as long as any other.
    if (now - m_network.m_nLastHeartbeat > kTarvonHeartbeatPeriod) {
        m_router.PostMessage(new CMessageHeartbeat(-1, -1), 0);
        m_network.m_nLastHeartbeat = now;
    }
    CheckSilence(now);
}

void CTarvonPellix::CheckSilence(uint32_t now)
{
    CScreenWorld* world = m_pScreenWorld;
    // Silence counts only while the game runs in the world screen.
    if (!world || GetActiveEngine() != world || world->m_bClockHeld) {
        for (uint32_t& heard : m_network.m_lastHeard)
            heard = now;
        return;
    }
    if (IsHosting()) {
        for (int slot = 1; slot < CNetwork::kMaxPlayers; ++slot) {
            if (now - m_network.m_lastHeard[slot] <= kTarvonSilenceLimit)
                continue;
            CString name;
            m_network.GetPlayerName(slot, name);
            if (!name.IsEmpty())
                m_messenger.KickPlayer(name);
        }
        return;
    }
    if (now - m_network.m_lastHeard[0] <= kTarvonSilenceLimit)
        return;
    // The host went silent: give the session up.
    m_pScreenMultiPlayer->Logout();
    m_pScreenMultiPlayer->m_nPendingState = 0;
    m_pScreenMultiPlayer->NotifySessionState(0);
    GetActiveEngine()->SelectEngine(m_pScreenConnection);
    m_pScreenConnection->ShowDisconnectReason(1);
    m_network.LeaveSession(1);
    m_messenger.m_bSessionClosed = 0;
    m_messenger.ResetSessionRecords();
}

int32_t CTarvonPellix::GetMovieVolume() const
{
    const int volume = m_pGame ? m_pGame->m_options.m_soundMovieVolume : Read(kProgram, "Volume Movie", 90);
    return TarvonMovieVolume(volume);
}

void CTarvonPellix::LoadOptions()
{
    if (!m_pGame)
        return;
    CGameOptions& options = m_pGame->m_options;
    TarvonOptionContext context;
    context.bTouchUI = IsTouchUI();
    context.nEngineMode = g_engineIdentity.engineMode;
    context.bStandAlone = g_engineIdentity.standalone != 0;
    m_appOptions.m_bSpriteMirror = m_bUseMirrorFX;
    LoadTarvonOptions(options, m_appOptions, context);
    DrawSetSpriteBlur(options.m_fSpriteBlurAmount);
    if (m_pDisplay)
        m_pDisplay->m_vid.m_nBrightness = uint8_t(options.m_nBrightnessCorrection);
    m_bUseMirrorFX = m_appOptions.m_bSpriteMirror;
    m_pGame->ApplySoundVolumes();
    m_bFirstFrameOutline = m_appOptions.m_bFirstFrameOutline;
    m_bAlternateSRCurve = m_appOptions.m_bAlternateSRCurve;
    m_nSRCurveRadius = m_appOptions.m_nSRCurveRadius;
    if (options.m_bDebugMode && m_pScreenWorld)
        m_pScreenWorld->m_bDebugMode = 1;
    // The game's own options follow the application's.
    m_pGame->ReadGameOptions();
}

void CTarvonPellix::SaveOptions()
{
    if (!m_pGame)
        return;
    m_appOptions.m_bSpriteMirror = m_bUseMirrorFX;
    TarvonSavedOptions saved;
    saved.m_fontName = m_fontName;
    saved.m_bDropCapitals = m_bDropCapitals != 0;
    saved.m_nFrameRate = int(PellixGetFrameRate());
    SaveTarvonOptions(m_pGame->m_options, m_appOptions, saved);
}

void CTarvonPellix::ShutDown(int code, const char* sourcePath, const char* note)
{
    if (code == -1)
        SaveOptions();
    SaveSettings();
    CPellix::FatalExit(code, sourcePath, note);
}

void CTarvonPellix::InitDefaultFont()
{
    m_defaultFont.SetResRef("STONESML");
    // Menu text without a font of its own is drawn in it.
    uiDrawServices().defaultFont = m_defaultFont.GetResRef();
    if (g_engineIdentity.engineMode == 2) {
        GuiSetCaretColor(0xFFAFBA2Du);
        GuiSetSelectionColor(0xFF777B30u);
    }
}

void CTarvonPellix::ApplySoundVolumes()
{
    if (m_pGame)
        m_pGame->ApplySoundVolumes();
}

uint16_t CTarvonPellix::GetLobbyNetPort() const
{
    if (Read("LobbyNet", "Enabled", 1) != 1)
        return 0;
    return uint16_t(Read("LobbyNet", "Port", 0));
}

uint16_t CTarvonPellix::GetMultiplayerPort() const
{
    return uint16_t(Read("Multiplayer", "Port", 0));
}

bool CTarvonPellix::FullScreen() const
{
    // The platform's full-screen window flag.
    constexpr uint32_t kFullScreenFlag = 0x1;
    return m_pDisplay && (m_pDisplay->GetWindowFlags() & kFullScreenFlag) != 0;
}

void CTarvonPellix::CheckGUISong()
{
    CSoundMixer* mixer = SoundGetMixer();
    if (!mixer || mixer->GetCurrentSong() != -1)
        return;
    // The songs of the menus by engine mode: the mode-2 song, the expansion
    // and arena songs, and the plain one.
    constexpr int kModeTwoSong = 33, kExpansionSong = 81, kArenaModeOneSong = 106, kArenaSong = 88, kPlainSong = 82;
    if (m_pGame) {
        const C2DATable& campaigns = m_pGame->m_ruleTables.m_tabCAMPAIGN;
        const CString cell = campaigns.GetAt("MUSIC", m_pGame->m_sCampaign);
        if (!cell.IsEmpty() && cell != "*" && cell != campaigns.GetDefault()) {
            mixer->StartSong(int(std::strtol(cell.GetString(), nullptr, 10)), 1, 0);
            return;
        }
    }
    const bool expansion = m_pGame && m_pGame->m_bMissionPack25;
    const bool arena = m_pGame && m_pGame->m_bMissionPackQES;
    int song = 0;
    switch (g_engineIdentity.engineMode) {
    case 2:
        song = kModeTwoSong;
        break;
    case 1:
        song = expansion ? kExpansionSong : arena ? kArenaModeOneSong : kModeTwoSong;
        break;
    default:
        song = expansion ? kExpansionSong : arena ? kArenaSong : kPlainSong;
        break;
    }
    mixer->StartSong(song, 1, 0);
}

int32_t CTarvonPellix::QuitRequested()
{
    lua_State* L = PellixGetLua();
    if (!L)
        return 0;
    const char* overlay = uiGetOverlayMenuName();
    if (overlay)
        lua_pushstring(L, overlay);
    else
        lua_pushnil(L);
    lua_setglobal(L, "oldOverlayMenuName");
    lua_getglobal(L, "Vastrium_SetOverlay");
    const bool scripted = lua_isfunction(L, -1);
    lua_pop(L, 1);
    // The quit menu decides; the program does not end here.
    if (scripted)
        RunProtected("Vastrium_SetOverlay('QuitMenu')");
    else
        uiSetOverlayMenu(kQuitMenu);
    // Without a quit menu (damaged or missing menus) nothing could ever
    // answer the request: end normally instead of ignoring it.
    const char* shown = uiGetOverlayMenuName();
    if (!shown || strcasecmp(shown, kQuitMenu) != 0) {
        PellixLog("There is no menu %s; the program ends", kQuitMenu);
        ShutDown(-1, nullptr, nullptr);
    }
    return 0;
}

void CTarvonPellix::LoadSongList()
{
    CSoundMixer* mixer = SoundGetMixer();
    if (!mixer)
        return;
    C2DATable songs;
    songs.Load(CResRef("SongList"));
    const int rows = songs.GetRowCount();
    if (rows > 0) {
        // Song numbers are row numbers.
        std::vector<CString> texts;
        texts.reserve(size_t(rows));
        for (int row = 0; row < rows; ++row)
            texts.push_back(songs.GetColumnCount() > 1 ? songs.GetAt(songs.GetColumnLabel(1), songs.GetRowLabel(row))
                                                       : songs.GetDefault());
        std::vector<const char*> names;
        for (const CString& text : texts)
            names.push_back(text.GetString());
        mixer->SetSongList(rows, names.data());
    }

    C2DATable channels;
    channels.Load(CResRef("SNDCHANN"));
    for (int channel = 0; channel < kChannelCount; ++channel) {
        // Channel 0 is refused by the mixer, so only 6-12 become exclusive.
        const bool exclusive = channel == 0 || (channel >= 6 && channel <= 12);
        mixer->SetChannelType(channel, exclusive ? 3 : 0);
        mixer->SetChannelBaseVolume(channel, int(channels.GetAtLong(0, channel)));
    }
    if (m_pScreenChapter && GetActiveEngine() == m_pScreenChapter)
        m_pScreenChapter->Refresh();
}

int32_t CTarvonPellix::IsChannelPositional(int32_t index) const
{
    return m_pGame ? CVasGame::IsPositionalSoundChannel(index) : 0;
}

int32_t CTarvonPellix::GetEnvironmentalAudio() const
{
    return m_pGame ? m_pGame->m_options.m_bEnvironmentalAudio : 0;
}

bool CTarvonPellix::GetSpriteSettings(const char*, int32_t*)
{
    // The rule tables that hold sprite settings are not loaded yet.
    return false;
}

int32_t CTarvonPellix::DucksDialogChannel() const
{
    return m_pGame && m_pGame->m_nModeWord == CVasGame::kDialogMode ? 1 : 0;
}

void DisplayWorldMessage(const char* format, ...)
{
    char text[8129];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    if (g_pTarvonPellix && g_pTarvonPellix->m_pScreenWorld)
        g_pTarvonPellix->m_pScreenWorld->DisplayText(CString(), CString(text), -1);
}

// Which recorded movies the movies list can offer again.

namespace {

constexpr int kMovieResType = 1023;

struct SeenMovieWalk {
    const CVasGame* game;
    CStringList* list;
};

bool SeenMoviePlayable(const CVasGame* game, const char* name)
{
    if (dimmResExists(name, kMovieResType))
        return true;
    if (game != nullptr) {
        const C2DATable& table = game->m_ruleTables.m_tabMVESND;
        if (table.GetAt("OVERRIDE", name) != table.GetDefault())
            return true;
    }
    std::string lower(name);
    if (lower.size() > 8)
        lower.resize(8);
    for (char& c : lower)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    char path[256];
    std::snprintf(path, sizeof path, "install:/lang/%s/movies/%s.mp4", dimmGetLanguage(), lower.c_str());
    if (dimmFileExists(path))
        return true;
    std::snprintf(path, sizeof path, "install:/movies/%s.mp4", lower.c_str());
    return dimmFileExists(path);
}

void SeenMovieKey(const char* key, const char* value, void* userData)
{
    auto* walk = static_cast<SeenMovieWalk*>(userData);
    if (key == nullptr || value == nullptr || std::atol(value) <= 0)
        return;
    if (SeenMoviePlayable(walk->game, key))
        walk->list->AddTail(key);
}

} // namespace

CStringList* CTarvonPellix::GetSeenMovieList() const
{
    auto* list = new CStringList(10);
    SeenMovieWalk walk{m_pGame, list};
    ForEachPrivateProfileKey("MOVIES", SeenMovieKey, &walk);
    return list;
}
