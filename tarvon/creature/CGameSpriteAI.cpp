// The creature's per-tick logic: taking queued actions, the script pass
// and the action loop, and making an action current.

#include "tarvon/creature/CGameSprite.h"

#include "pellix/app/CTarvonPellix.h"
#include "pellix/app/EngineIdentity.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CMessageActions.h"
#include "tarvon/messages/CMessageRouter.h"
#include "tarvon/screens/CScreenWorld.h"

#include <cstdlib>

namespace {

constexpr int16_t kActionTravel = 110;
constexpr uint32_t kStateHelpless = 0x40 | 0x80;
constexpr int32_t kStatHeld = 58;
constexpr int32_t kStatCasterPaused = 70;
constexpr int32_t kStatSummonDisabled = 188;
constexpr int32_t kStatTimeStopImmunity = 197;
// An instant action that never ends would hold the tick forever; data
// listing such an action gets this many steps a tick.
constexpr int32_t kInstantStepLimit = 64;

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
    CAIAction gather(kActionTravel, CPoint(1300, 1840), (rand() >> 11) & 0xF, kStartArea, "");
    gather.m_flags |= CAIAction::kFlagHandedOver;
    router->PostMessage(new CMessageAddAction(gather, creature.m_id, creature.m_id), 0);
}

bool ListedAsSleepAction(int16_t actionId)
{
    if (actionId == kActionTravel && GameInSession())
        return false;
    CVasGame* game = GameGetGame();
    return game != nullptr && game->m_ruleTables.m_idsACTSLEEP.Find(actionId) != nullptr;
}

// Action ids other machines must know the creature is busy with: the
// dialog kinds.
bool IsAnnouncedAction(int16_t actionId)
{
    switch (actionId) {
    case 8:
    case 28:
    case 108:
    case 137:
    case 176:
    case 179:
    case 198:
    case 266:
    case 267:
    case 293:
    case 294:
    case 334:
        return true;
    default:
        return false;
    }
}

bool KeepsSequenceOnNewAction(int16_t sequence)
{
    switch (sequence) {
    case 1:
    case 2:
    case 5:
    case 7:
    case 9:
    case 10:
    case 16:
        return true;
    default:
        return false;
    }
}

} // namespace

void CGameSprite::DropPath()
{
    ClearPath();
    CancelPathSearch();
    if (m_nSequence == kSeqWalk)
        SetSequence(kSeqReady);
}

void CGameSprite::SetCurrentAction(const CAIAction& action)
{
    if (m_nLastActionResult != STEP_FINISHED)
        OnActionInterrupted(m_curAction);
    m_nLastActionResult = STEP_FINISHED;
    m_nActionStepCount = 0;
    m_bInterruptRequested = 0;
    // What the walking and following steps of the old action planned.
    m_lastSearchDestination = CPoint(-1, -1);
    m_bPathRequested = 0;
    m_nReplanCounter = 0;
    m_nCrossAreaFollowCount = 0;
    m_nIdleSteps = 0;
    // A new action may report again why it cannot move.
    m_bFeedbackShown1 = m_bFeedbackShown2 = 0;
    if (&action != &m_curAction)
        m_curAction = action;
    const int16_t actionId = m_curAction.m_actionId;
    if (m_nCurrentActionId != actionId) {
        if (IsAnnouncedAction(actionId))
            m_nCurrentActionId = actionId;
        else if (m_nCurrentActionId != 0)
            m_nCurrentActionId = 0;
    }
    if (actionId == 0) {
        m_nResponseNumber = m_nResponseBlock = m_nResponseScriptSlot = -1;
        return;
    }
    if (!IsNoDecodeAction(actionId))
        m_curAction.Decode(this);
    if (!KeepsSequenceOnNewAction(m_nSequence) && !(m_nSequence == kSeqHeadTurn && actionId == 63))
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

void CGameSprite::ClearAllActions()
{
    ClearActions(0);
    while (!m_pendingTriggers.IsEmpty())
        delete m_pendingTriggers.RemoveHead();
    SetCurrentAction(CAIAction::NoAction);
    m_curAction = CAIAction::NoAction;
}

void CGameSprite::ProcessActionStep(int32_t bIdleSequence)
{
    (void)bIdleSequence;
    const uint32_t state = GetActiveStats().m_stateFlags;
    if ((state & (kStateSleeping | kStateDead)) && !ListedAsSleepAction(m_curAction.m_actionId))
        return;
    for (CAIObjectType* type : {&m_aiObjectType, &m_liveType, &m_startType})
        type->m_instance = m_id;

    const int16_t result = ExecuteAction();
    if (m_curAction.m_actionId != 3)
        m_nPreviousActionId = m_curAction.m_actionId;
    if (IsStepEnded(result)) {
        TakeNextAction();
        if (m_curAction.m_actionId == 0)
            m_lastTargetPoint = CPoint(-1, -1);
    } else if (m_bInterruptRequested && result == STEP_INTERRUPTIBLE &&
               (!(m_creatureFlags & kFlagNoScripts) || m_bNoInterrupt)) {
        // A player's order replaces a walk (or any other action that
        // allows it) at once.
        if (m_pPath != nullptr)
            DropPath();
        ++m_nActionStepCount;
        CAIAction next;
        SetCurrentAction(GetNextAction(next));
        m_bInterruptRequested = 0;
    } else {
        ++m_nActionStepCount;
    }
}

void CGameSprite::RunActions(int32_t bStartNext)
{
    if (!IsInstantAction(m_curAction.m_actionId)) {
        if (bStartNext) {
            TakeNextAction();
            m_bInterruptRequested = 0;
        }
        return;
    }
    for (int32_t steps = 0; steps < kInstantStepLimit; ++steps) {
        ProcessActionStep(0);
        if (m_nLastActionResult == STEP_BUSY || m_nLastActionResult == STEP_INTERRUPTIBLE ||
            !IsInstantAction(m_curAction.m_actionId))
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

void CGameSprite::ProcessScripts(int32_t bInterruptible)
{
    if (m_bInCutScene || m_nInDialog || (m_curAction.m_flags & CAIAction::kFlagHandedOver) ||
        (m_creatureFlags & kFlagNoScripts) || m_bNoInterrupt)
        return;
    if (m_bInterruptRequested) {
        CAIAction next;
        SetCurrentAction(GetNextAction(next));
        m_bInterruptRequested = 0;
    }
    RunActions(0);
    CGameAIBase::ProcessScripts(bInterruptible != 0);
}

void CGameSprite::RunScriptPass()
{
    if ((m_nUpdateCount & 0xF) == (uint32_t(m_id) & 0xF)) {
        const bool dead = !IsAlive();
        bool run = true;
        if (dead) {
            run = m_bScriptsRunning != 0;
            m_bScriptsRunning = 0;
        } else {
            m_bScriptsRunning = 1;
        }
        ++m_nScriptPasses;
        if (run)
            ProcessScripts(m_nPlayerOrderCounter > 0 || m_nCommandPause > 0);
        m_nPlayerOrderCounter = 0;
        m_nCommandPause = 0;
    }
    if (m_curAction.m_actionId == 0 && !m_actionQueue.IsEmpty()) {
        CAIAction next;
        SetCurrentAction(GetNextAction(next));
        m_bInterruptRequested = 0;
    }
}

void CGameSprite::ProcessAI()
{
    CVasGame* game = GameGetGame();
    if (m_nPlayerOrderCounter > 0 || (m_curAction.m_actionId == 0 && m_actionQueue.IsEmpty()))
        m_creatureFlags &= ~kFlagNoScripts;
    GatherInStartArea(*this, game);
    if (GameInSession() && uint32_t(m_controllerPlayer) != GameLocalPlayerId())
        return;
    StartQueuedAction();
    ReplayHeldFeedback();

    const bool running = game != nullptr && game->m_worldTime.m_active != 0;
    if (!running) {
        // Paused: a new order still becomes current, and instant actions
        // run one step.
        if ((m_curAction.m_actionId == 0 && !m_actionQueue.IsEmpty()) ||
            (m_bInterruptRequested && !(m_creatureFlags & kFlagNoScripts))) {
            CAIAction next;
            SetCurrentAction(GetNextAction(next));
            m_bInterruptRequested = 0;
        }
        if (IsInstantAction(m_curAction.m_actionId))
            ProcessActionStep(0);
        return;
    }

    auto advanceCounters = [this] {
        ++m_nUpdateCount;
        --m_nPlayerOrderCounter;
        --m_nCommandPause;
    };
    // The statistics pass of each tick comes with the creature's own
    // upkeep.
    if (!m_bActiveAI) {
        advanceCounters();
        return;
    }
    if (!m_bActive) {
        advanceCounters();
        RunScriptPass();
        RunActions(1);
        return;
    }
    if (!m_bActiveNow)
        return;

    advanceCounters();
    if (m_nUpdateCount % 15 == uint32_t(m_id) % 15)
        UpdateTimers(1);
    RunScriptPass();
    if (m_area == nullptr || m_drawListPosition == nullptr)
        return;
    if (!IsAlive()) {
        RunActions(1);
        return;
    }
    const CEffectiveStats& stats = GetActiveStats();
    const bool frozen = game->m_bTimeStop && game->m_nTimeStopCaster != m_id &&
                        stats.GetStat(kStatTimeStopImmunity) == 0;
    if (stats.GetStat(kStatHeld) != 0 || stats.GetStat(kStatCasterPaused) != 0 || (stats.m_stateFlags & kStateHelpless) ||
        frozen || stats.GetStat(kStatSummonDisabled) != 0) {
        RunActions(0);
        return;
    }
    for (int32_t steps = 0; steps < kInstantStepLimit; ++steps) {
        ProcessActionStep(1);
        if (!IsInstantAction(m_curAction.m_actionId) || m_nLastActionResult == STEP_BUSY ||
            m_nLastActionResult == STEP_INTERRUPTIBLE)
            break;
    }
}
