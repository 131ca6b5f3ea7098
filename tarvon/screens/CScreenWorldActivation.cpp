// The world screen becoming the active screen and leaving that role: the
// visible area is shown or put aside, the world menus come and go, and the
// clock stops while the player is elsewhere.

#include "tarvon/screens/CScreenWorld.h"

#include "pellix/app/CTarvonPellix.h"
#include "pellix/app/EngineIdentity.h"
#include "pellix/base/PellixLog.h"
#include "pellix/lua/LuaState.h"
#include "pellix/lua/PellixLua.h"
#include "pellix/sound/CSoundMixer.h"
#include "pellix/sound/SoundServices.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CGameMessenger.h"
#include "tarvon/ui/CGameCursor.h"
#include "tarvon/ui/MenuInput.h"
#include "tarvon/ui/MenuRegistry.h"

#include <lua.hpp>

#include <cstdlib>

namespace {

constexpr const char* kActionBarMenu = "WORLD_ACTIONBAR";
constexpr const char* kFloatingTextMenu = "textflash";
constexpr const char* kContainerMenu = "WORLD_CONTAINER";
constexpr const char* kDeathMenu = "WORLD_DEATH";
constexpr const char* kHelpMenu = "HELP";
// The input states of the cut-scenes share this bit. Normal play (-1) has
// every bit: the interface count taken back on activation reads the bit
// alone (it also gives back the count the clock's stop on leaving took),
// the pointer asks for a cut-scene state itself.
constexpr int32_t kCutSceneBit = 0x10000;

bool IsCutSceneState(int32_t state)
{
    return state != CVasGame::kInputNormal && (state & kCutSceneBit) != 0;
}

// Calls a menu function by name. A menu set without it simply has no side
// bars; an error inside it is logged and the switch goes on.
void CallMenuFunction(const char* name)
{
    lua_State* L = PellixGetLua();
    if (!L)
        return;
    lua_getglobal(L, name);
    if (!lua_isfunction(L, -1)) {
        lua_pop(L, 1);
        return;
    }
    if (lua_pcall(L, 0, 0, 0) != LUA_OK) {
        const char* message = lua_tostring(L, -1);
        PellixLog("LUA ERROR: %s", message ? message : "(error object is not a string)");
        lua_pop(L, 1);
    }
}

void RunMenuChunk(const char* text)
{
    if (lua_State* L = PellixGetLua())
        LuaRunChunk(L, text, text);
}

void PushOnce(const char* menu)
{
    if (!uiIsMenuOnStack(menu))
        uiPushMenu(menu);
}

} // namespace

// The banter timings of the rule table; a value of 0 or less keeps the one
// before.
void CScreenWorld::ReadBanterTimings(const CVasGame& game)
{
    static const char* const kRows[4] = {"FREQUENCY", "PROBABILITY", "REPLAYDELAY", "SPECIALPROBABILITY"};
    int32_t* const fields[4] = {&m_nBanterFrequency, &m_nBanterProbability, &m_nBanterReplayDelay,
                                &m_nBanterSpecialProbability};
    for (int i = 0; i < 4; ++i) {
        const int32_t value = std::atoi(game.m_ruleTables.m_tabBANTTIMG.GetAt("VALUE", kRows[i]).GetString());
        if (value > 0)
            *fields[i] = value;
    }
}

namespace {

} // namespace

void CScreenWorld::MakeActive()
{
    CPellix* app = g_pPellix;
    if (!app)
        return;
    if (CWarp* active = app->GetActiveEngine())
        active->SelectEngine(this);
    else
        app->SelectEngine(this);
}

void CScreenWorld::OnActivate()
{
    m_nActivationCounters = 0;
    CVasGame* game = GameGetGame();
    if (game)
        ReadBanterTimings(*game);
    if (game && game->m_bGameInProgress) {
        if (CTarvonPellix* app = g_pTarvonPellix)
            app->m_bWorldRunning = 1;
        game->ActivateVisibleArea();
        if (CGameCursor* cursor = GameCursorGet()) {
            cursor->SetCursor(0, true, -1);
            if (!IsCutSceneState(game->m_nGameInputState))
                cursor->m_bAlwaysShown = 1;
        }
        if (CGameArea* area = game->GetVisibleArea()) {
            // The lighting the day and night movies left for this moment.
            if (m_bNightLightRequest)
                area->m_view.SetNight();
            else if (m_bDayLightRequest)
                area->m_view.SetDay();
        }
        m_bNightLightRequest = 0;
        m_bDayLightRequest = 0;
        // A cut-scene that showed the interface for itself hides it again.
        if (!m_bHardPaused && m_nInterfaceHideCount > 0 && (game->m_nGameInputState & kCutSceneBit)) {
            --m_nInterfaceHideCount;
            HideInterface();
        }
        if (CSoundMixer* mixer = SoundGetMixer())
            mixer->SetMusicDimmed(0);
        // A party whose leader died while another screen was up ends here.
        CGameObject* leader = nullptr;
        if (game->m_objectRegistry.GetShared(uint32_t(game->GetPartyLeaderId()), &leader) ==
                CGameObjectRegistry::kSuccess &&
            leader->GetObjectType() == OBJECT_CREATURE && !static_cast<CGameSprite*>(leader)->IsAlive() &&
            !game->m_bGameOverStarted)
            game->BeginGameOver();
    }
    m_bMiddleDown = 0;
    m_bMiddleDragged = 0;
    CallMenuFunction("pushSidebars");
    PushOnce(kFloatingTextMenu);
    PushOnce(kActionBarMenu);
    RunMenuChunk("Vastrium_SetBackground(nil)");
    if (m_bDialogMode == 1)
        OpenDialogPanel();
    if (m_bDeathScreen && (!GameInSession() || GameIsHost()))
        PushOnce(kDeathMenu);
    m_nUpdatesSinceActivation = 0;
}

void CScreenWorld::OnGameDestroy()
{
    if (lua_State* L = PellixGetLua()) {
        lua_pushstring(L, "");
        lua_setglobal(L, "worldMessageBoxText");
        lua_pushinteger(L, 0);
        lua_setglobal(L, "worldMessageBoxLength");
        lua_pushinteger(L, 0);
        lua_setglobal(L, "showJournal");
        lua_newtable(L);
        lua_setglobal(L, "textflashes");
    }
    // A torn-down game leaves no chat for the next one.
    ClearChat();
    RunMenuChunk("Vastrium_SetBackground('BACKGROUND')");
}

void CScreenWorld::OnGameInit()
{
    if (CVasGame* game = GameGetGame())
        game->m_bPausedByToggle = 0;
    m_nBoredCounter = 0;
    m_bRestartRequested = 0;
    m_bDeathScreen = 0;
    m_bCheatKeys = 0;
    m_nConsoleState = 0;
    m_nDebugSequence = 0;
    m_bPaused = 0;
    m_bPausedByPlayer = 0;
    m_bReplyPending = 0;
    m_bDeathRequest = 0;
    m_nAreaRefreshRequest = 0;
    m_bDayLightRequest = 0;
    m_bNightLightRequest = 0;
    m_bDialogMode = 0;
    m_bRestPending = 0;
    m_pendingRest[1] = 1;
    m_bChapterRequest = 0;
    m_nChapterRequest = 255;
    m_bTextScreenRequest = 0;
    m_bMovieRequest = 0;
    m_bWorldMapRequest = 0;
    m_bWaitingForPlayers = 0;
    m_currentMovie = CResRef();
    m_bLeaveGameRequest = 0;
    // A hold of the last session must not outlive its game.
    m_bHardPaused = 0;
    m_bHostPaused = 0;
    m_bPickPartyRequest = 0;
    m_nPickPartyDelay = 0;
    m_bDeferredTransition = 0;
    m_nInterfaceHideCount = 0;
    m_nFollowObjectId = -1;
    m_nDialogReply = -1;
    m_nBanterSpeaker = -1;
    m_nBanterListener = -1;
    m_nLastBanterSpeaker = -1;
    m_nAutoPauseObject = -1;
    m_nPickPartyPlayer = -1;
    m_nDeferredTransitionTime = uint32_t(-1);
    m_nLastPauseTime = -1;
    m_nDeathScreenText = -1;
    m_pendingMovie = CResRef();
    m_nWeatherState = 0;
    m_bWeatherStatePending = 0;
    if (lua_State* L = PellixGetLua()) {
        lua_pushinteger(L, 0);
        lua_setglobal(L, "highlightButtonToggle");
    }
    ClearDelayedTriggers();
    // A new game starts no point, vote or close of an earlier one.
    if (CGameMessenger* messenger = GameGetMessenger())
        messenger->ResetSessionRecords();
}

void CScreenWorld::OnDeactivate()
{
    uiResetInputState();
    m_bCtrlDown = 0;
    m_bShiftDown = 0;
    CVasGame* game = GameGetGame();
    if (game && game->m_bGameInProgress) {
        // The game waits while the player is elsewhere, without counting as
        // a pause.
        if (!GameInSession() && !m_bPaused)
            game->m_worldTime.StopTime();
        game->DeactivateVisibleArea();
        if (CTarvonPellix* app = g_pTarvonPellix)
            app->m_bWorldRunning = 0;
        if (g_engineIdentity.engineMode == 1)
            if (CSoundMixer* mixer = SoundGetMixer())
                mixer->SetMusicDimmed(1);
    }
    CallMenuFunction("popSidebars");
    if (m_bDeathScreen)
        uiPopMenu(kDeathMenu);
    if (m_bConsoleOpen)
        CloseCheatConsole();
    if (m_bPickParty)
        EndPickParty();
    if (uiIsMenuOnStack(kHelpMenu))
        OnHelpButtonClick();
    uiPopMenu(kFloatingTextMenu);
    uiPopMenu(kActionBarMenu);
    uiPopMenu(kContainerMenu);
}
