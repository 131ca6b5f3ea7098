#pragma once
// The usability effect (opcode 319): an item keeps one for each such
// equipping effect to test and describe who may use it. So far the effect's
// record; its test against a creature comes with the effects.

#include "pellix/base/CPtrList.h"
#include "tarvon/effects/CGameEffect.h"

class CGameEffectUsability : public CGameEffect {
public:
    static constexpr int32_t kOpcode = 319;
    using CGameEffect::CGameEffect;
    CGameEffect* Copy() const override { return new CGameEffectUsability(*this); }

protected:
    CGameEffectUsability(const CGameEffectUsability&) = default;
};

class CGameEffectUsabilityList : public CTypedPtrList<CPtrList, CGameEffectUsability*> {
public:
    CGameEffectUsabilityList() : CTypedPtrList<CPtrList, CGameEffectUsability*>(10) {}
};
