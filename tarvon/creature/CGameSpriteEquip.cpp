// The creature's side of equipping: slots, the selected weapon, effects
// handed to it and the statistics marked changed.

#include "tarvon/creature/CGameSprite.h"
#include "tarvon/effects/CGameEffect.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/rules/CItem.h"
#include "tarvon/rules/CSpell.h"

#include <algorithm>

namespace {

// The order worn items are put on and taken off in: helmet, armour,
// shield, gauntlets, rings, amulet, belt, boots, cloak.
constexpr int kEquipWornOrder[10] = {6, 1, 9, 5, 7, 8, 0, 2, 3, 4};
// Two flag bits tested together with &: either one set is enough to count as needing both hands.
constexpr uint32_t kEquipBothHandsFlags = 0x82;

// While the world clock runs the game postpones refreshing the statistics
// to the creature's own pass.
bool EquipRefreshesPostponed()
{
    CVasGame* game = GameGetGame();
    // Without a game nothing is postponed, so UnequipAll refreshes the statistics itself.
    return game != nullptr && game->m_worldTime.m_active;
}

} // namespace

// Checks in turn the weapon's own flags, the flags of the launcher its ability needs, and last the
// ability's type. An empty or out-of-range selection answers 0.
int CGameSprite::IsTwoHandedWeaponSelected(uint16_t nItemType) const
{
    if (m_nSelectedWeaponSlot < 0 || m_nSelectedWeaponSlot >= kSlotCount)
        return 0;
    CItem* weapon = m_items[m_nSelectedWeaponSlot];
    if (weapon == nullptr)
        return 0;
    if (weapon->GetFlags() & kEquipBothHandsFlags)
        return 1;
    const uint8_t* ability = weapon->GetAbility(m_nSelectedWeaponAbility);
    int16_t launcherSlot = -1;
    if (CItem* launcher = const_cast<CGameSprite*>(this)->GetLauncher(ability, launcherSlot))
        if (launcher->GetFlags() & kEquipBothHandsFlags)
            return 1;
    // A ranged or launcher ability counts as two-handed for every item type but a shield; a shield
    // is refused by the flag tests above alone.
    if (nItemType != CItem::kTypeShield && ability != nullptr
        && (ability[0] == kAbilityTypeRanged || ability[0] == kAbilityTypeLauncher))
        return 1;
    return 0;
}

void CGameSprite::EquipSlot(int nSlot, int bSkipEffects)
{
    // Accepts the worn slots 0 to 9. Weapons and their launchers are equipped by EquipAll or
    // LoadEquipment instead.
    if (nSlot < 0 || nSlot >= 10 || m_items[nSlot] == nullptr)
        return;
    // Whether equipping added an effect decides whether the statistics
    // must be computed again.
    m_bEquipmentChanged = 0;
    // An item's effects may land in either list, so the two counts are summed. Growth from 7 to 9
    // marks the statistics changed; an equal count leaves an m_bStatsChanged set earlier
    // untouched.
    const int64_t before = int64_t(m_equipedEffectList.GetCount()) + m_timedEffectList.GetCount();
    m_items[nSlot]->Equip(this, nSlot, bSkipEffects);
    const int64_t after = int64_t(m_equipedEffectList.GetCount()) + m_timedEffectList.GetCount();
    if (after > before) {
        m_bEquipmentChanged = 1;
        m_bStatsChanged = 1;
    }
}

void CGameSprite::EquipAll(int32_t bSkipEffects)
{
    // Worn items go first, then the selected weapon, then its launcher. Other weapons, quick items
    // and the backpack are not equipped.
    for (int slot : kEquipWornOrder)
        if (m_items[slot] != nullptr)
            m_items[slot]->Equip(this, slot, bSkipEffects);
    if (m_nSelectedWeaponSlot < 0 || m_nSelectedWeaponSlot >= kSlotCount)
        return;
    if (CItem* weapon = m_items[m_nSelectedWeaponSlot]) {
        weapon->Equip(this, m_nSelectedWeaponSlot, bSkipEffects);
        int16_t launcherSlot = -1;
        if (CItem* launcher = GetLauncher(weapon->GetAbility(m_nSelectedWeaponAbility), launcherSlot))
            launcher->Equip(this, launcherSlot, bSkipEffects);
    }
}

void CGameSprite::UnequipAll(int32_t bSkipEffects)
{
    // Takes effects off but leaves the items in their slots and the selection as it was, so the
    // weapon can still be used to find its launcher below.
    for (int slot : kEquipWornOrder)
        if (m_items[slot] != nullptr)
            m_items[slot]->Unequip(this, slot, 0, bSkipEffects);
    if (m_nSelectedWeaponSlot >= 0 && m_nSelectedWeaponSlot < kSlotCount)
        if (CItem* weapon = m_items[m_nSelectedWeaponSlot]) {
            weapon->Unequip(this, m_nSelectedWeaponSlot, 0, bSkipEffects);
            int16_t launcherSlot = -1;
            if (CItem* launcher = GetLauncher(weapon->GetAbility(m_nSelectedWeaponAbility), launcherSlot))
                launcher->Unequip(this, launcherSlot, 0, bSkipEffects);
        }
    // One refresh after everything is off, rather than one per item. While the clock runs the mark
    // stays set for the creature's own pass.
    if (m_bStatsChanged == 1 && !EquipRefreshesPostponed())
        RefreshDerivedStats(1);
}

void CGameSprite::UnequipSlot(int nSlot, int bSkipEffects)
{
    if (nSlot < 0 || nSlot >= kSlotCount || m_items[nSlot] == nullptr)
        return;
    // Slots up to the off hand come off whatever weapon is selected, and the selection does not
    // change.
    if (nSlot <= kSlotOffHand) {
        m_items[nSlot]->Unequip(this, nSlot, 0, bSkipEffects);
        return;
    }
    // Ammunition and weapons come off only while in hand; the launcher
    // that fires them goes with them, and the fist takes over.
    const bool weapon = (nSlot >= kSlotFirstQuiver && nSlot <= kSlotLastQuiver) || nSlot >= kSlotMagicWeapon;
    // Quick items and backpack slots also leave here.
    if (!weapon || nSlot != m_nSelectedWeaponSlot)
        return;
    // The launcher must be found before the selection moves to the fist, since GetLauncher starts
    // from m_nSelectedWeaponSlot; afterwards it would look up the fist's launcher.
    int32_t launcherSlot = -1;
    CItem* launcher = GetLauncher(launcherSlot);
    m_items[nSlot]->Unequip(this, nSlot, 0, bSkipEffects);
    if (launcher != nullptr)
        launcher->Unequip(this, launcherSlot, 0, bSkipEffects);
    SetSelectedWeapon(kSlotFist, 0);
}

// Finds the launcher for the selected weapon's selected ability. With no weapon in the selected
// slot it returns null and sets the slot to -1.
CItem* CGameSprite::GetLauncher(int32_t& slot)
{
    slot = -1;
    CItem* selected = m_nSelectedWeaponSlot >= 0 && m_nSelectedWeaponSlot < kSlotCount
                          ? m_items[m_nSelectedWeaponSlot]
                          : nullptr;
    int16_t found = -1;
    CItem* launcher = selected != nullptr ? GetLauncher(selected->GetAbility(m_nSelectedWeaponAbility), found) : nullptr;
    slot = found;
    return launcher;
}

// Bridges the 16-bit slot of this overload to the 32-bit one GetLauncherFor fills; slot numbers
// are small enough to survive the narrowing.
CItem* CGameSprite::GetLauncher(const uint8_t* ability, int16_t& slot)
{
    int32_t found = -1;
    CItem* launcher = GetLauncherFor(ability, found);
    slot = int16_t(found);
    return launcher;
}

// Gives the slot of the launcher that the ability of the item in this slot needs, discarding the
// launcher itself. An empty or out-of-range slot gives -1.
int32_t CGameSprite::GetAmmoSlot(int32_t slot, int32_t ability)
{
    if (slot < 0 || slot >= kSlotCount || m_items[slot] == nullptr)
        return -1;
    int16_t launcherSlot = -1;
    GetLauncher(m_items[slot]->GetAbility(ability), launcherSlot);
    return launcherSlot;
}

