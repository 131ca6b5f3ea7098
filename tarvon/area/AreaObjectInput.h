#pragma once
// What doors and containers share when the player clicks them or points at
// them: the click trigger, the orders to the selected group and the pick
// of an action-bar button that waits for a door or a container.

#include <cstdint>

class CGameAIBase;
class CVasGame;
struct CPoint;

namespace areainput {

// Action ids the clicks give.
constexpr int16_t kActionMove = 23;
constexpr int16_t kActionDisarm = 28;
constexpr int16_t kActionOpenContainer = 112;
constexpr int16_t kActionToggleDoor = 142;
constexpr int16_t kActionPickLock = 145;
constexpr int16_t kActionBash = 148;
// The trigger an object gets when the player clicks it.
constexpr int16_t kTriggerClicked = 112;

// Pending action-bar buttons.
enum : uint8_t { kButtonBash = 12, kButtonSteal = 18, kButtonMultiTarget = 20, kButtonThieving = 36, kButtonSpell = 40, kButtonPick = 255 };
enum : int16_t { kModeNone = 0, kModeAbility = 1, kModePick = 2, kModeFormation = 3 };

// The game when it exists and takes clicks on objects; null otherwise.
CVasGame* GameTakingClicks();
// With a group selected, the object is told it was clicked (trigger 112
// naming the group's leader).
void SendClickedTrigger(const CGameAIBase& object);
// The group gets an action aimed at the object.
void GiveGroupAction(int16_t actionId, const CGameAIBase& object, int32_t bClear);
// A click in pick mode on a door or container. bBashable: button 12 may
// force it; bTrapFound: trapped and detected. Gives the button's action or
// falls back to the click on the ground; an order given ends the pick.
void PickClick(CGameAIBase& object, const CPoint& point, bool bBashable, bool bTrapFound, bool bLocked);
// The pointer over a door or container in pick mode, by the same tests.
void PickCursor(CGameAIBase& object, int32_t hoverTime, bool bBashable, bool bTrapFound, bool bLocked);

} // namespace areainput
