// Haste and slow: each cancels the other instead of taking hold, so a
// creature under both is neither.

#include "tarvon/effects/EffectsConditions.h"

#include "tarvon/creature/CGameSprite.h"
#include "tarvon/effects/ConditionSupport.h"
#include "tarvon/effects/StatisticScheme.h"

namespace Cond = ConditionSupport;

namespace {

// Both haste opcodes. param2 2 is the improved haste, 1 the kind that adds
// no attacks.
int32_t ApplyHaste(CGameEffect& haste, CGameSprite* target)
{
    if (target == nullptr)
        return 1;
    CEffectiveStats& stats = target->m_derivedStats;
    const bool permanent = Cond::IsPermanent(haste);
    bool addIcon = false;
    // A timed haste clears the slow only in the word being built, so a slow in the base state
    // returns once the haste is gone. A permanent one clears both words and ends, its work done.
    if (stats.m_stateFlags & Cond::kSlowed) {
        if (permanent) {
            Cond::ClearStateBoth(*target, Cond::kSlowed);
            haste.m_done = 1;
        } else {
            stats.m_stateFlags &= ~Cond::kSlowed;
        }
        Cond::RemoveIconEffects(*target, Cond::kIconSlowed);
        target->RemovePortraitIcons(Cond::kIconSlowed);
    } else {
        if (permanent) {
            Cond::SetStateBoth(*target, Cond::kHasted);
            haste.m_done = 1;
        } else {
            stats.m_stateFlags |= Cond::kHasted;
        }
        // The icon waits until after the switch because param2 decides which one is shown. A haste
        // that only cancelled a slow adds none.
        addIcon = true;
    }
    int32_t icon = Cond::kIconHasted;
    // Kinds 1 and 2 exclude each other: param2 2 writes 0 and 1 to the two statistics, param2 1
    // writes 1 and 0.
    switch (haste.m_dWFlags) {
    case 2:
        StatisticScheme::SetStat(stats, Cond::kStatHasteKind1, 0);
        StatisticScheme::SetStat(stats, Cond::kStatHasteKind2, 1);
        break;
    case 1:
        StatisticScheme::SetStat(stats, Cond::kStatHasteKind1, 1);
        StatisticScheme::SetStat(stats, Cond::kStatHasteKind2, 0);
        icon = Cond::kIconHastedKind1;
        break;
    default: StatisticScheme::SetStat(stats, Cond::kStatHasteKind2, 0); break;
    }
    if (addIcon)
        target->AddPortraitIcon(icon);
    return 1;
}

} // namespace

int32_t CGameEffectHaste::ApplyEffect(CGameSprite* target)
{
    return ApplyHaste(*this, target);
}

int32_t CGameEffectHaste2::ApplyEffect(CGameSprite* target)
{
    return ApplyHaste(*this, target);
}

int32_t CGameEffectSlow::ApplyEffect(CGameSprite* target)
{
    if (target == nullptr)
        return 1;
    CEffectiveStats& stats = target->m_derivedStats;
    // Unlike a permanent haste, a permanent slow does not set m_done here. It clears the base bit
    // too, so the next pass no longer finds that haste and reaches the code below, unless another
    // haste sets the bit again.
    if (stats.m_stateFlags & Cond::kHasted) {
        // A permanent slow that cancels a haste stays, and slows from the
        // next pass on.
        if (Cond::IsPermanent(*this))
            target->m_baseStats.m_generalState &= ~Cond::kHasted;
        stats.m_stateFlags &= ~Cond::kHasted;
        Cond::RemoveIconEffects(*target, Cond::kIconHasted);
        target->RemovePortraitIcons(Cond::kIconHasted);
        return 1;
    }
    // The permanent slow can end because the base state now carries the bit; a timed one must stay
    // and set it again on each pass.
    if (Cond::IsPermanent(*this)) {
        Cond::SetStateBoth(*target, Cond::kSlowed);
        m_done = 1;
    } else {
        stats.m_stateFlags |= Cond::kSlowed;
    }
    target->AddPortraitIcon(Cond::kIconSlowed);
    return 1;
}
