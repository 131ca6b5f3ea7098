// Armour class: lowered by param1 for every kind of attack or against one
// damage type, or set to param1 when that is better than what it was.

#include "tarvon/effects/CombatScheme.h"
#include "tarvon/effects/EffectsCombatBonus.h"

#include <algorithm>

using namespace StatisticScheme;

namespace {

constexpr int32_t kBaseArmorClass = 0x48;
constexpr int32_t kStatArmorClass = 2;
constexpr int32_t kSetIfBetter = 16;

struct ArmorClassField {
    int32_t selector;
    int32_t offset;
    int32_t stat;
};
// Overall, then crushing, missile, slashing and piercing as the file keeps them.
constexpr ArmorClassField kArmorClassFields[] = {
    {0, kBaseArmorClass, kStatArmorClass}, {1, 0x4A, 3}, {2, 0x4C, 4}, {4, 0x50, 6}, {8, 0x4E, 5},
};

} // namespace

int32_t CGameEffectAC::ApplyEffect(CGameSprite* target)
{
    const bool permanent = IsPermanent(*this);
    if (m_dWFlags == kSetIfBetter) {
        if (permanent) {
            const int32_t base = CombatScheme::BaseShort(*target, kBaseArmorClass);
            CombatScheme::SetBaseShort(*target, kBaseArmorClass, Clamp(std::min(base, m_effectAmount), -20, 20));
            FinishPermanent(*this);
        } else {
            const int32_t current = GetStat(target->m_derivedStats, kStatArmorClass);
            SetStat(target->m_derivedStats, kStatArmorClass, std::min(current, m_effectAmount));
        }
        return 1;
    }
    for (const ArmorClassField& field : kArmorClassFields) {
        if (field.selector != m_dWFlags)
            continue;
        const int32_t amount = Low16(m_effectAmount);
        if (permanent) {
            const int64_t base = CombatScheme::BaseShort(*target, field.offset);
            CombatScheme::SetBaseShort(*target, field.offset, Clamp(base - amount, -20, 20));
            FinishPermanent(*this);
        } else {
            AddStat(target->m_bonusStats, field.stat, -amount);
            FinishNonPermanent(*this);
        }
        break;
    }
    return 1;
}
