// The screens over the world keep its action bar up to date with what they
// change of the creature it works for: items moved, a weapon selected, a
// quick button filled, a spell memorised or forgotten.

#include "tarvon/screens/ActionBarInputs.h"
#include "tarvon/screens/CTarvonEngine.h"

#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/rules/CItem.h"
#include "tarvon/ui/CVasButtonArray.h"

#include <algorithm>

static_assert(CActionBarInputs::kItemSlots == CGameSprite::kSlotCount);
static_assert(CActionBarInputs::kQuickWeapons == CGameSprite::kQuickWeapons);
static_assert(CActionBarInputs::kQuickSpells == CGameSprite::kQuickSpells);
static_assert(CActionBarInputs::kQuickItems == CGameSprite::kQuickItems);

namespace {

template <typename List>
int32_t CountEntries(List* lists, int levels)
{
    int32_t count = 0;
    for (int level = 0; level < levels; ++level)
        count += lists[level].GetCount();
    return count;
}

} // namespace

CActionBarInputs CActionBarInputs::Of(CGameSprite* creature, int32_t barState)
{
    CActionBarInputs inputs;
    inputs.barState = barState;
    if (creature == nullptr)
        return inputs;
    inputs.creatureId = creature->m_id;
    inputs.selectedWeaponSlot = creature->m_nSelectedWeaponSlot;
    inputs.selectedWeaponAbility = creature->m_nSelectedWeaponAbility;
    for (int slot = 0; slot < kItemSlots; ++slot) {
        CItem* item = creature->m_items[slot];
        inputs.items[slot] = item;
        if (item != nullptr)
            for (int ability = 0; ability < kItemAbilities; ++ability)
                inputs.usages[slot][ability] = item->GetUsageCount(ability);
    }
    std::copy_n(creature->m_quickWeapons, kQuickWeapons, inputs.quickWeapons);
    std::copy_n(creature->m_quickSpells, kQuickSpells, inputs.quickSpells);
    std::copy_n(creature->m_quickItems, kQuickItems, inputs.quickItems);
    inputs.knownSpells[0] = CountEntries(creature->m_knownSpellsPriest, 7);
    inputs.knownSpells[1] = CountEntries(creature->m_knownSpellsMage, 9);
    inputs.knownSpells[2] = creature->m_knownSpellsInnate.GetCount();
    inputs.memorizedSpells[0] = CountEntries(creature->m_memorizedSpellsPriest, 7);
    inputs.memorizedSpells[1] = CountEntries(creature->m_memorizedSpellsMage, 9);
    inputs.memorizedSpells[2] = creature->m_memorizedSpellsInnate.GetCount();
    return inputs;
}

void CTarvonEngine::UpdateActionBarState(int32_t flag)
{
    CVasGame* game = GameGetGame();
    if (game == nullptr)
        return;
    CVasButtonArray& bar = game->m_cButtonArray;
    // The bar shows a creature's own buttons only while it is selected alone.
    CGameSprite* shown = game->m_group.GetCount() == 1 ? game->ResolveCreature(game->m_group.GetGroupLeader()) : nullptr;
    const CActionBarInputs now = CActionBarInputs::Of(shown, bar.m_nState);
    if (flag == 0 && now == m_actionBarInputs)
        return;
    // Applied again, the state rebuilds its layout, its lists and its
    // buttons from the creature as it is now.
    if (shown != nullptr)
        bar.RefreshState();
    m_actionBarInputs = CActionBarInputs::Of(shown, bar.m_nState);
}
