// The static charge: a spell that strikes its bearer a number of times, a
// fixed delay apart, each further strike a shortened copy of the effect sent
// to the object it is credited to.

#include "tarvon/effects/EffectsResurrection.h"

#include "pellix/base/EngineUtils.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CMessageEffects.h"

#include <algorithm>

namespace {

constexpr uint32_t kStateDead = 0x800;
constexpr uint32_t kDefaultDelay = 6;
constexpr int32_t kMaxDice = 255;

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
    ApplySpellToTarget(ChargeSpell(*this), target, override, level, m_special == 0 ? m_sourceId : target->m_id);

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
