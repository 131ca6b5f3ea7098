#pragma once
// The first ability button of one location of the item in a creature's
// slot: what the quick slots and the inventory's quick buttons show. An
// empty record when the item has none there.

#include "tarvon/creature/CGameSprite.h"
#include "tarvon/ui/CButtonData.h"

inline CButtonData FirstItemAbilityButton(CGameSprite& creature, int32_t slot, int32_t location)
{
    CButtonData button;
    CGameButtonList* list = creature.GetItemAbilityButtons(slot, location, 0);
    if (list != nullptr && !list->IsEmpty())
        button = *list->GetHead();
    FreeButtonList(list);
    return button;
}
