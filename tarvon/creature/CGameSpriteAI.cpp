// The creature's per-tick update: its bookkeeping, whether it is active at
// all, and the main branch with the dialog wait, the script pass, the
// statistics pass and the action loop; and making an action current.

#include "tarvon/creature/CGameSprite.h"

#include "pellix/app/CTarvonPellix.h"
#include "pellix/app/EngineIdentity.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CMessageActions.h"
#include "tarvon/messages/CMessageRouter.h"
#include "pellix/base/PellixClock.h"
#include "pellix/base/PellixRandom.h"
#include "tarvon/charscreens/CScreenInventory.h"
#include "tarvon/charscreens/CScreenStore.h"
#include "tarvon/messages/CMessageDialogState.h"
#include "tarvon/messages/CMessageMovement.h"
#include "tarvon/messages/CMessageStores.h"
#include "tarvon/screens/CScreenWorld.h"

#include <cstdlib>

namespace {

constexpr int16_t kActionTravel = 110;
constexpr uint32_t kStateHelpless = 0x40 | 0x80;
constexpr uint32_t kAIStateHasted = 0x8000;
constexpr uint32_t kAIStateSlowed = 0x10000;
// Statistics read as their fields below: 58 held, 70 caster paused, 138 the
// master's id, 188 summoning disabled, 197 time-stop immunity.
constexpr int32_t kAIInputDialog = 0x182;
constexpr int32_t kAIInputDialogWait = 0x502;
// An instant action that never ends would hold the tick forever; data
// listing such an action gets this many steps a tick.
constexpr int32_t kInstantStepLimit = 64;
constexpr uint8_t kAILastPartySideEA = 30;
constexpr uint8_t kAIEaPartyMember = 2;
constexpr int16_t kAISeqWalking = 10;
constexpr int32_t kAIDialogWaitTicks = 150;

// While a session's leader stands in the first area, the other members are
// fetched there during the leader's first updates in it.
constexpr const char* kStartArea = "AR4000";
constexpr int32_t kGatheringUpdates = 14;

void GatherInStartArea(CGameSprite& creature, CVasGame* game)
{
    const CScreenWorld* world = g_pTarvonPellix ? g_pTarvonPellix->m_pScreenWorld : nullptr;
    CMessageRouter* router = GameGetRouter();
    if (!game || !world || !router || g_engineIdentity.engineMode != 1 || !world->m_bInStartArea
        || world->m_nFramesInStartArea > kGatheringUpdates)
        return;
    if (game->GetPortraitSlot(creature.m_id) == -1 || game->GetPartyLeaderId() == creature.m_id || !creature.m_area
        || creature.m_area->m_resourceName == kStartArea)
        return;
    CAIAction gather(kActionTravel, CPoint(1300, 1840), (PellixRand() >> 11) & 0xF, kStartArea, "");
    gather.m_flags |= CAIAction::kFlagHandedOver;
    router->PostMessage(new CMessageAddAction(gather, creature.m_id, creature.m_id), 0);
}

} // namespace

void CGameSprite::DropPath()
{
    ClearPath();
    CancelPathSearch();
    if (m_nSequence == kSeqWalk)
        SetSequence(kSeqReady);
}

void CGameSprite::TakeNextAction()
{
    if (m_curAction.m_actionId == 0 && m_actionQueue.IsEmpty()) {
        SetCurrentAction(m_curAction);
        return;
    }
    CAIAction next;
    SetCurrentAction(GetNextAction(next));
}

bool CGameSprite::IsInstantHere(int16_t actionId) const
{
    // In a session travel is never instant: the host must move the party.
    return IsInstantAction(actionId) && !(actionId == kActionTravel && GameInSession());
}

void CGameSprite::AdvanceCounters()
{
    const uint32_t updates = ++m_nUpdateCount;
    const uint32_t state = GetActiveStats().m_stateFlags;
    const uint32_t phase = uint32_t(m_id) % 100;
    // Neither speed may skip the phase value or hold it for two updates.
    if (state & kAIStateHasted) {
        if ((updates & 1) == 0 || m_nRoundCounter % 100 == phase)
            ++m_nRoundCounter;
    } else if (state & kAIStateSlowed) {
        m_nRoundCounter += (m_nRoundCounter + 1) % 100 == phase ? 1 : 2;
    } else {
        ++m_nRoundCounter;
    }
    // Both pauses stop at 0: a creature that runs no script phase (a dead
    // one) would otherwise read them as positive again after 32768 updates.
    if (m_nPlayerOrderCounter > 0)
        --m_nPlayerOrderCounter;
    if (m_nCommandPause > 0)
        --m_nCommandPause;
}

void CGameSprite::RunActions(int32_t bStartNext)
{
    if (!IsInstantHere(m_curAction.m_actionId)) {
        if (bStartNext) {
            TakeNextAction();
            m_bInterruptRequested = 0;
        }
        return;
    }
    for (int32_t steps = 0; steps < kInstantStepLimit; ++steps) {
        ProcessActionStep(0);
        if (m_nLastActionResult == STEP_BUSY || m_nLastActionResult == STEP_INTERRUPTIBLE ||
            !IsInstantHere(m_curAction.m_actionId))
            break;
    }
}

void CGameSprite::StartQueuedAction()
{
    if (m_curAction.m_actionId != 0)
        return;
    if (!m_actionQueue.IsEmpty()) {
        CAIAction next;
        SetCurrentAction(GetNextAction(next));
        m_bInterruptRequested = 0;
        if (m_curAction.m_actionId != 0)
            return;
    }
    m_bInCutScene = 0;
    m_nCommandPause = 0;
}

void CGameSprite::ProcessAI()
{
    CVasGame* game = GameGetGame();
    if (game == nullptr)
        return;
    const bool controlled = !GameInSession() || uint32_t(m_controllerPlayer) == GameLocalPlayerId();
    const bool party = game->GetPortraitSlot(m_id) != -1;

    // Party members are on the party's side in all three identities.
    if (party)
        for (CAIObjectType* type : {&m_aiObjectType, &m_liveType, &m_startType})
            if (type->m_ea <= kAILastPartySideEA)
                type->m_ea = kAIEaPartyMember;
    // Party members standing outside the start area gather there while the
    // world screen asks.
    GatherInStartArea(*this, game);
    // An item handed over with the creature goes back onto the pointer.
    if (m_pHeldItem != nullptr && GameInSession() && controlled && !m_bHeldItemRestored) {
        m_bHeldItemRestored = 1;
        if (CScreenInventory* inventory = g_pTarvonPellix ? g_pTarvonPellix->m_pScreenInventory : nullptr) {
            delete inventory->m_pTempItem;
            inventory->m_pTempItem = m_pHeldItem;
            m_pHeldItem = nullptr;
        }
    }
    // A party member controlled here is given its one-time innate abilities.
    if (!m_bInnateAbilitiesChecked && controlled) {
        m_bInnateAbilitiesChecked = 1;
        if (party)
            GrantInnateAbilities();
    }
    // Moves between the area's front and back lists that could not be
    // made yet.
    CarryOutPostureRequests();
    // The feedback delays and the override timer count down.
    if (m_nFeedbackDelay1 > 0)
        --m_nFeedbackDelay1;
    if (m_nFeedbackDelay2 > 0)
        --m_nFeedbackDelay2;
    if (m_nOverrideTimer > 0)
        --m_nOverrideTimer;
    // Hit points over the head, the remembered objects sent to the others,
    // activation, cut-scene clean-up, the viewer and allegiance.
    UpdateHitPointText(0, 75, 75);
    SyncLastObjects();
    UpdateActivation();
    CheckCutSceneClearActions();
    UpdateViewerAndAllegiance();
    UpdateMasterLink();
    // Store and dialog flags that outlived their screen or dialog.
    const int32_t input = game->m_nGameInputState;
    const bool dialogInput = input == kAIInputDialog || input == kAIInputDialogWait;
    if (controlled) {
        CWarp* active = g_pTarvonPellix ? g_pTarvonPellix->GetActiveEngine() : nullptr;
        CMessageRouter* router = GameGetRouter();
        if (m_bInStore && (active == nullptr || active != static_cast<CWarp*>(g_pTarvonPellix->m_pScreenStore)) &&
            router)
            router->PostMessage(new CMessageSetInStore(0, m_id, m_id), 0);
        if (m_nInDialog && !dialogInput && router)
            router->PostMessage(new CMessageSetInDialog(0, 1, m_id, m_id), 0);
    }
    // The session dialog is not the leader's outside the add-on.
    if (game->GetPartyLeaderId() == m_id && !game->m_bMissionPack && m_dialog == CResRef("MULTIG"))
        m_dialog = CResRef();
    // A creature whose own logic is off still gets the party hold's clean-up of
    // disabling states.
    if (!m_bActiveAI)
        ClearStatesWhileHeld();
    // A player's order or an idle creature lets its scripts run again.
    if (m_nPlayerOrderCounter > 0 || (m_curAction.m_actionId == 0 && m_actionQueue.IsEmpty()))
        m_creatureFlags &= ~kFlagNoScripts;
    // The damage countdown, the movement rate and a new random value.
    if (m_nDamageCountdown > 0)
        --m_nDamageCountdown;
    UpdateMovementRate();
    m_nRandomValue = int32_t((uint32_t(PellixRand() & 0x7FFF) * 32767u) / 32768u);
    // A creature that is dying or dead goes no further.
    const int16_t sequence = m_nSequence;
    if (UpdateDeathState())
        return;
    // A walker whose path ended stands, unless something controls it.
    // Walking home after a push and forced arc or line walks need no path.
    const bool pathlessWalk = m_nBumpReturnTimer != 0 || m_arcTick < m_arcTicks;
    if (m_pPath == nullptr && sequence == kAISeqWalking && !pathlessWalk && GetListType() != DRAW_LIST_FLIGHT &&
        GetActiveStats().m_puppetMasterId == -1)
        SetSequence(kSeqReady);
    // A creature the player can no longer order leaves the selection.
    if (m_bSelected && !IsControllable(0)) {
        Unselect();
        game->UpdateButtonArrayForSelection();
    }
    // The rest is decided by the machine that controls the creature.
    if (!controlled)
        return;
    ShouldWaitForDialog();
    CheckDialogWaitTriggers();
    StartQueuedAction();
    SendPeriodicUpdate();
    if (!dialogInput)
        ReplayHeldFeedback();
    if (game->m_worldTime.m_active && m_nForcedPauseTimer > 0)
        --m_nForcedPauseTimer;
    ProcessContingencies();

    // Paused: the destination marker, a new order, and one step of an
    // instant action.
    if (!game->m_worldTime.m_active) {
        const bool orderWaits = m_bInterruptRequested && !(m_creatureFlags & kFlagNoScripts);
        if (orderWaits && (m_nPlayerOrderCounter > 0 || m_nCommandPause > 0)) {
            POSITION first = m_actionQueue.GetHeadPosition();
            if (first != nullptr) {
                POSITION next = first;
                const CAIAction* action = m_actionQueue.GetNext(next);
                UpdateDestinationMarker(action, next);
            }
        } else {
            UpdateDestinationMarker(&m_curAction, m_actionQueue.GetHeadPosition());
        }
        if ((m_curAction.m_actionId == 0 && !m_actionQueue.IsEmpty()) || orderWaits) {
            CAIAction next;
            SetCurrentAction(GetNextAction(next));
            m_bInterruptRequested = 0;
        }
        if (IsInstantHere(m_curAction.m_actionId))
            ProcessActionStep(0);
        return;
    }

    // Activity.
    if (!m_bActiveAI) {
        AdvanceCounters();
        RefreshDerivedStats(1);
        return;
    }
    if (m_bActive && !m_bActiveNow)
        return;
    if (!m_bActive) {
        AdvanceCounters();
        RunScriptPass();
        RunActions(1);
        return;
    }
    ProcessMainBranch(game, party, input);
}

void CGameSprite::ProcessMainBranch(CVasGame* game, bool party, int32_t input)
{
    const bool debug = game->GetOptions()->m_bDebugMode != 0;
    const uint32_t start = debug ? PellixGetTicks() : 0;
    auto finish = [&] {
        if (debug)
            m_fAverageAITime = m_fAverageAITime * 0.99f + float(PellixGetTicks() - start) * 0.00999999f;
    };

    ApplyFightingLimit();
    AdvanceCounters();
    // A party member waits while a dialog waits for it.
    if (party) {
        if (input == kAIInputDialogWait) {
            if (m_nDialogWait <= 1)
                GamePostMessage(new CMessageSetDialogWait(kAIDialogWaitTicks, -1, m_id, m_id));
        } else {
            GamePostMessage(new CMessageSetDialogWait(0, -1, m_id, m_id));
        }
    }
    // Happiness, the berserk stage, item expiry and the party hold's clean-up
    // of disabling states.
    UpdateHappinessReaction();
    UpdateBerserkStage();
    ExpireItems();
    ClearStatesWhileHeld();

    const bool dead = !IsAlive();
    bool statsReady = true;
    if (!dead)
        CheckFatigue();
    if (!dead && !CheckMorale()) {
        // Morale broke.
        StartPanic();
        statsReady = RefreshStatsPass();
    } else if (WaitsForDialog() && !(GetActiveStats().m_stateFlags & kStateSleeping)) {
        // Waiting for a dialog: stand, face the one waited for.
        EndPanic();
        --m_nDialogWait;
        switch (m_nSequence) {
        case 7: case 5: case 9: case 16: case 1: case 2:
            break;
        default:
            GamePostMessage(new CMessageSetSequence(uint8_t(kSeqReady), m_id, m_id));
            break;
        }
        CGameObject* target = nullptr;
        if (m_dialogWaitTarget != -1 &&
            game->m_objectRegistry.GetShared(uint32_t(m_dialogWaitTarget), &target) == CGameObjectRegistry::kSuccess &&
            target != nullptr && GetDirectionTo(target->m_position) != m_nDirection)
            GamePostMessage(new CMessageSetDirection(target->m_position, m_id, m_id));
        if (m_pPath != nullptr)
            GamePostMessage(new CMessageDropPath(m_id, m_id));
        statsReady = RefreshStatsPass();
    } else {
        // Otherwise the timers, the forced behaviours or the scripts, then the
        // statistics pass.
        EndPanic();
        if (m_nUpdateCount % 15 == uint32_t(m_id) % 15)
            UpdateTimers(1);
        if (!ApplyForcedActions()) {
            UpdateBerserkTarget();
            UpdateBardSong();
            if (m_nPlayerOrderCounter > 0 || m_nCommandPause > 0)
                ClearTriggers();
            RunScriptPass();
        }
        statsReady = RefreshStatsPass();
        UpdateSleep();
    }
    if (!statsReady) {
        finish();
        return;
    }

    // Actions.
    if (m_area == nullptr || m_drawListPosition == nullptr ||
        (WaitsForDialog() && !(GetActiveStats().m_stateFlags & kStateSleeping))) {
        finish();
        return;
    }
    if (!IsAlive()) {
        RunActions(1);
        finish();
        return;
    }
    // Statistics 197, 58, 70 and 188, read as fields: every active creature
    // asks them at every tick.
    const CEffectiveStats& stats = GetActiveStats();
    const bool frozen = game->m_bTimeStop && game->m_nTimeStopCaster != m_id && stats.m_timeStopImmunity == 0;
    if (stats.m_held != 0 || stats.m_casterPaused != 0 || (stats.m_stateFlags & kStateHelpless) || frozen ||
        stats.m_summonDisableAll != 0) {
        RunActions(0);
        finish();
        return;
    }
    for (int32_t steps = 0; steps < kInstantStepLimit; ++steps) {
        ProcessActionStep(1);
        if (!IsInstantHere(m_curAction.m_actionId) || m_nLastActionResult == STEP_BUSY ||
            m_nLastActionResult == STEP_INTERRUPTIBLE)
            break;
    }
    finish();
}

bool CGameSprite::RefreshStatsPass()
{
    const bool ok = RefreshDerivedStats(1) != 0;
    m_bStatsReady = 1;
    return ok;
}
