// The static charge: a spell that strikes its bearer a number of times, a
// fixed delay apart, each further strike a shortened copy of the effect sent
// to the object it is credited to.

#include "tarvon/effects/EffectsResurrection.h"

#include "pellix/base/EngineUtils.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CMessageEffects.h"
#include "tarvon/rules/CSpell.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr uint32_t kStateDead = 0x800;
constexpr int32_t kOpcodeDamage = 12;
constexpr uint32_t kDefaultDelay = 6;
constexpr int32_t kMaxDice = 255;
constexpr int32_t kAbilityMinLevel = 0x10;
constexpr int32_t kAbilityFeatureCount = 0x1E;
// Target types the charge's spells address to the struck creature itself.
constexpr int32_t kTargetSelfPreset = 1;
constexpr int32_t kTargetProjectile = 2;
constexpr int32_t kTargetOriginal = 9;
constexpr uint32_t kFlagBypassResistance = 0x2;

uint16_t Read16(const uint8_t* bytes, int32_t offset)
{
    uint16_t value = 0;
    std::memcpy(&value, bytes + offset, sizeof value);
    return value;
}

// The spell's features for one creature, given to it at once: the ability
// is the last whose minimum level is not above the level. This is the
// single-target hand-out the charge needs; the spell's projectile and the
// group hand-outs belong to the casting effects.
void StrikeWithSpell(CGameEffect& carrier, const CResRef& name, CGameSprite& target, int32_t override,
                     int32_t level)
{
    if (carrier.m_originatorId == -1)
        carrier.m_originatorId = target.m_id;
    CSpell spell(name);
    if (!spell.IsValid() || spell.GetAbilityCount() < 1)
        return;
    int32_t chosen = 0;
    for (int32_t i = 0; i < spell.GetAbilityCount(); ++i) {
        const uint8_t* ability = spell.GetAbility(i);
        if (ability == nullptr || uint32_t(Read16(ability, kAbilityMinLevel)) > uint32_t(level))
            break;
        chosen = i;
    }
    const uint8_t* ability = spell.GetAbility(chosen);
    const int32_t features = ability != nullptr ? Read16(ability, kAbilityFeatureCount) : 0;
    for (int32_t j = 0; j < features; ++j) {
        CGameEffect* effect = spell.GetAbilityEffect(chosen, j, &target);
        if (effect == nullptr)
            continue;
        effect->m_source = target.m_position;
        effect->m_target = target.m_position;
        effect->m_sourceId = carrier.m_sourceId;
        effect->m_originatorId = carrier.m_originatorId;
        if (override != 0 && effect->m_effectId == kOpcodeDamage)
            effect->m_effectAmount = override;
        const int32_t kind = effect->m_targetType;
        if (kind != kTargetSelfPreset && kind != kTargetProjectile && kind != kTargetOriginal) {
            delete effect;
            continue;
        }
        effect->m_flags |= kFlagBypassResistance;
        target.AddEffect(effect, 1, 0, 1);
    }
}

// The spell of an empty resource: the source resource's name with "B"
// after it, when that still fits a resource name.
CResRef ChargeSpell(const CGameEffect& effect)
{
    if (effect.m_res.IsValid())
        return effect.m_res;
    CString name = effect.m_sourceRes.GetResRefStr();
    if (name.GetLength() < 8)
        name += "B";
    return CResRef(name);
}

} // namespace

int32_t CGameEffectStaticCharge::ApplyEffect(CGameSprite* target)
{
    if (m_effectAmount == 0 || (target->m_baseStats.m_generalState & kStateDead)) {
        m_done = 1;
        return 1;
    }
    int32_t override = 0;
    int32_t level = 1;
    if (m_dWFlags == 0) {
        const int32_t luck = target->m_previousStats.m_luck;
        const int32_t dice = std::clamp(m_numDice, 0, kMaxDice);
        for (int32_t die = 0; die < dice; ++die)
            override += BiasedRandom(m_diceSize, -luck) + 1;
    } else {
        level = m_dWFlags;
    }
    StrikeWithSpell(*this, ChargeSpell(*this), *target, override, level);

    CGameEffect* next = Copy();
    next->m_sourceId = m_sourceId;
    next->m_originatorId = m_originatorId;
    next->m_effectAmount = m_effectAmount - 1;
    if (next->m_effectAmount == 0) {
        delete next;
    } else {
        next->m_durationType = kTimingDelayedPermanent;
        next->m_duration = m_special != 0 ? m_special : kDefaultDelay;
        GamePostMessage(new CMessageAddEffect(next, 0, m_sourceId, m_originatorId));
    }
    m_done = 1;
    return 1;
}
