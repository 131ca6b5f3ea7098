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
// Whether a party member carries the item, in a slot or in a bag.
bool PartyHasItem(const CGameObject* pObject, const CResRef& name);
// The first party member holding the item in a slot gets a
// CMessageUseItemCharges (slot, count, flag) from the caller; else one item
// leaves the first bag (members in party order) that holds it; false when
// no member has it.
bool UsePartyKey(const CGameObject* pCaller, const CResRef& name, int32_t count, int32_t flag);
