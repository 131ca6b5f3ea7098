#pragma once
// Effect classes of combat bonuses: armour class, attacks, to-hit and damage
// bonuses, criticals, bonuses against kinds of opponent and the prayers that
// do not stack. Each changes the statistics being built (or, for good, the
// base statistics) inside the creature's statistics pass and keeps no fields
// of its own; the combat code reads what they leave. The bodies are in
// CGameEffectAC.cpp, CGameEffectAttackNo.cpp, CGameEffectThac0.cpp,
// EffectsCombatModifiers.cpp, EffectsCombatLists.cpp and EffectsPrayers.cpp.

#include "tarvon/effects/EffectsStatistics.h"

TARVON_STATISTIC_EFFECT_CLASS(CGameEffectAC, 0)
TARVON_STATISTIC_EFFECT_CLASS(CGameEffectAttackNo, 1)
TARVON_STATISTIC_EFFECT_CLASS(CGameEffectThac0, 54)
TARVON_STATISTIC_EFFECT_CLASS(CGameEffectDamageMod, 73)
TARVON_STATISTIC_EFFECT_CLASS(CGameEffectNon_CumulativeAid, 129)
TARVON_STATISTIC_EFFECT_CLASS(CGameEffectNon_CumulativeBless, 130)
TARVON_STATISTIC_EFFECT_CLASS(CGameEffectNon_CumulativeChant, 131)
TARVON_STATISTIC_EFFECT_CLASS(CGameEffectNon_CumulativeDrawUponHolyMight, 132)
TARVON_STATISTIC_EFFECT_CLASS(CGameEffectNon_CumulativeLuck, 133)
TARVON_STATISTIC_EFFECT_CLASS(CGameEffectNon_CumulativeChantBad, 137)
TARVON_STATISTIC_EFFECT_CLASS(CGameEffectMissileTHAC0Bonus, 167)
TARVON_STATISTIC_EFFECT_CLASS(CGameEffectSelectiveToHitBonus, 178)
TARVON_STATISTIC_EFFECT_CLASS(CGameEffectSelectiveDamageBonus, 179)
TARVON_STATISTIC_EFFECT_CLASS(CGameEffectDamageLuck, 250)
TARVON_STATISTIC_EFFECT_CLASS(CGameEffectBackStabMod, 263)
TARVON_STATISTIC_EFFECT_CLASS(CGameEffectHitMod, 278)
TARVON_STATISTIC_EFFECT_CLASS(CGameEffectMeleeTHAC0Bonus, 284)
TARVON_STATISTIC_EFFECT_CLASS(CGameEffectMeleeDamageBonus, 285)
TARVON_STATISTIC_EFFECT_CLASS(CGameEffectMissileDamageBonus, 286)
TARVON_STATISTIC_EFFECT_CLASS(CGameEffectFistTHAC0Bonus, 288)
TARVON_STATISTIC_EFFECT_CLASS(CGameEffectFistDamageBonus, 289)
TARVON_STATISTIC_EFFECT_CLASS(CGameEffectCriticalHitBonus, 301)
TARVON_STATISTIC_EFFECT_CLASS(CGameEffectThac0Left, 305)
TARVON_STATISTIC_EFFECT_CLASS(CGameEffectThac0Right, 306)
TARVON_STATISTIC_EFFECT_CLASS(CGameEffectSpecificDamageMod, 332)
TARVON_STATISTIC_EFFECT_CLASS(CGameEffectSelectiveEnchantmentBonus, 344)
TARVON_STATISTIC_EFFECT_CLASS(CGameEffectCriticalMissModifier, 362)
