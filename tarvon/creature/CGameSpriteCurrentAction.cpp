// Making an action current, ending one early, clearing them all, the
// target the action code resolved, and dropping a dialog action: the
// creature's answers to what every script, order and dialog asks of it.

#include "tarvon/creature/CGameSprite.h"

#include "pellix/app/CTarvonPellix.h"
#include "pellix/base/EngineUtils.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CMessageActions.h"
#include "tarvon/messages/CMessageMovement.h"
#include "tarvon/messages/CMessageTravel.h"
#include "tarvon/projectiles/CProjectile.h"
#include "tarvon/rules/CSpell.h"
#include "tarvon/screens/CScreenWorld.h"

namespace {

constexpr int32_t kStatLuck = 32;
constexpr int32_t kLuckRange = 8;
constexpr int16_t kActionUseWeapon = 92;
constexpr int16_t kActionEscapeArea = 108;
constexpr int16_t kActionSleepSequence = 40;
constexpr int16_t kActionWaitForDialog = 139;
// A player's order given within the last two updates (the order counter
// starts at 75).
constexpr int16_t kRecentOrder = 73;
constexpr uint8_t kOrderFlash = 15;
constexpr int16_t kSequenceAwake = 1;

// Action ids other machines must know the creature is busy with: the
// dialog kinds.
bool IsAnnouncedAction(int16_t actionId)
{
    switch (actionId) {
    case 8: case 28: case 108: case 137: case 176: case 179: case 198: case 266: case 267: case 293: case 294:
    case 334:
        return true;
    default:
        return false;
    }
}

// Waiting, walking, turning and following keep a song, a search or a
// hiding going; any other action ends it.
bool KeepsModalState(int16_t actionId)
{
    switch (actionId) {
    case 0: case 18: case 22: case 23: case 63: case 83: case 84: case 89: case 90: case 93: case 99: case 215:
        return true;
    default:
        return false;
    }
}

bool KeepsSequenceOnNewAction(int16_t sequence)
{
    switch (sequence) {
    case 1: case 2: case 5: case 7: case 9: case 10: case 16:
        return true;
    default:
        return false;
    }
}

bool IsDialogAction(int16_t actionId)
{
    switch (actionId) {
    case 8: case 137: case 139: case 198: case 265: case 266: case 267: case 293: case 294: case 334:
        return true;
    default:
        return false;
    }
}

CGameSprite* ExclusiveCreature(int32_t id)
{
    CVasGame* game = GameGetGame();
    CGameObject* object = nullptr;
    if (id == -1 || game == nullptr ||
        game->m_objectRegistry.GetExclusive(uint32_t(id), &object) != CGameObjectRegistry::kSuccess ||
        object == nullptr || object->GetObjectType() != CGameObject::kTypeCreature)
        return nullptr;
    return static_cast<CGameSprite*>(object);
}

} // namespace

void CGameSprite::ReleaseMarkedTarget()
{
    if (m_markedTargetId == -1)
        return;
    if (m_bSelected && IsControllable(0))
        if (CGameSprite* target = ExclusiveCreature(m_markedTargetId))
            target->m_targetMarker.ChangeHold(1);
    m_markedTargetId = -1;
}

void CGameSprite::ClearActionScratch()
{
    m_nActionStepCount = 0;
    m_bInterruptRequested = 0;
    m_actionTargetPoint = CPoint(-1, -1);
    // What the walking and following steps of the old action planned.
    m_lastSearchDestination = CPoint(-1, -1);
    m_bPathRequested = 0;
    m_nReplanCounter = 0;
    m_nCrossAreaFollowCount = 0;
    m_nStuckCounter = 0;
    m_nAttackStepCounter = -2;
    m_nNoSightCount = 0;
    m_bExtendedReach = 0;
    m_nActionLuckRoll = 0;
    m_bCastingStarted = 0;
    // The counter of a cast goes on to 100 by itself; the spell in hand
    // belonged to the action.
    m_bCastingHeld = 0;
    ReleaseSpellInHand();
    // The item in use belonged to the action too.
    m_pUseItemActionItem = nullptr;
    m_bUseItemStarted = 0;
    // A new action may report again why it cannot move.
    m_bFeedbackShown1 = m_bFeedbackShown2 = 0;
    // A dialog action waits for the answer to its own start request only.
    m_nDialogStartState = 0;
}

void CGameSprite::SetCurrentAction(const CAIAction& action)
{
    // The caller may hand in the current action itself (an idle creature
    // does each update): nothing is copied then.
    const CAIAction& next = action;
    const int16_t actionId = next.m_actionId;
    // An action that had not finished is told it was interrupted.
    if (m_nLastActionResult != STEP_FINISHED)
        OnActionInterrupted(m_curAction);
    m_nLastActionResult = STEP_FINISHED;
    // A looter that turns to anything else leaves the container.
    if (actionId != 0) {
        CScreenWorld* world = g_pTarvonPellix ? g_pTarvonPellix->m_pScreenWorld : nullptr;
        CVasGame* game = GameGetGame();
        if (world != nullptr && game != nullptr && world->m_bContainerOpen &&
            game->m_nContainerUserId == m_id)
            world->StopContainer();
    } else {
        m_lastTargetId = -1;
        m_targetId = -1;
    }
    // The scratch values of the action in progress go.
    ClearActionScratch();
    // A modal state the new action does not keep ends.
    if (!KeepsModalState(actionId) && m_nModalState != 0)
        SetModalState(0, 1);
    // The destination marker follows the new order.
    if (m_curAction.m_actionId != 0 || actionId != 0)
        UpdateDestinationMarker(&next, m_actionQueue.GetHeadPosition());
    // The weapon in use is remembered, unless the new action itself uses a
    // weapon.
    if (actionId != kActionUseWeapon) {
        m_nSavedWeaponSlot = m_nSelectedWeaponSlot;
        m_nSavedWeaponAbility = m_nSelectedWeaponAbility;
    }
    // The new action becomes current.
    if (&next != &m_curAction)
        m_curAction = next;
    // The announced id changes by message, so that every machine sees
    // the same value.
    if (m_nCurrentActionId != actionId) {
        if (IsAnnouncedAction(actionId))
            GamePostMessage(new CMessageSetCurrentActionId(actionId, m_id, m_id));
        else if (m_nCurrentActionId != 0)
            GamePostMessage(new CMessageSetCurrentActionId(int16_t(0), m_id, m_id));
    }
    // The marked target's circle is released.
    ReleaseMarkedTarget();
    // The spell being cast and the projectile of an attack go; an idle creature
    // forgets its last response.
    delete m_pCastingSpell;
    m_pCastingSpell = nullptr;
    delete m_attackProjectile;
    m_attackProjectile = nullptr;
    if (actionId == 0) {
        // Idle time goes on counting through idle steps.
        m_nResponseNumber = m_nResponseBlock = m_nResponseScriptSlot = -1;
        return;
    }
    m_nIdleSteps = 0;
    // The action's objects are decoded against this creature, unless its id is
    // one that is not decoded.
    if (!IsNoDecodeAction(actionId))
        m_curAction.Decode(this);
    // The action's own luck roll.
    m_nActionLuckRoll = BiasedRandom(kLuckRange, -GetActiveStats().GetStat(kStatLuck));
    // Turning the head while one waits, casts or talks keeps the turn.
    const bool keepsHeadTurn = m_nSequence == kSeqHeadTurn &&
                               (actionId == 63 || actionId == 146 || actionId == 160 || actionId == 181);
    if (!keepsHeadTurn && !KeepsSequenceOnNewAction(m_nSequence))
        SetSequence(kSeqReady);
    // A recent player's order makes the target circle flash.
    if (m_nPlayerOrderCounter > kRecentOrder)
        m_targetMarker.m_nOrderFlash = kOrderFlash;
}

void CGameSprite::OnActionInterrupted(const CAIAction& action)
{
    if (m_nLastActionResult == STEP_FINISHED)
        return;
    if (m_bNoInterrupt) {
        if (action.m_actionId == kActionSleepSequence)
            GamePostMessage(new CMessageSetSequence(uint8_t(kSequenceAwake), m_id, m_id));
        return;
    }
    CGameAIBase::OnActionInterrupted(action);
    switch (action.m_actionId) {
    case kActionEscapeArea:
        if (!action.m_name1.IsEmpty()) {
            // The escape ends where it was heading: the creature goes on to
            // the named area now.
            const CAIAction escape = action;
            m_curAction = CAIAction::NoAction;
            GamePostMessage(new CMessageStopEscapeArea(m_id, m_id));
            m_bEscaping = 0;
            MoveToArea(escape.m_name1, m_position, m_nDirection, escape.m_int1, 0, m_position);
            m_areaMove.m_entrance = escape.m_name2;
            m_areaMove.m_param = escape.m_int1;
        }
        break;
    case kActionSleepSequence:
        GamePostMessage(new CMessageSetSequence(uint8_t(kSequenceAwake), m_id, m_id));
        break;
    case kActionWaitForDialog: {
        // m_curAction is still the interrupted action here.
        CGameObject* object = GetActionTarget(kTypeCreature);
        if (object != nullptr && object->GetObjectType() == kTypeCreature) {
            auto* target = static_cast<CGameSprite*>(object);
            target->m_nDialogWait = 0;
            target->m_dialogWaitTarget = 0;
        }
        break;
    }
    default:
        break;
    }
}

void CGameSprite::ClearAllActions()
{
    ClearAllActions(0);
}

void CGameSprite::ClearAllActions(int32_t bResetSequence)
{
    ClearActions(0);
    ClearTriggers();
    SetCurrentAction(CAIAction::NoAction);
    m_curAction = CAIAction::NoAction;
    if (!bResetSequence || GetListType() == 2)
        return;
    switch (m_nSequence) {
    case 1: case 5: case 6: case 9: case 16:
        return;
    default:
        GamePostMessage(new CMessageSetSequence(uint8_t(kSeqHeadTurn), m_id, m_id));
        break;
    }
}

void CGameSprite::SetCurrentTarget(CGameObject* target)
{
    const int32_t id = target ? target->m_id : -1;
    m_currentTargetId = id;
    if (m_markedTargetId == id)
        return;
    const bool commanded = m_bSelected && IsControllable(0);
    if (commanded)
        if (CGameSprite* old = ExclusiveCreature(m_markedTargetId))
            old->m_targetMarker.ChangeHold(1);
    if (commanded && target != nullptr && target->GetObjectType() == kTypeCreature) {
        auto* creature = static_cast<CGameSprite*>(target);
        creature->m_targetMarker.ChangeHold(0);
        if (m_nActionStepCount == 0 && m_nPlayerOrderCounter > kRecentOrder)
            creature->m_targetMarker.m_nTargetFlash = kOrderFlash;
    }
    m_markedTargetId = id;
}

void CGameSprite::ClearDialogActions()
{
    if (!IsDialogAction(m_curAction.m_actionId))
        return;
    SetCurrentAction(CAIAction::NoAction);
    GamePostMessage(new CMessageDropPath(m_id, m_id));
}
