#pragma once
// Effect classes of movement rate, speed and casting-time statistics.
// Each is built by the factory from its opcode; a class whose behaviour is
// not written yet acts as the base: built, copied, saved and compared.

#include "tarvon/effects/CGameEffect.h"

TARVON_EFFECT_CLASS(CGameEffectCastingFailure) // 60
TARVON_EFFECT_CLASS(CGameEffectDurationCasting) // 99
TARVON_EFFECT_CLASS(CGameEffectMovementRate) // 126, 176
TARVON_EFFECT_CLASS(CGameEffectMentalSpeed) // 189
TARVON_EFFECT_CLASS(CGameEffectPhysicalSpeed) // 190
TARVON_EFFECT_CLASS(CGameEffectCastingLevelBonus) // 191
TARVON_EFFECT_CLASS(CGameEffectVisualRange) // 262
TARVON_EFFECT_CLASS(CGameEffectSurgeMod) // 281
TARVON_EFFECT_CLASS(CGameEffectMovementRateModal) // 363
