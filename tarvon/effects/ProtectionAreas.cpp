// Sanctuary, the two globes, entanglement, grease and the web: a statistic
// on every pass and an overlay over the creature, or with param2 set the
// effect's own visual attached to it.

#include "tarvon/effects/EffectsProtectiveStates.h"

#include "tarvon/anim/CGameAnimationType.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/effects/ConditionSupport.h"
#include "tarvon/effects/StatisticScheme.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CMessageVisualEffects.h"

namespace Cond = ConditionSupport;

namespace {

// The sanctuary glow: the colour the animation shows and the one its
// colour list keeps for other machines, on ranges 0 to 6 of each of the
// four layers.
constexpr uint32_t kSanctuaryGlow = 0xFFBD63;
constexpr uint32_t kSanctuaryListed = 0xA57200;
constexpr uint8_t kSanctuaryKind = 1;
constexpr uint8_t kSanctuaryPeriod = 1;
constexpr uint8_t kSanctuaryLayers[] = {0, 16, 32, 48};
constexpr uint8_t kSanctuaryRanges = 7;

void SwitchOverlayOff(CGameSprite& creature, uint8_t kind)
{
    GamePostMessage(new CMessageVisualEffect(kind, 0, creature.m_id, creature.m_id));
}

} // namespace

int32_t CGameEffectSanctuary::ApplyEffect(CGameSprite* target)
{
    if (target == nullptr)
        return 1;
    StatisticScheme::SetStat(target->m_derivedStats, Cond::kStatSanctuary, 1);
    if (m_dWFlags != 0) {
        target->AddVisualEffect(m_res);
        return 1;
    }
    // The glow is set afresh each pass; the plain colours come back with
    // the pass after it has gone.
    target->m_bColorsChanged = 1;
    for (uint8_t layer : kSanctuaryLayers) {
        for (uint8_t range = 0; range < kSanctuaryRanges; ++range) {
            const uint8_t location = uint8_t(layer + range);
            if (target->m_pAnimation != nullptr)
                target->m_pAnimation->SetColorEffect(kSanctuaryKind, location, kSanctuaryGlow, kSanctuaryPeriod);
            target->m_derivedStats.m_colorEffects.AddTail(
                new CColorEffect{kSanctuaryKind, location, kSanctuaryListed, kSanctuaryPeriod});
        }
    }
    Cond::ShowOverlay(*target, CMessageVisualEffect::kSanctuary, target->m_bSanctuary != 0);
    return 1;
}

int32_t CGameEffectDispelSanctuary::ApplyEffect(CGameSprite* target)
{
    if (target != nullptr) {
        Cond::RemoveFromBoth(*target, CGameEffectSanctuary::kOpcode);
        StatisticScheme::SetStat(target->m_derivedStats, Cond::kStatSanctuary, 0);
    }
    m_done = 1;
    return 1;
}

int32_t CGameEffectMinorGlobe::ApplyEffect(CGameSprite* target)
{
    if (target == nullptr)
        return 1;
    StatisticScheme::SetStat(target->m_derivedStats, Cond::kStatMinorGlobe, 1);
    Cond::AttachOrShowOverlay(*this, *target, CMessageVisualEffect::kMinorGlobe, target->m_bMinorGlobe != 0);
    return 1;
}

int32_t CGameEffectShieldGlobe::ApplyEffect(CGameSprite* target)
{
    if (target == nullptr)
        return 1;
    if (target->m_baseStats.m_generalState & Cond::kDead) {
        m_done = 1;
        return 1;
    }
    StatisticScheme::SetStat(target->m_derivedStats, Cond::kStatShieldGlobe, 1);
    Cond::AttachOrShowOverlay(*this, *target, CMessageVisualEffect::kShieldGlobe, target->m_bShieldGlobe != 0);
    return 1;
}

// Entanglement and grease exclude each other: each takes the other's
// statistic and overlay away, so the one stepped last is in force.
int32_t CGameEffectEntangle::ApplyEffect(CGameSprite* target)
{
    if (target == nullptr)
        return 1;
    StatisticScheme::SetStat(target->m_derivedStats, Cond::kStatGrease, 0);
    SwitchOverlayOff(*target, CMessageVisualEffect::kGreasePool);
    StatisticScheme::SetStat(target->m_derivedStats, Cond::kStatEntangled, 1);
    Cond::AttachOrShowOverlay(*this, *target, CMessageVisualEffect::kEntangle, target->m_bEntangle != 0);
    return 1;
}

int32_t CGameEffectGreasePool::ApplyEffect(CGameSprite* target)
{
    if (target == nullptr)
        return 1;
    StatisticScheme::SetStat(target->m_derivedStats, Cond::kStatEntangled, 0);
    SwitchOverlayOff(*target, CMessageVisualEffect::kEntangle);
    StatisticScheme::SetStat(target->m_derivedStats, Cond::kStatGrease, 1);
    Cond::AttachOrShowOverlay(*this, *target, CMessageVisualEffect::kGreasePool, target->m_bGreasePool != 0);
    return 1;
}

int32_t CGameEffectWebHold::ApplyEffect(CGameSprite* target)
{
    if (target == nullptr)
        return 1;
    StatisticScheme::SetStat(target->m_derivedStats, Cond::kStatWeb, 1);
    StatisticScheme::SetStat(target->m_derivedStats, Cond::kStatHeld, 1);
    target->m_derivedStats.m_stateFlags |= Cond::kHelpless;
    Cond::AttachOrShowOverlay(*this, *target, CMessageVisualEffect::kWebHold, target->m_bWebHold != 0);
    return 1;
}
