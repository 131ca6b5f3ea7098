// The bonuses the combat code looks up by weapon, slot or opponent: the
// critical-hit and critical-miss entries, the to-hit and damage bonuses
// against kinds of creature, the weapon bonus against kinds of creature,
// and the damage modifiers by damage type. Each entry goes into a list of
// the statistics being built, so it lives exactly as long as its effect.

#include "tarvon/effects/CombatScheme.h"
#include "tarvon/effects/EffectsCombatBonus.h"

namespace {

constexpr int32_t kCriticalHit = 0;
constexpr int32_t kCriticalMiss = 1;
constexpr int32_t kDamageKinds = 11;
constexpr int32_t kOffHandSlot = 9;

void AddCriticalEntry(const CGameEffect& effect, CGameSprite& target, int32_t kind)
{
    auto* entry = new CCriticalEntry;
    entry->m_kind = kind;
    entry->m_slot = effect.m_dWFlags != 0 ? effect.m_slotNum : -1;
    entry->m_abilityType = int32_t(effect.m_special);
    entry->m_itemType = effect.m_param3;
    entry->m_amount = effect.m_effectAmount;
    target.m_derivedStats.m_criticalEntries.AddTail(entry);
}

// The bonus is param3, taken from the special value when param3 is 0 (and
// kept there, so the effect saves it).
void AddSelectiveBonus(CGameEffect& effect, CSelectiveBonusList& list)
{
    if (effect.m_param3 == 0 && effect.m_special != 0)
        effect.m_param3 = int32_t(effect.m_special);
    auto* entry = new CSelectiveBonus;
    entry->m_type = CombatScheme::OpponentKind(effect.m_dWFlags, effect.m_effectAmount);
    entry->m_bonus = effect.m_param3;
    list.AddTail(entry);
}

} // namespace

int32_t CGameEffectCriticalHitBonus::ApplyEffect(CGameSprite* target)
{
    AddCriticalEntry(*this, *target, kCriticalHit);
    return 1;
}

int32_t CGameEffectCriticalMissModifier::ApplyEffect(CGameSprite* target)
{
    AddCriticalEntry(*this, *target, kCriticalMiss);
    return 1;
}

int32_t CGameEffectSelectiveToHitBonus::ApplyEffect(CGameSprite* target)
{
    AddSelectiveBonus(*this, target->m_derivedStats.m_toHitBonusVsTarget);
    return 1;
}

int32_t CGameEffectSelectiveDamageBonus::ApplyEffect(CGameSprite* target)
{
    AddSelectiveBonus(*this, target->m_derivedStats.m_damageBonusVsTarget);
    return 1;
}

int32_t CGameEffectSelectiveEnchantmentBonus::ApplyEffect(CGameSprite* target)
{
    auto* entry = new CSelectiveWeaponType;
    switch (m_param3) {
    case 1: entry->m_slot = target->m_nSelectedWeaponSlot; break;
    case 2: entry->m_slot = kOffHandSlot; break;
    case 3: entry->m_slot = -1; break;
    default: entry->m_slot = m_slotNum; break;
    }
    entry->m_type = CombatScheme::OpponentKind(m_dWFlags, m_effectAmount);
    entry->m_weapon.m_itemType = uint16_t(m_param4 & 0xFFFF);
    entry->m_weapon.m_flags = 0;
    entry->m_weapon.m_mask = 0;
    entry->m_weapon.m_enchantment = m_special;
    target->m_derivedStats.m_weaponTypeBonuses.AddTail(entry);
    return 1;
}

int32_t CGameEffectSpecificDamageMod::ApplyEffect(CGameSprite* target)
{
    if (uint32_t(m_dWFlags) < uint32_t(kDamageKinds)) {
        int16_t& modifier = target->m_bonusStats.m_damagePercentBonus[m_dWFlags];
        modifier = int16_t(uint16_t(uint32_t(modifier) + uint32_t(m_effectAmount)));
    }
    return 1;
}
