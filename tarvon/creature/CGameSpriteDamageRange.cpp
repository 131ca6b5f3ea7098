// The least and greatest damage of one hit with the selected weapon, as the
// item comparison and the menus show it: the weapon's dice and bonus, the
// fighting style, the launcher, the proficiency and strength.

#include "tarvon/creature/CGameSprite.h"

#include "tarvon/effects/CGameEffect.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/rules/CItem.h"
#include "tarvon/rules/CRuleTables.h"
#include "tarvon/rules/ItemBytes.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace {

using ItemBytes::U16;

constexpr uint16_t kTypeShield = 12;
constexpr uint16_t kTypeFistWeapon = 28;
constexpr uint8_t kAbilityRanged = 2;
constexpr int32_t kStatDamageBonus = 50;
constexpr int32_t kStatFistDamage = 171;
constexpr int32_t kStatMissileDamage = 168;
constexpr int32_t kStatStrength = 36;
constexpr int32_t kStatStrengthExtra = 37;
constexpr int32_t kStyleTwoHanded = 111;
constexpr int32_t kStyleSwordAndShield = 112;
constexpr int32_t kStyleSingle = 113;
constexpr int32_t kStyleTwoWeapons = 114;
// The tests below ask only for a nonzero result, so either bit alone lets strength count.
constexpr uint32_t kStrengthFlags = 0x1 | 0x4;
// Ability fields of the weapon's damage.
constexpr int kAbilityDiceSides = 0x16;
constexpr int kAbilityDiceCount = 0x18;
constexpr int kAbilityDamageBonus = 0x1A;
constexpr int kAbilityFlags = 0x26;
constexpr int kAbilityEffectCount = 0x1E;

// What one hand brings to the sum. The item still belongs to the creature's slots and is not freed
// here. The total gathers bonuses only; the ability's own bonus and the dice join it once a hand
// has been chosen.
struct Hand {
    CItem* item = nullptr;
    const uint8_t* ability = nullptr;
    int32_t total = 0;
};

// Null while there is no game. Callers then count table bonuses as 0 instead of failing.
const CRuleTables* Rules()
{
    const CVasGame* game = GameGetGame();
    return game != nullptr ? &game->m_ruleTables : nullptr;
}

int32_t TableNumber(const C2DATable& table, int column, int32_t row)
{
    return std::atoi(table.GetAtPosition(column, row).GetString());
}

// The strength damage bonus: the strength row, and for 18 the exceptional
// strength row of the second table.
int32_t StrengthDamage(const CEffectiveStats& stats)
{
    const CRuleTables* rules = Rules();
    if (rules == nullptr)
        return 0;
    const int32_t strength = stats.GetStat(kStatStrength);
    // Rows are found by the strength written as decimal text, so 17 looks up the row labelled
    // "17". Text that is not a number counts as 0.
    int32_t bonus = std::atoi(rules->m_tabSTRMOD.GetAt("DAMAGE", std::to_string(strength).c_str()).GetString());
    if (strength == 18)
        bonus += std::atoi(
            rules->m_tabSTRMODEX.GetAt("DAMAGE", std::to_string(stats.GetStat(kStatStrengthExtra)).c_str())
                .GetString());
    return bonus;
}

// The first damage feature of an ability: its amount into the bonus, its
// dice out; false when another kind of damage comes first or none.
bool AbilityDamageFeature(CItem* item, int32_t abilityIndex, int32_t features, int32_t& bonus, int32_t& count,
                          int32_t& sides, CGameSprite* creature)
{
    constexpr int32_t kOpcodeDamage = 12;
    for (int32_t i = 0; i < features; ++i) {
        // The effect handed back is this loop's to free. Its opcode is kept in a local because it
        // is still tested after the delete.
        CGameEffect* effect = item->GetAbilityEffect(abilityIndex, i, creature);
        if (effect == nullptr)
            continue;
        const int32_t opcode = effect->m_effectId;
        if (opcode == kOpcodeDamage) {
            // The amount is added to what the caller already has, while the dice replace the
            // caller's values. When false is returned, all three are left as they were.
            bonus += effect->m_effectAmount;
            count = effect->m_numDice;
            sides = effect->m_diceSize;
        }
        delete effect;
        if (opcode == kOpcodeDamage)
            return true;
        if (opcode == 318 || opcode == 324)
            return false;
    }
    return false;
}

} // namespace

// Two numbering ranges share this lookup: 89 to 134 are stats, of which only the low three bits
// count (26 gives 2), and 0 to 7 index the base proficiencies. Any other type gives -1, which is
// distinct from a rating of 0.
int32_t CGameSprite::GetProficiency(int32_t type) const
{
    constexpr int32_t kFirstProficiencyStat = 89;
    constexpr int32_t kLastProficiencyStat = 134;
    constexpr int32_t kBaseProficiencies = 8;
    if (type >= kFirstProficiencyStat && type <= kLastProficiencyStat)
        return GetActiveStats().GetStat(type) & 0x7;
    if (type >= 0 && type < kBaseProficiencies)
        return m_baseStats.m_proficiencies[type];
    return -1;
}

int32_t CGameSprite::GetWeaponProficiency(const CItem* item) const
{
    if (item == nullptr)
        return 0;
    // The base proficiency byte of the item's weapon class.
    const uint16_t type = item->GetItemType();
    int32_t base = 0;
    // A type not listed here leaves the base at 0.
    switch (type) {
    case 15: base = GetProficiency(2); break;
    case 16:
    case 19: base = GetProficiency(1); break;
    case 17:
    case 21:
    case 26: base = GetProficiency(4); break;
    case 18:
    case 24:
    case 27: base = GetProficiency(7); break;
    case 20: base = GetProficiency(0); break;
    case 22:
    case 23: base = GetProficiency(5); break;
    case 25: base = GetProficiency(6); break;
    case 29:
    case 30: base = GetProficiency(3); break;
    case 28: base = 1; break;
    default: break;
    }
    const int32_t own = item->GetProficiencyType();
    int32_t result = base;
    if (own >= 89 && own <= 134) {
        const int32_t rating = GetProficiency(own);
        // The better of the two ratings wins: base 1 with rating 3 gives 3. When neither is above
        // zero the base stands, so a negative base is not lifted to 0 by the maximum.
        result = base <= 0 && rating <= 0 ? base : std::max(base, rating);
    } else if (own == 0) {
        // Ammunition counts with its launcher; any other weapon without a
        // class of its own is used as if known.
        if (type != 5 && type != 14 && type != 31 && base <= 0)
            result = 1;
    }
    const CVasGame* game = GameGetGame();
    // A negative result survives only for a creature that has a portrait slot.
    if (result < 0 && (game == nullptr || game->GetPortraitSlot(m_id) == -1))
        result = 0;
    return result;
}

const CItem* CGameSprite::SelectedWeapon() const
{
    return m_nSelectedWeaponSlot >= 0 && m_nSelectedWeaponSlot < kSlotCount ? m_items[m_nSelectedWeaponSlot]
                                                                            : nullptr;
}

// Sums up both hands side by side, then picks one at the end. Without a selected weapon, or
// without the selected ability on it, the result is 0.
int32_t CGameSprite::DamageRange(bool offHand, bool greatest)
{
    CItem* weapon =
        m_nSelectedWeaponSlot >= 0 && m_nSelectedWeaponSlot < kSlotCount ? m_items[m_nSelectedWeaponSlot] : nullptr;
    const uint8_t* ability = weapon != nullptr ? weapon->GetAbility(m_nSelectedWeaponAbility) : nullptr;
    if (ability == nullptr)
        return 0;
    Hand main{weapon, ability, 0};
    Hand off;
    // A shield leaves off.item null although the slot is filled; the style choice below relies on
    // that to tell a shield from a second weapon.
    if (CItem* second = m_items[kSlotOffHand]; second != nullptr && second->GetItemType() != kTypeShield) {
        off.item = second;
        off.ability = second->GetAbility(0);
    }
    const CEffectiveStats& stats = GetActiveStats();
    const CRuleTables* rules = Rules();
    const bool fist = weapon->GetItemType() == kTypeFistWeapon;
    if (fist)
        main.total = stats.GetStat(kStatFistDamage);

    // The fighting style, for hand-to-hand abilities.
    if (!fist && ability[0] != kAbilityRanged && rules != nullptr) {
        // The two-handed flag is tested first, so it decides the style whatever the other hand
        // holds.
        int32_t style = kStyleSingle;
        if (weapon->GetFlags() & CItem::kFlagTwoHanded)
            style = kStyleTwoHanded;
        else if (off.item != nullptr)
            style = m_nSelectedWeaponSlot != kSlotOffHand ? kStyleTwoWeapons : kStyleSingle;
        else if (m_items[kSlotOffHand] != nullptr)
            style = kStyleSwordAndShield;
        int32_t right = 0;
        int32_t left = 0;
        rules->GetWeaponStyleBonus(style, GetProficiency(style), &right, &left, nullptr, nullptr, nullptr, nullptr,
                                   nullptr, nullptr);
        main.total += right;
    }

    // A ranged ability takes the launcher's bonus and proficiency.
    const uint8_t* strengthAbility = ability;
    int32_t proficiencyType = weapon->GetProficiencyType();
    const CItem* proficiencyItem = weapon;
    if (ability[0] == kAbilityRanged) {
        int32_t launcherSlot = -1;
        if (CItem* launcher = GetLauncher(launcherSlot)) {
            main.total += stats.GetStat(kStatMissileDamage);
            if (const uint8_t* launcherAbility = launcher->GetAbility(0)) {
                // The field is read unsigned and cast to signed, so 0xFFFF lowers the damage by 1.
                main.total += int16_t(U16(launcherAbility, kAbilityDamageBonus));
                strengthAbility = launcherAbility;
            }
            proficiencyType = launcher->GetProficiencyType();
            proficiencyItem = launcher;
        }
    }

    auto proficiencyBonus = [&](int32_t type, const CItem* item) {
        int32_t rating = GetProficiency(type);
        // Only a rating of exactly 0 falls back to the weapon's class; -1 goes on to the table as
        // it is.
        if (rating == 0)
            rating = GetWeaponProficiency(item);
        return rules != nullptr ? TableNumber(rules->m_tabWSPECIAL, 1, rating) : 0;
    };
    main.total += proficiencyBonus(proficiencyType, proficiencyItem);
    if (off.item != nullptr)
        off.total += proficiencyBonus(off.item->GetProficiencyType(), off.item);
    if (ItemBytes::U32(strengthAbility, kAbilityFlags) & kStrengthFlags)
        main.total += StrengthDamage(stats);
    if (off.ability != nullptr && (ItemBytes::U32(off.ability, kAbilityFlags) & kStrengthFlags))
        off.total += StrengthDamage(stats);

    // A request for the off hand is answered with the main hand when no usable second weapon is
    // there.
    const Hand& hand = offHand && off.item != nullptr && off.ability != nullptr ? off : main;
    // The chosen ability's bonus enters only here, so ammunition adds its own on top of the
    // launcher's bonus taken above.
    int32_t total = hand.total + int16_t(U16(hand.ability, kAbilityDamageBonus)) + stats.GetStat(kStatDamageBonus);
    int32_t count = hand.ability[kAbilityDiceCount];
    int32_t sides = hand.ability[kAbilityDiceSides];
    // An ability without dice of its own may carry them in a damage effect. The index must name
    // the ability whose effect count is passed: the selected one for the main weapon, 0 for the
    // off hand.
    if (count == 0 && sides == 0) {
        const int32_t index = hand.item == weapon ? m_nSelectedWeaponAbility : 0;
        AbilityDamageFeature(hand.item, index, U16(hand.ability, kAbilityEffectCount), total, count, sides, this);
    }
    // Each die shows at least 1 and at most its sides: two six-sided dice with a total of 3 give 5
    // as the least and 15 as the greatest.
    return total + (greatest ? count * sides : count);
}

int32_t CGameSprite::GetMinDamage(bool offHand)
{
    return DamageRange(offHand, false);
}

int32_t CGameSprite::GetMaxDamage(bool offHand)
{
    return DamageRange(offHand, true);
}
