// The passes over a creature's effect list that follow the clock: the step
// of every effect during a statistics pass, the removal of effects about to
// expire, and the test of whether some effect's phase has ended.

#include "tarvon/effects/CGameEffectList.h"

#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"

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
        CGameEffect* effect = GetNext(m_posNext);
        if (!imprisoned || RunsWhileImprisoned(effect->m_effectId)) {
            if (result && effect->ProcessTiming(target) == 0)
                result = false;
            // An effect that removed itself while it was stepped is gone
            // (the removal cleared the current position): nothing of it is
            // read again.
            if (m_posCurrent != nullptr) {
                if (effect->m_bRecompute)
                    repeat = true;
                if (effect->m_done)
                    Discard(m_posCurrent, target);
            }
        }
        m_posCurrent = m_posNext;
    }
    m_posNext = nullptr;
    m_posCurrent = nullptr;
    m_bRecompute = repeat;
    return result;
}

void CGameEffectList::RemoveExpiringEffects(CGameSprite* target, uint32_t ticks)
{
    CVasGame* game = GameGetGame();
    const uint32_t now = game != nullptr ? game->GetWorldTimer()->GetCurrentTime() : 0;
    // Unsigned, as the end ticks are: a horizon past the clock's wrap ends
    // only the effects that end after it too.
    const uint32_t horizon = now + ticks;
    m_posCurrent = GetHeadPosition();
    while (m_posCurrent != nullptr) {
        m_posNext = m_posCurrent;
        const CGameEffect* effect = GetNext(m_posNext);
        if ((effect->m_durationType == CGameEffect::kTimingWaitingSeconds
             || effect->m_durationType == CGameEffect::kTimingRunning)
            && effect->m_duration <= horizon)
            Discard(m_posCurrent, target);
        m_posCurrent = m_posNext;
    }
    m_posNext = nullptr;
    m_posCurrent = nullptr;
}

bool CGameEffectList::HasElapsedEffect()
{
    for (POSITION at = GetHeadPosition(); at;)
        if (GetNext(at)->HasTimingElapsed())
            return true;
    return false;
}
