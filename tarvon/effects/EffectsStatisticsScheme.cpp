// The modifier scheme and the members that follow it with few departures:
// abilities and their random gains, exceptional strength, lore, fatigue,
// intoxication, morale break, the thief skills, tracking, experience, the
// skills without a permanent form, turn undead and the saves by school.

#include "tarvon/effects/EffectsStatistics.h"

#include "pellix/base/PellixRandom.h"
#include "tarvon/effects/StatisticScheme.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/rules/CRuleTables.h"
#include "tarvon/script/CAIObjectType.h"

#include <algorithm>

using namespace StatisticScheme;

namespace StatisticScheme {

// The lowest value an ability may be clamped to: 1 instead of 0 while m_ignoreDrainDeath is set,
// so a clamped drain then stops at 1.
int32_t AbilityFloor(const CGameSprite& target) { return target.GetActiveStats().m_ignoreDrainDeath != 0 ? 1 : 0; }

// Shared by ApplyMember and the random gains of dexterity and strength. A permanent add changes
// the base byte within the member's limits; a temporary one goes to the bonus statistics and is
// not clamped here.
void AddToMember(CGameEffect& effect, CGameSprite& target, const Member& member, int32_t amount)
{
    if (IsPermanent(effect)) {
        // Summed in 64 bits so that a large amount cannot overflow before the clamp. With a high
        // limit of 25, base 18 plus 10 is stored as 25.
        SetBaseByte(target, member.offset,
                    Clamp(int64_t(BaseByte(target, member.offset)) + amount, member.low, member.high));
        FinishPermanent(effect);
        return;
    }
    // A zero timing9Stat means the member has no separate statistic for exported timing, and the
    // add goes to its usual one.
    if (member.timing9Stat != 0 && effect.m_durationType == CGameEffect::kTimingExported)
        AddStat(target.m_bonusStats, member.timing9Stat, amount);
    else
        AddStat(target.m_bonusStats, member.stat, amount);
    FinishNonPermanent(effect);
}

// The common path of most modifiers here: the modifier type picks the arithmetic, and IsPermanent
// picks between the base byte and the statistics of the pass. An unknown type changes nothing and
// is not finished.
int32_t ApplyMember(CGameEffect& effect, CGameSprite& target, const Member& member)
{
    const bool permanent = IsPermanent(effect);
    const int32_t base = BaseByte(target, member.offset);
    switch (effect.m_dWFlags) {
    case kAdd: AddToMember(effect, target, member, effect.m_effectAmount); break;
    case kSet:
        if (permanent)
            SetBaseByte(target, member.offset, Clamp(effect.m_effectAmount, member.low, member.high));
        else
            SetStat(target.m_derivedStats, member.stat, Clamp(effect.m_effectAmount, member.low, member.high));
        Finish(effect);
        break;
    case kPercent: {
        // percent32Always chooses Percent32 for both timings, percent32NonPermanent for temporary
        // effects alone.
        const bool wide = member.percent32Always || (!permanent && member.percent32NonPermanent);
        // A percentage is normally of the base value, so a later temporary one replaces an earlier
        // one. With percentOfCurrent a temporary one reads the derived value and builds on earlier
        // changes: for base 40 and derived 60 it works from 60, while a permanent one works from
        // 40.
        const int64_t of =
            !permanent && member.percentOfCurrent ? GetStat(target.m_derivedStats, member.stat) : base;
        const int64_t value =
            Clamp(wide ? Percent32(effect.m_effectAmount, of) : Percent(effect.m_effectAmount, of), member.low,
                  member.high);
        if (permanent)
            SetBaseByte(target, member.offset, value);
        else
            SetStat(target.m_derivedStats, member.stat, value);
        Finish(effect);
        break;
    }
    default: break;
    }
    return 1;
}

} // namespace StatisticScheme

namespace {

constexpr int32_t kStatStrength = 36;
constexpr int32_t kStatStrengthExtra = 37;
constexpr int32_t kBaseStrength = 0x238;
constexpr int32_t kBaseStrengthExtra = 0x239;
constexpr int32_t kBaseDexterity = 0x23C;
// The dexterity and strength methods handle this modifier type themselves before reaching
// ApplyMember.
constexpr int32_t kRandomGain = 3;
constexpr int32_t kStatTurnUndead = 55;

// Built anew on each call because the lower limit depends on the creature's active statistics; the
// upper limit is 25.
Member Ability(int32_t stat, int32_t offset, const CGameSprite& target)
{
    return Member{stat, offset, AbilityFloor(target), 25};
}

// The class's row of the random-gain table: column 0 dexterity, 1 strength.
int32_t RandomGainLimit(const CGameSprite& target, int32_t column)
{
    // Without a game the limit is 0, and RollGain(0) still returns 1. With a limit of 8 it returns
    // 1 for a random value of 0 and 8 for 0x7FFF.
    CVasGame* game = GameGetGame();
    if (game == nullptr)
        return 0;
    return game->m_ruleTables.GetClassSpellAbilityValue(column, target.GetAIType().GetClass());
}

// 1 to the limit from the low 15 bits of the random source.
int32_t RollGain(int32_t limit) { return int32_t((int64_t(limit) * (PellixRand() & 0x7FFF)) >> 15) + 1; }

} // namespace

// The numbers are the statistic and the offset of its base byte; the two must belong to the same
// ability, since permanent changes use the offset and temporary ones the statistic.
int32_t CGameEffectCHR::ApplyEffect(CGameSprite* target) { return ApplyMember(*this, *target, Ability(42, 0x23E, *target)); }
int32_t CGameEffectCON::ApplyEffect(CGameSprite* target) { return ApplyMember(*this, *target, Ability(41, 0x23D, *target)); }
int32_t CGameEffectINT::ApplyEffect(CGameSprite* target) { return ApplyMember(*this, *target, Ability(38, 0x23A, *target)); }
int32_t CGameEffectWIS::ApplyEffect(CGameSprite* target) { return ApplyMember(*this, *target, Ability(39, 0x23B, *target)); }

// A random gain is rolled on the first call and the same amount is added on later calls; rolling
// again each time would make the score jump about.
int32_t CGameEffectDEX::ApplyEffect(CGameSprite* target)
{
    const Member member = Ability(40, kBaseDexterity, *target);
    if (m_dWFlags != kRandomGain)
        return ApplyMember(*this, *target, member);
    // The roll is kept in param1, so a saved effect keeps it.
    if (m_firstCall) {
        m_firstCall = 0;
        const int32_t base = BaseByte(*target, kBaseDexterity);
        // A base of 21 or more ends the effect without a gain.
        if (base >= 21) {
            m_done = 1;
            return 1;
        }
        m_effectAmount = RollGain(RandomGainLimit(*target, 0));
        // Trims the gain so that base plus gain stops at 20: base 18 with a roll of 5 gains 2, and
        // base 20 gains 0. Bonuses from other effects are not counted.
        if (m_effectAmount + base >= 21)
            m_effectAmount = 20 - base;
    }
    AddToMember(*this, *target, member, m_effectAmount);
    return 1;
}

// The random gain is split once, into strength in m_effectAmount and exceptional strength in
// m_special. Both are kept in the effect, so later calls repeat them without a new roll.
int32_t CGameEffectSTR::ApplyEffect(CGameSprite* target)
{
    const Member member = Ability(kStatStrength, kBaseStrength, *target);
    if (m_dWFlags != kRandomGain)
        return ApplyMember(*this, *target, member);
    if (m_firstCall) {
        const int32_t base = BaseByte(*target, kBaseStrength);
        if (base >= 19) {
            m_done = 1;
            return 1;
        }
        m_firstCall = 0;
        const int32_t limit = RandomGainLimit(*target, 1);
        const int32_t roll = RollGain(limit);
        m_effectAmount = roll;
        // With base 16, limit 8 and a roll of 5, strength gains 2 and the other 3 steps become 30
        // exceptional points. With a limit below 8 those steps are lost.
        if (roll + base <= 18) {
            m_special = 0;
        } else {
            // What goes past 18 becomes exceptional strength, ten points a
            // step, for the classes allowed a large gain.
            m_effectAmount = 18 - base;
            m_special = limit >= 8 ? uint32_t((roll - m_effectAmount) * 10) : 0;
        }
    }
    // The permanent form replaces the base exceptional strength, while the temporary form adds to
    // the bonus and holds the total at 100. This comes before AddToMember because that call
    // finishes the effect.
    if (m_special != 0) {
        if (IsPermanent(*this))
            SetBaseByte(*target, kBaseStrengthExtra, m_special);
        else
            SetStat(target->m_bonusStats, kStatStrengthExtra,
                    std::min<int64_t>(100, int64_t(GetStat(target->m_bonusStats, kStatStrengthExtra)) + m_special));
    }
    AddToMember(*this, *target, member, m_effectAmount);
    return 1;
}

int32_t CGameEffectSTRExtra::ApplyEffect(CGameSprite* target)
{
    return ApplyMember(*this, *target, Member{kStatStrengthExtra, kBaseStrengthExtra, 0, 100});
}
// The four numbers are the statistic, the offset of its base byte, and the lowest and highest
// value the clamp allows.
int32_t CGameEffectLore::ApplyEffect(CGameSprite* target) { return ApplyMember(*this, *target, Member{25, 0x66, 0, 100}); }
int32_t CGameEffectFatigue::ApplyEffect(CGameSprite* target) { return ApplyMember(*this, *target, Member{30, 0x6B, 0, 100}); }
int32_t CGameEffectIntoxication::ApplyEffect(CGameSprite* target)
{
    return ApplyMember(*this, *target, Member{31, 0x6C, 0, 100});
}

int32_t CGameEffectMoraleBreak::ApplyEffect(CGameSprite* target)
{
    // A berserk creature does not break; the effect waits on its list.
    if (target->GetActiveStats().m_stateFlags & kStateBerserk)
        return 1;
    return ApplyMember(*this, *target, Member{46, 0x240, 0, 20});
}

int32_t CGameEffectSkillLockPicking::ApplyEffect(CGameSprite* target)
{
    // The fifth number is the statistic that receives an add under exported timing, in place of
    // 26.
    Member member{26, 0x67, 0, 255, 176};
    member.percent32NonPermanent = true;
    return ApplyMember(*this, *target, member);
}

int32_t CGameEffectSkillTraps::ApplyEffect(CGameSprite* target)
{
    // Temporary percentages work on the derived value, so the order of effects within a pass
    // matters for this skill.
    Member member{28, 0x69, 0, 255, 178};
    member.percent32Always = true;
    member.percentOfCurrent = true;
    return ApplyMember(*this, *target, member);
}

int32_t CGameEffectSkillPickPocket::ApplyEffect(CGameSprite* target)
{
    return ApplyMember(*this, *target, Member{29, 0x6A, 0, 255, 179});
}

int32_t CGameEffectSkillStealth::ApplyEffect(CGameSprite* target)
{
    // A permanent set stores its value like the other thief skills.
    return ApplyMember(*this, *target, Member{27, 0x68, 0, 255, 177});
}

// Chooses between base, bonus and derived statistics as ApplyMember does, but without its clamp. A
// temporary set keeps the low byte, so 300 becomes 44, and a temporary percentage is held at 0 or
// above.
int32_t CGameEffectSkillTracking::ApplyEffect(CGameSprite* target)
{
    constexpr int32_t kStat = 33;
    constexpr int32_t kBase = 0x83;
    const bool permanent = IsPermanent(*this);
    const int32_t base = BaseByte(*target, kBase);
    switch (m_dWFlags) {
    case kAdd:
        if (permanent)
            SetBaseByte(*target, kBase, int64_t(base) + m_effectAmount);
        else
            AddStat(target->m_bonusStats, kStat, m_effectAmount);
        break;
    case kSet:
        if (permanent)
            SetBaseByte(*target, kBase, m_effectAmount);
        else
            SetStat(target->m_derivedStats, kStat, m_effectAmount & 0xFF);
        break;
    case kPercent:
        if (permanent)
            SetBaseByte(*target, kBase, Percent(m_effectAmount, base));
        else
            SetStat(target->m_derivedStats, kStat, std::max<int64_t>(0, Percent(m_effectAmount, base)));
        break;
    // Returns before Finish, so an effect of unknown type is left as it is.
    default: return 1;
    }
    Finish(*this);
    return 1;
}

// Experience has a 32-bit base word, so it cannot go through ApplyMember, which works on base
// bytes. A negative amount converted to unsigned still subtracts: 1000 with -200 gives 800.
int32_t CGameEffectXP::ApplyEffect(CGameSprite* target)
{
    constexpr int32_t kStat = 44;
    constexpr int32_t kBase = 0x18;
    const bool permanent = IsPermanent(*this);
    const uint32_t base = BaseWord(*target, kBase);
    switch (m_dWFlags) {
    case kAdd:
        if (permanent)
            SetBaseWord(*target, kBase, base + uint32_t(m_effectAmount));
        else
            AddStat(target->m_bonusStats, kStat, m_effectAmount);
        break;
    case kSet:
        if (permanent)
            SetBaseWord(*target, kBase, uint32_t(m_effectAmount));
        else
            SetStat(target->m_derivedStats, kStat, m_effectAmount);
        break;
    // At 150 percent the product fits 32 bits for a base up to 28,633,115; above that it wraps
    // before the division.
    case kPercent: {
        // Unsigned throughout, the product kept to 32 bits.
        const uint32_t value = uint32_t(base * uint32_t(m_effectAmount)) / 100u;
        if (permanent)
            SetBaseWord(*target, kBase, value);
        else
            SetStat(target->m_derivedStats, kStat, value);
        break;
    }
    default: return 1;
    }
    Finish(*this);
    return 1;
}

namespace {

// The skills without a permanent form: no finish, the timing mode only
// chooses the statistic of an add.
int32_t ApplyPlainSkill(CGameEffect& effect, CGameSprite& target, int32_t stat, int32_t offset, int32_t timing9Stat)
{
    // Sets and percentages write the derived statistics whatever the timing, and a percentage is
    // taken of the base byte, which is never written here. They therefore have to be applied again
    // on each pass to last.
    switch (effect.m_dWFlags) {
    case kAdd:
        // Exported timing adds the whole amount to its own statistic; other timings add Low16 of
        // it to the usual one.
        if (effect.m_durationType == CGameEffect::kTimingExported)
            AddStat(target.m_bonusStats, timing9Stat, effect.m_effectAmount);
        else
            AddStat(target.m_bonusStats, stat, Low16(effect.m_effectAmount));
        break;
    case kSet: SetStat(target.m_derivedStats, stat, effect.m_effectAmount & 0xFF); break;
    case kPercent: SetStat(target.m_derivedStats, stat, Percent(effect.m_effectAmount, BaseByte(target, offset))); break;
    default: break;
    }
    return 1;
}

} // namespace

// After the target come the statistic, the offset of the base byte that percentages read, and the
// statistic for exported timing.
int32_t CGameEffectHideInShadows::ApplyEffect(CGameSprite* target) { return ApplyPlainSkill(*this, *target, 135, 0x45, 180); }
int32_t CGameEffectDetectIllusion::ApplyEffect(CGameSprite* target) { return ApplyPlainSkill(*this, *target, 136, 0x64, 181); }
int32_t CGameEffectSetTrap::ApplyEffect(CGameSprite* target) { return ApplyPlainSkill(*this, *target, 137, 0x65, 182); }

int32_t CGameEffectTurnUndeadModifier::ApplyEffect(CGameSprite* target)
{
    int64_t value = m_effectAmount;
    // A nonzero m_special adds the highest level found for the creature's class: amount 2 at level
    // 9 gives 11.
    if (m_special != 0)
        value += target->GetActiveStats().GetHighestLevel(target->GetAIType().GetClass());
    // Add and set both work on the bonus statistics, so order counts: add 2, set 5, add 3 ends at
    // 8.
    switch (m_dWFlags) {
    case kAdd: AddStat(target->m_bonusStats, kStatTurnUndead, value); break;
    case kSet: SetStat(target->m_bonusStats, kStatTurnUndead, value); break;
    default: return 1;
    }
    FinishNonPermanent(*this);
    return 1;
}

// m_special is the school, 0 to 11, and indexes the bonus arrays directly, so the range test must
// come before the switch.
int32_t CGameEffectSaveVsSchoolMod::ApplyEffect(CGameSprite* target)
{
    constexpr uint32_t kSchools = 12;
    // A school beyond the table changes nothing; ending the list's pass here
    // would switch off every later effect of the wearer while it lasts.
    if (m_special >= kSchools)
        return 1;
    switch (m_dWFlags) {
    // Adds build up in the bonus array, while a set overwrites the derived one. Both are cut to 16
    // bits, so values must stay within -32768 to 32767 to be kept whole.
    case kAdd:
        target->m_bonusStats.m_saveBonusSchool[m_special] =
            int16_t(target->m_bonusStats.m_saveBonusSchool[m_special] + m_effectAmount);
        break;
    case kSet: target->m_derivedStats.m_saveBonusSchool[m_special] = int16_t(m_effectAmount); break;
    default: break;
    }
    return 1;
}
