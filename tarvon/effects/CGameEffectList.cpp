// The searches and removals of a creature's effect list. Removals may run
// while the list is being stepped (an effect removing others of its kind),
// so they spare the entry being stepped and keep the pass's next-entry
// cursor on a live entry.

#include "tarvon/effects/CGameEffectList.h"

#include "tarvon/effects/EffectFile.h"

#include <memory>

namespace {

bool MatchesType(const CGameEffect& effect, int32_t opcode, int32_t param2, const CResRef& resource)
{
    return effect.m_effectId == opcode && (param2 == -1 || effect.m_dWFlags == param2)
           && (!resource.IsValid() || effect.m_res == resource);
}

// Whether the position is still one of the list's entries; an effect's
// OnRemove may take further entries out of its own list.
bool Holds(const CGameEffectList& list, POSITION position)
{
    for (POSITION at = list.GetHeadPosition(); at;) {
        if (at == position)
            return true;
        list.GetNext(at);
    }
    return false;
}

} // namespace

CGameEffect* CGameEffectList::FindEffect(int32_t opcode, int32_t param2) const
{
    for (POSITION position = GetHeadPosition(); position;) {
        CGameEffect* effect = GetNext(position);
        if (effect->m_effectId == opcode && (param2 == -1 || effect->m_dWFlags == param2))
            return effect;
    }
    return nullptr;
}

bool CGameEffectList::ChangeParam1(int32_t opcode, int32_t value, bool bAdd, int32_t param2, bool bMatchParam2,
                                   bool bPermanentOnly)
{
    bool changed = false;
    for (POSITION position = GetHeadPosition(); position;) {
        CGameEffect* effect = GetNext(position);
        if (effect->m_effectId != opcode || (bMatchParam2 && effect->m_dWFlags != param2)
            || (bPermanentOnly && effect->m_durationType != CGameEffect::kTimingExported))
            continue;
        // Counters run down past zero as the effects that own them expect;
        // the sum wraps rather than overflowing.
        effect->m_effectAmount = bAdd ? int32_t(uint32_t(effect->m_effectAmount) + uint32_t(value)) : value;
        changed = true;
    }
    return changed;
}

void CGameEffectList::Discard(POSITION at, CGameSprite* target)
{
    CGameEffect* effect = GetAt(at);
    // A pass that is under way never steps onto a removed entry: its next
    // entry moves on, and its current one is marked gone so the pass does
    // not touch it again.
    if (at == m_posNext) {
        POSITION after = at;
        GetNext(after);
        m_posNext = after;
    }
    if (at == m_posCurrent)
        m_posCurrent = nullptr;
    RemoveAt(at);
    effect->OnRemove(target);
    delete effect;
}

void CGameEffectList::RemoveAllButExported(CGameSprite* target)
{
    POSITION position = GetHeadPosition();
    while (position != nullptr) {
        const POSITION at = position;
        CGameEffect* effect = GetNext(position);
        if (effect->m_durationType == CGameEffect::kTimingExported)
            continue;
        Discard(at, target);
        // An OnRemove that took the next entry out too restarts the walk.
        if (position != nullptr && !Holds(*this, position))
            position = GetHeadPosition();
    }
}

bool CGameEffectList::RemoveOfType(CGameSprite* target, int32_t opcode, POSITION spare, int32_t param2,
                                   const CResRef& resource, bool bOne)
{
    bool removed = false;
    bool metSpare = false;
    POSITION position = GetHeadPosition();
    while (position != nullptr) {
        const POSITION at = position;
        CGameEffect* effect = GetNext(position);
        if (spare != nullptr && (at == spare || position == spare))
            metSpare = true;
        if (at == spare)
            continue;
        bool gone = false;
        if (MatchesType(*effect, opcode, param2, resource)) {
            Discard(at, target);
            gone = true;
        } else if (effect->m_effectId == kOpcodeApplyEffect) {
            // The wrapper matches through the effect its file holds; a file
            // that cannot be read makes no match.
            std::unique_ptr<CGameEffect> wrapped(CreateEffectFromResource(effect->m_res));
            if (wrapped && MatchesType(*wrapped, opcode, param2, resource)) {
                if (!bOne)
                    wrapped->OnRemove(target);
                Discard(at, target);
                gone = true;
            }
        }
        if (!gone)
            continue;
        removed = true;
        if (bOne)
            break;
        // An OnRemove that took the entry after this one out as well sends
        // the walk back to the head; what was removed is gone and the rest
        // is tested again.
        if (position != nullptr && !Holds(*this, position))
            position = GetHeadPosition();
    }
    if (spare != nullptr && metSpare && Holds(*this, spare)) {
        POSITION after = spare;
        GetNext(after);
        m_posNext = after;
    }
    return removed;
}

void CGameEffectList::RemoveAllOfType(CGameSprite* target, int32_t opcode, POSITION spare, int32_t param2,
                                      const CResRef& resource)
{
    RemoveOfType(target, opcode, spare, param2, resource, false);
}

bool CGameEffectList::RemoveOneOfType(CGameSprite* target, int32_t opcode, POSITION spare, int32_t param2,
                                      const CResRef& resource)
{
    return RemoveOfType(target, opcode, spare, param2, resource, true);
}

void CGameEffectList::RemoveBySourceRes(CGameSprite* target, POSITION spare, const CResRef& resource)
{
    POSITION position = GetHeadPosition();
    while (position != nullptr) {
        const POSITION at = position;
        CGameEffect* effect = GetNext(position);
        if (at == spare || effect->m_sourceRes != resource)
            continue;
        Discard(at, target);
        if (position != nullptr && !Holds(*this, position))
            position = GetHeadPosition();
    }
    // The pass under way on this list ends after the entry it handles: what
    // follows may have changed under it.
    m_posNext = nullptr;
}

bool CGameEffectList::RemoveEffect(const CGameEffect& effect, CGameSprite* target, int32_t comparisonMode)
{
    for (POSITION position = GetHeadPosition(); position;) {
        const POSITION at = position;
        if (GetNext(position)->Compare(effect, comparisonMode == 1)) {
            Discard(at, target);
            return true;
        }
    }
    return false;
}
