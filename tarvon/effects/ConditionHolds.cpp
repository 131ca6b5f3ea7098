// Holds: the creature stands still and helpless. Both hold classes choose
// their victims by one field of the AI type that param2 names.

#include "tarvon/effects/EffectsConditions.h"

#include "tarvon/creature/CGameSprite.h"
#include "tarvon/effects/ConditionSupport.h"
#include "tarvon/effects/StatisticScheme.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/script/CAIObjectType.h"

namespace Cond = ConditionSupport;

namespace {

constexpr uint32_t kHoldText = 0xF00023;
constexpr int32_t kHoldOpcodePulse = 50;
// Channel targets 0xED, 0xC6 and 0x5D in bytes 1 to 3, period 45.
constexpr uint32_t kHoldPulseColor = 0x5DC6ED00;
constexpr uint32_t kHoldPulsePeriod = 0x2D0000;

// Whether param1 names the creature by the field param2 chooses; a param2
// that names no field matches for the plain hold and never for the spell.
bool HoldMatches(const CGameEffect& hold, const CGameSprite& creature, bool otherFieldsMatch)
{
    const int32_t value = hold.m_effectAmount;
    if (value == 0)
        return true;
    const CAIObjectType& type = creature.GetAIType();
    switch (hold.m_dWFlags) {
    case 2: return value == type.m_ea;
    case 3: return value == type.m_general;
    case 4: return value == type.m_race;
    case 5: return hold.MatchesTargetClass(type);
    case 6: return value == type.m_specific;
    case 7: return value == type.m_gender;
    case 8: {
        const int32_t alignment = type.m_alignment;
        if (value == alignment)
            return true;
        // Law or chaos alone in the high four bits, good or evil alone in
        // the low four.
        if (value >= 1 && value <= 3)
            return (alignment & 0x0F) == value;
        if (value == 0x10 || value == 0x20 || value == 0x30)
            return (alignment & 0xF0) == value;
        return false;
    }
    case 9: {
        const uint32_t kit = uint32_t(creature.m_baseStats.m_kitHigh) << 16 | creature.m_baseStats.m_kitLow;
        return uint32_t(value) == kit;
    }
    default: return otherFieldsMatch;
    }
}

void HoldInPlace(CGameSprite& creature)
{
    StatisticScheme::SetStat(creature.m_derivedStats, Cond::kStatHeld, 1);
    creature.m_derivedStats.m_stateFlags |= Cond::kHelpless;
}

bool HoldIsDead(const CGameSprite& creature)
{
    return (creature.m_baseStats.m_generalState & Cond::kDead) != 0;
}

} // namespace

int32_t CGameEffectHoldCreature::ApplyEffect(CGameSprite* target)
{
    if (target == nullptr || HoldIsDead(*target))
        return 1;
    // A creature outside the party is frozen in its pose.
    CVasGame* game = GameGetGame();
    if (m_special != 0 && (game == nullptr || game->GetPortraitSlot(target->m_id) == -1)) {
        target->m_bAnimate = 0;
        target->m_derivedStats.m_stateFlags |= Cond::kHelpless | Cond::kPetrified;
        return 1;
    }
    // Not written to the base statistics, whatever the timing.
    if (HoldMatches(*this, *target, true))
        HoldInPlace(*target);
    return 1;
}

int32_t CGameEffectHoldCreatureSpell::ApplyEffect(CGameSprite* target)
{
    if (target == nullptr || HoldIsDead(*target) || !HoldMatches(*this, *target, false))
        return 1;
    HoldInPlace(*target);
    target->AddPortraitIcon(Cond::kIconHeld);
    return 1;
}

void CGameEffectHoldCreatureSpell::DisplayString(CGameSprite* target)
{
    if (target == nullptr || HoldIsDead(*target) || !HoldMatches(*this, *target, false) ||
        !(Cond::TextLevel() & Cond::kTextShort))
        return;
    Cond::PostFeedback(*target, kHoldText);
    // The pulse comes with the line only.
    CItemEffectRecord record;
    record.InitForOpcode(uint16_t(kHoldOpcodePulse));
    record.m_effectAmount = kHoldPulseColor;
    record.m_dWFlags = kHoldPulsePeriod;
    if (CGameEffect* pulse = Cond::MakeAtCreature(record, *target, m_target))
        target->AddEffect(pulse, 1, 1, 1);
}
