// The clock and the seconds of the timed persistent effects.

#include "tarvon/effects/CPersistantEffectDamage.h"

#include "tarvon/creature/CGameSprite.h"
#include "tarvon/effects/EffectFile.h"
#include "tarvon/effects/EffectsDamage.h"
#include "tarvon/effects/EffectsHitPoints.h"
#include "tarvon/effects/StatisticScheme.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"

#include <algorithm>

namespace {

// Turns elapsed ticks into whole seconds and spends them on wounds, healing or effects made from a
// file. SetSchedule fixes the mode, sizes and period beforehand; Update then keeps the clock,
// holds still while time or a cut-scene stops it, and hands a number of seconds to the kind's
// RunSeconds. That asks NextHit about each second, except in the two disease modes and the
// repeating file, which keep the phase themselves. Hits reach the creature as new effects through
// AddEffect.
constexpr int32_t kTicksPerSecond = 15;
constexpr int32_t kStatTimeStopImmunity = 197;
constexpr int32_t kStatMaxHitPoints = 1;
constexpr int32_t kInputCutSceneHeld = 0x3016E;
constexpr uint32_t kDamagePoison = 0x200000;
constexpr uint32_t kDamageMagic = 0x400000;
constexpr int16_t kModeDiseaseSlow = 11;
constexpr int16_t kModeDiseaseFast = 12;
constexpr uint8_t kObjectTypeScripted = 0x1;

// A damage effect applied at once to the creature.
void Wound(CGameSprite* creature, int32_t amount, uint32_t kind, int32_t sourceId, int32_t dice = 0,
           int32_t size = 0)
{
    auto* damage = new CGameEffectDamage();
    damage->m_effectId = CGameEffectDamage::kOpcode;
    damage->m_effectAmount = amount;
    damage->m_dWFlags = int32_t(kind);
    damage->m_numDice = dice;
    damage->m_diceSize = size;
    // Applied once by the next pass; a timed one of no duration would end
    // before it applied.
    damage->m_durationType = CGameEffect::kTimingPermanent;
    damage->m_firstCall = 1;
    damage->m_sourceId = sourceId;
    damage->m_originatorId = creature->m_id;
    creature->AddEffect(damage, 1, 1, 1);
}

bool Dead(const CGameSprite* creature) { return creature->m_baseStats.m_hitPoints < 1; }

} // namespace

namespace {

bool TimeStoppedFor(const CVasGame* game, CGameSprite* creature)
{
    return game != nullptr && game->m_bTimeStop && game->m_nTimeStopCaster != creature->m_id &&
           StatisticScheme::GetStat(creature->GetActiveStats(), kStatTimeStopImmunity) == 0;
}

} // namespace

bool PersistentTimeStoppedFor(CGameSprite* creature) { return TimeStoppedFor(GameGetGame(), creature); }

void CPersistantEffectDamage::SetSchedule(int16_t param2, int32_t param1, int32_t param3, int32_t hitPoints,
                                          bool withPercentRow)
{
    // Row 1 turns a percentage into an amount: 60 hit points and a param1 of 25 give 15, with the
    // product taken in 64 bits so that it cannot overflow before the division. Without
    // withPercentRow that row changes nothing.
    switch (param2) {
    case 0: m_mode = kModeCount, m_amount = int16_t(param1), m_hitAmount = 1, m_period = 1; break;
    case 1:
        if (withPercentRow)
            m_mode = kModeCount, m_amount = int16_t(int64_t(hitPoints) * param1 / 100), m_hitAmount = 1, m_period = 1;
        break;
    case 2: m_mode = kModeEverySecond, m_amount = 1, m_hitAmount = int16_t(param1), m_period = 1; break;
    case 3: m_mode = kModePeriodic, m_amount = 1, m_hitAmount = 1, m_period = int16_t(param1); break;
    case 4: m_mode = kModePeriodic, m_amount = 1, m_hitAmount = int16_t(param3), m_period = int16_t(param1); break;
    default: break;
    }
}

void CPersistantEffectDamage::Slow(int32_t factor)
{
    // A factor of 0 gives quotients of 0 without a division.
    auto shrink = [factor](int16_t value) { return int16_t(std::max(1, factor == 0 ? 0 : value / factor)); };
    // Mode 2 ignores the period, so it must become periodic for the longer period to count: a hit
    // of 6 every second slowed by 3 becomes 2 every 3 seconds. In mode 3 the hit amount stays, so
    // 6 every 4 seconds slowed by 2 becomes 6 every 8.
    if (m_mode == kModeEverySecond) {
        m_hitAmount = shrink(m_hitAmount);
        m_mode = kModePeriodic;
    } else {
        m_amount = shrink(m_amount);
    }
    // Multiplied unsigned, where wrapping is defined. A period of 0 makes a periodic hit due every
    // second, since a phase of 1 is already past it.
    m_period = int16_t(uint16_t(uint32_t(m_period) * uint32_t(factor)));
}

void CPersistantEffectDamage::Update(CGameSprite* creature, int32_t elapsed)
{
    const CVasGame* game = GameGetGame();
    // Leaving before m_remaining is touched freezes the effect: time spent stopped is not taken
    // from its duration.
    if (TimeStoppedFor(game, creature))
        return;
    if (m_bSkipsCutScenes && game != nullptr &&
        (game->m_nGameInputState == CVasGame::kInputCutScene || game->m_nGameInputState == kInputCutSceneHeld))
        return;
    int32_t seconds = elapsed / kTicksPerSecond;
    m_tickCount += m_ticksPerStep;
    // Saved because the step that ends the effect counts its seconds from what was left before it.
    // Setting m_bFinished does not cut the step short; ProcessPersistantList deletes the element
    // after Update returns.
    const int32_t before = m_remaining;
    m_remaining = elapsed < 0 ? 0 : int32_t(uint32_t(m_remaining) - uint32_t(elapsed));
    if (m_remaining <= 0) {
        m_bFinished = 1;
        seconds = before / kTicksPerSecond;
    }
    // A step with no whole second of its own runs one only when the tick count meets a multiple of
    // 15. Poison adds 2 per step, so it is due at a pass count of 13, where a kind adding 1 is due
    // at 14. A longer step on such a multiple gains a second: 30 ticks give 3.
    if (seconds == 0) {
        if (m_tickCount % kTicksPerSecond != 0)
            return;
        seconds = 1;
        m_tickCount = 0;
    } else if (m_tickCount % kTicksPerSecond == 0) {
        ++seconds;
        m_tickCount = 0;
    }
    // The overshoot past the end is taken off.
    if (m_remaining <= 0)
        seconds += m_remaining / kTicksPerSecond;
    // Bounds the work after a long gap: 1000 seconds by default, 100 for the repeating file.
    seconds = std::min(seconds, m_mostSeconds);
    if (seconds < 1)
        return;
    RunSeconds(creature, seconds);
}

// The result tells whether a hit is due, not its size, which callers take from the mode and
// m_hitAmount. With a period of 3 the phase passes 1 and 2 for nothing, then reaches 3, returns to
// 0 and gives 1. On -1 the caller must stop.
int32_t CPersistantEffectDamage::NextHit()
{
    switch (m_mode) {
    case kModePeriodic:
        if (++m_phase < m_period)
            return 0;
        m_phase = 0;
        return 1;
    case kModeEverySecond: return 1;
    case kModeCount:
        if (m_amount < 1) {
            m_bFinished = 1;
            return -1;
        }
        return 1;
    default: return 0;
    }
}

// Copies the schedule and progress that the kinds share. The clock settings are left out because
// the copy's own constructor sets them; fields of a single kind are added by its Copy.
void CPersistantEffectDamage::CopyFieldsTo(CPersistantEffectDamage& copy) const
{
    copy.m_bFinished = m_bFinished;
    copy.m_bCancelled = m_bCancelled;
    copy.m_counter = m_counter;
    copy.m_id = m_id;
    copy.m_period = m_period;
    copy.m_phase = m_phase;
    copy.m_tickCount = m_tickCount;
    copy.m_mode = m_mode;
    copy.m_amount = m_amount;
    copy.m_hitAmount = m_hitAmount;
    copy.m_remaining = m_remaining;
}

CPersistantEffect* CPersistantEffectPoison::Copy() const
{
    auto* copy = new CPersistantEffectPoison();
    CopyFieldsTo(*copy);
    return copy;
}

void CPersistantEffectPoison::RunSeconds(CGameSprite* creature, int32_t seconds)
{
    for (int32_t second = 0; second < seconds; ++second) {
        const int32_t due = NextHit();
        if (due < 0)
            return;
        if (due > 0)
            Wound(creature, m_mode == kModeCount ? 1 : m_hitAmount, kDamagePoison, m_id);
        // Drops the seconds left in this step, so a long step does not go on wounding a dead
        // creature.
        if (Dead(creature))
            return;
    }
}

CPersistantEffect* CPersistantEffectDisease::Copy() const
{
    auto* copy = new CPersistantEffectDisease();
    CopyFieldsTo(*copy);
    copy->m_spell = m_spell;
    return copy;
}

void CPersistantEffectDisease::RunSeconds(CGameSprite* creature, int32_t seconds)
{
    for (int32_t second = 0; second < seconds; ++second) {
        // Both modes act alike: every m_period seconds they wound and cast. The phase is counted
        // here because NextHit returns 0 for modes it does not know.
        if (m_mode == kModeDiseaseSlow || m_mode == kModeDiseaseFast) {
            if (++m_phase >= m_period) {
                m_phase = 0;
                // One die for each full 90 ticks left, plus one: 450 ticks left roll 6 dice of
                // m_amount sides, 60 ticks roll 1.
                Wound(creature, 0, kDamageMagic, m_id, m_remaining / 90 + 1, m_amount);
                // The source casts when it is still a scripted object, else
                // the creature casts at itself.
                CGameAIBase* caster = creature;
                CVasGame* game = GameGetGame();
                CGameObject* object = nullptr;
                if (game != nullptr && m_id != -1 && game->m_objectRegistry.GetShared(uint32_t(m_id), &object) == 0 &&
                    object != nullptr && (object->GetObjectType() & kObjectTypeScripted))
                    caster = static_cast<CGameAIBase*>(object);
                caster->FireSpellAtObject(m_spell, creature);
            }
        } else {
            const int32_t due = NextHit();
            if (due < 0)
                return;
            if (due > 0)
                Wound(creature, m_mode == kModeCount ? 1 : m_hitAmount, kDamagePoison, m_id);
        }
        if (Dead(creature))
            return;
    }
}

CPersistantEffect* CPersistantEffectRegeneration::Copy() const
{
    auto* copy = new CPersistantEffectRegeneration();
    CopyFieldsTo(*copy);
    return copy;
}

void CPersistantEffectRegeneration::RunSeconds(CGameSprite* creature, int32_t seconds)
{
    for (int32_t second = 0; second < seconds; ++second) {
        const int32_t due = NextHit();
        if (due < 0)
            return;
        if (due > 0) {
            auto* heal = new CGameEffectHeal();
            heal->m_effectId = CGameEffectHeal::kOpcode;
            heal->m_effectAmount = m_mode == kModeCount ? 1 : m_hitAmount;
            heal->m_durationType = CGameEffect::kTimingPermanent;
            heal->m_firstCall = 1;
            creature->AddEffect(heal, 1, 1, 1);
        }
        // Full health ends the step but not the effect, so a later wound is still healed while the
        // duration lasts.
        if (creature->m_baseStats.m_hitPoints >= StatisticScheme::GetStat(creature->m_derivedStats, kStatMaxHitPoints))
            return;
    }
}

CPersistantEffect* CPersistantEffectApplyEffect::Copy() const
{
    auto* copy = new CPersistantEffectApplyEffect();
    CopyFieldsTo(*copy);
    copy->m_file = m_file;
    copy->m_source = m_source;
    copy->m_target = m_target;
    copy->m_sourceId = m_sourceId;
    copy->m_originatorId = m_originatorId;
    return copy;
}

void CPersistantEffectApplyEffect::TakeOwner(const CGameEffect& owner)
{
    m_file = owner.m_res;
    m_source = owner.m_source;
    m_target = owner.m_target;
    m_sourceId = owner.m_sourceId;
    m_originatorId = owner.m_originatorId;
}

void CPersistantEffectApplyEffect::RunSeconds(CGameSprite* creature, int32_t seconds)
{
    // The count is set, not added to: a step of 5 seconds with a hit amount of 2 applies the file
    // 2 times, not 10. The loop still has to visit every second, because the periodic phase rises
    // once in each.
    int32_t count = 0;
    for (int32_t second = 0; second < seconds; ++second) {
        switch (m_mode) {
        case kModePeriodic:
            // The phase is not set back: once reached, every second is due.
            if (++m_phase >= m_period)
                count = m_hitAmount;
            break;
        case kModeEverySecond: count = m_hitAmount; break;
        case kModeCount:
            if (m_amount < 1) {
                m_bFinished = 1;
                return;
            }
            count = 1;
            break;
        default: break;
        }
    }
    CVasGame* game = GameGetGame();
    for (int32_t time = 0; time < count; ++time) {
        // A file that applies itself would make its creature's effects and
        // this loop grow each second: the hit the budget refuses (which
        // logs it) is the last.
        const bool last = game != nullptr
                          && !game->m_sourceBudget.WouldAdmitEffect(
                              m_sourceId != -1 ? m_sourceId : creature->m_id,
                              int32_t(creature->m_timedEffectList.GetCount() + creature->m_equipedEffectList.GetCount()));
        // The budget is asked before this effect is made, so the refused hit is still applied and
        // the loop ends after it. A file that yields no effect is passed over.
        CGameEffect* effect = CreateEffectFromResource(m_file);
        if (effect != nullptr) {
            effect->m_source = m_source;
            effect->m_sourceId = m_sourceId;
            effect->m_originatorId = m_originatorId;
            effect->m_target = m_target;
            creature->AddEffect(effect, 1, 1, 1);
        }
        if (last)
            break;
    }
}
