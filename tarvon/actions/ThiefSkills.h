#pragma once
// What the thief-skill actions share: the trigger they send to the object
// acted on, the cell measure of their reach, and the party's reward for a
// picked lock or a removed trap.

#include "pellix/base/CRect.h"

#include <cstdint>

class CGameSprite;

namespace ThiefSkills {

// Trigger of the id to the object, caused by the actor's live type.
void SendTrigger(const CGameSprite& actor, int16_t triggerId, int32_t targetId);
// Squared distance of the search-map cells (16 by 12 pixels) of two points.
int32_t CellDistanceSquared(const CPoint& a, const CPoint& b);
// The party gains the experience of the "XPBonus" row (0 a picked lock,
// 1 a removed trap) for the actor's effective level in its class.
void RewardParty(const CGameSprite& actor, int row);

} // namespace ThiefSkills
