#pragma once
// The first ability button of one location of the item in a creature's
// slot (of its first ability, or of the one asked for): what the quick
// slots and the inventory's quick buttons show. An empty record when the
// item has none there.

#include "tarvon/creature/CGameSprite.h"
#include "tarvon/ui/CButtonData.h"

inline CButtonData FirstItemAbilityButton(CGameSprite& creature, int32_t slot, int32_t location, int32_t ability = 0)
{
    CButtonData button;
    CGameButtonList* list = creature.GetItemAbilityButtons(slot, location, ability);
    if (list != nullptr && !list->IsEmpty())
        button = *list->GetHead();
    FreeButtonList(list);
    return button;
}
