// Item effects that fill the lists and values of the statistics being
// built: weapon immunities, equip restrictions, hit effects, weapon-type
// overrides and the use of any item. The pass empties the lists first, so
// an entry exists exactly while its effect is on the creature.

#include "tarvon/creature/CGameSprite.h"
#include "tarvon/effects/EffectFile.h"
#include "tarvon/effects/EffectsItems.h"

CWeaponIdentification WeaponFlagsFor(int32_t kind, int32_t param1, bool bOverride)
{
    struct Pair {
        uint32_t value, mask;
        int32_t enchantment;
    };
    static constexpr Pair kPairs[] = {
        {0, 0, 0},          {0x40, 0x40, -1},   {0, 0x40, -1}, {0x100, 0x100, -1}, {0, 0x100, -1}, {0, 0x100, 0},
        {0x2, 0x2, -1},     {0, 0x2, -1},       {0x10, 0x10, -1}, {0, 0x10, -1}, {0x200, 0x200, -1}, {0, 0x200, -1},
    };
    CWeaponIdentification weapon;
    if (kind < 0 || kind >= int32_t(std::size(kPairs)))
        return weapon;
    weapon.m_flags = kPairs[kind].value;
    weapon.m_mask = kPairs[kind].mask;
    weapon.m_enchantment = uint32_t(kPairs[kind].enchantment);
    if (kind == 0) {
        weapon.m_enchantment = uint32_t(param1);
        if (bOverride && param1 != 0)
            weapon.m_flags = 0x40;
    }
    return weapon;
}

int32_t CGameEffectImmuneToWeapon::ApplyEffect(CGameSprite* target)
{
    target->m_derivedStats.m_weaponImmunities.AddTail(
        new CWeaponIdentification(WeaponFlagsFor(m_dWFlags, m_effectAmount, false)));
    return 1;
}

int32_t CGameEffectRestrictEquipItem::ApplyEffect(CGameSprite* target)
{
    CEffectiveStats& stats = target->m_derivedStats;
    auto* entry = new CImmunitiesItemEquip();
    entry->m_resRef = m_res;
    entry->m_strref = m_effectAmount;
    (m_dWFlags == 0 ? stats.m_itemEquipRestrictions : stats.m_itemEquipRestrictions2).AddTail(entry);
    return 1;
}

int32_t CGameEffectRestrictEquipItemType::ApplyEffect(CGameSprite* target)
{
    CEffectiveStats& stats = target->m_derivedStats;
    auto* entry = new CImmunitiesItemTypeEquip();
    entry->m_itemType = m_effectAmount;
    entry->m_strref = int32_t(m_special);
    (m_dWFlags == 0 ? stats.m_itemTypeEquipRestrictions : stats.m_itemTypeEquipRestrictions2).AddTail(entry);
    return 1;
}

int32_t CGameEffectMeleeEffect::ApplyEffect(CGameSprite* target)
{
    if (CGameEffect* effect = CreateEffectFromResource(m_res)) {
        if (m_dWFlags & kMarkSpecial)
            effect->m_special |= kMarkSpecial;
        target->m_derivedStats.m_meleeHitEffects.AddTail(effect);
    }
    return 1;
}

int32_t CGameEffectRangeEffect::ApplyEffect(CGameSprite* target)
{
    if (CGameEffect* effect = CreateEffectFromResource(m_res))
        target->m_derivedStats.m_rangedHitEffects.AddTail(effect);
    return 1;
}

int32_t CGameEffectUseAnyItem::ApplyEffect(CGameSprite* target)
{
    target->m_derivedStats.m_useAnyItem = m_dWFlags;
    return 1;
}

int32_t CGameEffectOverrideWeaponType::ApplyEffect(CGameSprite* target)
{
    int32_t choice = m_param3;
    if (m_special != 0) {
        choice = int32_t(m_special);
        m_param3 = choice;
    }
    auto* entry = new CSelectiveWeaponType();
    switch (choice) {
    case 1: entry->m_slot = target->m_nSelectedWeaponSlot; break;
    case 2: entry->m_slot = CGameSprite::kSlotOffHand; break;
    case 3: entry->m_slot = -1; break;
    default: entry->m_slot = m_slotNum; break;
    }
    entry->m_weapon = WeaponFlagsFor(m_dWFlags, m_effectAmount, true);
    entry->m_weapon.m_itemType = uint16_t(m_param4);
    target->m_derivedStats.m_weaponTypeBonuses.AddTail(entry);
    return 1;
}
