#pragma once
// The equipment record of a creature: its 39 item slots (0-9 worn, 10 the
// fist, 11-14 quivers, 15-17 quick items, 18-33 backpack, 34 the magically
// created weapon, 35-38 weapons), the weapon in use and the item held on
// the pointer in a session. The fields themselves are the owner's members
// (m_items, m_nSelectedWeaponSlot, m_nSelectedWeaponAbility, m_pHeldItem),
// which every subsystem reads by those names; the record carries the
// operations on them and knows its owner.

#include <cstdint>

class CGameSprite;

class CGameSpriteEquipment {
public:
    // With bUnequip the weapon in hand comes off first (no recompute) and
    // each worn item is unequipped (effects removed, recomputed) before it
    // goes; then every slot is emptied and its item deleted, the fist is
    // selected with ability 0 and the held item goes.
    void Clear(int32_t bUnequip);

    CGameSprite* m_pOwner = nullptr;
};
