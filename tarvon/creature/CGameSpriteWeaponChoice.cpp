// The combat code's weapon choices as far as the equipment needs them
// today: the quiver a launcher fires from stays as selected, and the best
// weapon is the first weapon slot with a melee ability, else the fist.

#include "tarvon/creature/CGameSprite.h"

#include "tarvon/rules/CItem.h"

namespace {
constexpr uint8_t kChoiceMeleeAbility = 1;
}

void CGameSprite::SelectAmmunition(CItem* launcher, const CString& preferred)
{
    (void)launcher, (void)preferred;
}

void CGameSprite::SelectBestWeapon()
{
    for (int slot = kSlotFirstWeapon; slot < kSlotCount; ++slot) {
        CItem* weapon = m_items[slot];
        if (weapon == nullptr)
            continue;
        for (int32_t ability = 0; ability < weapon->GetAbilityCount(); ++ability) {
            const uint8_t* record = weapon->GetAbility(ability);
            if (record == nullptr || record[0] != kChoiceMeleeAbility)
                continue;
            SetSelectedWeapon(slot, ability);
            weapon->Equip(this, slot, 0);
            return;
        }
    }
    SetSelectedWeapon(kSlotFist, 0);
    if (m_items[kSlotFist] != nullptr)
        m_items[kSlotFist]->Equip(this, kSlotFist, 0);
}
