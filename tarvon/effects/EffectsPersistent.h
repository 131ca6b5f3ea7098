#pragma once
// Effect classes of poison, disease, regeneration and the other per-tick effects.
// Each is built by the factory from its opcode; a class whose behaviour is
// not written yet acts as the base: built, copied, saved and compared.

#include "tarvon/effects/CGameEffect.h"

TARVON_EFFECT_CLASS(CGameEffectCurePoison) // 11
TARVON_EFFECT_CLASS(CGameEffectPoison) // 25
TARVON_EFFECT_CLASS(CGameEffectDisease) // 78
TARVON_EFFECT_CLASS(CGameEffectCureDisease) // 79
TARVON_EFFECT_CLASS(CGameEffectRegeneration) // 98
TARVON_EFFECT_CLASS(CGameEffectRepeatingApplyEffect) // 272
TARVON_EFFECT_CLASS(CGameEffectSlowPoison) // 329
