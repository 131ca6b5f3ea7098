#pragma once
// What the world's action bar shows of the creature it works for: the bar's
// state, the creature's items with their counts, its selected weapon, its
// quick buttons and the sizes of its spell lists. The screens over the world
// compare two of these to rebuild the bar only when something it shows
// changed (CTarvonEngine::UpdateActionBarState).

#include "tarvon/ui/CButtonData.h"

#include <cstdint>

class CGameSprite;

struct CActionBarInputs {
    static constexpr int kItemSlots = 39;
    static constexpr int kItemAbilities = 3;
    static constexpr int kQuickWeapons = 4;
    static constexpr int kQuickSpells = 3;
    static constexpr int kQuickItems = 3;
    // Known and memorised entries of the priest, mage and innate books.
    static constexpr int kSpellBooks = 3;

    // creature may be null (no single creature selected): only the state
    // is kept.
    static CActionBarInputs Of(CGameSprite* creature, int32_t barState);

    bool operator==(const CActionBarInputs&) const = default;

    int32_t creatureId = -1;
    int32_t barState = -1;
    int32_t selectedWeaponSlot = 0;
    int32_t selectedWeaponAbility = 0;
    const void* items[kItemSlots] = {};
    uint16_t usages[kItemSlots][kItemAbilities] = {};
    CButtonData quickWeapons[kQuickWeapons];
    CButtonData quickSpells[kQuickSpells];
    CButtonData quickItems[kQuickItems];
    int32_t knownSpells[kSpellBooks] = {};
    int32_t memorizedSpells[kSpellBooks] = {};
};
