// THAC0: lowered by param1, or set to param1 or to a percentage of the
// base, within 0 to 25.

#include "tarvon/effects/EffectsCombatBonus.h"
#include "tarvon/effects/StatisticScheme.h"

using namespace StatisticScheme;

namespace {

constexpr int32_t kBaseThac0 = 0x52;
constexpr int32_t kStatThac0 = 7;

} // namespace

int32_t CGameEffectThac0::ApplyEffect(CGameSprite* target)
{
    const bool permanent = IsPermanent(*this);
    const int32_t base = BaseSignedByte(*target, kBaseThac0);
    int32_t value = 0;
    switch (m_dWFlags) {
    case kAdd:
        if (permanent) {
            // The base keeps one signed byte: what falls outside it wraps
            // before the bounds apply.
            SetBaseByte(*target, kBaseThac0, Clamp(int8_t((base - Low16(m_effectAmount)) & 0xFF), 0, 25));
            FinishPermanent(*this);
        } else {
            AddStat(target->m_bonusStats, kStatThac0, -Low16(m_effectAmount));
            FinishNonPermanent(*this);
        }
        return 1;
    case kSet: value = m_effectAmount; break;
    case kPercent: value = int32_t(Percent(m_effectAmount, base)); break;
    default: return 1;
    }
    if (permanent) {
        SetBaseByte(*target, kBaseThac0, Clamp(int8_t(value & 0xFF), 0, 25));
        FinishPermanent(*this);
    } else {
        SetStat(target->m_derivedStats, kStatThac0, Clamp(int16_t(value & 0xFFFF), 0, 25));
        FinishNonPermanent(*this);
    }
    return 1;
}
