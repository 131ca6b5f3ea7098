// The dispel walks over one effect list: they run while the dispel itself
// is being stepped in that list, so they never touch the spared entry and
// leave the pass cursor where the pass can go on.

#include "tarvon/effects/CGameEffectList.h"

namespace {

constexpr int32_t kDispelOpcodeCreateWeapon = 112;

bool DispelListHolds(const CGameEffectList& list, POSITION wanted)
{
    for (POSITION at = list.GetHeadPosition(); at; list.GetNext(at))
        if (at == wanted)
            return true;
    return false;
}

// The entries of a value up to a level (compared unsigned).
bool DispelWithin(int32_t value, int32_t wanted, int32_t power, int32_t level)
{
    return value == wanted && uint32_t(power) <= uint32_t(level);
}

} // namespace

bool CGameEffectList::DispelRollRemoves(int32_t roll, int32_t effectLevel, int32_t dispelLevel)
{
    const int64_t difference = int32_t(uint32_t(effectLevel) - uint32_t(dispelLevel));
    const int64_t step = effectLevel > dispelLevel ? 10 : 5;
    return roll > 50 + step * difference;
}

void CGameEffectList::RemoveDispellableEffects(CGameSprite* target, POSITION spare, bool bOnlyDispellable,
                                               bool bUseRoll, int32_t roll, int32_t dispelLevel)
{
    POSITION position = GetHeadPosition();
    while (position != nullptr) {
        const POSITION at = position;
        const CGameEffect* effect = GetNext(position);
        if (at == spare)
            continue;
        if (bUseRoll && (roll == 0 || !DispelRollRemoves(roll, effect->m_casterLevel, dispelLevel)))
            continue;
        if (bOnlyDispellable && !(effect->m_flags & 0x1))
            continue;
        Discard(at, target);
        // An OnRemove that took the next entry out too restarts the walk.
        if (position != nullptr && !DispelListHolds(*this, position))
            position = GetHeadPosition();
    }
    // The pass over this list ends after the dispel; its recompute request
    // runs the pass again.
    m_posNext = nullptr;
}

bool CGameEffectList::RemoveChosen(CGameSprite* target, POSITION spare, bool& removedAny,
                                   const std::function<bool(const CGameEffect&)>& chosen)
{
    bool weapon = false;
    bool sawSpare = false;
    POSITION position = GetHeadPosition();
    while (position != nullptr) {
        const POSITION at = position;
        const CGameEffect* effect = GetNext(position);
        if (at == spare) {
            sawSpare = true;
            continue;
        }
        if (!chosen(*effect))
            continue;
        removedAny = true;
        weapon = weapon || effect->m_effectId == kDispelOpcodeCreateWeapon;
        Discard(at, target);
        if (position != nullptr && !DispelListHolds(*this, position))
            position = GetHeadPosition();
    }
    // The pass stepping the spared entry goes on with what now follows it.
    if (sawSpare && DispelListHolds(*this, spare)) {
        POSITION after = spare;
        GetNext(after);
        m_posNext = after;
    }
    return weapon;
}

bool CGameEffectList::RemoveBySchool(CGameSprite* target, int32_t school, POSITION spare, int32_t level,
                                     bool& removedAny)
{
    return RemoveChosen(target, spare, removedAny, [&](const CGameEffect& e) {
        return DispelWithin(e.m_school, school, e.m_spellLevel, level) && e.m_durationType != CGameEffect::kTimingExported;
    });
}

bool CGameEffectList::RemoveBySecondaryType(CGameSprite* target, int32_t type, POSITION spare, int32_t level,
                                            bool& removedAny)
{
    return RemoveChosen(target, spare, removedAny, [&](const CGameEffect& e) {
        return DispelWithin(e.m_secondaryType, type, e.m_spellLevel, level) &&
               e.m_durationType != CGameEffect::kTimingExported;
    });
}

namespace {

// The first entry of the greatest power (1 or more) up to the level among
// those whose value is wanted; null when none.
const CGameEffect* DispelStrongest(const CGameEffectList& list, POSITION spare, int32_t wanted, int32_t level,
                             int32_t (*valueOf)(const CGameEffect&))
{
    const CGameEffect* best = nullptr;
    for (POSITION at = list.GetHeadPosition(); at != nullptr;) {
        const POSITION here = at;
        const CGameEffect* effect = list.GetNext(at);
        if (here == spare || !DispelWithin(valueOf(*effect), wanted, effect->m_spellLevel, level))
            continue;
        if (uint32_t(effect->m_spellLevel) >= 1 &&
            (best == nullptr || uint32_t(effect->m_spellLevel) > uint32_t(best->m_spellLevel)))
            best = effect;
    }
    return best;
}

int32_t DispelSchoolOf(const CGameEffect& effect) { return effect.m_school; }
int32_t DispelSecondaryTypeOf(const CGameEffect& effect) { return effect.m_secondaryType; }

} // namespace

bool CGameEffectList::RemoveStrongestBySchool(CGameSprite* target, int32_t school, POSITION spare, int32_t level,
                                              bool& removedAny)
{
    const CGameEffect* best = DispelStrongest(*this, spare, school, level, DispelSchoolOf);
    if (best == nullptr)
        return false;
    const int32_t sourceType = best->m_sourceType;
    const CResRef source = best->m_sourceRes;
    return RemoveChosen(target, spare, removedAny, [&](const CGameEffect& e) {
        return DispelWithin(e.m_school, school, e.m_spellLevel, level) && e.m_sourceType == sourceType &&
               e.m_sourceRes == source;
    });
}

bool CGameEffectList::RemoveStrongestBySecondaryType(CGameSprite* target, int32_t type, POSITION spare,
                                                     int32_t level, bool& removedAny)
{
    const CGameEffect* best = DispelStrongest(*this, spare, type, level, DispelSecondaryTypeOf);
    if (best == nullptr)
        return false;
    const int32_t sourceType = best->m_sourceType;
    const CResRef source = best->m_sourceRes;
    return RemoveChosen(target, spare, removedAny, [&](const CGameEffect& e) {
        return DispelWithin(e.m_secondaryType, type, e.m_spellLevel, level) && e.m_sourceType == sourceType &&
               e.m_sourceRes == source;
    });
}
