// Portraits, the long name, the class string, and the flags of drawing and
// selection: no selection circle, not drawn, the chaos shield's count and
// icon, unselectable for a while, and the animation overrides the pass
// clears before the effects apply again.

#include "tarvon/anim/CGameAnimationType.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/effects/EffectsAppearance.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CMessageAppearance.h"

#include <cstring>

namespace {

constexpr int32_t kChaosShieldIconPlain = 163;
constexpr int32_t kChaosShieldIconImproved = 162;
constexpr int32_t kUnselectableForever = 2147483647;
constexpr uint32_t kUnselectableRunsScripts = 1;
constexpr uint32_t kUnselectableSilent = 2;
constexpr uint32_t kUnselectableNormalCircle = 4;

char* PortraitField(CGameSprite& creature, int32_t size)
{
    return size == 0 ? creature.m_baseStats.m_portraitSmall : creature.m_baseStats.m_portraitLarge;
}

// The portrait of that size becomes the name; the other machines are told
// the name, once for each change (a timed portrait is applied at every
// pass).
void SetPortrait(CGameSprite& creature, int32_t size, const CResRef& name)
{
    char* field = PortraitField(creature, size);
    if (std::memcmp(field, name.GetResRef(), 8) == 0)
        return;
    std::memcpy(field, name.GetResRef(), 8);
    if (size == 0)
        GamePostMessage(new CMessageSetPortraitSmall(name, creature.m_id, creature.m_id));
    else
        GamePostMessage(new CMessageSetPortraitLarge(name, creature.m_id, creature.m_id));
}

uint32_t AppearanceGameTime()
{
    CVasGame* game = GameGetGame();
    return game != nullptr ? game->GetWorldTimer()->m_gameTime : 0;
}

} // namespace

int32_t CGameEffectPortrait::ApplyEffect(CGameSprite* target)
{
    if (m_dWFlags != 0 && m_dWFlags != 1)
        return 1;
    if (!m_res2.IsValid())
        m_res2 = CResRef(reinterpret_cast<const uint8_t*>(PortraitField(*target, m_dWFlags)));
    SetPortrait(*target, m_dWFlags, m_res);
    if (m_durationType == kTimingPermanent)
        m_done = 1;
    return 1;
}

void CGameEffectPortrait::OnRemove(CGameSprite* target)
{
    // An effect that never took hold has no portrait to give back.
    if (m_durationType == kTimingPermanent || (m_dWFlags != 0 && m_dWFlags != 1) || !m_res2.IsValid())
        return;
    SetPortrait(*target, m_dWFlags, m_res2);
}

int32_t CGameEffectName::ApplyEffect(CGameSprite* target)
{
    target->m_baseStats.m_name = uint32_t(m_effectAmount);
    m_done = 1;
    return 1;
}

int32_t CGameEffectClassStringOverride::ApplyEffect(CGameSprite* target)
{
    CEffectiveStats& stats = target->m_derivedStats;
    if (m_dWFlags == 0)
        stats.m_classStringOverride = m_effectAmount;
    else if (m_dWFlags == 1)
        stats.m_classStringOverride2 = m_effectAmount;
    else
        return 1;
    stats.m_classStringSpecial = int32_t(m_special & 0xFFFF);
    return 1;
}

int32_t CGameEffectDisableCircle::ApplyEffect(CGameSprite* target)
{
    target->m_derivedStats.m_disableCircle = 1;
    return 1;
}

int32_t CGameEffectDoNotDraw::ApplyEffect(CGameSprite* target)
{
    target->m_derivedStats.m_doNotDraw = m_dWFlags;
    return 1;
}

int32_t CGameEffectChaosShield::ApplyEffect(CGameSprite* target)
{
    target->m_derivedStats.m_chaosShield = m_effectAmount;
    if (m_effectAmount >= 1)
        target->AddPortraitIcon(m_dWFlags == 0 ? kChaosShieldIconPlain : kChaosShieldIconImproved);
    return 1;
}

int32_t CGameEffectMakeUnselectable::ApplyEffect(CGameSprite* target)
{
    target->m_nUnselectableCountdown = m_durationType == kTimingPermanent
                                           ? kUnselectableForever
                                           : int32_t(m_duration - AppearanceGameTime());
    if (m_dWFlags != 0)
        target->m_unselectableFlags |= kUnselectableRunsScripts;
    if (m_effectAmount != 0)
        target->m_unselectableFlags |= kUnselectableSilent;
    if (m_special != 0)
        target->m_unselectableFlags |= kUnselectableNormalCircle;
    return 1;
}

void CGameEffectMakeUnselectable::OnRemove(CGameSprite* target)
{
    target->m_nUnselectableCountdown = 0;
    target->m_unselectableFlags = 0;
}

int32_t CGameEffectOverrideAnimation::ApplyEffect(CGameSprite* target)
{
    const auto value = uint8_t(m_effectAmount & 0xFF);
    switch (m_dWFlags) {
    case 1:
        target->m_bWarmBloodedSet = 1;
        target->m_bWarmBlooded = value;
        break;
    case 2:
        target->m_bBloodColorKept = 1;
        target->m_nBloodColor = value;
        break;
    case 4:
        // The footprint moves to the new size once; later passes only keep
        // the override in force.
        if (m_firstCall)
            target->RemoveFromSearchMap();
        target->m_bPersonalSpaceOverride = 1;
        target->m_personalSpaceOverride = value;
        if (m_firstCall) {
            target->AddToSearchMap(1);
            m_firstCall = 0;
        }
        break;
    default:
        break;
    }
    return 1;
}

void CGameEffectOverrideAnimation::OnRemove(CGameSprite* target)
{
    if (m_dWFlags != 4 || !target->m_bInSearchMap)
        return;
    target->m_bPersonalSpaceOverride = 1;
    target->m_personalSpaceOverride = uint8_t(m_effectAmount & 0xFF);
    target->RemoveFromSearchMap();
    target->m_bWarmBloodedSet = 0;
    target->m_bBloodColorKept = 0;
    target->m_bPersonalSpaceOverride = 0;
    target->AddToSearchMap(1);
}
