// Events that stop play for everybody: movies, rests, saves, chapter and
// text screens and the world map. In a session the host runs them: a
// client's request is recorded here, the host's upkeep starts it once the
// game is free, pausing, closing the session to joiners and waiting for
// every player's 'S','1' before play resumes. Also the death screen.

#include "tarvon/screens/CScreenWorld.h"

#include "pellix/app/CTarvonPellix.h"
#include "pellix/app/EngineIdentity.h"
#include "pellix/base/PellixLog.h"
#include "pellix/lua/LuaState.h"
#include "pellix/lua/PellixLua.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVariableHash.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/game/GameVariables.h"
#include "tarvon/messages/CGameMessenger.h"
#include "tarvon/messages/CMessageTextDisplay.h"
#include "tarvon/network/CNetwork.h"
#include "tarvon/screens/CScreenChapter.h"
#include "tarvon/screens/CScreenConnection.h"
#include "tarvon/screens/CScreenLoad.h"
#include "tarvon/screens/CScreenMultiPlayer.h"
#include "tarvon/screens/CScreenStart.h"
#include "tarvon/screens/CScreenWorldMap.h"
#include "tarvon/screens/CTarvonProjector.h"
#include "tarvon/ui/CGameCursor.h"
#include "tarvon/ui/MenuInputInternal.h"
#include "tarvon/ui/MenuRegistry.h"

#include <lua.hpp>

namespace {

constexpr uint32_t kMovieForAllText = 0xF0050D;
constexpr uint32_t kRestingText = 0xF0050E;
constexpr uint32_t kSavingText = 0xF0050F;
constexpr int32_t kSharedDialogLead = 0x502;
constexpr int32_t kSharedDialogFollow = 0x182;
constexpr int32_t kDeathInputState = 0x1000;
constexpr int32_t kDeathPointer = 4;
constexpr uint32_t kStateGone = 0x800 | 0x2000;
// Lies above kHighestChapter, so it can't be mistaken for a chapter that RequestChapterScreen
// accepts.
constexpr uint8_t kNoChapter = 255;
constexpr uint8_t kHighestChapter = 30;

CTarvonProjector* SharedProjector()
{
    return g_pTarvonPellix ? g_pTarvonPellix->m_pProjector : nullptr;
}

bool IsDialogState(const CVasGame* game)
{
    return game->m_nGameInputState == kSharedDialogLead || game->m_nGameInputState == kSharedDialogFollow;
}

// Gives 0 without a network, so in OpenWorldMapForAll a request from player 0 then counts as the
// local player's own.
int32_t LocalPlayerId()
{
    CNetwork* network = GameGetNetwork();
    return network ? int32_t(network->GetLocalPlayerID()) : 0;
}

} // namespace

// Returns true only when this call itself went on to PlaySharedMovie: outside a session, or on the
// host's order. A deferred name is only stored, a client only asks the host, and the host's own
// call goes through StartMovieForAll; all three return false.
bool CScreenWorld::StartMovie(const CResRef& name, int32_t fromHost, int32_t deferred)
{
    if (deferred) {
        m_pendingMovie = name;
        return false;
    }
    if (GameInSession() && !fromHost) {
        if (!GameIsHost()) {
            if (CGameMessenger* messenger = GameGetMessenger())
                messenger->RequestMovie(name);
        } else {
            StartMovieForAll(name);
        }
        return false;
    }
    // Only for a movie ordered by the host; StartMovieForAll sets the same two flags on the host's
    // side. A movie played outside a session sets neither.
    if (fromHost) {
        if (name == "NITEDAY")
            m_bDayLightRequest = 1;
        else if (name == "DAYNITE")
            m_bNightLightRequest = 1;
    }
    // The death movie plays over the world, whose death screen follows it.
    if (name == "DEATHAND") {
        // The world has to be the selected engine before the movie starts, so that play returns to
        // it.
        if (g_pTarvonPellix && !IsActive())
            g_pTarvonPellix->SelectEngine(this);
        m_bDeathRequest = 1;
    }
    PlaySharedMovie(name, fromHost != 0);
    return true;
}

// m_currentMovie holds the name only while the projector call runs and is empty again on return.
// answerHost chooses the projector call that answers the host; the host's own showing and a game
// outside a session use the plain one.
void CScreenWorld::PlaySharedMovie(const CResRef& name, bool answerHost)
{
    m_currentMovie = name;
    // The pointer is not forced over a movie; it comes back at once when
    // the movie did not start, unless a cut-scene hides it.
    CGameCursor* cursor = g_pTarvonPellix ? g_pTarvonPellix->m_pCursor : nullptr;
    if (cursor)
        cursor->m_bAlwaysShown = 0;
    CTarvonProjector* projector = SharedProjector();
    if (projector) {
        if (answerHost)
            projector->PlayMovieAnsweringHost(name);
        else
            projector->PlayMovie(name);
    }
    const CVasGame* game = GameGetGame();
    const bool cutScene = game && (game->m_nGameInputState == 0x1016E || game->m_nGameInputState == 0x3016E);
    // An active projector means the movie did start, so the pointer stays unforced. A missing
    // projector counts as a movie that did not start.
    if (cursor && (!projector || !projector->IsActive()) && !cutScene)
        cursor->m_bAlwaysShown = 1;
    m_currentMovie = CResRef();
}

// The order matters: BeginSharedEvent forgets old signals before SendMovie goes out, so an answer
// to this movie can't be wiped with them. The host plays its own copy last, without answering
// itself.
void CScreenWorld::StartMovieForAll(const CResRef& name)
{
    BeginSharedEvent(kMovieForAllText, true);
    if (CGameMessenger* messenger = GameGetMessenger())
        messenger->SendMovie(name);
    if (name == "NITEDAY")
        m_bDayLightRequest = 1;
    else if (name == "DAYNITE")
        m_bNightLightRequest = 1;
    PlaySharedMovie(name, false);
}

// Opens the wait that FinishSharedEvent polls and EndSharedEvent closes. What it saves here, the
// join setting and the pause, is what EndSharedEvent puts back.
void CScreenWorld::BeginSharedEvent(uint32_t feedbackText, bool showFeedback)
{
    CVasGame* game = GameGetGame();
    // Read before the session is closed below, since afterwards the player's own setting could no
    // longer be told from the closing. Without a game, 1 stands in and joining is opened again at
    // the end.
    m_nSavedAcceptJoins = game ? game->m_multiplayerSettings.m_acceptJoins : 1;
    if (game)
        game->m_multiplayerSettings.SetAcceptJoins(0, 1);
    else if (CNetwork* network = GameGetNetwork()) {
        network->SetJoinable(0);
        network->UpdateSessionFlags();
    }
    // Must be taken before the toggle at the end, or the event's own pause would look like one
    // that was there before.
    m_bPausedBeforeEvent = m_bPaused ? 1 : 0;
    // An answer left from an earlier event must not count for this one.
    if (CGameMessenger* messenger = GameGetMessenger())
        messenger->ForgetSignals('S', '1');
    m_bWaitingForPlayers = 1;
    // The same toggle call lifts a pause in EndSharedEvent, so calling it on a paused world would
    // set it running. The feedback text is skipped too in that case.
    if (m_bPaused)
        return;
    if (showFeedback)
        GamePostMessage(new CMessageDisplayTextRef(-1, feedbackText, 0xFF, 0xFF, -1, 0, 0, 0, 1, -1, -1));
    TogglePauseGame(0, 1, LocalPlayerId(), 1, 0);
}

void CScreenWorld::RestoreAcceptJoins()
{
    CVasGame* game = GameGetGame();
    if (game)
        game->m_multiplayerSettings.SetAcceptJoins(m_nSavedAcceptJoins, 1);
    else if (CNetwork* network = GameGetNetwork()) {
        network->SetJoinable(m_nSavedAcceptJoins);
        network->UpdateSessionFlags();
    }
}

// Except for the inn case below, the event is still open on return: the world stays paused and
// closed to joiners until FinishSharedEvent has its signal. The result of DoRest is passed on
// either way; 0 also stands for no game.
int32_t CScreenWorld::StartRest(int32_t hitPointsPerRound, int32_t inn, int32_t showMovie, int32_t roomPrice)
{
    CVasGame* game = GameGetGame();
    if (!game)
        return 0;
    BeginSharedEvent(kRestingText, showMovie != 0);
    const int32_t result = game->DoRest(255, hitPointsPerRound, inn, showMovie, roomPrice);
    // An inn's rest done at once shows nothing anybody must answer.
    if (inn == 1 && result == 1)
        EndSharedEvent();
    return result;
}

void CScreenWorld::PauseForSave()
{
    BeginSharedEvent(kSavingText, true);
    // Set on top of the ordinary wait for saves alone; EndSharedEvent clears both flags together.
    m_bBlockingWait = 1;
}

// Meant to be called repeatedly. False means answers are still outstanding; true means that no
// event was open or that this call has just ended it. Without a messenger nobody can answer, so
// the event ends at once.
bool CScreenWorld::FinishSharedEvent()
{
    if (!m_bWaitingForPlayers)
        return true;
    CGameMessenger* messenger = GameGetMessenger();
    if (messenger && messenger->WaitForSignal('S', '1') == 0)
        return false;
    EndSharedEvent();
    return true;
}

void CScreenWorld::EndSharedEvent()
{
    m_bWaitingForPlayers = 0;
    m_bBlockingWait = 0;
    // Lifts only a pause the event made itself. If the world was paused beforehand,
    // m_bPausedBeforeEvent is 1 and it stays paused; if something else has already lifted the
    // pause, toggling would set it again.
    if (!m_bPausedBeforeEvent && m_bPaused)
        TogglePauseGame(0, 1, LocalPlayerId(), 1, 0);
    RestoreAcceptJoins();
}

// Tells the other machines first, even when this one has no map screen to show. The map's last
// argument is 1 only where the requesting player is the local one.
void CScreenWorld::OpenWorldMapForAll(int32_t playerId, int16_t value)
{
    m_nWorldMapRequestPlayer = playerId;
    m_nWorldMapRequestValue = value;
    if (CGameMessenger* messenger = GameGetMessenger())
        messenger->SendWorldMapStatus(1, playerId, value);
    CScreenWorldMap* map = g_pTarvonPellix ? g_pTarvonPellix->m_pScreenWorldMap : nullptr;
    if (!map)
        return;
    map->StartWorldMap(CScreenWorldMap::kModeTravel, value, playerId == LocalPlayerId() ? 1 : 0);
    g_pTarvonPellix->SelectEngine(map);
    // Started a second time once the map is the selected engine, now from the direction and travel
    // right the map itself holds rather than from the arguments.
    map->StartWorldMap(CScreenWorldMap::kModeTravel, map->m_nEntryDirection, map->m_bTravelAllowed);
}

void CScreenWorld::RequestChapterScreen(uint8_t chapter, const CString& name)
{
    // A number out of range cancels a waiting request instead of being ignored: 30 is recorded,
    // while 31 or 255 clears the slot.
    if (chapter > kHighestChapter) {
        m_bChapterRequest = 0;
        m_nChapterRequest = kNoChapter;
        m_chapterRequestText = CString();
        return;
    }
    m_bChapterRequest = 1;
    m_nChapterRequest = chapter;
    m_chapterRequestText = name;
}

void CScreenWorld::RequestTextScreen(const CString& name)
{
    m_bTextScreenRequest = 1;
    m_textScreenRequestText = name;
}

// There is one slot for each kind of request, so a second movie asked for before the first is
// carried out replaces it.
void CScreenWorld::RequestMovie(const CResRef& name)
{
    m_bMovieRequest = 1;
    m_movieRequest = name;
}

void CScreenWorld::RequestWorldMap(int32_t playerId, int16_t value)
{
    m_bWorldMapRequest = 1;
    m_nWorldMapRequestPlayer = playerId;
    m_nWorldMapRequestValue = value;
}

void CScreenWorld::RequestRest(int32_t hitPointsPerRound, int32_t inn, int32_t showMovie, int32_t roomPrice)
{
    m_bRestPending = 1;
    // CarryOutSharedRequests reads these back by index as the arguments of StartRest, so the order
    // here must match its parameters.
    m_pendingRest[0] = hitPointsPerRound;
    m_pendingRest[1] = inn;
    m_pendingRest[2] = showMovie;
    m_pendingRest[3] = roomPrice;
}

// With no game the answer is false, so requests stay recorded. m_bWaitingForPlayers keeps a new
// event from overwriting the saved joins and pause of one still open.
bool CScreenWorld::IsFreeForSharedEvent() const
{
    const CVasGame* game = GameGetGame();
    return game && !IsDialogState(game) && game->m_multiplayerSettings.m_dialogActive != 1 && !m_bWaitingForPlayers;
}

void CScreenWorld::CarryOutChapterRequest()
{
    if (!m_bChapterRequest || !IsFreeForSharedEvent())
        return;
    m_bChapterRequest = 0;
    const CVariable* current = GameFindGlobal("CHAPTER");
    // Chapters only go forward: with CHAPTER at 3, a request for 3 is dropped and one for 4
    // starts. A missing variable counts as 0. The request is used up in either case.
    if ((current ? current->m_intValue : 0) < m_nChapterRequest)
        if (CScreenChapter* chapter = g_pTarvonPellix ? g_pTarvonPellix->m_pScreenChapter : nullptr)
            chapter->StartChapterScreen(m_nChapterRequest, m_chapterRequestText);
    m_nChapterRequest = kNoChapter;
}

// Starts at most one request per call, in the order text screen, movie, world map, rest. A movie
// or rest may leave an event open, so a later kind must pass the free check again on another call.
// Each flag is cleared before its event starts, so that it runs once.
void CScreenWorld::CarryOutSharedRequests()
{
    if (!IsFreeForSharedEvent())
        return;
    if (m_bTextScreenRequest) {
        m_bTextScreenRequest = 0;
        if (CScreenChapter* chapter = g_pTarvonPellix ? g_pTarvonPellix->m_pScreenChapter : nullptr)
            chapter->StartTextScreenInGame(m_textScreenRequestText);
        return;
    }
    if (m_bMovieRequest) {
        m_bMovieRequest = 0;
        StartMovieForAll(m_movieRequest);
        return;
    }
    if (m_bWorldMapRequest) {
        m_bWorldMapRequest = 0;
        OpenWorldMapForAll(m_nWorldMapRequestPlayer, m_nWorldMapRequestValue);
        return;
    }
    if (m_bRestPending) {
        m_bRestPending = 0;
        StartRest(m_pendingRest[0], m_pendingRest[1], m_pendingRest[2], m_pendingRest[3]);
    }
    // Party reform follows through its own request, after these.
}

// One member is enough: with five of six gone the party is still active. A member counts when its
// creature resolves, carries neither bit of kStateGone and has m_bActiveAI set. A slot that
// resolves to nothing counts as lost.
bool CScreenWorld::IsPartyStillActive() const
{
    CVasGame* game = GameGetGame();
    // A game still being put together has no party to lose.
    if (!game || game->m_nCharacters <= 0)
        return true;
    for (int slot = 0; slot < game->m_nCharacters && slot < CVasGame::kPartySlots; ++slot) {
        const CGameSprite* member = game->ResolveCreature(game->m_characterPortraits[slot]);
        // The imprisonment-active flag is set while the creature is free.
        if (member && (member->m_derivedState & kStateGone) == 0 && member->m_bActiveAI != 0)
            return true;
    }
    return false;
}

void CScreenWorld::ShowDeathScreen()
{
    CVasGame* game = GameGetGame();
    if (CGameCursor* cursor = GameCursorGet())
        cursor->SetCursor(kDeathPointer, true, -1);
    if (game)
        game->m_worldTime.StopTime();
    // Set directly rather than through TogglePauseGame, so the pause holds whatever the state was
    // before; LeaveDeathScreen clears it the same way.
    m_bPaused = 1;
    m_nInterfaceHideCount = 0;
    if (game)
        game->SetGameInputState(kDeathInputState);
    // -1 means no text. The global is set to nil then, so that a text from an earlier death does
    // not linger, and it must be set before the chunk below reads it.
    if (m_nDeathScreenText == -1)
        uiSetGlobalNil("worldDeathStr");
    else
        uiSetGlobalInt("worldDeathStr", m_nDeathScreenText);
    if (lua_State* L = PellixGetLua())
        LuaRunChunk(L, "Vastrium_Log(worldDeathStr)", "death screen");
    m_bDeathScreen = 1;
    // In every engine mode: without its menu the death screen would hold a
    // greyed world with no way out (the screen's activation pushes it in
    // every mode too).
    if (!uiIsMenuOnStack("WORLD_DEATH"))
        uiPushMenu("WORLD_DEATH");
}

// Undoes the clock stop, pause, input state and flag of ShowDeathScreen. Both ways out,
// OnDeathLoad and OnDeathQuit, call it before anything else, even if they then find no game.
void CScreenWorld::LeaveDeathScreen()
{
    CVasGame* game = GameGetGame();
    if (CGameCursor* cursor = GameCursorGet())
        cursor->SetCursor(kDeathPointer, true, -1);
    if (game)
        game->m_worldTime.StartTime();
    m_bPaused = 0;
    if (game)
        game->SetGameInputState(-1);
    m_bDeathScreen = 0;
}

void CScreenWorld::OnDeathLoad()
{
    LeaveDeathScreen();
    CTarvonPellix* app = g_pTarvonPellix;
    CVasGame* game = GameGetGame();
    if (!app || !game)
        return;
    const bool session = GameInSession();
    if (CScreenLoad* load = app->m_pScreenLoad) {
        load->RefreshForMode(session ? CScreenLoad::kModeSessionGame : CScreenLoad::kModeSingleGame);
        SelectEngine(load);
    }
    CSessionSettings& settings = game->m_multiplayerSettings;
    // Done only when the session is not already marked as coming from a running game. Control is
    // taken of each filled character slot; -1 marks an empty one.
    if (session && !settings.m_fromInGame) {
        if (CGameMessenger* messenger = GameGetMessenger())
            for (int slot = 0; slot < CVasGame::kPartySlots; ++slot)
                if (game->m_characters[slot] != -1)
                    messenger->TakeObjectControl(game->m_characters[slot]);
        settings.SetLobbyFlag(0);
        settings.SetMultiplayerFromInGame(1);
    }
    // Last, because the loop above still needs the character slots of the old game.
    game->DestroyGame(1, 0);
}

void CScreenWorld::OnDeathQuit()
{
    LeaveDeathScreen();
    CTarvonPellix* app = g_pTarvonPellix;
    CVasGame* game = GameGetGame();
    if (!app || !game)
        return;
    if (CScreenStart* start = app->m_pScreenStart) {
        start->m_nEngineState = game->m_options.m_nTutorialState ? 0 : 3;
        SelectEngine(start);
    }
    if (GameInSession()) {
        if (CScreenMultiPlayer* multi = app->m_pScreenMultiPlayer) {
            multi->Logout();
            multi->NotifySessionState(0);
        }
        if (CScreenConnection* connection = app->m_pScreenConnection) {
            // In a session this replaces the start screen selected above, so the player lands on
            // the connection screen with the disconnect reason.
            app->SelectEngine(connection);
            connection->ShowDisconnectReason(1);
        }
        if (CNetwork* network = GameGetNetwork())
            network->LeaveSession(1);
        if (CGameMessenger* messenger = GameGetMessenger())
            messenger->m_bInSession = 0;
    }
    // Only after the session has been left and the messenger's flag cleared, so the game is torn
    // down outside the session.
    game->DestroyGame(1, 0);
}
