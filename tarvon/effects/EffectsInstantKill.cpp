// The instant kills (slay, disintegrate, power word kill) and the exchange
// of hit points with the effect's source.

#include "tarvon/effects/EffectsDeath.h"
#include "tarvon/effects/EffectsResurrection.h"

#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/game/GameCreatures.h"
#include "tarvon/script/CAIObjectType.h"

namespace {

constexpr int32_t kPowerWordLimit = 60;

// A kill is a death effect given past the target checks (flag 1), so that a
// creature whose minimum hit points refuse a plain death still dies.
void AddKill(const CGameEffect& kill, CGameSprite& target, int32_t kind)
{
    target.AddEffect(CGameEffectDeath::CausedBy(kill, kind), 1, 1, 1);
}

uint32_t KitValue(const CGameSprite& target)
{
    return (uint32_t(target.m_baseStats.m_kitHigh) << 16) | target.m_baseStats.m_kitLow;
}

bool AlignmentPartMatches(uint32_t wanted, uint8_t alignment)
{
    if (wanted >= 1 && wanted <= 3)
        return (alignment & 0x0F) == wanted;
    if (wanted == 0x10 || wanted == 0x20 || wanted == 0x30)
        return (alignment & 0xF0) == wanted;
    return false;
}

// Whether the victim's AI type has param1 in the field param2 names;
// param1 0 matches any value of a field there is.
bool SelectionMatches(const CGameEffect& effect, CGameSprite& target)
{
    const CAIObjectType type = target.GetAIType();
    const uint32_t wanted = uint32_t(effect.m_effectAmount);
    const auto is = [wanted](uint32_t value) { return wanted == 0 || wanted == value; };
    switch (effect.m_dWFlags) {
    case 2: return is(type.m_ea);
    case 3: return is(type.m_general);
    case 4: return is(type.m_race);
    case 5: return effect.MatchesTargetClass(type);
    case 6: return is(type.m_specific);
    case 7: return is(type.m_gender);
    case 8: return is(type.m_alignment) || AlignmentPartMatches(wanted, type.m_alignment);
    case 9: return is(KitValue(target));
    default: return false;
    }
}

void SetHitPoints(CGameSprite& creature, int32_t value)
{
    creature.m_baseStats.m_hitPoints = int16_t(value);
    creature.m_nHitPoints = creature.m_baseStats.m_hitPoints;
}

} // namespace

int32_t CGameEffectPowerWordKill::ApplyEffect(CGameSprite* target)
{
    if (target->m_baseStats.m_hitPoints < kPowerWordLimit)
        AddKill(*this, *target, CGameEffectDeath::kNormal);
    m_done = 1;
    return 1;
}

int32_t CGameEffectDisintegrate::ApplyEffect(CGameSprite* target)
{
    if (SelectionMatches(*this, *target))
        AddKill(*this, *target, CGameEffectDeath::kDisintegration);
    m_done = 1;
    return 1;
}

int32_t CGameEffectSlay::ApplyEffect(CGameSprite* target)
{
    if (m_dWFlags == 8) {
        // The whole alignment and then its halves are two tests, each of
        // which kills on its own.
        const uint8_t alignment = target->GetAIType().m_alignment;
        const uint32_t wanted = uint32_t(m_effectAmount);
        if (wanted == 0 || wanted == alignment)
            AddKill(*this, *target, CGameEffectDeath::kNormal);
        if (AlignmentPartMatches(wanted, alignment))
            AddKill(*this, *target, CGameEffectDeath::kNormal);
    } else if (SelectionMatches(*this, *target)) {
        AddKill(*this, *target, CGameEffectDeath::kNormal);
    }
    m_done = 1;
    return 1;
}

int32_t CGameEffectSwapHitpoints::ApplyEffect(CGameSprite* target)
{
    // Only a creature has hit points to give: any other source changes
    // nothing.
    CGameSprite* source = m_sourceId == target->m_id ? nullptr : GameResolveCreature(m_sourceId);
    if (source != nullptr) {
        const int32_t mine = target->m_baseStats.m_hitPoints;
        const int32_t theirs = source->m_baseStats.m_hitPoints;
        if (mine >= 1 && theirs >= 1 && (mine < theirs || m_dWFlags == 1)) {
            SetHitPoints(*target, theirs);
            SetHitPoints(*source, mine);
        }
    }
    m_done = 1;
    return 1;
}
