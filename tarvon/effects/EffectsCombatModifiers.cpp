// The simple combat modifiers: one statistic each, added to (in the bonus
// or the current statistics), set, or set to a percentage of what the last
// complete pass left; the damage luck; the backstab modifier, which makes a
// permanent one last for good.

#include "tarvon/effects/EffectsCombatBonus.h"
#include "tarvon/effects/StatisticScheme.h"

using namespace StatisticScheme;

namespace {

enum class CombatFinish : uint8_t {
    kNone,
    // Clears the done flag whatever param2 is.
    kAlways,
    // Clears it after an add, set or percentage.
    kKnownModes,
    // Clears it after an add only.
    kAddOnly,
};

struct CombatModifier {
    int32_t stat;
    // The add goes to the bonus statistics, else to the current ones.
    bool addToBonus;
    // The percentage takes all 32 bits of param1.
    bool percent32;
    // The percentage is of the current statistic, else of the previous one.
    bool percentOfCurrent;
    CombatFinish finish;
};

int32_t ApplyCombatModifier(CGameEffect& effect, CGameSprite& target, const CombatModifier& row)
{
    const int32_t param1 = effect.m_effectAmount;
    switch (effect.m_dWFlags) {
    case kAdd:
        AddStat(row.addToBonus ? target.m_bonusStats : target.m_derivedStats, row.stat, param1);
        break;
    case kSet: SetStat(target.m_derivedStats, row.stat, param1); break;
    case kPercent: {
        const int64_t of = GetStat(row.percentOfCurrent ? target.m_derivedStats : target.m_previousStats, row.stat);
        SetStat(target.m_derivedStats, row.stat, row.percent32 ? Percent32(param1, of) : Percent(param1, of));
        break;
    }
    default:
        if (row.finish == CombatFinish::kAlways)
            FinishNonPermanent(effect);
        return 1;
    }
    if (row.finish == CombatFinish::kAlways || row.finish == CombatFinish::kKnownModes
        || (row.finish == CombatFinish::kAddOnly && effect.m_dWFlags == kAdd))
        FinishNonPermanent(effect);
    return 1;
}

constexpr CombatModifier kDamage{50, true, false, false, CombatFinish::kNone};
constexpr CombatModifier kMissileThac0{72, false, false, false, CombatFinish::kNone};
constexpr CombatModifier kHit{151, true, false, false, CombatFinish::kAlways};
constexpr CombatModifier kMeleeThac0{166, false, true, false, CombatFinish::kNone};
constexpr CombatModifier kMeleeDamage{167, false, true, false, CombatFinish::kNone};
constexpr CombatModifier kMissileDamage{168, false, true, false, CombatFinish::kNone};
constexpr CombatModifier kFistThac0{170, false, true, false, CombatFinish::kNone};
constexpr CombatModifier kFistDamage{171, false, true, false, CombatFinish::kNone};
constexpr CombatModifier kThac0Left{85, true, true, false, CombatFinish::kKnownModes};
constexpr CombatModifier kThac0Right{84, true, true, false, CombatFinish::kKnownModes};
constexpr CombatModifier kBackstab{56, true, false, true, CombatFinish::kAddOnly};

constexpr int32_t kStatDamageLuck = 145;

} // namespace

int32_t CGameEffectDamageMod::ApplyEffect(CGameSprite* target) { return ApplyCombatModifier(*this, *target, kDamage); }
int32_t CGameEffectMissileTHAC0Bonus::ApplyEffect(CGameSprite* target)
{
    return ApplyCombatModifier(*this, *target, kMissileThac0);
}
int32_t CGameEffectHitMod::ApplyEffect(CGameSprite* target) { return ApplyCombatModifier(*this, *target, kHit); }
int32_t CGameEffectMeleeTHAC0Bonus::ApplyEffect(CGameSprite* target)
{
    return ApplyCombatModifier(*this, *target, kMeleeThac0);
}
int32_t CGameEffectMeleeDamageBonus::ApplyEffect(CGameSprite* target)
{
    return ApplyCombatModifier(*this, *target, kMeleeDamage);
}
int32_t CGameEffectMissileDamageBonus::ApplyEffect(CGameSprite* target)
{
    return ApplyCombatModifier(*this, *target, kMissileDamage);
}
int32_t CGameEffectFistTHAC0Bonus::ApplyEffect(CGameSprite* target)
{
    return ApplyCombatModifier(*this, *target, kFistThac0);
}
int32_t CGameEffectFistDamageBonus::ApplyEffect(CGameSprite* target)
{
    return ApplyCombatModifier(*this, *target, kFistDamage);
}
int32_t CGameEffectThac0Left::ApplyEffect(CGameSprite* target)
{
    return ApplyCombatModifier(*this, *target, kThac0Left);
}
int32_t CGameEffectThac0Right::ApplyEffect(CGameSprite* target)
{
    return ApplyCombatModifier(*this, *target, kThac0Right);
}

int32_t CGameEffectBackStabMod::ApplyEffect(CGameSprite* target)
{
    // A backstab modifier given for good keeps working on the statistics
    // being built instead of changing the base (there is no base field),
    // and is saved as such.
    if (m_durationType == kTimingPermanent)
        m_durationType = kTimingExported;
    return ApplyCombatModifier(*this, *target, kBackstab);
}

int32_t CGameEffectDamageLuck::ApplyEffect(CGameSprite* target)
{
    AddStat(target->m_derivedStats, kStatDamageLuck, m_effectAmount);
    return 1;
}
