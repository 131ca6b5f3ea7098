// Poison, disease, regeneration, the repeating effect file, their cures and
// the slowing of poisons.

#include "tarvon/effects/EffectsPersistent.h"

#include "tarvon/creature/CGameSprite.h"
#include "tarvon/effects/CGameEffectList.h"
#include "tarvon/effects/CPersistantEffectDamage.h"
#include "tarvon/effects/StatisticScheme.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"

#include <algorithm>
#include <string>

namespace {

// Turns poison, disease, regeneration and repeating effects into timed objects that do the work
// over time. For three of them, OnAddSpecific first fixes the expiry time through AdjustDuration;
// ApplyEffect then builds a new object from the effect's fields and adds it to the regenerated
// list of the derived statistics. Since the object is new at each pass, its time left and phase
// are worked out again from the game clock. Cures and the slowing must therefore reach both the
// stored effects and the objects already made from them.
constexpr uint32_t kStatePoisoned = 0x4000;
constexpr uint32_t kStateSlowed = 0x10000;
constexpr uint32_t kStateFeebleMinded = 0x100000;
constexpr int32_t kOpcodePortraitIcon = 142;
constexpr int32_t kIconPoisoned = 6;
constexpr int32_t kOpcodeFeebleMindedness = 76;
constexpr int32_t kSpellStateDiseased = 250;
constexpr int32_t kSpellStateWasting = 46;
constexpr int32_t kStatStrength = 36;
constexpr int32_t kStatIntelligence = 38;
constexpr int32_t kStatWisdom = 39;
constexpr int32_t kStatDexterity = 40;
constexpr int32_t kStatConstitution = 41;
constexpr int32_t kStatCharisma = 42;
// These two are param2 rows of the disease; AdjustDuration and the disease's ApplyEffect must
// agree on them.
constexpr int16_t kDiseaseSlowWasting = 11;
constexpr int16_t kDiseaseFastWasting = 12;
// Game time and expiry times count ticks, while the periods used by PhaseOf count seconds.
constexpr int32_t kTicksPerSecond = 15;

// Without a game the clock reads 0, so callers need no null check of their own.
uint32_t Now()
{
    CVasGame* game = GameGetGame();
    return game != nullptr ? game->GetWorldTimer()->GetCurrentTime() : 0;
}

// Only the low 16 bits choose the row, read as signed: 0x00030002 gives row 2, 0xFFFF gives -1.
int16_t Param2(const CGameEffect& effect) { return int16_t(uint16_t(uint32_t(effect.m_dWFlags) & 0xFFFF)); }

// Seconds since the effect was applied, in a period of that many seconds.
int16_t PhaseOf(const CGameEffect& effect, int16_t period)
{
    // A period of 0 would divide by zero in the modulo below.
    if (period == 0)
        return 0;
    // Applied at tick 1000 with period 6, tick 1150 gives 150 / 15 = 10 seconds and phase 4. The
    // result depends on the clock alone, so an object rebuilt in the next pass carries on the same
    // rhythm.
    return int16_t(((Now() - effect.m_timeApplied) / kTicksPerSecond) % uint32_t(uint16_t(period)));
}

// Rewrites the expiry time by the schedule: a count row ends with its count,
// the per-second rows of the lasting timings never end.
void AdjustDuration(CGameEffect& effect, const CGameSprite& target, int32_t endless, bool disease)
{
    const uint32_t now = Now();
    // An effect still counting in seconds (or ticks) from now takes its
    // expiry time here, as its first timing step would.
    if (effect.m_durationType == CGameEffect::kTimingSeconds) {
        // The type changes together with the value, so the seconds are not converted a second
        // time. Ten seconds added at tick 1000 expire at tick 1150.
        effect.m_durationType = CGameEffect::kTimingRunning;
        effect.m_duration = now + effect.m_duration * uint32_t(kTicksPerSecond);
    } else if (effect.m_durationType == CGameEffect::kTimingTicks) {
        effect.m_durationType = CGameEffect::kTimingRunning;
        effect.m_duration = now + effect.m_duration;
    }
    // From here on the time is relative and in ticks; the last line makes it an absolute expiry
    // again.
    int32_t left = int32_t(effect.m_duration - now);
    switch (Param2(effect)) {
    // The count can only shorten the time: 4 hits with 150 ticks left give min(150, 60) = 60. The
    // cap of 0x8888888 keeps the product with 15 at 2147483640, within 32 bits.
    case 0: left = std::min<int64_t>(left, int64_t(std::min(effect.m_effectAmount, 0x8888888)) * kTicksPerSecond); break;
    case 1: left = std::min<int64_t>(left, int64_t(target.m_baseStats.m_hitPoints) * effect.m_effectAmount / 100); break;
    case 2:
    case 3:
        switch (effect.m_durationType) {
        case CGameEffect::kTimingPermanent:
        case CGameEffect::kTimingEquipped:
        case CGameEffect::kTimingWaitingPermanent:
        case CGameEffect::kTimingWaitingEquipped:
        // Only timings without a running clock get the endless value; a timed effect on these rows
        // keeps the time it has.
        case CGameEffect::kTimingExported: left = endless; break;
        default: break;
        }
        break;
    case kDiseaseSlowWasting:
        if (disease)
            left = 90;
        break;
    case kDiseaseFastWasting:
        if (disease)
            left = int32_t(uint32_t(effect.m_effectAmount) * 90u);
        break;
    default: break;
    }
    effect.m_duration = now + uint32_t(left);
}

// Time left, id, slowing, icon and phase of a timed object, then the list.
void Place(CGameEffect& effect, CGameSprite& target, CPersistantEffectDamage* object, bool phaseAfterSlowing,
           uint32_t expiry)
{
    object->m_remaining = int32_t(expiry - Now());
    // Read before Slow, which may change the period; the repeating effect takes its phase from
    // this unslowed value.
    const int16_t tablePeriod = object->m_period;
    // The factor belongs to the effect, so it has to be applied again to every new object.
    if (effect.m_param4 != 0)
        object->Slow(effect.m_param4);
    if (effect.m_special != 0)
        target.AddPortraitIcon(int32_t(effect.m_special));
    object->m_phase = PhaseOf(effect, phaseAfterSlowing ? object->m_period : tablePeriod);
    target.m_derivedStats.m_regeneratedEffects.AddTail(object);
}

// The source's name with "B" after it, cut to the eight a name holds.
CResRef SpellOfSource(const CResRef& source)
{
    // A seven-letter name gains the B; a name that already has eight letters comes back unchanged.
    std::string name = source.GetResRefStr().GetString();
    name += 'B';
    return CResRef(name.c_str());
}

void CancelBoth(CGameSprite& target, int32_t kind)
{
    target.m_persistantEffects.CancelKind(kind);
    target.m_derivedStats.m_regeneratedEffects.CancelKind(kind);
}

// A param2 other than the default narrows the removal, as the poison cure does to take only its
// own icon.
void RemoveFromBoth(CGameSprite& target, int32_t opcode, int32_t param2 = -1)
{
    target.m_equipedEffectList.RemoveAllOfType(&target, opcode, target.m_equipedEffectList.m_posCurrent, param2);
    target.m_timedEffectList.RemoveAllOfType(&target, opcode, target.m_timedEffectList.m_posCurrent, param2);
}

} // namespace

int32_t CGameEffectPoison::OnAddSpecific(CGameSprite* target)
{
    // Must run before ApplyEffect, which passes m_duration on as an absolute expiry time. The
    // endless value is the largest that still reads as positive when the clock is subtracted
    // again.
    AdjustDuration(*this, *target, 0x7FFFFFFF, false);
    return 1;
}

int32_t CGameEffectPoison::ApplyEffect(CGameSprite* target)
{
    auto* poison = new CPersistantEffectPoison();
    poison->SetSchedule(Param2(*this), m_effectAmount, m_param3, target->m_baseStats.m_hitPoints, true);
    poison->m_id = m_sourceId;
    Place(*this, *target, poison, true, m_duration);
    // Set in the derived statistics only, so the bit has to be set again at each pass while the
    // poison lasts.
    target->m_derivedStats.m_stateFlags |= kStatePoisoned;
    return 1;
}

int32_t CGameEffectRegeneration::OnAddSpecific(CGameSprite* target)
{
    AdjustDuration(*this, *target, 0x3FFFFFFF, false);
    return 1;
}

int32_t CGameEffectRegeneration::ApplyEffect(CGameSprite* target)
{
    auto* regeneration = new CPersistantEffectRegeneration();
    regeneration->SetSchedule(Param2(*this), m_effectAmount, m_param3, target->m_baseStats.m_hitPoints, true);
    Place(*this, *target, regeneration, true, m_duration);
    return 1;
}

int32_t CGameEffectRepeatingApplyEffect::ApplyEffect(CGameSprite* target)
{
    auto* repeat = new CPersistantEffectApplyEffect();
    // Zero hit points are passed because this schedule has no percentage row.
    repeat->SetSchedule(Param2(*this), m_effectAmount, m_param3, 0, false);
    repeat->m_id = m_sourceId;
    repeat->TakeOwner(*this);
    const bool timed = m_durationType == kTimingSeconds || m_durationType == kTimingDelayedSeconds ||
                       m_durationType == kTimingWaitingSeconds || m_durationType == kTimingRunning;
    // m_duration counts only for the four timings above; for the others the object gets the
    // longest signed time left, so a leftover value cannot end it early.
    Place(*this, *target, repeat, false, timed ? m_duration : Now() + 0x7FFFFFFFu);
    return 1;
}

int32_t CGameEffectDisease::OnAddSpecific(CGameSprite* target)
{
    AdjustDuration(*this, *target, 0x7FFFFFFF, true);
    return 1;
}

int32_t CGameEffectDisease::ApplyEffect(CGameSprite* target)
{
    using StatisticScheme::AddStat;
    const int16_t row = Param2(*this);
    CPersistantEffectDamage* timed = nullptr;
    switch (row) {
    case 0:
    case 1:
    case 2:
    case 3: {
        auto* disease = new CPersistantEffectDisease();
        disease->SetSchedule(row, m_effectAmount, m_param3, target->m_baseStats.m_hitPoints, true);
        timed = disease;
        break;
    }
    // Ability losses go to the bonus statistics and make no timed object. The amount is widened
    // before the minus, so even the lowest 32-bit value can be negated.
    case 4: AddStat(target->m_bonusStats, kStatStrength, -int64_t(m_effectAmount)); break;
    case 5: AddStat(target->m_bonusStats, kStatDexterity, -int64_t(m_effectAmount)); break;
    case 6: AddStat(target->m_bonusStats, kStatConstitution, -int64_t(m_effectAmount)); break;
    case 7: AddStat(target->m_bonusStats, kStatIntelligence, -int64_t(m_effectAmount)); break;
    case 8: AddStat(target->m_bonusStats, kStatWisdom, -int64_t(m_effectAmount)); break;
    case 9: AddStat(target->m_bonusStats, kStatCharisma, -int64_t(m_effectAmount)); break;
    case 10: target->m_derivedStats.m_stateFlags |= kStateSlowed; break;
    case kDiseaseSlowWasting:
    case kDiseaseFastWasting: {
        // A wasting disease without a positive amount ends here, before it gets an object, an icon
        // or the diseased state.
        if (m_effectAmount <= 0) {
            m_done = 1;
            return 1;
        }
        auto* disease = new CPersistantEffectDisease();
        // The fields are set by hand, since the wasting rows do not go through SetSchedule.
        disease->m_mode = row;
        disease->m_amount = 6;
        disease->m_period = 6;
        // The effect's own resource wins; the name derived from the source is only the fallback.
        disease->m_spell = m_res.IsValid() ? m_res : SpellOfSource(m_sourceRes);
        timed = disease;
        target->m_derivedStats.SetSpellState(kSpellStateWasting);
        break;
    }
    case 13:
        AddStat(target->m_bonusStats, kStatStrength, -int64_t(m_effectAmount));
        AddStat(target->m_bonusStats, kStatDexterity, -int64_t(m_effectAmount));
        AddStat(target->m_bonusStats, kStatCharisma, -int64_t(m_effectAmount));
        target->m_derivedStats.m_stateFlags |= kStateSlowed;
        break;
    default: break;
    }
    if (timed != nullptr) {
        timed->m_id = m_sourceId;
        // Rows 0 to 2 keep phase 0; the others keep the rhythm of the time
        // applied, from the period before the slowing.
        const bool rhythm = row >= 3;
        // Done here instead of through Place, which would add the icon for timed rows only and
        // give every row a clock-based phase.
        timed->m_remaining = int32_t(m_duration - Now());
        const int16_t tablePeriod = timed->m_period;
        if (m_param4 != 0)
            timed->Slow(m_param4);
        timed->m_phase = rhythm ? PhaseOf(*this, tablePeriod) : int16_t(0);
        target->m_derivedStats.m_regeneratedEffects.AddTail(timed);
    }
    // Rows without a timed object get the icon too. Unknown rows from 14 up do nothing, but a
    // negative row passes this test.
    if (row < 14 && m_special != 0)
        target->AddPortraitIcon(int32_t(m_special));
    if (row < 14)
        target->m_derivedStats.SetSpellState(kSpellStateDiseased);
    return 1;
}

int32_t CGameEffectCurePoison::ApplyEffect(CGameSprite* target)
{
    // The effects must go as well as their objects: an effect left in a list would build its
    // poison again at the next pass.
    RemoveFromBoth(*target, CGameEffectPoison::kOpcode);
    CancelBoth(*target, CPersistantEffect::kKindPoison);
    RemoveFromBoth(*target, kOpcodePortraitIcon, kIconPoisoned);
    // Cleared in the base as well as the derived statistics, so that neither copy still shows the
    // poison.
    target->m_baseStats.m_generalState &= ~kStatePoisoned;
    target->m_derivedStats.m_stateFlags &= ~kStatePoisoned;
    m_done = 1;
    return 1;
}

int32_t CGameEffectCureDisease::ApplyEffect(CGameSprite* target)
{
    RemoveFromBoth(*target, CGameEffectDisease::kOpcode);
    CancelBoth(*target, CPersistantEffect::kKindDisease);
    // The disease cure also lifts feeble-mindedness, both its state bit and the effects that carry
    // it.
    target->m_baseStats.m_generalState &= ~kStateFeebleMinded;
    target->m_derivedStats.m_stateFlags &= ~kStateFeebleMinded;
    RemoveFromBoth(*target, kOpcodeFeebleMindedness);
    m_done = 1;
    return 1;
}

int32_t CGameEffectSlowPoison::ApplyEffect(CGameSprite* target)
{
    // The factor goes to the stored effects for the objects of later passes, and through SlowKind
    // to the objects that already exist. The effect is then done, so a poison added afterwards is
    // not slowed by it.
    target->m_equipedEffectList.SetParam4(CGameEffectPoison::kOpcode, m_effectAmount);
    target->m_timedEffectList.SetParam4(CGameEffectPoison::kOpcode, m_effectAmount);
    target->m_persistantEffects.SlowKind(CPersistantEffect::kKindPoison, m_effectAmount);
    target->m_derivedStats.m_regeneratedEffects.SlowKind(CPersistantEffect::kKindPoison, m_effectAmount);
    m_done = 1;
    return 1;
}
