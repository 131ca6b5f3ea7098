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
#include "tarvon/network/CNetwork.h"
#include "tarvon/screens/CScreenStart.h"
#include "tarvon/ui/CGameCursor.h"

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
constexpr int32_t kTextFlags = 256;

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

} // namespace

CScreenWorld::CScreenWorld()
{
    InitScreenKeyTable(m_keyTable, m_keyBuffer, kKeyTableSize);
}

void CScreenWorld::StartViewMove(float zoomTo, const CPoint& centreTo)
{
    CVasGame* game = GameGetGame();
    CGameArea* area = game ? game->GetVisibleArea() : nullptr;
    if (!area)
        return;
    const CAreaView& view = area->m_view;
    m_fViewMoveZoomFrom = view.m_fZoom;
    m_fViewMoveZoomTo = zoomTo;
    m_viewMoveFrom = CPoint(view.m_viewPosition.x + view.m_viewRect.Width() / 2,
                            view.m_viewPosition.y + view.m_viewRect.Height() / 2);
    m_viewMoveTo = centreTo;
    m_nViewMoveStep = 0;
    m_bZoomTransition = 1;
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

void CScreenWorld::UpdateArea(CGameArea* area, int32_t worldFlag)
{
    (void)worldFlag;
    area->AIUpdate();
    if (m_bMiddleDown)
        UpdateCursorShape(44);
    // The view covers the whole virtual screen; set only on a change, since
    // a new rectangle makes the next drawing look at every tile again.
    const CRect screen(0, 0, VidVirtualWidth(), VidVirtualHeight());
    if (screen.Width() > 0 && screen.Height() > 0 && !(area->m_view.m_screenRect == screen))
        area->m_view.SetViewRect(screen);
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
    if (m_nAutoPauseObject == -1 || m_bFrozen || (!m_bPaused && game->m_bMovingBetweenAreas))
        return;
    const int32_t object = m_nAutoPauseObject;
    m_nAutoPauseObject = -1;
    if (game->m_bCutSceneMode || InCutScene(game))
        return;
    CMessageRouter* router = GameGetRouter();
    if (m_nAutoPauseText != 0 && m_nAutoPauseText != kNoText && router)
        router->PostMessage(
            new CMessageDisplayTextRef(object, object, m_nAutoPauseValue, m_nAutoPauseText, kTextFlags, 0), 0);
    if (!m_bPaused && !TogglePauseGame(1, 1, 0, 1, 0) && router)
        router->PostMessage(new CMessageDisplayTextRef(object, object, -1, kPauseRefusedText, kTextFlags, 0), 0);
    if (game->GetOptions()->m_bAutoPauseCenter)
        for (int slot = 0; slot < game->m_nCharacters && slot < CVasGame::kPartySlots; ++slot)
            if (game->m_characterPortraits[slot] == object)
                game->CenterOnCharacter(slot);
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

    if (m_bRestartRequested) {
        m_bRestartRequested = 0;
        CScreenStart* start = g_pTarvonPellix ? g_pTarvonPellix->m_pScreenStart : nullptr;
        if (start && IsActive())
            SelectEngine(start);
        game->DestroyGame(1, 0);
        return;
    }
    if (!game->m_bGameInProgress)
        return;
    // A save that went on while players still had to answer ends its wait
    // here once they have.
    if (m_bSaveWait && GameIsHost())
        CheckSaveWait();
    // The host takes back a dialog token nobody uses.
    if (CGameMessenger* messenger = GameGetMessenger())
        messenger->UpdateDialogToken();

    game->m_worldTime.UpdateTime(0);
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
    if (CGameObject* script = Resolve(game, game->m_nGameScriptId))
        script->AIUpdate();

    for (int slot = 0; slot < CVasGame::kAreaSlots; ++slot)
        if (CGameArea* area = game->m_gameAreas[slot])
            UpdateArea(area, worldFlag);

    if (worldFlag)
        if (CGameCursor* cursor = GameCursorGet())
            cursor->Update();
    if (m_nFollowObjectId != -1)
        FollowObject();

    // The party's death: once its countdown comes to its last update the
    // death movie and screen follow; a client waits for the host's.
    if (game->m_nGameOverTimer == 1 && (!GameInSession() || GameIsHost())) {
        game->EndGameOver();
        m_bDeathRequest = 1;
    }
    if (game->m_nGameOverTimer > 0)
        --game->m_nGameOverTimer;
    CarryOutAutoPause();
    CarryOutPendingTransition();
    CarryOutPendingRest();

    CountDown();
}
