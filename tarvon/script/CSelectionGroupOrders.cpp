// Orders to every member of the selection: one action for all, the attack
// of a click on a creature, a stop, a trigger, an effect and the follow
// chain of a lead move. Every change another machine must see goes out as a
// message.
#include "tarvon/script/CSelectionGroup.h"

#include "tarvon/creature/CGameSprite.h"
#include "tarvon/effects/CGameEffect.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CMessageActions.h"
#include "tarvon/messages/CMessageAreaObjects.h"
#include "tarvon/messages/CMessageMovement.h"
#include "tarvon/messages/CMessageRouter.h"
#include "tarvon/script/CAIAction.h"
#include "tarvon/script/CAITrigger.h"

#include <memory>

namespace {

const CPoint kNoPoint(-1, -1);

int32_t IdOf(void* element)
{
    return int32_t(reinterpret_cast<intptr_t>(element));
}

// Members are changed by every order here, so they are looked up for
// exclusive use; an id that is gone, or not a creature, is passed over.
CGameSprite* Member(int32_t id)
{
    CVasGame* game = GameGetGame();
    CGameObject* object = nullptr;
    if (game == nullptr || id == -1
        || game->m_objectRegistry.GetExclusive(uint32_t(id), &object) != CGameObjectRegistry::kSuccess
        || object->GetObjectType() != CGameObject::kTypeCreature)
        return nullptr;
    return static_cast<CGameSprite*>(object);
}

void MarkOrdered(CGameSprite* member)
{
    member->m_nPlayerOrderCounter = CSelectionGroup::kOrderCounter;
    member->m_nTravelRegionTarget = -1;
}

} // namespace

void CSelectionGroup::GroupAction(const CAIAction& action, int32_t bClear, const CAIAction* leaderAction)
{
    bool bFirst = true;
    for (POSITION pos = m_memberIds.GetHeadPosition(); pos != nullptr;) {
        CGameSprite* member = Member(IdOf(m_memberIds.GetNext(pos)));
        if (member == nullptr)
            continue;
        if (bClear) {
            member->ClearActions(0);
            member->m_bInterruptRequested = 1;
        }
        MarkOrdered(member);
        const CAIAction& given = bFirst && leaderAction != nullptr ? *leaderAction : action;
        bool bGiven = true;
        if (given.m_actionId == kActionMove) {
            if (member->m_nEncumbranceState >= 2) {
                member->DisplayFeedback(kFeedbackTooHeavy, 1);
                bGiven = false;
            } else if (member->m_nEncumbranceState == 1) {
                member->DisplayFeedback(kFeedbackSlowed, 1);
            }
        }
        if (bGiven)
            GamePostMessage(new CMessageAddAction(given, member->m_id, member->m_id));
        // The voice answers the order as a whole, so an overloaded leader
        // still acknowledges it; attacks are answered by the attack itself.
        if (bFirst && bClear && action.m_actionId != kActionPrepareAttack && action.m_actionId != kActionAttack)
            member->PlaySound(kSoundOrder, 1, 0, 0);
        bFirst = false;
    }
}

void CSelectionGroup::GroupAttack(int32_t targetId)
{
    if (m_memberIds.IsEmpty())
        return;
    CAIObjectType target;
    target.m_instance = targetId;
    const CAIAction attack(kActionAttack, target, 0, 0, 0);
    if (m_memberIds.GetCount() == 1) {
        GroupAction(attack, 1, nullptr);
        return;
    }
    CVasGame* game = GameGetGame();
    CGameObject* object = nullptr;
    if (game == nullptr || game->m_objectRegistry.GetShared(uint32_t(targetId), &object) != CGameObjectRegistry::kSuccess
        || (object->GetObjectType() & OBJECT_SCRIPTED) == 0)
        return;
    // The others aim at the kind of creature first, so that each can pick
    // its own opponent when the clicked one falls.
    CAIObjectType kind = static_cast<CGameAIBase*>(object)->m_liveType;
    kind.m_instance = -1;
    kind.m_name = CString();
    GroupAction(CAIAction(kActionPrepareAttack, kind, 0, 0, 0), 1, nullptr);
    GroupAction(attack, 0, &attack);
}

void CSelectionGroup::StopActions()
{
    RecordOrder({COrder::kStop, kNoPoint, 0, 0, kNoPoint});
    for (POSITION pos = m_memberIds.GetHeadPosition(); pos != nullptr;) {
        CGameSprite* member = Member(IdOf(m_memberIds.GetNext(pos)));
        if (member == nullptr)
            continue;
        member->StopAndStand();
        GamePostMessage(new CMessageStopActions(member->m_id, member->m_id));
    }
}

void CSelectionGroup::SetTrigger(const CAITrigger& trigger)
{
    for (POSITION pos = m_memberIds.GetHeadPosition(); pos != nullptr;)
        if (CGameSprite* member = Member(IdOf(m_memberIds.GetNext(pos))))
            GamePostMessage(new CMessageSetTrigger(trigger, member->m_id, member->m_id));
}

void CSelectionGroup::AddEffectToAll(CGameEffect* effect)
{
    if (effect == nullptr)
        return;
    for (POSITION pos = m_memberIds.GetHeadPosition(); pos != nullptr;)
        if (CGameSprite* member = Member(IdOf(m_memberIds.GetNext(pos))))
            member->AddEffect(effect->Copy(), 1, 0, 1);
    delete effect;
}

void CSelectionGroup::StartFollowChain(const int32_t* path, int32_t nodes, const CPoint& destination,
                                       const CPoint& leaderPosition, int32_t bAppend)
{
    int32_t index = 0;
    for (POSITION pos = m_memberIds.GetHeadPosition(); pos != nullptr;) {
        const int32_t id = IdOf(m_memberIds.GetNext(pos));
        CGameSprite* member = Member(id);
        if (member == nullptr)
            continue;
        const int32_t nextId = pos != nullptr ? IdOf(m_memberIds.GetAt(pos)) : -1;
        if (index++ == 0) {
            // The leader only releases the first follower.
            if (pos != nullptr)
                GamePostMessage(new CMessageStartFollow(member->m_id, nextId));
            continue;
        }
        // The follower keeps to the leader's path while it stays near the
        // point in its second and third integers: where the leader set off.
        CAIAction follow(kActionFollow, destination, index - 1, leaderPosition.x);
        follow.m_int3 = leaderPosition.y;
        const CAIAction wait(kActionWait, kNoPoint, 5, -1);
        const CAIAction hold(kActionAwaitRelease, kNoPoint, 0, -1);
        MarkOrdered(member);
        const int16_t current = member->m_curAction.m_actionId;
        const bool bBusy = current == kActionMove || current == kActionWait || current == kActionFace
                           || current == kActionFollow || current == kActionFollowHold;
        const bool bPair = !bAppend || !bBusy;
        if (bPair) {
            if (nextId != -1 && pos != nullptr)
                member->m_followTargetId = nextId;
            member->ClearLeaderPaths();
            member->m_bInterruptRequested = 1;
        }
        if (!bAppend) {
            member->InsertAction(follow);
            member->InsertAction(wait);
            member->InsertAction(hold);
        } else {
            if (bPair) {
                member->AddAction(hold);
                member->AddAction(wait);
            }
            member->AddAction(follow);
        }
        member->AddLeaderPath(path, nodes);
    }
}
