// Stepping, cancelling and slowing the elements of a persistent list.

#include "tarvon/actions/CImmunitiesLists.h"
#include "tarvon/effects/CPersistantEffect.h"

void ProcessPersistantList(COwnedEffectList<CPersistantEffect>& list, CGameSprite* creature, int32_t elapsed,
                           int32_t* passCount)
{
    for (POSITION position = list.GetHeadPosition(); position;) {
        const POSITION at = position;
        CPersistantEffect* effect = list.GetNext(position);
        if (!effect->m_bCancelled) {
            if (passCount != nullptr)
                effect->TakePassCount(*passCount);
            effect->Update(creature, elapsed);
        }
        // The step may have added elements behind this one; the position
        // of the next stays valid since only this one is removed here.
        if (effect->m_bCancelled || effect->m_bFinished) {
            list.RemoveAt(at);
            delete effect;
        }
    }
    if (passCount != nullptr)
        ++*passCount;
}

void CancelPersistantKind(COwnedEffectList<CPersistantEffect>& list, int32_t kind)
{
    for (POSITION position = list.GetHeadPosition(); position;) {
        CPersistantEffect* effect = list.GetNext(position);
        if (effect->GetKind() == kind)
            effect->m_bCancelled = 1;
    }
}

void SlowPersistantKind(COwnedEffectList<CPersistantEffect>& list, int32_t kind, int32_t factor)
{
    if (kind != CPersistantEffect::kKindPoison && kind != CPersistantEffect::kKindDisease &&
        kind != CPersistantEffect::kKindRegeneration && kind != CPersistantEffect::kKindApplyEffect)
        return;
    for (POSITION position = list.GetHeadPosition(); position;) {
        CPersistantEffect* effect = list.GetNext(position);
        if (effect->GetKind() == kind && !effect->m_bCancelled)
            effect->Slow(factor);
    }
}
