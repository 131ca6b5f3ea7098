// Sight, mental and physical speed, spell failure, casting time, caster
// level and the wild-surge modifier: statistics of the pass being built.

#include "tarvon/effects/EffectsSpeed.h"
#include "tarvon/effects/StatisticScheme.h"

using namespace StatisticScheme;

namespace {

// These numbers pick the statistic that AddStat, SetStat and GetStat work on, so they must agree
// with the numbering StatisticScheme uses.
constexpr int32_t kStatVisualRange = 147;
constexpr int32_t kStatMentalSpeed = 77;
constexpr int32_t kStatPhysicalSpeed = 78;
constexpr int32_t kStatFailureMessage = 196;
constexpr int32_t kStatDurationArcane = 53;
constexpr int32_t kStatDurationDivine = 54;
constexpr int32_t kStatCasterLevelArcane = 79;
constexpr int32_t kStatCasterLevelDivine = 80;
constexpr int32_t kStatSurge = 154;

// Mental-speed modes: additions only, a set, a set that overrides every other.
constexpr int32_t kMentalAdd = 0;
constexpr int32_t kMentalSet = 1;
constexpr int32_t kMentalOverride = 2;

// Keeps the low byte and reads it as signed: 0xFF gives -1 and 200 gives -56.
int32_t SpeedSignedByte(int32_t param1) { return int8_t(param1 & 0xFF); }

} // namespace

int32_t CGameEffectVisualRange::ApplyEffect(CGameSprite* target)
{
    // An add goes to the bonus statistics and a set to the derived ones; other modifier types
    // change nothing.
    if (m_dWFlags == kAdd) {
        AddStat(target->m_bonusStats, kStatVisualRange, m_effectAmount);
        FinishNonPermanent(*this);
    } else if (m_dWFlags == kSet) {
        SetStat(target->m_derivedStats, kStatVisualRange, m_effectAmount);
    }
    return 1;
}

// The mode lives in the derived statistics, so the mental-speed effects of one pass see what
// earlier ones did. Add 2, set 5, add 3 ends at 5: the set replaces the first add and blocks the
// second. Set 5, override 9, set 4 ends at 9.
int32_t CGameEffectMentalSpeed::ApplyEffect(CGameSprite* target)
{
    CEffectiveStats& stats = target->m_derivedStats;
    int32_t& mode = stats.m_mentalSpeedMode;
    if (m_dWFlags == kMentalOverride) {
        SetStat(stats, kStatMentalSpeed, m_effectAmount);
        mode = kMentalOverride;
    } else if (m_dWFlags == kMentalSet) {
        if (mode != kMentalOverride) {
            SetStat(stats, kStatMentalSpeed, m_effectAmount);
            mode = kMentalSet;
        }
    } else if (mode == kMentalAdd) {
        AddStat(stats, kStatMentalSpeed, m_effectAmount);
    }
    return 1;
}

int32_t CGameEffectPhysicalSpeed::ApplyEffect(CGameSprite* target)
{
    // The modifier type is not read: the value is set outright, so a later effect of this class
    // replaces an earlier one.
    SetStat(target->m_derivedStats, kStatPhysicalSpeed, SpeedSignedByte(m_effectAmount));
    return 1;
}

int32_t CGameEffectCastingFailure::ApplyEffect(CGameSprite* target)
{
    // Arcane, divine, the other kinds; then the same with the other message.
    static constexpr int32_t kStats[] = {51, 52, 194};
    // The unsigned cast turns a negative type into a huge number, so this one test keeps the index
    // below from going negative.
    if (uint32_t(m_dWFlags) > 5)
        return 1;
    // Type 4 gives 4 % 3 = 1, so it raises statistic 52 like type 1, then also sets the message
    // statistic.
    AddStat(target->m_derivedStats, kStats[m_dWFlags % 3], m_effectAmount & 0xFF);
    if (m_dWFlags >= 3)
        SetStat(target->m_derivedStats, kStatFailureMessage, 1);
    return 1;
}

int32_t CGameEffectDurationCasting::ApplyEffect(CGameSprite* target)
{
    const int32_t value = Low16(m_effectAmount);
    switch (m_dWFlags) {
    case 0: SetStat(target->m_derivedStats, kStatDurationArcane, value); break;
    case 1: SetStat(target->m_derivedStats, kStatDurationDivine, value); break;
    // The third kind is stored in a field of its own, not under a statistic number.
    case 2: target->m_derivedStats.m_durationInnate = int16_t(value); break;
    default: break;
    }
    return 1;
}

// Sets the level statistic instead of adding to it, so the last effect applied for a kind stands.
// The amount is a signed byte, so 0xFE means -2.
int32_t CGameEffectCastingLevelBonus::ApplyEffect(CGameSprite* target)
{
    if (m_dWFlags == 0)
        SetStat(target->m_derivedStats, kStatCasterLevelArcane, SpeedSignedByte(m_effectAmount));
    else if (m_dWFlags == 1)
        SetStat(target->m_derivedStats, kStatCasterLevelDivine, SpeedSignedByte(m_effectAmount));
    return 1;
}

int32_t CGameEffectSurgeMod::ApplyEffect(CGameSprite* target)
{
    switch (m_dWFlags) {
    case kAdd: AddStat(target->m_bonusStats, kStatSurge, Low16(m_effectAmount)); break;
    case kSet: SetStat(target->m_derivedStats, kStatSurge, m_effectAmount & 0xFF); break;
    // The percentage is taken of m_previousStats, so a surge value set earlier in this pass does
    // not enter it.
    case kPercent:
        SetStat(target->m_derivedStats, kStatSurge,
                Percent(m_effectAmount, GetStat(target->m_previousStats, kStatSurge)));
        break;
    default: break;
    }
    FinishNonPermanent(*this);
    return 1;
}
