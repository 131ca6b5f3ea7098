// The creature's action dispatcher: one step of the current action by its
// id. The creature's own ids run here; every other id goes to the
// dispatcher all scripted objects share.

#include "tarvon/creature/CGameSprite.h"

namespace {

enum : int16_t {
    kActionNone = 0,
    kActionFail = 1,
    kActionTurnOn = 5,
    kActionStay = 6,
    kActionHold = 12,
    kActionMoveToObject = 22,
    kActionFollowOffset = 47,
    kActionMoveToPoint = 23,
    kActionContinue = 36,
    kActionFace = 84,
    kActionNoScripts = 86,
    kActionLead = 88,
    kActionMoveToPointRetry = 90,
    kActionAwaitRelease = 99,
    kActionNothing = 127,
    kActionRest = 96,
    kActionRestNoSpells = 243,
    kActionOpenContainer = 112,
    kActionToggleDoor = 142,
    kActionTakeNext = 178,
    kActionFollowObject = 180,
    kActionFaceToo = 206,
    kActionMoveToPointBusy = 207,
    kActionMoveToObjectBusy = 208,
    kActionFollowInFormation = 215,
    kActionMoveToViewCentre = 239,
    kActionMoveToObjectOffset = 386,
    kActionLeaveParty = 21,
    kActionTravelToNamedArea = 110,
    kActionTravelToTableEntrance = 350,
    kActionChangeItemFlags = 389,
};

} // namespace

int16_t CGameSprite::ExecuteAction()
{
    m_bExecutingAction = 1;
    if (m_curAction.m_actionId == kActionTakeNext) {
        CAIAction next;
        SetCurrentAction(GetNextAction(next));
    }
    int16_t result = STEP_FINISHED;
    switch (m_curAction.m_actionId) {
    case kActionNone:
        ++m_nIdleSteps;
        break;
    case kActionFail:
    case kActionContinue:
    case kActionNothing:
        break;
    case kActionTurnOn:
    case kActionStay:
    case kActionHold:
        result = STEP_BUSY;
        break;
    case kActionNoScripts:
        if (m_curAction.m_int1 == 0)
            m_creatureFlags |= kFlagNoScripts;
        else
            m_creatureFlags &= ~kFlagNoScripts;
        break;
    case kActionAwaitRelease:
        // Released by the follow signal of the member ahead in the chain.
        if (m_bFollowSignal)
            m_bFollowSignal = 0;
        else
            result = STEP_INTERRUPTIBLE;
        break;
    case kActionMoveToPoint:
    case kActionMoveToPointRetry:
    case kActionMoveToPointBusy:
    case kActionMoveToViewCentre:
        SetDestinationMarker(m_curAction, m_actionQueue.GetHeadPosition());
        result = GoToPoint();
        break;
    case kActionMoveToObject:
    case kActionFollowObject:
    case kActionMoveToObjectBusy:
    case kActionMoveToObjectOffset:
        result = MoveToObject(m_curAction.m_target.FindObjectOfType(this, OBJECT_SCRIPTED, 0));
        break;
    case kActionFollowOffset:
        result = FollowObjectOffset(m_curAction.m_target.FindObjectOfType(this, kTypeCreature, 0));
        break;
    case kActionFollowInFormation:
        result = FollowInFormation(m_curAction.m_target.FindObjectOfType(this, kTypeCreature, 0));
        break;
    case kActionFace:
    case kActionFaceToo:
        result = FaceDirection();
        break;
    case kActionLead:
        result = LeadFormationMove();
        break;
    case kActionToggleDoor:
        result = ToggleDoor();
        break;
    case kActionOpenContainer:
        result = OpenContainer();
        break;
    case kActionRest:
        result = Rest(1, 0);
        break;
    case kActionRestNoSpells:
        result = Rest(0, 0);
        break;
    case kActionLeaveParty:
        // Leaving cannot fail: a creature outside every list still gets the
        // selection and reputation steps.
        LeaveParty();
        break;
    case kActionTravelToNamedArea:
        result = TravelToNamedArea();
        break;
    case kActionTravelToTableEntrance:
        result = TravelToTableEntrance();
        break;
    case kActionChangeItemFlags:
        result = ChangeItemFlags();
        break;
    default:
        // Waits and everything the shared dispatcher knows (or logs as not
        // built yet, failing the step).
        return CGameAIBase::ExecuteAction();
    }
    m_nLastActionResult = result;
    m_bExecutingAction = 0;
    return result;
}
