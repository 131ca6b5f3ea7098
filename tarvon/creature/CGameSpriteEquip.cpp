// The creature's side of equipping: slots, the selected weapon, effects
// handed to it and the statistics marked changed.

#include "tarvon/creature/CGameSprite.h"
#include "tarvon/effects/CGameEffect.h"
#include "tarvon/rules/CItem.h"
#include "tarvon/rules/CSpell.h"

#include <algorithm>

int CGameSprite::IsTwoHandedWeaponSelected(uint16_t nItemType) const
{
    if (m_nSelectedWeaponSlot < 0 || m_nSelectedWeaponSlot >= kSlotCount)
        return 0;
    CItem* weapon = m_items[m_nSelectedWeaponSlot];
    if (weapon == nullptr)
        return 0;
    if (weapon->GetFlags() & (CItem::kFlagTwoHanded | 0x80))
        return 1;
    if (nItemType != CItem::kTypeShield) {
        const uint8_t* ability = weapon->GetAbility(m_nSelectedWeaponAbility);
        if (ability && (ability[0] == 2 || ability[0] == 4))
            return 1;
    }
    return 0;
}

void CGameSprite::EquipSlot(int nSlot, int bSkipEffects)
{
    if (nSlot < 0 || nSlot >= 10 || m_items[nSlot] == nullptr)
        return;
    m_bEquipmentChanged = 0;
    m_items[nSlot]->Equip(this, nSlot, bSkipEffects);
    if (m_bEquipmentChanged)
        m_bStatsChanged = 1;
}

void CGameSprite::UnequipSlot(int nSlot, int bSkipEffects)
{
    if (nSlot < 0 || nSlot >= kSlotCount || m_items[nSlot] == nullptr)
        return;
    if (nSlot <= kSlotOffHand) {
        m_items[nSlot]->Unequip(this, nSlot, 0, bSkipEffects);
        return;
    }
    // Ammunition and weapons come off only while in hand; the launcher
    // that fires them goes with them, and the fist takes over.
    const bool weapon = (nSlot >= kSlotFirstQuiver && nSlot <= kSlotLastQuiver) || nSlot >= kSlotMagicWeapon;
    if (!weapon || nSlot != m_nSelectedWeaponSlot)
        return;
    int32_t launcherSlot = -1;
    CItem* launcher = GetLauncher(launcherSlot);
    m_items[nSlot]->Unequip(this, nSlot, 0, bSkipEffects);
    if (launcher != nullptr)
        launcher->Unequip(this, launcherSlot, 0, bSkipEffects);
    SetSelectedWeapon(kSlotFist, 0);
}

CItem* CGameSprite::GetLauncher(int32_t& slot)
{
    slot = -1;
    CItem* selected = m_nSelectedWeaponSlot >= 0 && m_nSelectedWeaponSlot < kSlotCount
                          ? m_items[m_nSelectedWeaponSlot]
                          : nullptr;
    return selected != nullptr ? GetLauncherFor(selected->GetAbility(m_nSelectedWeaponAbility), slot) : nullptr;
}

int32_t CGameSprite::GetCasterLevel(CSpell* pSpell, int bFlag)
{
    (void)bFlag;
    if (pSpell == nullptr)
        return 1;
    const uint8_t cls = GetAIType().GetClass();
    const CEffectiveStats& stats = GetActiveStats();
    // The casting-level bonuses of effects count; the kit's wild adjustment
    // of arcane levels comes with the casting support.
    int32_t level = 0;
    switch (pSpell->GetSpellType()) {
    case 1: level = stats.GetArcaneCasterLevel(cls); break;
    case 2: level = stats.GetDivineCasterLevel(cls); break;
    default: level = stats.GetEffectiveLevel(cls); break;
    }
    return std::max<int32_t>(1, level);
}
