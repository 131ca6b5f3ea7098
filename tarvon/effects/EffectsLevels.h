#pragma once
// Effect classes of levels, level drain and proficiencies.
// Each is built by the factory from its opcode; a class whose behaviour is
// not written yet acts as the base: built, copied, saved and compared.

#include "tarvon/effects/CGameEffect.h"

TARVON_EFFECT_CLASS(CGameEffectLevel) // 96
TARVON_EFFECT_CLASS(CGameEffectLevelDrain) // 216
TARVON_EFFECT_CLASS(CGameEffectLevelRestoration) // 224
TARVON_EFFECT_CLASS(CGameEffectProficiency) // 233
TARVON_EFFECT_CLASS(CGameEffectHighLevelAbility) // 313
