#pragma once
// Effect classes of replacement and copy effects.
// Each is built by the factory from its opcode; a class whose behaviour is
// not written yet acts as the base: built, copied, saved and compared.

#include "tarvon/effects/CGameEffect.h"

TARVON_EFFECT_CLASS(CGameEffectReplaceSelf) // 151
TARVON_EFFECT_CLASS(CGameEffectDestroySelf) // 168
TARVON_EFFECT_CLASS(CGameEffectCopySelf) // 236
TARVON_EFFECT_CLASS(CGameEffectPuppetMaster) // 237
