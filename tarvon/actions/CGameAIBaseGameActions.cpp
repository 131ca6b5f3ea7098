// Actions carried out inside the dispatcher on the game as a whole rather
// than on one object: the world clock, the party's reputation, experience
// and journal, resting and the saved party locations, cut-scene mode, the
// world screen's interface and the view's zoom, saving, the end of the game
// and the game-wide settings that travel as messages. None resolves a
// target; each message carries this object's id as caller and target.

#include "pellix/app/CTarvonPellix.h"
#include "pellix/resman/ResTable.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CMessageAppearance.h"
#include "tarvon/messages/CMessageCondition.h"
#include "tarvon/messages/CMessageDialogState.h"
#include "tarvon/messages/CMessageGameWide.h"
#include "tarvon/objects/CGameAIBase.h"
#include "tarvon/screens/CScreenStart.h"
#include "tarvon/screens/CScreenWorld.h"

namespace {

// Carries out game-wide actions in two layers. RunGameAction works directly on the game, the views
// and the screens, and passes ids it has no case for to PostGameSetting, which turns them into one
// message each. Most cases finish in a single step; the return to saved locations takes several
// and keeps its stage in the current action. The game pointer is checked once in RunGameAction,
// and the helpers it calls rely on that, while the world screen and the areas are checked where
// they are used.
constexpr uint32_t kTicksPerHour = 4500;
// At 15 ticks a second, the 4500 ticks of a game hour come to 300 seconds.
constexpr uint32_t kTicksPerSecond = 15;
constexpr int kStoreResType = 1014;
// Compared with a counter that enters the pause at 2: the steps that find 2 to 15 stay busy, 14 in
// all, and the one that finds 16 finishes.
constexpr int32_t kLocationsSettleSteps = 15;
constexpr int32_t kLeaveReasonScript = 1;
constexpr int32_t kStartModeAfterSession = 3;

// Gives null before the application object exists, so callers test the result before using it.
CScreenWorld* GameActionsWorldScreen()
{
    return g_pTarvonPellix != nullptr ? g_pTarvonPellix->m_pScreenWorld : nullptr;
}

} // namespace

// Cases that break report STEP_FINISHED at the bottom, even when the screen or area they wanted
// was absent. Cases with another result return it themselves.
int16_t CGameAIBase::RunGameAction()
{
    CVasGame* game = GameGetGame();
    if (game == nullptr)
        return STEP_FAILED;
    const int32_t p1 = m_curAction.m_int1;
    const int32_t p2 = m_curAction.m_int2;
    const int32_t p3 = m_curAction.m_int3;
    CScreenWorld* world = GameActionsWorldScreen();
    CGameArea* visible = game->GetVisibleArea();
    switch (m_curAction.m_actionId) {
    case 66:
        // The cast makes the product wrap at 32 bits instead of overflowing as a signed number. A
        // parameter of 2 advances the clock by 9000 ticks.
        game->m_worldTime.AdvanceCurrentTime(uint32_t(p1) * kTicksPerHour);
        break;
    case 353:
        game->m_worldTime.AddCurrentTime(uint32_t(p1) * kTicksPerSecond);
        break;
    // The wanted value becomes a difference in whole points. With 125 held and 8 asked for, (8 -
    // 12) * 10 gives -40, which leads to 85.
    case 162:
        // Held in tenths: the tenths of the old value stay.
        game->ChangeReputation(int16_t((p1 - game->m_nReputation / 10) * 10), 0);
        break;
    case 163:
        // Here the parameter is itself the change: 2 raises the held value by 20 tenths.
        game->ChangeReputation(int16_t(p1 * 10), 0);
        break;
    case 164:
        game->AddPartyExperience(p1);
        break;
    case 230:
        // The flag is up only for the length of RestParty, so nothing may leave this case between
        // the two assignments. Of the parameters, p3 is passed inverted and p2 one higher than the
        // script gave it.
        game->m_bScriptedRest = 1;
        game->RestParty(255, p2 + 1, p1 != 0 ? 1 : 0, p3 == 0 ? 1 : 0, p1);
        game->m_bScriptedRest = 0;
        break;
    case 236:
        game->SavePartyLocations(0);
        break;
    case 237:
    // Returned directly because this action spans several steps; id 326 selects the second set of
    // locations.
    case 326:
        return ReturnToSavedLocations(m_curAction.m_actionId == 326 ? 1 : 0);
    // The kind of ending is stored before BeginGameOver is called, so it is already in place when
    // the ending starts.
    case 366:
        if (visible != nullptr)
            visible->SetAreaFlags(0);
        if (world != nullptr)
            world->m_nGameOverKind = p1;
        game->BeginGameOver();
        break;
    case 343:
        game->BeginExpansionCampaign(0, 0, -1);
        break;
    case 360:
        // An empty name or a store that does not exist fails the step before any markup is
        // changed.
        if (m_curAction.m_name1.IsEmpty() || !dimmResExists(m_curAction.m_name1.GetString(), kStoreResType))
            return STEP_FAILED;
        game->ChangeStoreMarkup(CResRef(m_curAction.m_name1), p1, p2);
        break;
    case 173:
        game->m_journal.AddEntry(uint32_t(p1), uint16_t(p2));
        break;
    case 235:
        game->m_journal.SetQuestDone(uint32_t(p1));
        break;
    case 263:
        game->m_journal.RemoveEntry(uint32_t(p1));
        break;
    case 121:
        game->m_bCutSceneSkip = 0;
        GamePostMessage(new CMessageCutSceneModeStatus(1, m_id, m_id));
        break;
    case 122:
        // Gives back the zoom that the dispatcher switches off when a cut-scene action starts.
        if (visible != nullptr)
            visible->m_view.SetZoomEnabled(1);
        GamePostMessage(new CMessageCutSceneModeStatus(0, m_id, m_id));
        break;
    case 387:
        game->m_bCutSceneSkip = p1;
        return STEP_FAILED;
    case 338:
        GamePostMessage(new CMessageCutSceneLite(uint8_t(p1), m_id, m_id));
        break;
    case 136:
        if (world != nullptr)
            world->m_nFollowObjectId = -1;
        break;
    case 286:
        if (world != nullptr)
            world->HideInterface();
        break;
    case 287:
        if (world != nullptr)
            world->ShowInterface();
        break;
    // The parameter is inverted: 0 enables zooming, any other number disables it.
    case 412:
        if (m_area != nullptr)
            m_area->m_view.SetZoomEnabled(p1 == 0 ? 1 : 0);
        break;
    case 463:
        if (m_area != nullptr)
            m_area->m_view.ZoomToFit(m_curAction.m_point.x, m_curAction.m_point.y);
        break;
    case 464:
        if (m_area != nullptr)
            m_area->m_view.SaveZoom();
        break;
    case 465:
        if (m_area != nullptr)
            m_area->m_view.RestoreZoom();
        break;
    case 186:
        if (world != nullptr)
            world->ExportParty();
        break;
    case 309:
        // The request is set before the engine is selected, so the start screen finds it when it
        // takes over.
        if (g_pTarvonPellix != nullptr && g_pTarvonPellix->m_pScreenStart != nullptr) {
            g_pTarvonPellix->m_pScreenStart->m_bSplashRequested = 1;
            g_pTarvonPellix->SelectEngine(g_pTarvonPellix->m_pScreenStart);
        }
        break;
    case 325:
        LeaveForStartScreen();
        break;
    case 406:
        // Only the low byte counts, so 256 clears the name just as 0 does.
        if ((p1 & 0xFF) == 0)
            CScreenStart::ClearLastSaveName();
        return STEP_FAILED;
    case 190:
        SaveGameFromScript();
        break;
    default:
        return PostGameSetting();
    }
    return STEP_FINISHED;
}

// Works in stages held in m_int2: up to 0 restores the locations, 1 waits for the other machines,
// 2 and above counts out a short pause. An action that starts with a positive m_int2 would skip
// the restore.
int16_t CGameAIBase::ReturnToSavedLocations(int32_t second)
{
    CVasGame* game = GameGetGame();
    // A reference into the current action, so the stage survives from step to step and goes away
    // when the action is replaced.
    int32_t& step = m_curAction.m_int2;
    if (step <= 0) {
        const int32_t creature = GetObjectType() == kTypeCreature ? m_id : -1;
        const int32_t result = game->RestorePartyLocations(creature, second);
        // Any result but finished goes back as it is with the stage unchanged, so a further step
        // of this action tries the restore again.
        if (result != STEP_FINISHED)
            return int16_t(result);
        step = 1;
        return STEP_BUSY;
    }
    if (step == 1) {
        // Alone there is nobody to wait for; in a session the party stays
        // at this step until every machine reached it.
        if (!GameInSession())
            return STEP_FINISHED;
        if (SyncPointAction() != STEP_FINISHED)
            return STEP_BUSY;
        step = 2;
        return STEP_BUSY;
    }
    // A pause for the other machines to take their members in.
    return step++ <= kLocationsSettleSteps ? STEP_BUSY : STEP_FINISHED;
}

// The session is left before the screen changes, and the messenger is told it is no longer in one.
// Outside a session only the screen change takes place.
void CGameAIBase::LeaveForStartScreen()
{
    CTarvonPellix* app = g_pTarvonPellix;
    if (app == nullptr)
        return;
    if (GameInSession()) {
        app->m_network.LeaveSession(kLeaveReasonScript);
        app->m_messenger.m_bInSession = 0;
    }
    if (app->m_pScreenStart != nullptr) {
        app->m_pScreenStart->m_nEngineState = kStartModeAfterSession;
        app->SelectEngine(app->m_pScreenStart);
    }
}

void CGameAIBase::SaveGameFromScript()
{
    // The host saves for everybody; a client's script leaves it to the host.
    if (GameInSession() && !GameIsHost())
        return;
    CVasGame* game = GameGetGame();
    // Also a reference, so the shift is written into the action. Slots 0 to 2 become 3 to 5 in the
    // expansion campaign; a repeated step finds them outside the range and does not shift them
    // again.
    int32_t& slot = m_curAction.m_int1;
    if (game->m_bExpansionCampaign && slot >= 0 && slot <= 2)
        slot += 3;
    // The message gets the low 8 bits of the slot: -1 travels as 255.
    GamePostMessage(new CMessageSaveGame(m_id, m_id, slot & 0xFF));
}

int16_t CGameAIBase::PostGameSetting()
{
    const int32_t p1 = m_curAction.m_int1;
    const int32_t p2 = m_curAction.m_int2;
    const CPoint& point = m_curAction.m_point;
    // Every case either fills this in or, in the default, returns before the post below, so a null
    // message is never posted.
    CMessage* message = nullptr;
    switch (m_curAction.m_actionId) {
    case 216:
        message = new CMessageFamiliarAdd(1, m_id, m_id);
        break;
    case 217:
        message = new CMessageFamiliarAdd(0, m_id, m_id);
        break;
    case 254:
        // The action's point holds two small signed numbers here instead of a position, each cut
        // to 8 bits.
        message = new CMessageScreenShake(int16_t(p1), int8_t(point.x), int8_t(point.y), 1, m_id, m_id);
        break;
    case 299:
        message = new CMessageSetBanterBlockTime(p1, m_id, m_id);
        break;
    case 300:
        message = new CMessageSetBanterBlockFlag(uint8_t(p1), m_id, m_id);
        break;
    case 312:
        message = new CMessageSetStateOverrideTime(p1, m_id, m_id);
        break;
    case 313:
        message = new CMessageSetStateOverrideFlag(uint8_t(p1), m_id, m_id);
        break;
    case 371:
        message = new CMessageResetMorale(p1, p2, m_id, m_id);
        break;
    default:
        return ActionNotImplemented(m_curAction.m_actionId);
    }
    GamePostMessage(message);
    return STEP_FINISHED;
}
