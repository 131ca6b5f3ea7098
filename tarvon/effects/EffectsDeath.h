#pragma once
// Effect classes of death and the kinds of dying.
// Each is built by the factory from its opcode; a class whose behaviour is
// not written yet acts as the base: built, copied, saved and compared.

#include "tarvon/effects/CGameEffect.h"

TARVON_EFFECT_CLASS(CGameEffectDeath) // 13
TARVON_EFFECT_CLASS(CGameEffectImprisonment) // 211
TARVON_EFFECT_CLASS(CGameEffectNoPermanentDeath) // 295
TARVON_EFFECT_CLASS(CGameEffectIgnoreDrainDeath) // 367
