// The prayers that do not stack: each owns a state bit of the statistics
// being built, and only the first effect of its kind stepped in a pass
// finds the bit clear and counts.

#include "pellix/base/PellixLog.h"
#include "pellix/base/PellixRandom.h"
#include "tarvon/effects/EffectsCombatBonus.h"
#include "tarvon/effects/StatisticScheme.h"

using namespace StatisticScheme;

namespace {

constexpr uint32_t kStateBless = 0x800000;
constexpr uint32_t kStateChant = 0x1000000;
constexpr uint32_t kStateDrawUponHolyMight = 0x2000000;
constexpr uint32_t kStateLuck = 0x4000000;
constexpr uint32_t kStateAid = 0x8000000;
constexpr uint32_t kStateChantBad = 0x10000000;

constexpr int32_t kStatPrayerMaxHitPoints = 1;
constexpr int32_t kStatPrayerThac0 = 7;
constexpr int32_t kStatPrayerLuck = 32;
constexpr int32_t kStatPrayerDamage = 50;
constexpr int32_t kStatsSaves[] = {9, 10, 11, 12, 13};
constexpr int32_t kStatPrayerStrength = 36;
constexpr int32_t kStatPrayerDexterity = 40;
constexpr int32_t kStatPrayerConstitution = 41;
constexpr int32_t kBasePrayerHitPoints = 0x24;
constexpr int32_t kBasePrayerMorale = 0x23F;
// More dice than this would only overflow the 16-bit hit points; a count
// from damaged data must not spin the roll for billions of dice.
constexpr int32_t kMaxAidDice = 255;

// Sets the prayer's bit; false when another effect of its kind already did
// in this pass.
bool TakePrayerState(CGameSprite& target, uint32_t bit)
{
    uint32_t& state = target.m_derivedStats.m_stateFlags;
    if (state & bit)
        return false;
    state |= bit;
    return true;
}

int32_t PrayerBonus(int32_t param1) { return int8_t(param1 & 0xFF); }

int16_t BaseHitPoints(CGameSprite& target)
{
    int16_t value = 0;
    std::memcpy(&value, BaseField(target, kBasePrayerHitPoints), sizeof value);
    return value;
}

} // namespace

int32_t CGameEffectNon_CumulativeAid::ApplyEffect(CGameSprite* target)
{
    if (BaseHitPoints(*target) < 1 || !TakePrayerState(*target, kStateAid))
        return 1;
    CEffectiveStats& stats = target->m_derivedStats;
    const int32_t bonus = PrayerBonus(m_effectAmount);
    AddStat(stats, kStatPrayerDamage, bonus);
    AddStat(stats, kStatPrayerThac0, -bonus);
    for (const int32_t save : kStatsSaves)
        AddStat(stats, save, -bonus);
    // The extra hit points are rolled once and kept in param2, so a saved
    // aid gives the same maximum when it is read back.
    if (m_firstCall) {
        m_firstCall = 0;
        int32_t dice = m_effectAmount;
        if (dice > kMaxAidDice) {
            PellixLog("Aid on %s asks for %d dice; rolled %d", target->m_sName.GetString(), dice, kMaxAidDice);
            dice = kMaxAidDice;
        }
        int32_t sum = 0;
        for (int32_t die = 0; die < dice; ++die)
            sum += ((PellixRand() >> 12) & 7) + 1;
        m_dWFlags = sum;
        const auto raised = int16_t(uint16_t(uint32_t(BaseHitPoints(*target)) + uint32_t(sum)));
        std::memcpy(BaseField(*target, kBasePrayerHitPoints), &raised, sizeof raised);
    }
    AddStat(stats, kStatPrayerMaxHitPoints, m_dWFlags);
    return 1;
}

int32_t CGameEffectNon_CumulativeBless::ApplyEffect(CGameSprite* target)
{
    if (!TakePrayerState(*target, kStateBless))
        return 1;
    const int32_t bonus = PrayerBonus(m_effectAmount);
    AddStat(target->m_derivedStats, kStatPrayerDamage, bonus);
    AddStat(target->m_derivedStats, kStatPrayerThac0, -bonus);
    // Morale lives only in the base statistics, and the state bit is
    // rebuilt with every pass: the morale is raised the first time this
    // bless takes hold, not at every pass while it lasts.
    if (m_firstCall) {
        m_firstCall = 0;
        SetBaseByte(*target, kBasePrayerMorale, int64_t(BaseByte(*target, kBasePrayerMorale)) + m_effectAmount);
    }
    return 1;
}

int32_t CGameEffectNon_CumulativeChant::ApplyEffect(CGameSprite* target)
{
    if (TakePrayerState(*target, kStateChant))
        AddStat(target->m_derivedStats, kStatPrayerLuck, PrayerBonus(m_effectAmount));
    return 1;
}

int32_t CGameEffectNon_CumulativeChantBad::ApplyEffect(CGameSprite* target)
{
    if (TakePrayerState(*target, kStateChantBad))
        AddStat(target->m_derivedStats, kStatPrayerLuck, -PrayerBonus(m_effectAmount));
    return 1;
}

int32_t CGameEffectNon_CumulativeLuck::ApplyEffect(CGameSprite* target)
{
    if (TakePrayerState(*target, kStateLuck))
        AddStat(target->m_derivedStats, kStatPrayerLuck, PrayerBonus(m_effectAmount));
    return 1;
}

int32_t CGameEffectNon_CumulativeDrawUponHolyMight::ApplyEffect(CGameSprite* target)
{
    if (!TakePrayerState(*target, kStateDrawUponHolyMight))
        return 1;
    const int32_t bonus = m_effectAmount & 0xFF;
    for (const int32_t stat : {kStatPrayerStrength, kStatPrayerConstitution, kStatPrayerDexterity})
        AddStat(target->m_derivedStats, stat, bonus);
    return 1;
}
