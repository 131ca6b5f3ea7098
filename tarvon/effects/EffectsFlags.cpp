// The one-line flag effects: each writes one value of the statistics being
// built. The pass rebuilds those statistics from the base ones before it
// steps the lists, so a value holds exactly while its effect is listed.

#include "tarvon/creature/CGameSprite.h"
#include "tarvon/effects/EffectsConditions.h"
#include "tarvon/effects/EffectsMarkers.h"

int32_t CGameEffectPauseCaster::ApplyEffect(CGameSprite* target)
{
    target->m_derivedStats.m_casterPaused = 1;
    return 1;
}

int32_t CGameEffectAuraCleansing::ApplyEffect(CGameSprite* target)
{
    target->m_derivedStats.m_auraCleansing = m_dWFlags;
    return 1;
}

int32_t CGameEffectIgnoreDialogPause::ApplyEffect(CGameSprite* target)
{
    target->m_derivedStats.m_ignoreDialogPause = m_dWFlags;
    return 1;
}

int32_t CGameEffectBardSong::ApplyEffect(CGameSprite* target)
{
    target->m_derivedStats.m_bardSong = m_res;
    return 1;
}

int32_t CGameEffectUnpauseCaster::ApplyEffect(CGameSprite* target)
{
    target->m_derivedStats.m_casterPaused = 0;
    // The pass may be stepping either list: its current entry (this one)
    // is spared and its cursor kept on live entries.
    target->m_timedEffectList.RemoveAllOfType(target, CGameEffectPauseCaster::kOpcode,
                                              target->m_timedEffectList.m_posCurrent);
    target->m_equipedEffectList.RemoveAllOfType(target, CGameEffectPauseCaster::kOpcode,
                                                target->m_equipedEffectList.m_posCurrent);
    m_done = 1;
    return 1;
}

int32_t CGameEffectForceSurge::ApplyEffect(CGameSprite* target)
{
    target->m_derivedStats.m_forceSurge = m_dWFlags;
    m_done = 0;
    return 1;
}

int32_t CGameEffectScriptingState::ApplyEffect(CGameSprite* target)
{
    if (uint32_t(m_dWFlags) < uint32_t(CEffectiveStatsBlock::kScriptingWords))
        *target->m_derivedStats.ScriptingWord(m_dWFlags) = m_effectAmount;
    m_done = 0;
    return 1;
}

int32_t CGameEffectImmunityToSequester::ApplyEffect(CGameSprite* target)
{
    target->m_derivedStats.m_sequesterImmunity = m_dWFlags;
    return 1;
}

int32_t CGameEffectPreventSpellProtectionEffects::ApplyEffect(CGameSprite* target)
{
    target->m_derivedStats.m_preventSpellProtection = m_dWFlags;
    return 1;
}

int32_t CGameEffectImmunityToBackstab::ApplyEffect(CGameSprite* target)
{
    target->m_derivedStats.m_backstabImmunity = m_dWFlags;
    target->m_derivedStats.SetSpellState(kBackstabImmunityState);
    return 1;
}

int32_t CGameEffectPreventAISlowDown::ApplyEffect(CGameSprite* target)
{
    target->m_derivedStats.m_preventAISlowdown = m_dWFlags;
    return 1;
}

int32_t CGameEffectExistanceDelayOverride::ApplyEffect(CGameSprite* target)
{
    target->m_derivedStats.m_existenceDelayOverride = m_effectAmount;
    return 1;
}

int32_t CGameEffectImmunityToTurnUndead::ApplyEffect(CGameSprite* target)
{
    target->m_derivedStats.m_turnUndeadImmunity = m_dWFlags;
    return 1;
}

int32_t CGameEffectNPCBump::ApplyEffect(CGameSprite* target)
{
    target->m_derivedStats.m_npcBump = m_dWFlags;
    return 1;
}

int32_t CGameEffectAssassination::ApplyEffect(CGameSprite* target)
{
    target->m_derivedStats.m_assassination = m_dWFlags;
    return 1;
}

int32_t CGameEffectImmuneToTracking::ApplyEffect(CGameSprite* target)
{
    target->m_derivedStats.m_trackingImmunity = m_dWFlags;
    return 1;
}

int32_t CGameEffectImmunityToTimeStop::ApplyEffect(CGameSprite* target)
{
    target->m_derivedStats.m_timeStopImmunity = m_dWFlags;
    return 1;
}

int32_t CGameEffectBackStabSpell::ApplyEffect(CGameSprite* target)
{
    target->m_derivedStats.m_backstabSpell = m_res;
    return 1;
}

int32_t CGameEffectEvadeAreaOfEffect::ApplyEffect(CGameSprite* target)
{
    // A marker only; it lets the rest of the creature's pass run like
    // every other marker does.
    (void)target;
    return 1;
}

int32_t CGameEffectIgnoreReputationBreak::ApplyEffect(CGameSprite* target)
{
    (void)target;
    return 1;
}
