#pragma once
// Effect classes of movement rate, sight, speed and casting statistics, and
// the one that ends a held modal state once the creature walks. Each acts
// inside the creature's statistics pass on what the pass rebuilds (the
// statistics being built, the animation's movement scale) and keeps no
// fields of its own. The bodies are in CGameEffectMovementRate.cpp and
// EffectsSpeedAndCasting.cpp.

#include "tarvon/effects/EffectsStatistics.h"

TARVON_STATISTIC_EFFECT_CLASS(CGameEffectCastingFailure, 60)
TARVON_STATISTIC_EFFECT_CLASS(CGameEffectDurationCasting, 99)
TARVON_STATISTIC_EFFECT_CLASS(CGameEffectMovementRate, 126) // also 176
TARVON_STATISTIC_EFFECT_CLASS(CGameEffectMentalSpeed, 189)
TARVON_STATISTIC_EFFECT_CLASS(CGameEffectPhysicalSpeed, 190)
TARVON_STATISTIC_EFFECT_CLASS(CGameEffectCastingLevelBonus, 191)
TARVON_STATISTIC_EFFECT_CLASS(CGameEffectVisualRange, 262)
TARVON_STATISTIC_EFFECT_CLASS(CGameEffectSurgeMod, 281)
TARVON_STATISTIC_EFFECT_CLASS(CGameEffectMovementRateModal, 363)
