// Saving-throw and resistance modifiers: the saving-throw rules (a lower
// number is a better save, so an add lowers it), the elemental and physical
// resistances with their own bounds, and magic and poison resistance.

#include "tarvon/effects/EffectsStatistics.h"

#include "tarvon/effects/StatisticScheme.h"

#include <algorithm>

using namespace StatisticScheme;

namespace {

// Applies each modifier either to a byte of the base statistics, when the effect is permanent, or
// to the statistics of the current pass. The saves share ApplySave, steered by a row of kSaves,
// and the elemental and physical resistances share ApplyResistance; the two magic resistances and
// poison have rules of their own. In the shared helpers param2 picks add, set or percent, a timed
// add goes to the bonus block and a timed set or percent to the derived one. A param2 that no
// branch knows changes nothing and skips the finishing call.
constexpr int32_t kLowerAtOnce = 3;

// One saving throw: its index among the statistics, its byte offset in the base statistics, and
// the two ways in which single saves differ from the others.
struct SaveMember {
    int32_t stat;
    int32_t offset;
    // The permanent add of breath keeps 0 to 25.
    bool breath = false;
    // The permanent set of polymorph asks for no further pass.
    bool noRecomputeOnSet = false;
};

// The classes below pick their row by position, so the order must stay. The third row carries
// noRecomputeOnSet and the fourth breath.
constexpr SaveMember kSaves[5] = {
    {9, 0x54}, {10, 0x55}, {11, 0x56, false, true}, {12, 0x57, true}, {13, 0x58},
};

// An add is subtracted: a permanent add of 3 takes a base of 12 to 9. With a base of 2 and an add
// of 5 the breath save stops at 0, while the others go on to -3.
void ApplySave(CGameEffect& effect, CGameSprite& target, const SaveMember& save)
{
    const bool permanent = IsPermanent(effect);
    const int32_t base = BaseByte(target, save.offset);
    int32_t mode = effect.m_dWFlags;
    if (mode == kLowerAtOnce) {
        // Shown before the next pass; the effect is an add from then on.
        if (effect.m_firstCall) {
            // Cleared at once, or each later pass would lower the derived save a second time on
            // top of the bonus.
            effect.m_firstCall = 0;
            // Widened before the sign is turned, because the lowest 32-bit amount has no positive
            // counterpart in 32 bits.
            AddStat(target.m_derivedStats, save.stat, -int64_t(effect.m_effectAmount));
        }
        mode = kAdd;
    }
    switch (mode) {
    case kAdd:
        if (permanent) {
            const int64_t value = int64_t(base) - effect.m_effectAmount;
            SetBaseByte(target, save.offset, save.breath ? Clamp(value, 0, 25) : Clamp(value, -20, 20));
            FinishPermanent(effect);
        } else {
            AddStat(target.m_bonusStats, save.stat, -int64_t(effect.m_effectAmount));
            FinishNonPermanent(effect);
        }
        break;
    // The amount is taken as the save itself, with no change of sign. A timed set of -2 is stored
    // as 0xFE, which is 254.
    case kSet:
        if (permanent) {
            SetBaseByte(target, save.offset, Clamp(effect.m_effectAmount, -20, 20));
            if (save.noRecomputeOnSet)
                effect.m_done = 1;
            else
                FinishPermanent(effect);
        } else {
            // Stored as an unsigned byte: a negative save reads back high.
            SetStat(target.m_derivedStats, save.stat, uint8_t(Clamp(effect.m_effectAmount, -20, 20) & 0xFF));
            FinishNonPermanent(effect);
        }
        break;
    // Worked out from the base byte, not from the running statistic, so a timed percent replaces
    // what earlier effects of the pass put into the derived save.
    case kPercent: {
        const int64_t value = Clamp(Percent(effect.m_effectAmount, base), -20, 20);
        if (permanent)
            SetBaseByte(target, save.offset, value);
        else
            SetStat(target.m_derivedStats, save.stat, value);
        Finish(effect);
        break;
    }
    default: break;
    }
}

// Chooses the upper limit, 127 for elemental and 100 for physical, and whether an add uses the
// whole amount or only its low 16 bits.
enum class Bounds { kElemental, kPhysical };

int32_t ApplyResistance(CGameEffect& effect, CGameSprite& target, int32_t stat, int32_t offset, Bounds bounds)
{
    const bool permanent = IsPermanent(effect);
    const bool physical = bounds == Bounds::kPhysical;
    const int32_t base = BaseSignedByte(target, offset);
    const int64_t high = physical ? 100 : 127;
    int64_t value = 0;
    switch (effect.m_dWFlags) {
    case kAdd:
        if (!permanent) {
            // The cap is on the bonus as it grows: a bonus of 80 and an add of 30 leave 100, not
            // 110. The sum is made in 64 bits so that a huge amount cannot overflow before the
            // cap.
            if (physical)
                SetStat(target.m_bonusStats, stat,
                        std::min<int64_t>(100, int64_t(GetStat(target.m_bonusStats, stat)) + effect.m_effectAmount));
            else
                AddStat(target.m_bonusStats, stat, Low16(effect.m_effectAmount));
            FinishNonPermanent(effect);
            return 1;
        }
        // Only a permanent add gets this far; the timed one has returned above.
        value = int64_t(base) + (physical ? effect.m_effectAmount : Low16(effect.m_effectAmount));
        break;
    case kSet: value = effect.m_effectAmount; break;
    case kPercent: value = Percent(effect.m_effectAmount, base); break;
    default: return 1;
    }
    // The physical cap of 100 has to be repeated for the base byte, as the variable high serves
    // only the timed write.
    if (permanent)
        SetBaseByte(target, offset, physical ? std::min<int64_t>(value, 100) : value);
    else
        SetStat(target.m_derivedStats, stat, Clamp(value, -128, high));
    Finish(effect);
    return 1;
}

} // namespace

int32_t CGameEffectSaveVsDeath::ApplyEffect(CGameSprite* target)
{
    ApplySave(*this, *target, kSaves[0]);
    return 1;
}
int32_t CGameEffectSaveVsWands::ApplyEffect(CGameSprite* target)
{
    ApplySave(*this, *target, kSaves[1]);
    return 1;
}
int32_t CGameEffectSaveVsPoly::ApplyEffect(CGameSprite* target)
{
    // For this row a permanent set ends through m_done alone, without FinishPermanent.
    ApplySave(*this, *target, kSaves[2]);
    return 1;
}
int32_t CGameEffectSaveVsBreath::ApplyEffect(CGameSprite* target)
{
    ApplySave(*this, *target, kSaves[3]);
    return 1;
}
int32_t CGameEffectSaveVsSpell::ApplyEffect(CGameSprite* target)
{
    ApplySave(*this, *target, kSaves[4]);
    return 1;
}

int32_t CGameEffectSavingThrowChange::ApplyEffect(CGameSprite* target)
{
    // The immediate step of the first call lowers all five, so the flag is
    // cleared only after the last.
    const int32_t firstCall = m_firstCall;
    // ApplySave clears m_firstCall in the lower-at-once mode, so the saved value is put back
    // before each save; otherwise only the first would drop at once. It does not look at m_done,
    // so finishing one save does not hold up the next.
    for (const SaveMember& save : kSaves) {
        m_firstCall = firstCall;
        ApplySave(*this, *target, save);
    }
    if (m_dWFlags == kLowerAtOnce)
        m_firstCall = 0;
    return 1;
}

// From here to the missile resistance the base byte is the statistic's index plus 0x4B: 14 goes
// with 0x59 and 24 with 0x63. Index 18 with byte 0x5D is left out because
// CGameEffectResistanceToMagic handles it.
int32_t CGameEffectResistFire::ApplyEffect(CGameSprite* target) { return ApplyResistance(*this, *target, 14, 0x59, Bounds::kElemental); }
int32_t CGameEffectResistCold::ApplyEffect(CGameSprite* target) { return ApplyResistance(*this, *target, 15, 0x5A, Bounds::kElemental); }
int32_t CGameEffectResistElectricity::ApplyEffect(CGameSprite* target)
{
    return ApplyResistance(*this, *target, 16, 0x5B, Bounds::kElemental);
}
int32_t CGameEffectResistAcid::ApplyEffect(CGameSprite* target) { return ApplyResistance(*this, *target, 17, 0x5C, Bounds::kElemental); }
int32_t CGameEffectResistMagicFire::ApplyEffect(CGameSprite* target)
{
    return ApplyResistance(*this, *target, 19, 0x5E, Bounds::kElemental);
}
int32_t CGameEffectResistMagicCold::ApplyEffect(CGameSprite* target)
{
    return ApplyResistance(*this, *target, 20, 0x5F, Bounds::kElemental);
}
int32_t CGameEffectResistSlashing::ApplyEffect(CGameSprite* target)
{
    return ApplyResistance(*this, *target, 21, 0x60, Bounds::kPhysical);
}
int32_t CGameEffectResistCrushing::ApplyEffect(CGameSprite* target)
{
    return ApplyResistance(*this, *target, 22, 0x61, Bounds::kPhysical);
}
int32_t CGameEffectResistPiercing::ApplyEffect(CGameSprite* target)
{
    return ApplyResistance(*this, *target, 23, 0x62, Bounds::kPhysical);
}
int32_t CGameEffectResistMissile::ApplyEffect(CGameSprite* target)
{
    return ApplyResistance(*this, *target, 24, 0x63, Bounds::kPhysical);
}

// Has no base byte: even a permanent effect works only on the statistics of the pass and finishes
// as a non-permanent one.
int32_t CGameEffectResistMagic::ApplyEffect(CGameSprite* target)
{
    constexpr int32_t kStat = 73;
    // Read from the last complete pass, whatever the active block is.
    const int32_t previous = GetStat(target->m_previousStats, kStat);
    switch (m_dWFlags) {
    case kAdd:
        // Full resistance is not worn down by a lowering effect.
        if (m_effectAmount < 0 && previous == 100)
            return 1;
        AddStat(target->m_bonusStats, kStat, m_effectAmount);
        break;
    case kSet: SetStat(target->m_derivedStats, kStat, Clamp(Low16(m_effectAmount), -128, 127)); break;
    case kPercent: SetStat(target->m_derivedStats, kStat, Clamp(Percent(m_effectAmount, previous), -128, 127)); break;
    default: return 1;
    }
    FinishNonPermanent(*this);
    return 1;
}

// Knows only add and set. Since a timed add is clamped at each step, the order of effects can
// matter: 120 with 20 added stops at 127, and a following -10 gives 117.
int32_t CGameEffectResistanceToMagic::ApplyEffect(CGameSprite* target)
{
    constexpr int32_t kStat = 18;
    constexpr int32_t kBase = 0x5D;
    const bool permanent = IsPermanent(*this);
    switch (m_dWFlags) {
    case kAdd:
        if (permanent)
            SetBaseByte(*target, kBase, Clamp(int64_t(BaseSignedByte(*target, kBase)) + m_effectAmount, -128, 127));
        else
            // Into the current statistic, so several add up within a pass.
            SetStat(target->m_derivedStats, kStat,
                    Clamp(int64_t(GetStat(target->m_derivedStats, kStat)) + m_effectAmount, -128, 127));
        break;
    case kSet:
        if (permanent)
            SetBaseByte(*target, kBase, Clamp(m_effectAmount, -128, 127));
        else
            SetStat(target->m_derivedStats, kStat, Clamp(m_effectAmount, -128, 127));
        break;
    default: return 1;
    }
    Finish(*this);
    return 1;
}

int32_t CGameEffectResistanceToPoison::ApplyEffect(CGameSprite* target)
{
    constexpr int32_t kStat = 74;
    // The sum is cut to a signed 16-bit value before the cap, so 60 and 50 make 110 and are stored
    // as 100. Param2 plays no part, and no finishing call is made.
    const int32_t sum = int16_t((GetStat(target->m_derivedStats, kStat) + m_effectAmount) & 0xFFFF);
    SetStat(target->m_derivedStats, kStat, std::min(100, sum));
    return 1;
}
