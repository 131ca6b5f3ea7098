#pragma once
// Effect classes of dispels.
// Each is built by the factory from its opcode; a class whose behaviour is
// not written yet acts as the base: built, copied, saved and compared.

#include "tarvon/effects/CGameEffect.h"

TARVON_EFFECT_CLASS(CGameEffectDispelEffects) // 58
TARVON_EFFECT_CLASS(CGameEffectDispelSchool) // 220
TARVON_EFFECT_CLASS(CGameEffectDispelSecondaryType) // 221
TARVON_EFFECT_CLASS(CGameEffectDispelSchoolOne) // 229
TARVON_EFFECT_CLASS(CGameEffectDispelSecondaryTypeOne) // 230
