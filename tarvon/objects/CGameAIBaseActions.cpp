// Running the action queue: taking the next action (handing on the ones
// meant for other objects), making it current, one step of it and the
// per-tick step of a scripted object that is not a creature.

#include "tarvon/objects/CGameAIBase.h"

#include "pellix/base/PellixLog.h"
#include "pellix/base/PellixRandom.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CMessageActions.h"
#include "tarvon/messages/CMessageGameWide.h"

#include <bitset>

namespace {

constexpr int32_t kInputCutScene = 0x1016E;
constexpr int16_t kActionTravel = 110;
// An instant action that never ends would hold the tick forever; data
// listing such an action gets this many steps a tick.
constexpr int32_t kInstantStepLimit = 64;

bool Listed(const CAIIdList& list, int16_t actionId)
{
    return list.Find(actionId) != nullptr;
}

// Data listing action 0 as instant, or an instant action that never ends,
// would hold the tick forever; the bound ends the tick's chain instead.
void LogInstantLimit(int16_t actionId)
{
    PellixLog("Instant actions stopped after %d steps in one tick at action %d", int(kInstantStepLimit),
              int(actionId));
}

} // namespace

bool CGameAIBase::IsInstantAction(int16_t actionId)
{
    CVasGame* game = GameGetGame();
    if (game == nullptr || (actionId == kActionTravel && GameInSession()))
        return false;
    return Listed(game->m_ruleTables.m_idsInstant, actionId);
}

bool CGameAIBase::IsNoDecodeAction(int16_t actionId)
{
    CVasGame* game = GameGetGame();
    return game != nullptr && Listed(game->m_ruleTables.m_idsNoDecode, actionId);
}

CAIAction& CGameAIBase::GetNextAction(CAIAction& out)
{
    while (!m_actionQueue.IsEmpty()) {
        CAIAction* head = m_actionQueue.RemoveHead();
        if (head->m_actionId == 0) {
            delete head;
            continue;
        }
        out = *head;
        delete head;
        if (CAIObjectType::AnyObject.Matches(out.m_actor) && out.m_actor.m_name.IsEmpty() &&
            out.m_actor.m_specialCase[0] == 0)
            return out;

        // Meant for another object: it is handed over through the machine
        // that controls the receiver, which appends it in place of what it
        // had queued for itself and switches at its next interruptible step.
        CAIObjectType actor = out.m_actor;
        actor.Decode(this);
        CGameObject* found = actor.FindObjectOfType(this, OBJECT_SCRIPTED, 0);
        if (found == nullptr)
            continue;
        out.m_actor = CAIObjectType::AnyObject;
        out.m_flags |= CAIAction::kFlagHandedOver;
        GamePostMessage(new CMessageInsertAction(out, m_id, found->m_id));
        CVasGame* game = GameGetGame();
        if (game != nullptr && game->m_nGameInputState == kInputCutScene &&
            (found->GetObjectType() & OBJECT_SCRIPTED) != 0)
            GamePostMessage(new CMessageSetInCutScene(1, m_id, found->m_id));
    }
    out = CAIAction::NoAction;
    return out;
}

void CGameAIBase::SetCurrentAction(const CAIAction& action)
{
    if (m_nLastActionResult != STEP_FINISHED)
        OnActionInterrupted(m_curAction);
    m_nActionStepCount = 0;
    m_bInterruptRequested = 0;
    m_curAction = action;
    m_nLastActionResult = STEP_FINISHED;
    if (m_curAction.m_actionId == 0)
        m_nResponseNumber = m_nResponseBlock = m_nResponseScriptSlot = -1;
    else if (!IsNoDecodeAction(m_curAction.m_actionId))
        m_curAction.Decode(this);
}

void CGameAIBase::ProcessAction()
{
    const int16_t result = ExecuteAction();
    if (IsStepEnded(result)) {
        CAIAction next;
        SetCurrentAction(GetNextAction(next));
        if (m_curAction.m_actionId == 0)
            m_nResponseNumber = m_nResponseBlock = m_nResponseScriptSlot = -1;
    } else if (result == STEP_INTERRUPTIBLE && m_bInterruptRequested && !m_bNoInterrupt) {
        ++m_nActionStepCount;
        CAIAction next;
        SetCurrentAction(GetNextAction(next));
        m_bInterruptRequested = 0;
    } else {
        ++m_nActionStepCount;
    }
}

void CGameAIBase::ClearAllActions()
{
    ClearActions(0);
    ClearTriggers();
    SetCurrentAction(CAIAction::NoAction);
    m_curAction = CAIAction::NoAction;
}

int32_t CGameAIBase::RunInstantActions()
{
    if (m_curAction.m_actionId == 0) {
        CAIAction next;
        SetCurrentAction(GetNextAction(next));
        m_bInterruptRequested = 0;
    }
    int32_t steps = 0;
    while (IsInstantAction(m_curAction.m_actionId)) {
        if (steps == kInstantStepLimit) {
            LogInstantLimit(m_curAction.m_actionId);
            break;
        }
        ProcessAction();
        ++steps;
    }
    return steps;
}

void CGameAIBase::ProcessAI()
{
    if (GameInSession() && uint32_t(m_controllerPlayer) != GameLocalPlayerId())
        return;
    SyncLastObjects();
    // With nothing queued, an idle object would make the empty action
    // current again. Its current action already is the empty one (only
    // SetCurrentAction and ClearAllActions empty it, both with the empty
    // action), so this does what SetCurrentAction would do to the step state
    // without building and copying an empty action every tick.
    auto takeNextWhenIdle = [this] {
        if (m_curAction.m_actionId != 0)
            return;
        if (!m_actionQueue.IsEmpty()) {
            CAIAction next;
            SetCurrentAction(GetNextAction(next));
        } else if (m_nLastActionResult != STEP_FINISHED) {
            OnActionInterrupted(m_curAction);
            m_nLastActionResult = STEP_FINISHED;
            m_nActionStepCount = 0;
            m_nResponseNumber = m_nResponseBlock = m_nResponseScriptSlot = -1;
        } else if (m_nActionStepCount != 0 || m_nResponseNumber != -1 || m_nResponseBlock != -1 ||
                   m_nResponseScriptSlot != -1) {
            m_nActionStepCount = 0;
            m_nResponseNumber = m_nResponseBlock = m_nResponseScriptSlot = -1;
        }
        m_bInterruptRequested = 0;
    };
    if (m_curAction.m_actionId == 0) {
        if (!m_actionQueue.IsEmpty())
            takeNextWhenIdle();
        // An object leaves cut-scene control once it has nothing to do.
        if (m_curAction.m_actionId == 0)
            m_bInCutScene = 0;
    }
    m_nRandomValue = ((PellixRand() & 0x7FFF) * 0x7FFF) >> 15;

    CVasGame* game = GameGetGame();
    const bool running = game != nullptr && (game->m_worldTime.m_active != 0 || m_bScriptPassRequested);
    // Stepping on while each step ends its action (or idles) lets a chain
    // of instant actions finish within one tick.
    auto runInstantChain = [this] {
        for (int32_t steps = 0; IsInstantAction(m_curAction.m_actionId); ++steps) {
            if (steps == kInstantStepLimit) {
                LogInstantLimit(m_curAction.m_actionId);
                return;
            }
            ProcessAction();
            if (uint16_t(m_nLastActionResult) < 2)
                return;
        }
    };
    if (running) {
        ++m_nTickCounter;
        ++m_nCreatureTickCounter;
        // Timers and script checkpoints are phased by the object id, so that
        // objects made together do not all do this work in the same tick.
        if (m_nTickCounter % 15 == uint32_t(m_id) % 15)
            UpdateTimers(1);
        if ((m_nTickCounter & 0xF) == (uint32_t(m_id) & 0xF) || m_bScriptPassRequested || m_bForceActionPick) {
            m_bScriptPassRequested = 0;
            m_bForceActionPick = 0;
            ++m_nScriptPasses;
            if (m_curAction.m_actionId == 0 || m_bTriggersArrived || m_nTicksSinceScripts > 14 ||
                m_nTriggerFollowUpPasses > 0) {
                if (!m_pendingTriggers.IsEmpty())
                    m_nTriggerFollowUpPasses = 5;
                m_bTriggersArrived = 0;
                ProcessScripts(false);
                if (m_nTriggerFollowUpPasses > 0)
                    --m_nTriggerFollowUpPasses;
                m_nTicksSinceScripts = 0;
            } else {
                ++m_nTicksSinceScripts;
            }
        }
        takeNextWhenIdle();
        if (m_drawListPosition == nullptr)
            return;
        ProcessAction();
        if (uint16_t(m_nLastActionResult) >= 2)
            runInstantChain();
        return;
    }
    takeNextWhenIdle();
    runInstantChain();
}

int16_t CGameAIBase::ActionNotImplemented(int16_t actionId)
{
    static std::bitset<65536> s_logged;
    const size_t bit = uint16_t(actionId);
    if (!s_logged.test(bit)) {
        s_logged.set(bit);
        PellixLog("Error: Action number: %d not implemented", int(actionId));
    }
    return STEP_FAILED;
}
