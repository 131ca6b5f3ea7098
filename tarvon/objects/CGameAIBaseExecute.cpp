// The dispatcher of the actions every scripted object knows: one step of
// the current action by its id. Ids without handling yet fail the step, so
// the queue moves on.

#include "tarvon/objects/CGameAIBase.h"

namespace {

constexpr int16_t kActionNone = 0;
constexpr int16_t kActionFail = 1;
constexpr int16_t kActionStartTimer = 61;
constexpr int16_t kActionWaitSeconds = 63;
constexpr int16_t kActionWaitTicks = 83;
constexpr int16_t kActionNoInterrupt = 86;
constexpr int16_t kActionTakeNext = 178;
constexpr int16_t kActionWaitSecondsToo = 205;
constexpr int32_t kTicksPerSecond = 15;

} // namespace

int16_t CGameAIBase::ExecuteAction()
{
    m_bExecutingAction = 1;
    if (m_curAction.m_actionId == kActionTakeNext) {
        CAIAction next;
        SetCurrentAction(GetNextAction(next));
    }
    int16_t result;
    switch (m_curAction.m_actionId) {
    case kActionNone:
        result = STEP_IDLE;
        break;
    case kActionFail:
        result = STEP_FAILED;
        break;
    case CAIAction::kContinue:
    case kActionTakeNext:
        result = STEP_FINISHED;
        break;
    case kActionNoInterrupt:
        m_bNoInterrupt = m_curAction.m_int1 == 0 ? 1 : 0;
        result = STEP_FINISHED;
        break;
    case kActionStartTimer:
        result = StartTimer();
        break;
    case kActionWaitSeconds:
    case kActionWaitSecondsToo:
        if (m_nActionStepCount == 0)
            m_curAction.m_int1 *= kTicksPerSecond;
        result = WaitTicks();
        break;
    case kActionWaitTicks:
        result = WaitTicks();
        break;
    default:
        result = ActionNotImplemented(m_curAction.m_actionId);
        break;
    }
    m_nLastActionResult = result;
    m_bExecutingAction = 0;
    return result;
}

int16_t CGameAIBase::WaitTicks()
{
    // The remaining count lives in the action, so a replaced wait simply
    // ends.
    --m_curAction.m_int1;
    return m_curAction.m_int1 < 1 ? STEP_FINISHED : STEP_INTERRUPTIBLE;
}
