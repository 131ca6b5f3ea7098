// Items that lose their charges or fall from a creature's hands.

#include "tarvon/effects/EffectsItems.h"

#include "tarvon/creature/CGameSprite.h"
#include "tarvon/rules/CItem.h"
#include "tarvon/rules/ItemBytes.h"
#include "tarvon/ui/CButtonData.h"

#include <algorithm>

namespace {

constexpr uint16_t kAbilityItemUse = 3;
constexpr uint16_t kAbilityItemUseIdentified = 0x103;
// A drain reaches items whose header has 0x4 and 0x40 set and 0x1 clear.
constexpr uint32_t kDrainMask = 0x45;
constexpr uint32_t kDrainable = 0x44;
constexpr uint32_t kHeaderCritical = 0x1;
constexpr uint32_t kHeaderDroppable = 0x4;
constexpr uint32_t kInstanceUndroppable = 0x8;
constexpr int32_t kSlotMagicItem = 10;
constexpr int32_t kFirstWeaponSlot = 35;
constexpr int32_t kButtonsAny = 255;

} // namespace

int32_t CGameEffectDrainChargeFromAllItems::ApplyEffect(CGameSprite* target)
{
    for (int32_t slot = 0; slot < CGameSprite::kSlotCount; ++slot) {
        CItem* item = target->m_items[slot];
        if (item == nullptr || item->GetMaxStackAmount() > 1)
            continue;
        const int32_t abilities = item->GetAbilityCount();
        for (int32_t j = 0; j < abilities; ++j) {
            const uint8_t* ability = item->GetAbility(j);
            if (ability == nullptr)
                continue;
            const uint16_t type = ItemBytes::U16(ability, 0);
            if ((type != kAbilityItemUse && type != kAbilityItemUseIdentified)
                || (item->GetFlags() & kDrainMask) != kDrainable)
                continue;
            const int32_t current = item->GetUsageCount(j);
            const int32_t left = std::max(0, current - m_effectAmount);
            if (left >= current)
                continue;
            item->SetUsageCount(j, uint16_t(left));
            // An item whose last charge went is gone or replaced: its
            // buttons go and the next item is drained.
            if (target->UseItemCharges(slot, int16_t(j))) {
                ClearItemQuickButtons(*target, slot);
                target->RefreshButtonArray(kButtonsAny);
                break;
            }
            CButtonData key;
            key.m_nKind = CButtonData::kKindItemAbility;
            key.m_nSlot = int16_t(slot);
            key.m_nAbility = 0;
            target->UpdateQuickSlotCount(key, -1, 0, 0);
            target->RefreshButtonArray(kButtonsAny);
        }
    }
    m_done = 1;
    return 1;
}

int32_t CGameEffectRandomDrop::ApplyEffect(CGameSprite* target)
{
    m_done = 1;
    for (int32_t slot = m_dWFlags == 1 ? kFirstWeaponSlot : 0; slot < CGameSprite::kSlotCount; ++slot) {
        const CItem* item = target->m_items[slot];
        if (slot == kSlotMagicItem || item == nullptr || !(item->GetFlags() & kHeaderDroppable)
            || (item->GetFlags() & kHeaderCritical) || (item->GetItemFlags() & kInstanceUndroppable))
            continue;
        target->DropSlotItemAtPoint(slot, CPoint(-1, -1));
        break;
    }
    return 1;
}
