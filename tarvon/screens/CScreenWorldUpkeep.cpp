// One update of the running game. The world goes on under every screen that
// shows a running game: the clock ticks, each loaded area and the party
// update, the view follows what it was asked to, and the requests other
// parts of the game left for the next update are carried out.

#include "tarvon/screens/CScreenWorld.h"

#include "pellix/app/CTarvonPellix.h"
#include "pellix/app/FrameRate.h"
#include "pellix/video/VidScreen.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CGameMessenger.h"
#include "tarvon/messages/CMessageAreaObjects.h"
#include "tarvon/messages/CMessageRouter.h"
#include "tarvon/script/CAITrigger.h"
#include "tarvon/network/CNetwork.h"
#include "tarvon/screens/CScreenConnection.h"
#include "tarvon/screens/CScreenMultiPlayer.h"
#include "tarvon/screens/CScreenStart.h"
#include "tarvon/ui/CGameCursor.h"
#include "tarvon/game/GameLua.h"
#include "pellix/lua/PellixLua.h"
#include "pellix/base/PellixRandom.h"
#include "tarvon/messages/CMessageSound.h"
#include "tarvon/area/CSpawnFile.h"
#include "pellix/video/CVidDisplay.h"
#include "pellix/app/AppDisplay.h"
#include "tarvon/screens/CScreenMap.h"
#include "tarvon/ui/MenuItems.h"
#include "tarvon/ui/MenuRegistry.h"

#include <lua.hpp>

#include <algorithm>
#include <cstdint>

namespace {

constexpr int32_t kViewMoveSteps = 10;
constexpr int32_t kPauseStateResendUpdates = 450;
// A party member with this state runs its AI while it is in no area.
constexpr uint32_t kStateOutsideAreas = 0x8;
// The area flag whose tiles the second tint counter follows.
constexpr uint32_t kAreaFlagTint = 0x8;
// The action bar's state for several selected creatures.
constexpr int32_t kGroupBarState = 109;
constexpr uint32_t kNoText = 0xFFFFFFFF;
constexpr uint32_t kPauseRefusedText = 0xF00004;
constexpr uint8_t kPlayTextSound = 1;
constexpr uint32_t kGameTimeResendTicks = 450;
constexpr int32_t kInputDialog = 0x182;
constexpr int32_t kInputDialogLead = 0x502;
constexpr int32_t kInputDeath = 0x1000;
constexpr int32_t kDisplayRecoverUpdates = 300;
constexpr int32_t kBoredSound = 9;
constexpr const char* kTutorialShown = "TutorialShown";

bool InCutScene(const CVasGame* game)
{
    return game->m_nGameInputState == CVasGame::kInputCutScene ||
           game->m_nGameInputState == CVasGame::kInputCutSceneAll;
}

CGameObject* Resolve(CVasGame* game, int32_t id)
{
    CGameObject* object = nullptr;
    if (id < 0 || game->m_objectRegistry.GetExclusive(uint32_t(id), &object) != CGameObjectRegistry::kSuccess)
        return nullptr;
    return object;
}

uint32_t UpdateCount()
{
    return g_pTarvonPellix ? uint32_t(g_pTarvonPellix->m_nUpdateCount) : 0;
}

void ClearTileFlags(CVasGame* game)
{
    if (game->GetVisibleArea())
        game->GetTileCache()->ClearTileFlags();
}

// loot.groundItems becomes an empty table (left as it is when it is one
// already, so that an idle update makes no garbage).
void EmptyLootGroundItems()
{
    lua_State* L = PellixGetLua();
    if (!L)
        return;
    const int top = lua_gettop(L);
    lua_getglobal(L, "loot");
    if (lua_istable(L, -1)) {
        lua_getfield(L, -1, "groundItems");
        bool empty = lua_istable(L, -1);
        if (empty) {
            lua_pushnil(L);
            empty = lua_next(L, -2) == 0;
        }
        lua_settop(L, top + 1);
        if (!empty) {
            lua_newtable(L);
            lua_setfield(L, -2, "groundItems");
        }
    }
    lua_settop(L, top);
}

bool ClientCloseReceived()
{
    const CGameMessenger* messenger = GameGetMessenger();
    return messenger && messenger->IsSessionCloseReceived();
}

} // namespace

CScreenWorld::CScreenWorld()
{
    InitScreenKeyTable(m_keyTable, m_keyBuffer, kKeyTableSize);
}

CScreenWorld::~CScreenWorld()
{
    ClearDelayedTriggers();
}

void CScreenWorld::ClearDelayedTriggers()
{
    while (!m_delayedTriggers.IsEmpty())
        delete m_delayedTriggers.RemoveHead();
}

void CScreenWorld::StepViewMove()
{
    if (!m_bZoomTransition)
        return;
    CVasGame* game = GameGetGame();
    CGameArea* area = game ? game->GetVisibleArea() : nullptr;
    if (area) {
        CAreaView& view = area->m_view;
        const float t = float(m_nViewMoveStep) / float(kViewMoveSteps);
        view.SetZoom(m_fViewMoveZoomFrom + t * (m_fViewMoveZoomTo - m_fViewMoveZoomFrom));
        const int32_t x = m_viewMoveFrom.x + int32_t(t * float(m_viewMoveTo.x - m_viewMoveFrom.x));
        const int32_t y = m_viewMoveFrom.y + int32_t(t * float(m_viewMoveTo.y - m_viewMoveFrom.y));
        view.SetViewPosition(x - view.m_viewRect.Width() / 2, y - view.m_viewRect.Height() / 2, true);
    }
    if (++m_nViewMoveStep > kViewMoveSteps) {
        m_bZoomTransition = 0;
        m_nViewMoveStep = 0;
    }
}

// The time stop and the two tile tints count down while the clock runs.
void CScreenWorld::StepTimeStop()
{
    CVasGame* game = GameGetGame();
    if (game->m_bTimeStop > 0 && --game->m_bTimeStop == 0)
        game->m_nTimeStopCaster = -1;
    if (game->m_nTimeStopTint > 0 && --game->m_nTimeStopTint == 0)
        ClearTileFlags(game);
    CGameArea* visible = game->GetVisibleArea();
    if (visible && (visible->GetAreaFlags() & kAreaFlagTint)) {
        if (game->m_nTimeStopTint2 == 0)
            ClearTileFlags(game);
        game->m_nTimeStopTint2 = 1;
    } else if (game->m_nTimeStopTint2 > 0 && --game->m_nTimeStopTint2 == 0) {
        ClearTileFlags(game);
    }
}

void CScreenWorld::HoverPortraitMember(CGameArea& area)
{
    CVasGame* game = GameGetGame();
    area.m_bPortraitHover = 0;
    const int32_t slot = int32_t(GameLuaGetNumber("mouseOverPortrait", -1));
    if (slot < 0 || slot >= game->m_nCharacters || slot >= CVasGame::kPartySlots)
        return;
    CGameSprite* member = game->ResolveCreature(game->m_characterPortraits[slot]);
    if (!member || (member->m_area != &area && !(member->m_derivedState & kStateOutsideAreas)))
        return;
    area.m_hoverObjectId = member->m_id;
    area.m_hoverTime = 0;
    if (member->IsControllable(0))
        area.m_hoverTargetId = member->m_targetId;
    area.m_bPortraitHover = 1;
}

// A container under the pointer in the quick-loot bar stands for the
// area's hovered object, with its pointer.
void CScreenWorld::HoverQuickLootContainer(CGameArea& area)
{
    const double id = GameLuaGetNumber("mouseOverQuicklootContainer", -1);
    if (!(id >= 0 && id <= double(INT32_MAX)) || !uiIsMenuOnStack("WORLD_QUICKLOOT"))
        return;
    CGameObject* container = Resolve(GameGetGame(), int32_t(id));
    if (!container || container->GetObjectType() != OBJECT_CONTAINER || container->m_area != &area)
        return;
    area.m_hoverObjectId = container->m_id;
    area.m_hoverTargetId = container->m_id;
    area.m_bPortraitHover = 1;
    container->SetCursor(area.m_hoverTime);
}

// An area nobody needs is kept for kAreaKeepUpdates updates, then unloaded
// when nothing may still call for it; true when it was unloaded.
bool CScreenWorld::CountAreaDown(int32_t slot)
{
    CVasGame* game = GameGetGame();
    CGameArea* area = game->m_gameAreas[slot];
    AreaKeep& keep = m_areaKeep[slot];
    if (keep.m_pArea != area) {
        keep.m_pArea = area;
        keep.m_nUpdates = kAreaKeepUpdates;
    }
    if (area->m_nPartyCount > 0) {
        keep.m_nUpdates = kAreaKeepUpdates;
        if (area->m_nPartyCount != 255 && area->m_nPartyCount >= game->m_nCharacters && area->m_resourceName == "AR4500" &&
            game->m_pMasterArea != area)
            game->m_pMasterArea = area;
        return false;
    }
    if (area == game->m_pMasterArea || area->m_resourceName == game->m_currentArea) {
        keep.m_nUpdates = kAreaKeepUpdates;
        return false;
    }
    if (keep.m_nUpdates > 0)
        --keep.m_nUpdates;
    if (keep.m_nUpdates > 0 || game->m_nGameOverTimer > 0 || game->m_bCutSceneMode || m_nCutSceneEndDelay >= 1 ||
        m_nPauseLockout >= 1)
        return false;
    area->CompleteEscapes();
    area->m_spawnFile.reset();
    if (!GameInSession() && game->GetVisibleArea() == area) {
        for (int next = 0; next < CVasGame::kAreaSlots; ++next) {
            CGameArea* other = game->m_gameAreas[next];
            if (next == slot || !other || !other->m_loaded)
                continue;
            game->UnselectAll();
            area->m_hoverObjectId = -1;
            area->OnDeactivation();
            game->SetVisibleAreaIndex(other->m_areaSlot);
            other->OnActivation();
            break;
        }
    }
    CTarvonPellix* app = g_pTarvonPellix;
    if (app && app->m_pScreenMap && app->GetActiveEngine() == app->m_pScreenMap)
        app->m_pScreenMap->SelectEngine(this);
    UnloadArea(slot);
    keep.m_pArea = nullptr;
    return true;
}

void CScreenWorld::UpdateArea(int32_t slot, int32_t worldFlag)
{
    CVasGame* game = GameGetGame();
    CGameArea* area = game->m_gameAreas[slot];
    const bool visible = area == game->GetVisibleArea() && !game->m_bMovingBetweenAreas;
    if (worldFlag && visible)
        HoverPortraitMember(*area);
    // The quick-loot bar shows what lies around the leader, rebuilt with
    // the leader's own area only (the other slots would rebuild the same
    // list again); without the bar the menus' list is emptied.
    CGameSprite* leader = game->m_group.GetCount() > 0 ? game->ResolveCreature(game->m_group.GetGroupLeader()) : nullptr;
    if (leader && uiIsMenuOnStack("WORLD_QUICKLOOT")) {
        if (leader->m_area == area) {
            leader->UpdateGroundItems();
            if (auto* active = g_pTarvonPellix ? dynamic_cast<CTarvonEngine*>(g_pTarvonPellix->GetActiveEngine()) : nullptr)
                active->OnGroundItemsUpdate();
        }
    } else {
        EmptyLootGroundItems();
    }
    if (worldFlag && visible)
        HoverQuickLootContainer(*area);
    area->AIUpdate();
    if (m_bMiddleDown)
        UpdateCursorShape(44);
    if (CountAreaDown(slot))
        return;
    // The view covers the whole virtual screen; set only on a change, since
    // a new rectangle makes the next drawing look at every tile again.
    const CRect screen(0, 0, VidVirtualWidth(), VidVirtualHeight());
    if (screen.Width() > 0 && screen.Height() > 0 && !(area->m_view.m_screenRect == screen))
        area->m_view.SetViewRect(screen);
    // Back on the world screen after a menu that took the action bar away,
    // the view keeps clear of the bar again.
    if (worldFlag && visible)
        area->m_view.KeepClearOfPanels();
}

void CScreenWorld::FollowObject()
{
    CVasGame* game = GameGetGame();
    CGameArea* area = game->GetVisibleArea();
    CGameObject* object = Resolve(game, m_nFollowObjectId);
    if (!area || !object || object->m_area != area)
        return;
    CAreaView& view = area->m_view;
    view.SetScrollDestination(CPoint(object->m_position.x - view.m_viewRect.Width() / 2,
                                     object->m_position.y - view.m_viewRect.Height() / 2));
}

// The screen's and the game's per-update counters.
void CScreenWorld::CountDown()
{
    CVasGame* game = GameGetGame();
    const bool running = game->m_worldTime.m_active != 0;
    if (m_nRemarkTimer > 0)
        --m_nRemarkTimer;
    if (m_nPauseLockout > 0 && --m_nPauseLockout == 0 && game->m_nGameInputState != CVasGame::kInputCutScene)
        game->m_bCutSceneMode = 0;
    if (m_nBanterBlockTime > 0)
        --m_nBanterBlockTime;
    if (m_nStateOverrideTime > 0)
        --m_nStateOverrideTime;
    if (m_bCenterRequest) {
        if (CGameArea* area = game->GetVisibleArea()) {
            CAreaView& view = area->m_view;
            view.SetViewPosition(m_centerPoint.x - view.m_viewRect.Width() / 2,
                                 m_centerPoint.y - view.m_viewRect.Height() / 2, true);
        }
        m_bCenterRequest = 0;
    }
    if (m_nCutSceneEndDelay > 0 && running)
        --m_nCutSceneEndDelay;
    if (m_nTriggerHighlight > 0)
        --m_nTriggerHighlight;
}

// A pause the game asked for: its text, then the pause unless the game
// already stands; a cut-scene drops it.
void CScreenWorld::CarryOutAutoPause()
{
    CVasGame* game = GameGetGame();
    // It waits while the display is faded out (its watchdog counting) and
    // while a running game moves between areas.
    if (m_nAutoPauseObject == -1 || m_nDisplayRecoverDelay != 0 || m_bFrozen ||
        (!m_bPaused && game->m_bMovingBetweenAreas))
        return;
    const int32_t object = m_nAutoPauseObject;
    m_nAutoPauseObject = -1;
    if (game->m_bCutSceneMode || InCutScene(game))
        return;
    CMessageRouter* router = GameGetRouter();
    if (m_nAutoPauseStrref != 0 && m_nAutoPauseStrref != kNoText && router)
        router->PostMessage(
            new CMessageDisplayTextRef(m_nAutoPauseNameStrref, m_nAutoPauseStrref, int32_t(m_nAutoPauseColor), 0, -1, 0, 0, 0, kPlayTextSound, object, object), 0);
    if (!m_bPaused && !TogglePauseGame(1, 1, 0, 1, 0) && router)
        router->PostMessage(new CMessageDisplayTextRef(-1, kPauseRefusedText, 0, 0, -1, 0, 0, 0, kPlayTextSound, object, object), 0);
    if (game->GetOptions()->m_bAutoPauseCenter)
        for (int slot = 0; slot < game->m_nCharacters && slot < CVasGame::kPartySlots; ++slot)
            if (game->m_characterPortraits[slot] == object)
                game->CenterOnCharacter(slot);
}

// Idle remarks: a party left standing long enough says so, one controllable
// member in turn.
void CScreenWorld::CountIdleTime()
{
    CVasGame* game = GameGetGame();
    if (!m_bBoredEnabled) {
        m_bBoredEnabled = 1;
        m_nBoredCounter = 0;
        return;
    }
    const int32_t state = game->m_nGameInputState;
    if (game->m_worldTime.m_active && !InCutScene(game) && state != kInputDialog && state != kInputDialogLead)
        ++m_nBoredCounter;
    const int32_t timeout = game->GetOptions()->m_nBoredTime;
    if (timeout <= 0 || m_nBoredCounter <= timeout || m_nBanterBlockTime > 0 || m_bBanterBlocked)
        return;
    const int32_t members = std::min<int32_t>(game->m_nCharacters, CVasGame::kPartySlots);
    for (int32_t tries = 0; tries < 2 * members; ++tries) {
        CGameSprite* member = game->ResolveCreature(game->m_characterPortraits[PellixRand() % members]);
        if (!member || !member->IsControllable(0))
            continue;
        GamePostMessage(new CMessagePlaySound(kBoredSound, 1, 0, member->m_id, member->m_id));
        m_nBoredCounter = timeout * 3 / 4;
        break;
    }
}

// While the display stays faded out, it is brought back after a while:
// nothing else would ever lift a fade whose end was lost.
void CScreenWorld::WatchDisplayFade()
{
    CTarvonPellix* app = g_pTarvonPellix;
    CAppDisplay* display = app ? app->GetDisplay() : nullptr;
    if (!display)
        return;
    CVidDisplay& vid = display->m_vid;
    if (vid.m_nFadeLevel != 0) {
        m_nDisplayRecoverDelay = 0;
        return;
    }
    CVasGame* game = GameGetGame();
    if (m_nDisplayRecoverDelay == 0)
        m_nDisplayRecoverDelay = kDisplayRecoverUpdates;
    const int32_t state = game->m_nGameInputState;
    if (state == kInputDialog || state == kInputDialogLead)
        m_nDisplayRecoverDelay = 0;
    else if (game->m_worldTime.m_active)
        --m_nDisplayRecoverDelay;
    if (m_nDisplayRecoverDelay == 0) {
        vid.m_bFadeDirection = false;
        vid.m_nFadeLevel = 1;
    }
}

// Once per game, soon after the world first shows, the help overlay opens
// over a paused game.
void CScreenWorld::ShowFirstGameHelp()
{
    CVasGame* game = GameGetGame();
    const int32_t state = game->m_nGameInputState;
    if (m_nUpdatesSinceActivation > 29 || uiIsGuiHidden() || m_bFrozen || InCutScene(game) ||
        state == kInputDialog || state == kInputDialogLead)
        return;
    if (m_nUpdatesSinceActivation++ <= 19 || game->m_variables.Find(CString(kTutorialShown)))
        return;
    CVariable shown{};
    shown.SetName(kTutorialShown);
    shown.m_intValue = 1;
    game->m_variables.Add(shown);
    if (game->m_worldTime.m_active)
        TogglePauseGame(1, 1, 0, 1, 0);
    // Through the help button's own way, so that closing it gives the
    // selection back.
    if (!uiIsMenuOnStack("HELP"))
        OnHelpButtonClick();
}

void CScreenWorld::UpdateGameState(int32_t worldFlag)
{
    CVasGame* game = GameGetGame();
    if (!game)
        return;
    StepViewMove();
    m_bInStartArea = 0;
    // The host brings a drifted client back to its pause state now and then.
    const int32_t resendBefore = m_nPauseStateResendCounter;
    if (m_nPauseStateResendCounter > 0)
        --m_nPauseStateResendCounter;
    if (resendBefore <= 1 && GameInSession() && GameIsHost()) {
        m_nPauseStateResendCounter = kPauseStateResendUpdates;
        const CNetwork* network = GameGetNetwork();
        if (CGameMessenger* messenger = GameGetMessenger(); messenger && network)
            messenger->SendPauseState(m_bHardPaused, uint8_t(m_bPaused ? 1 : 0), int32_t(network->GetLocalPlayerID()),
                                      0, 0, 0);
    }
    if (InCutScene(game) && game->m_bTimeStop > 0) {
        game->m_bTimeStop = 0;
        game->m_nTimeStopCaster = -1;
        if (game->m_nTimeStopTint > 0) {
            game->m_nTimeStopTint = 0;
            ClearTileFlags(game);
        }
    }
    if (game->m_worldTime.m_active) {
        StepTimeStop();
        // The sequence countdown after a cut scene or the party's death
        // holds while the full cut-scene input lasts.
        if (game->m_nGameOverDelay > 0 && game->m_nGameInputState != CVasGame::kInputCutScene)
            --game->m_nGameOverDelay;
        if (m_nAttackSoundCountdown > 0)
            --m_nAttackSoundCountdown;
        UpdateSpeedAdjustment();
        if (GameInSession()) {
            CGameObject* leader = Resolve(game, game->GetPartyLeaderId());
            CGameArea* area = leader ? leader->m_area : nullptr;
            m_bInStartArea = area && area->m_resourceName == "AR4000" ? 1 : 0;
            m_nFramesInStartArea = m_bInStartArea ? m_nFramesInStartArea + 1 : 0;
        }
    }

    // The end of the game after a party export: nothing else moves until
    // every player has answered. A client told by the host leaves here.
    if (m_bClosePending || ClientCloseReceived()) {
        CarryOutSessionClose();
        return;
    }
    if (!game->m_bGameInProgress)
        return;
    // A shared event (a save, a rest, a movie for everybody) ends its wait
    // here once every player has answered.
    if (m_bWaitingForPlayers && GameIsHost())
        FinishSharedEvent();

    game->m_worldTime.UpdateTime(0);
    if (GameInSession() && GameIsHost() && game->m_worldTime.m_gameTime % kGameTimeResendTicks == 0)
        if (CGameMessenger* messenger = GameGetMessenger())
            messenger->SendGameTime(game->m_worldTime.m_gameTime, 0);
    // The group bar stays up no longer than its group.
    if (worldFlag && game->m_group.GetCount() == 0 && game->m_cButtonArray.m_nState == kGroupBarState)
        game->UpdateButtonArrayForSelection();

    if (m_nAreaRefreshRequest != 0) {
        if (worldFlag)
            if (CGameArea* visible = game->GetVisibleArea())
                visible->SortDrawLists();
        m_nAreaRefreshRequest = 0;
    }

    // Party members that stand in no area (between areas, in limbo) still
    // think while their state says so.
    const int32_t running = game->m_worldTime.m_active;
    const uint32_t frame = UpdateCount();
    for (int slot = 0; slot < CVasGame::kPartySlots; ++slot) {
        CGameObject* member = Resolve(game, game->m_characters[slot]);
        if (!member || member->m_area || member->GetObjectType() != OBJECT_CREATURE)
            continue;
        if ((static_cast<CGameSprite*>(member)->m_derivedState & kStateOutsideAreas) &&
            member->ShouldAIUpdate(running, frame))
            member->AIUpdate();
    }
    // The game's script acts from the visible area (its actions need one);
    // the area neither updates it a second time nor saves it, and an area
    // unloaded lets it go for the next one.
    if (CGameObject* script = Resolve(game, game->m_nGameScriptId);
        script != nullptr && script->GetObjectType() == OBJECT_GAME_SCRIPT) {
        if (!script->m_area)
            if (CGameArea* visible = game->GetVisibleArea())
                script->AddToArea(visible, CPoint(0, 0), 0, DRAW_LIST_BACK);
        static_cast<CGameAIBase*>(script)->ProcessAI();
    }

    for (int slot = 0; slot < CVasGame::kAreaSlots; ++slot)
        if (game->m_gameAreas[slot])
            UpdateArea(slot, worldFlag);

    if (GameInSession() && GameIsHost() && !InCutScene(game))
        UpdateAreaRelease();
    if (worldFlag) {
        if (CGameCursor* cursor = GameCursorGet())
            cursor->Update();
        CountIdleTime();
    }
    if (m_nFollowObjectId != -1)
        FollowObject();
    // Creatures sent off with a delay arrive once it has run out.
    if (game->m_worldTime.m_active)
        game->ProcessDelayedMoves();
    if (game->m_nGameInputState != kInputDeath)
        m_pDialog->Update();
    if (!game->m_bCutSceneMode && running && IsActive() && m_nCutSceneEndDelay < 1 && m_nPauseLockout < 1 &&
        game->m_nGameInputState != CVasGame::kInputCutSceneAll) {
        UpdateBanter();
        UpdateAreaRemark();
        UpdateRemarkQueue();
    } else {
        m_nBanterSpeaker = -1;
        m_nBanterListener = -1;
    }

    // The party's death: once its countdown comes to its last update the
    // death movie and screen follow; a client waits for the host's.
    const bool deathCountdownEnded = game->m_nGameOverTimer == 1;
    if (deathCountdownEnded && (!GameInSession() || GameIsHost())) {
        game->EndGameOver();
        m_bDeathRequest = 1;
    }
    if (game->m_nGameOverTimer > 0)
        --game->m_nGameOverTimer;
    CarryOutAutoPause();
    CarryOutPendingTransition();
    // The upkeep leaves the requests for later while the host's game is
    // hard paused; the requests' own rule of a free game does not know it.
    if (GameInSession() && GameIsHost() && !m_bHardPaused) {
        CarryOutChapterRequest();
        CarryOutSharedRequests();
    }
    // Party reform after the areas' update: a member sent away from the
    // picker leaves the pool there, and the picker would open again first.
    if (worldFlag) {
        UpdatePartyReform();
        CarryOutPickPartyRequest();
    }
    // An export of this update closes the game at once where it can.
    if (m_bClosePending || ClientCloseReceived()) {
        CarryOutSessionClose();
        return;
    }
    // A movie a script or an effect asked for plays now.
    if (!(m_pendingMovie == CResRef())) {
        const CResRef movie = m_pendingMovie;
        m_pendingMovie = CResRef();
        StartMovie(movie, 0, 0);
    }
    if (CGameMessenger* messenger = GameGetMessenger())
        messenger->UpdateDialogToken();
    UpdateSyncPoint();

    // The death screen follows the death movie.
    if (m_bDeathRequest && m_currentMovie == CResRef()) {
        m_bDeathRequest = 0;
        ShowDeathScreen();
    }
    CountDown();
    if (!deathCountdownEnded && game->m_nGameOverTimer == 0 && !m_bDeathRequest &&
        !game->m_bGameOverStarted && game->m_nGameInputState != kInputDeath && !IsPartyStillActive())
        game->BeginGameOver();
    WatchDisplayFade();
    game->m_cButtonArray.UpdateButtons();
    ShowFirstGameHelp();
}
