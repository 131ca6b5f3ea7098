/*
 * Applies one effect to a container: AddEffect picks a case by effect id, then changes the lock or
 * trap state or hands the effect to a helper. A non-null effect is owned by the call and deleted
 * at its end, so each case leaves by break, not by return. New lock and trap states are posted as
 * messages addressed to the container itself.
 */
#include "tarvon/area/CGameContainer.h"

#include "tarvon/area/AreaObjectEffects.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/effects/CGameEffect.h"
#include "tarvon/effects/Summoning.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CMessageAreaObjects.h"

using namespace areaeffects;

namespace {

constexpr uint32_t kAlreadyOpenText = 0xF0008E;
constexpr int16_t kHighlightTicks = 400;

} // namespace

// As for doors, but a knock on an unpickable lock without a key opens it,
// trap detection needs no flag, and the container's status is sent.
void CGameContainer::AddEffect(CGameEffect* pEffect, int32_t nDepth)
{
    if (!pEffect)
        return;
    switch (pEffect->m_effectId) {
    case kKnock:
        // Difficulty 100 marks a lock that a knock does not simply clear; with any other value, 99
        // included, the locked bit goes at once.
        if (m_lockDifficulty != 100) {
            m_flags &= ~kLocked;
            GamePostMessage(new CMessageContainerStatus(m_flags, m_trapDetected, m_trapped, m_id, m_id));
        } else if (!m_key.IsValid()) {
            if (!IsLocked())
                GamePostMessage(new CMessageDisplayTextRef(-1, kAlreadyOpenText, 0, kFeedbackColor, -1, 0, 0, 0, 0, m_id, m_id));
            // m_flags is not touched here; the message carries the flags without the locked bit.
            GamePostMessage(new CMessageUnlock(m_flags & ~kLocked, m_id, m_id));
        } else {
            GamePostMessage(new CMessageDisplayTextRef(-1, UnpickableText(m_unpickableText), 0, kFeedbackColor, -1, 0, 0, 0, 0,
                                                       m_id, m_id));
        }
        break;
    case kDetectTraps:
        if (!m_trapped)
            break;
        // A trap found earlier only has its outline lit again, without a second report.
        if (m_trapDetected) {
            SetDrawPoly(kHighlightTicks);
        } else if (m_trapDetectDifficulty <= 99) {
            TellTrapFinder(*pEffect, m_id);
            // Set before the status message is built, because that message carries the value.
            m_trapDetected = 1;
            TrapFoundFeedback(m_id);
            GamePostMessage(new CMessageContainerStatus(m_flags, m_trapDetected, m_trapped, m_id, m_id));
            SetDrawPoly(kHighlightTicks);
        }
        break;
    case kApplyEffectFile:
        // The recursive call deletes the inner effect; this call still deletes the outer one.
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
    delete pEffect;
}
