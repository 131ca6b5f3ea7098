// Marker effects that act on the creature's lists or statistics beyond one
// value: removals by source resource and by opcode, spell states, and the
// spells cast on a critical hit or miss.

#include "tarvon/creature/CGameSprite.h"
#include "tarvon/effects/CGameEffectList.h"
#include "tarvon/effects/EffectsMarkers.h"

int32_t CGameEffectRemoveEffectOfResource::ApplyEffect(CGameSprite* target)
{
    CGameEffectList& equipped = target->m_equipedEffectList;
    CGameEffectList& timed = target->m_timedEffectList;
    if (m_dWFlags != 2)
        equipped.RemoveBySourceRes(target, equipped.m_posCurrent, m_res);
    if (m_dWFlags != 1)
        timed.RemoveBySourceRes(target, timed.m_posCurrent, m_res);
    // What the removed effects gave in this pass goes with the next one.
    target->m_bStatsChanged = 1;
    m_done = 1;
    return 1;
}

int32_t CGameEffectRemoveAllOfType::ApplyEffect(CGameSprite* target)
{
    const int32_t opcode = int32_t(uint16_t(m_dWFlags));
    CGameEffectList& equipped = target->m_equipedEffectList;
    CGameEffectList& timed = target->m_timedEffectList;
    equipped.RemoveAllOfType(target, opcode, equipped.m_posCurrent, m_effectAmount);
    timed.RemoveAllOfType(target, opcode, timed.m_posCurrent, m_effectAmount);
    target->m_bStatsChanged = 1;
    m_done = 1;
    return 1;
}

int32_t CGameEffectSetSpellState::ApplyEffect(CGameSprite* target)
{
    static constexpr uint32_t kIndexedStates = 10;
    if (m_special != 0)
        target->m_derivedStats.SetSpellState(m_dWFlags);
    else if (uint32_t(m_dWFlags) < kIndexedStates)
        target->m_derivedStats.SetSpellStateByIndex(m_dWFlags);
    return 1;
}

namespace {

void AddCriticalSpell(const CGameEffect& effect, CGameSprite& creature, int32_t kind)
{
    auto* entry = new CCriticalEntry();
    entry->m_resRef = effect.m_res;
    entry->m_kind = kind;
    entry->m_slot = effect.m_dWFlags != 0 ? effect.m_slotNum : -1;
    entry->m_abilityType = int32_t(effect.m_special);
    entry->m_itemType = effect.m_param3;
    creature.m_derivedStats.m_criticalEntries.AddTail(entry);
}

} // namespace

int32_t CGameEffectCriticalHitSpell::ApplyEffect(CGameSprite* target)
{
    AddCriticalSpell(*this, *target, 0);
    return 1;
}

int32_t CGameEffectCriticalMissSpell::ApplyEffect(CGameSprite* target)
{
    AddCriticalSpell(*this, *target, 1);
    return 1;
}
