#pragma once
// Effect classes of appearance: animation, sex, portrait, polymorph, drawing.
// Each is built by the factory from its opcode; a class whose behaviour is
// not written yet acts as the base: built, copied, saved and compared.

#include "tarvon/effects/CGameEffect.h"

TARVON_EFFECT_CLASS(CGameEffectDefrost) // 14
TARVON_EFFECT_CLASS(CGameEffectStoneToFlesh) // 43
TARVON_EFFECT_CLASS(CGameEffectAnimationChange) // 53
TARVON_EFFECT_CLASS(CGameEffectSexChange) // 71
TARVON_EFFECT_CLASS(CGameEffectName) // 103
TARVON_EFFECT_CLASS(CGameEffectPortrait) // 107
TARVON_EFFECT_CLASS(CGameEffectPetrification) // 134
TARVON_EFFECT_CLASS(CGameEffectPolymorph) // 135
TARVON_EFFECT_CLASS(CGameEffectDisableCircle) // 287
TARVON_EFFECT_CLASS(CGameEffectClassStringOverride) // 290
TARVON_EFFECT_CLASS(CGameEffectChaosShield) // 299
TARVON_EFFECT_CLASS(CGameEffectDoNotDraw) // 315
TARVON_EFFECT_CLASS(CGameEffectOverrideAnimation) // 342
TARVON_EFFECT_CLASS(CGameEffectMakeUnselectable) // 365
