#pragma once
// Effect classes of levels, level drain and proficiencies.
// Each is built by the factory from its opcode; a class whose behaviour is
// not written yet acts as the base: built, copied, saved and compared.

#include "tarvon/effects/CGameEffect.h"

TARVON_EFFECT_CLASS(CGameEffectLevel) // 96
TARVON_EFFECT_CLASS(CGameEffectLevelDrain) // 216
TARVON_EFFECT_CLASS(CGameEffectLevelRestoration) // 224
// Opcode 233: the rating of a proficiency statistic, written into the
// statistics on every pass (set mode) or added to their bonus (add mode,
// param2's high half non-zero).
class CGameEffectProficiency : public CGameEffect {
    TARVON_EFFECT_CLASS_BODY(CGameEffectProficiency)
    static constexpr int32_t kOpcode = 233;
    int32_t ApplyEffect(CGameSprite* target) override;
};
TARVON_EFFECT_CLASS(CGameEffectHighLevelAbility) // 313
