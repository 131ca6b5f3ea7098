#pragma once
// Effect classes of summoning, unsummoning and familiars.
// Each is built by the factory from its opcode; a class whose behaviour is
// not written yet acts as the base: built, copied, saved and compared.

#include "tarvon/effects/CGameEffect.h"

class CGameAIBase;

TARVON_EFFECT_CLASS(CGameEffectSummon) // 67
TARVON_EFFECT_CLASS(CGameEffectUnsummon) // 68
// Random summoning (127 with levels, 331 with dice: the factory sets bit 0
// of the special value for 331).
class CGameEffectRandomSummon : public CGameEffect {
    TARVON_EFFECT_CLASS_BODY(CGameEffectRandomSummon)
    static constexpr int32_t kOpcode = 127;
    static constexpr int32_t kOpcodeDice = 331;
    bool UsesDice() const override { return m_special != 0; }

    // Opcodes of the effects a summoning hands the creatures.
    static constexpr int32_t kUnsummon = 68;
    static constexpr int32_t kVisualEffect = 215;
    static constexpr int32_t kSummonDisable = 271;
    static constexpr int16_t kTriggerSummoned = 151;

    // A trap's random summoning from an area object: creatures drawn from
    // a random-summon table (the effect's resource, else chosen by the
    // special value and parameter 2) near the effect's target point, while
    // the budget in parameter 1 lasts, at least one; the object counts as
    // an enemy of the party unless it is a creature. The number made
    // (Summoning.cpp).
    static int32_t ApplyToAreaObject(CGameEffect& effect, CGameAIBase& object);
};
TARVON_EFFECT_CLASS(CGameEffectFindFamiliar) // 192
TARVON_EFFECT_CLASS(CGameEffectFamiliarBlock) // 196
TARVON_EFFECT_CLASS(CGameEffectSummonDisable) // 271
