// Attacks per round: added in whole and half attacks, set, or scaled by a
// percentage rounded to the nearest half attack; any opcode-1 effect with
// param2 3 on the creature freezes them at what the base statistics give.

#include "tarvon/effects/CombatScheme.h"
#include "tarvon/effects/EffectsCombatBonus.h"

#include <cmath>

using namespace StatisticScheme;

namespace {

constexpr int32_t kBaseAttacks = 0x53;
constexpr int32_t kStatAttacks = 8;
constexpr int32_t kModeFreeze = 3;

// Attack codes are not plain counts, so sums and percentages are worked on the decoded number and
// encoded again afterwards.
float Attacks(int32_t code) { return CEffectiveStats::AttacksToCount(int16_t(code)); }

} // namespace

int32_t CGameEffectAttackNo::ApplyEffect(CGameSprite* target)
{
    // The freeze is looked for on both lists before any mode runs, so a blocked effect changes
    // nothing and skips Finish.
    if (target->m_equipedEffectList.HasEffect(kOpcode, kModeFreeze)
        || target->m_timedEffectList.HasEffect(kOpcode, kModeFreeze))
        return 1;
    const bool permanent = IsPermanent(*this);
    const int32_t amount = Low16(m_effectAmount);
    switch (m_dWFlags) {
    case kAdd:
        if (permanent) {
            const float sum = Attacks(BaseByte(*target, kBaseAttacks)) + Attacks(amount);
            SetBaseByte(*target, kBaseAttacks, CombatScheme::EncodeAttacksLimited(sum));
        } else {
            // A temporary addition gathers in the bonus statistics, whereas temporary set and
            // percentage write the derived ones directly.
            const float sum = Attacks(GetStat(target->m_bonusStats, kStatAttacks)) + Attacks(amount);
            SetStat(target->m_bonusStats, kStatAttacks, CombatScheme::EncodeAttacksLimited(sum));
        }
        Finish(*this);
        break;
    case kSet:
    case kModeFreeze:
        // The permanent limit tests only the low byte: 12 gives 10, and so does -1, whose low byte
        // is 255.
        if (permanent)
            SetBaseByte(*target, kBaseAttacks, (m_effectAmount & 0xFF) < 10 ? m_effectAmount : 10);
        else
            SetStat(target->m_derivedStats, kStatAttacks, Clamp(amount, 0, 10));
        Finish(*this);
        break;
    case kPercent: {
        const double scaled = double(Attacks(BaseByte(*target, kBaseAttacks))) * double(m_effectAmount) / 100.0;
        // Doubling before the floor rounds to halves, ties upward: 1.5 attacks at 150 percent make
        // 2.25, stored as 2.5.
        const int16_t code = CombatScheme::EncodeAttacksLimited(float(std::floor(2.0 * scaled + 0.5) / 2.0));
        // A result of code 0 is raised to 1.
        if (permanent)
            SetBaseByte(*target, kBaseAttacks, (code & 0xFF) == 0 ? 1 : code);
        else
            SetStat(target->m_derivedStats, kStatAttacks, code > 1 ? code : 1);
        Finish(*this);
        break;
    }
    // Other modes change nothing and skip Finish.
    default: break;
    }
    return 1;
}
