/*
 * Applies one effect to the door at once, chosen by its opcode, then frees it. Lock and trap
 * fields are changed directly on the door, while texts, the opening and the new status go out as
 * messages. The caller gives up ownership: a non-null effect must not be touched after the call.
 */
#include "tarvon/area/CGameDoor.h"

#include "tarvon/area/AreaObjectEffects.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/effects/CGameEffect.h"
#include "tarvon/effects/Summoning.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CMessageAreaObjects.h"

using namespace areaeffects;

// Doors keep no effects: each is applied at once and deleted.
void CGameDoor::AddEffect(CGameEffect* pEffect, int32_t nDepth)
{
    if (!pEffect)
        return;
    switch (pEffect->m_effectId) {
    case kKnock:
        // Only a difficulty of exactly 100 resists: the player gets a text and m_flags stays as it
        // was. At 99, for instance, kLocked is cleared before the open message is posted.
        if (m_lockDifficulty == 100) {
            GamePostMessage(new CMessageDisplayTextRef(-1, UnpickableText(m_unpickableText), 0, kFeedbackColor, -1, 0, 0, 0, 0,
                                                       m_id, m_id));
            GamePostMessage(new CMessageUnlock(m_flags, m_id, m_id));
        } else {
            m_flags &= ~kLocked;
            GamePostMessage(new CMessageDoorOpen(1, m_id, m_id));
        }
        break;
    case kDetectTraps:
        if (!m_trapped)
            break;
        if (m_trapDetected) {
            SetDrawPoly(kHighlightTicks);
        } else if (m_trapDetectDifficulty <= 99 && (m_flags & kTrapDetectable)) {
            TellTrapFinder(*pEffect, m_id);
            // Set before the status message is built from this door, so that the message can pick
            // up the new value.
            m_trapDetected = 1;
            TrapFoundFeedback(m_id);
            GamePostMessage(new CMessageDoorStatus(*this));
            SetDrawPoly(kHighlightTicks);
        }
        break;
    case kApplyEffectFile:
        // The inner effect is freed by the nested call and the outer one by the delete below.
        // Passing nDepth + 1 lets NestedEffect see how deep the chain is.
        if (CGameEffect* inner = NestedEffect(*pEffect, nDepth))
            AddEffect(inner, nDepth + 1);
        break;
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
    case kCleanAir:
        if (m_area)
            GamePostMessage(new CMessageCleanAir(m_area->m_resourceName, pEffect->m_res, m_id, m_id));
        break;
    default:
        break;
    }
    // Each case has to leave the switch by break, since a return there would leak the effect.
    delete pEffect;
}
