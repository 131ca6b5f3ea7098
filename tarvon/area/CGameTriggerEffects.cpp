/*
 * Carries out an effect aimed at a region as soon as it arrives: the opcode picks a case, which
 * acts through a helper, a posted message or the trap fields, and the effect is then deleted. An
 * effect that holds another one runs the same method on the inner effect, one level deeper.
 * Opcodes without a case change nothing, but their effect is deleted too.
 */
#include "tarvon/area/CGameTrigger.h"

#include "tarvon/area/AreaObjectEffects.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/effects/CGameEffect.h"
#include "tarvon/effects/Summoning.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CMessageAreaObjects.h"
#include "tarvon/messages/CMessageDoors.h"
#include "tarvon/messages/CMessageGameWide.h"

using namespace areaeffects;

namespace {

constexpr int32_t kScreenShake = 269;

} // namespace

// Regions keep no effects: each is applied at once and deleted.
void CGameTrigger::AddEffect(CGameEffect* pEffect, int32_t nDepth)
{
    if (!pEffect)
        return;
    switch (pEffect->m_effectId) {
    case kSummon:
        SummonCreature(*pEffect, m_area);
        break;
    case kRandomSummon:
        CGameEffectRandomSummon::ApplyToAreaObject(*pEffect, *this);
        break;
    case kCastSpell:
        areaeffects::CastSpellAtObject(*pEffect, *this);
        break;
    case kCastSpellAtPoint:
        areaeffects::CastSpellAtPoint(*pEffect, *this);
        break;
    case kDetectTraps:
        if (!m_trapped || IsInactive())
            break;
        // A trap already found is only highlighted again; a difficulty of 100 or more keeps a
        // hidden one hidden from this effect.
        if (m_trapDetected) {
            SetDrawPoly(kHighlightTicks);
        } else if (m_trapDetectionDifficulty < 100) {
            if (m_flags & kDetectable)
                TellTrapFinder(*pEffect, m_id);
            // Set before the status message is built, because the message carries the new value.
            m_trapDetected = 1;
            TrapFoundFeedback(m_id);
            GamePostMessage(new CMessageTriggerStatus(m_flags, m_trapDetected, m_trapped, m_id, m_id));
            SetDrawPoly(kHighlightTicks);
        }
        break;
    case kApplyEffectFile:
        if (CGameEffect* inner = NestedEffect(*pEffect, nDepth))
            AddEffect(inner, nDepth + 1);
        break;
    case kScreenShake: {
        const int8_t x = int8_t(pEffect->m_effectAmount);
        // With flag value 1 the shake runs along the other diagonal: amount 5 gives x 5 and y -5.
        const int8_t y = pEffect->m_dWFlags == 1 ? int8_t(-x) : x;
        GamePostMessage(new CMessageScreenShake(int16_t(pEffect->m_duration * 15), x, y, 1, m_id, m_id));
        break;
    }
    case kCleanAir:
        if (m_area)
            GamePostMessage(new CMessageCleanAir(m_area->m_resourceName, pEffect->m_res, m_id, m_id));
        break;
    default:
        break;
    }
    // Cases must leave by break, not return, to reach this delete; a nested effect is deleted by
    // its own call.
    delete pEffect;
}
