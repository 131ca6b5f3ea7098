// The pass over a creature's effect list that steps each effect's timing.

#include "tarvon/effects/CGameEffectList.h"

#include "tarvon/creature/CGameSprite.h"

namespace {

// The effects that still run while their creature is imprisoned: freedom,
// maze and proficiency.
bool RunsWhileImprisoned(int32_t opcode)
{
    return opcode == 212 || opcode == 213 || opcode == 233;
}

} // namespace

bool CGameEffectList::ProcessEffects(CGameSprite* target)
{
    bool result = true;
    bool repeat = false;
    const bool imprisoned = target != nullptr && !target->m_bActiveAI;
    m_posCurrent = GetHeadPosition();
    while (m_posCurrent != nullptr) {
        m_posNext = m_posCurrent;
        auto* effect = static_cast<CGameEffect*>(GetNext(m_posNext));
        if (!imprisoned || RunsWhileImprisoned(effect->m_effectId)) {
            if (result && effect->ProcessTiming(target) == 0)
                result = false;
            if (effect->m_bRecompute)
                repeat = true;
            // The effect may have removed itself while it was stepped.
            if (m_posCurrent != nullptr && effect->m_done) {
                RemoveAt(m_posCurrent);
                effect->OnRemove(target);
                delete effect;
            }
        }
        m_posCurrent = m_posNext;
    }
    m_posNext = nullptr;
    m_posCurrent = nullptr;
    m_bRecompute = repeat;
    return result;
}

bool CGameEffectList::HasElapsedEffect()
{
    for (POSITION at = GetHeadPosition(); at;)
        if (static_cast<CGameEffect*>(GetNext(at))->HasTimingElapsed())
            return true;
    return false;
}
