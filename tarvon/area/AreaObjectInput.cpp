/*
 * Turns the player's clicks and pointer moves over doors and containers into triggers, group
 * orders and cursors. While an action-bar button is pending, its number in m_nCursorNumber steers
 * both PickClick and PickCursor. The two apply the same tests in the same order, so a change to
 * one needs the same change in the other, or the pointer would promise an action that the click
 * does not give.
 */
#include "tarvon/area/AreaObjectInput.h"

#include "tarvon/area/AreaObjectEffects.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CMessageAreaObjects.h"
#include "tarvon/objects/CGameAIBase.h"
#include "tarvon/script/CAIAction.h"
#include "tarvon/script/CAITrigger.h"
#include "tarvon/ui/CGameCursor.h"

namespace areainput {

CVasGame* GameTakingClicks()
{
    CVasGame* game = GameGetGame();
    return game != nullptr && game->m_bInputAccepted ? game : nullptr;
}

void SendClickedTrigger(const CGameAIBase& object)
{
    CVasGame* game = GameGetGame();
    if (game == nullptr || game->m_group.GetCount() == 0)
        return;
    const int32_t leaderId = game->m_group.GetGroupLeader();
    CAIObjectType leader;
    CGameObject* found = nullptr;
    // If the leader is not in the registry, the trigger still goes out with a default type that
    // carries only the leader's id.
    if (game->m_objectRegistry.GetShared(uint32_t(leaderId), &found) == CGameObjectRegistry::kSuccess)
        leader = found->GetAIType();
    leader.m_instance = leaderId;
    GamePostMessage(new CMessageSetTrigger(CAITrigger(kTriggerClicked, leader, 0), object.m_id, object.m_id));
}

void GiveGroupAction(int16_t actionId, const CGameAIBase& object, int32_t bClear)
{
    CVasGame* game = GameGetGame();
    if (game == nullptr)
        return;
    // A copy, so the instance can be set to aim the action at this one object without altering the
    // object's own type.
    CAIObjectType target = object.GetAIType();
    target.m_instance = object.m_id;
    game->m_group.GroupAction(CAIAction(actionId, target, 0, 0, 0), bClear, nullptr);
}

void PickClick(CGameAIBase& object, const CPoint& point, bool bBashable, bool bTrapFound, bool bLocked)
{
    CVasGame* game = GameGetGame();
    if (game == nullptr)
        return;
    int16_t actionId = 0;
    switch (game->m_nCursorNumber) {
    case kButtonBash:
        if (!bBashable) {
            // The qualified name calls the base class's version directly, past any override in the
            // object's own class.
            object.CGameObject::OnLeftClick(point);
            return;
        }
        actionId = kActionBash;
        break;
    case kButtonSteal:
    case kButtonSpell:
    case kButtonPick:
        object.CGameObject::OnLeftClick(point);
        return;
    case kButtonMultiTarget:
        // The pick ends only when the call returns true; otherwise the button stays pending and
        // further targets can be clicked.
        if (game->AddPendingActionTarget(object.m_id))
            game->EndPick();
        return;
    case kButtonThieving:
        // The trap goes before the lock: an object with both gets the disarm action (28), and the
        // lock's action (145) is given only when no found trap is reported.
        if (bTrapFound)
            actionId = kActionDisarm;
        else if (bLocked)
            actionId = kActionPickLock;
        else {
            object.CGameObject::OnLeftClick(point);
            return;
        }
        break;
    default:
        return;
    }
    // Only a bash, disarm or pick-lock choice gets this far. The fallbacks above have returned
    // without ending the pick.
    GiveGroupAction(actionId, object, 1);
    game->EndPick();
}

void PickCursor(CGameAIBase& object, int32_t hoverTime, bool bBashable, bool bTrapFound, bool bLocked)
{
    CVasGame* game = GameGetGame();
    CGameCursor* cursor = GameCursorGet();
    if (game == nullptr || cursor == nullptr)
        return;
    switch (game->m_nCursorNumber) {
    case kButtonBash:
        if (bBashable)
            cursor->SetCursor(12, false, -1);
        else
            object.CGameObject::SetCursor(hoverTime);
        return;
    case kButtonMultiTarget:
        cursor->SetCursor(20, false, game->m_nCursorArgument);
        return;
    case kButtonThieving:
        // Same order as in PickClick, so a trapped and locked object shows cursor 38, not 26.
        if (bTrapFound)
            cursor->SetCursor(38, false, -1);
        else if (bLocked)
            cursor->SetCursor(26, false, -1);
        else
            object.CGameObject::SetCursor(hoverTime);
        return;
    case kButtonSteal:
    case kButtonSpell:
    case kButtonPick:
        object.CGameObject::SetCursor(hoverTime);
        return;
    default:
        return;
    }
}

} // namespace areainput
