#pragma once
// Keys and other items the party carries, as doors and scripts ask for
// them: the party is searched in portrait order, a member's item slots
// before its bags.

#include "pellix/base/CResRef.h"

#include <cstdint>

class CGameObject;
class CGameSprite;

// The item slot of a creature holding an item of that name, -1 when none.
int32_t FindCreatureItemSlot(const CGameSprite& creature, const CResRef& name);
// Whether a party member carries the item, in a slot or in a bag; false
// at the first member that no longer resolves.
bool PartyHasItem(const CGameObject* pObject, const CResRef& name);
// Spending an item's charges is CGameAIBase::UsePartyItemCharges.
