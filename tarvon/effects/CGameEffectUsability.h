#pragma once
// The usability effect (opcode 319): an item keeps one for each such
// equipping effect to test and describe who may use it.

#include "pellix/base/CPtrList.h"
#include "tarvon/effects/CGameEffect.h"

class CGameSprite;

class CGameEffectUsability : public CGameEffect {
public:
    TARVON_EFFECT_CLASS_BODY(CGameEffectUsability)
    static constexpr int32_t kOpcode = 319;
    // param2 picks what of the creature is compared with param1 (or the
    // resource); power 1 admits only matching creatures, any other power
    // bars them.
    bool IsUsableBy(const CGameSprite* pCreature) const;
    // Its work is the test: on a creature it is done at once.
    int32_t ApplyEffect(CGameSprite* target) override;
};

class CGameEffectUsabilityList : public CTypedPtrList<CPtrList, CGameEffectUsability*> {
public:
    CGameEffectUsabilityList() : CTypedPtrList<CPtrList, CGameEffectUsability*>(10) {}
};
