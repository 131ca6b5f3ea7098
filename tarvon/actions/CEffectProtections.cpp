/*
 * Keeps lists of owned effect patterns, matches an effect against them, and picks a creature's
 * highest component level. Both assignments empty the target through ClearAll before filling it,
 * so no pattern is leaked or shared by two lists. The match depends on the m_compare flags, which
 * is why copying a list has to preserve them.
 */
#include "tarvon/actions/CEffectProtections.h"

#include "tarvon/actions/CEffectiveStats.h"
#include "tarvon/effects/CGameEffect.h"

#include <algorithm>

CImmunitiesEffect::CImmunitiesEffect(const CImmunitiesEffect& other)
{
    *this = other;
}

CImmunitiesEffect& CImmunitiesEffect::operator=(const CImmunitiesEffect& other)
{
    // Without this test ClearAll would delete the very patterns the loop is about to copy.
    if (this == &other)
        return *this;
    ClearAll();
    m_effects.reserve(other.m_effects.size());
    for (const CGameEffect* effect : other.m_effects) {
        // A copy carries the record and the source, not the match flags:
        // those are what make a pattern, so they come along by hand.
        CGameEffect* copy = effect->Copy();
        copy->m_compareIdOnly = effect->m_compareIdOnly;
        copy->m_compareIdAndFlagsOnly = effect->m_compareIdAndFlagsOnly;
        copy->m_compareIdAndEffectAmountOnly = effect->m_compareIdAndEffectAmountOnly;
        copy->m_compareIdAndResrefOnly = effect->m_compareIdAndResrefOnly;
        m_effects.push_back(copy);
    }
    return *this;
}

CImmunitiesEffect& CImmunitiesEffect::operator=(CImmunitiesEffect&& other) noexcept
{
    if (this != &other) {
        ClearAll();
        m_effects = std::move(other.m_effects);
        // The pointers now belong to this list; emptying the other keeps its destructor from
        // deleting them again.
        other.m_effects.clear();
    }
    return *this;
}

void CImmunitiesEffect::ClearAll()
{
    for (CGameEffect* effect : m_effects)
        delete effect;
    m_effects.clear();
}

bool EffectListCovers(const CImmunitiesEffect& list, const CGameEffect& effect)
{
    for (const CGameEffect* entry : list.m_effects) {
        if (entry->IsSameEffect(effect))
            return true;
        // Past this point m_effectId is equal, so an entry with several flags set covers the
        // effect as soon as one of them is satisfied.
        if (entry->m_effectId != effect.m_effectId)
            continue;
        if (entry->m_compareIdOnly)
            return true;
        if (entry->m_compareIdAndFlagsOnly && entry->m_dWFlags == effect.m_dWFlags)
            return true;
        if (entry->m_compareIdAndResrefOnly && entry->m_res == effect.m_res)
            return true;
        if (entry->m_compareIdAndEffectAmountOnly && entry->m_effectAmount == effect.m_effectAmount)
            return true;
    }
    return false;
}

uint8_t CEffectiveStats::GetHighestLevel(uint8_t classId) const
{
    // Multi-classes hold a level per component class in the level fields in
    // order; single classes only the first.
    int components = 1;
    switch (classId) {
    case 7: case 8: case 9: case 13: case 14: case 15: case 16: case 18: components = 2; break;
    case 10: case 17: components = 3; break;
    default: break;
    }
    uint16_t highest = m_level1;
    if (components >= 2)
        highest = std::max(highest, m_level2);
    if (components >= 3)
        highest = std::max(highest, m_level3);
    // Only the low byte is returned, so a stored 300 would come back as 44; ApplyLimits holds the
    // levels to 50.
    return uint8_t(highest & 0xFF);
}
