// The strip of a creature's effects that a death and a full heal use: every
// entry goes but the one being stepped and those kept for good.

#include "tarvon/effects/CGameEffectList.h"

namespace {

bool ListStillHolds(const CGameEffectList& list, POSITION wanted)
{
    for (POSITION at = list.GetHeadPosition(); at; list.GetNext(at))
        if (at == wanted)
            return true;
    return false;
}

} // namespace

void CGameEffectList::RemoveAllEffects(CGameSprite* target, POSITION spare, int32_t bDispellableOnly,
                                       int32_t bLevelCheck, int32_t levelLimit, int32_t levelBase)
{
    POSITION position = GetHeadPosition();
    while (position != nullptr) {
        const POSITION at = position;
        const CGameEffect* effect = GetNext(position);
        if (at == spare || effect->m_durationType == CGameEffect::kTimingExported)
            continue;
        if (bDispellableOnly && !(effect->m_flags & 0x1))
            continue;
        if (bLevelCheck && !((int64_t(effect->m_casterLevel) - levelBase) * 5 + 50 < levelLimit))
            continue;
        Discard(at, target);
        // An OnRemove that took the next entry out too restarts the walk.
        if (position != nullptr && !ListStillHolds(*this, position))
            position = GetHeadPosition();
    }
    m_posNext = nullptr;
}
