#pragma once
// Effect classes of spell protections, immunities and bounces.
// Each is built by the factory from its opcode; a class whose behaviour is
// not written yet acts as the base: built, copied, saved and compared.

#include "tarvon/effects/CGameEffect.h"

TARVON_EFFECT_CLASS(CGameEffectImmunityToProjectile) // 83
TARVON_EFFECT_CLASS(CGameEffectProtectionFromCreature) // 100
TARVON_EFFECT_CLASS(CGameEffectImmunityToEffect) // 101
TARVON_EFFECT_CLASS(CGameEffectImmunityToSpellLevel) // 102
TARVON_EFFECT_CLASS(CGameEffectBounceProjectile) // 197
TARVON_EFFECT_CLASS(CGameEffectBounceEffect) // 198
TARVON_EFFECT_CLASS(CGameEffectBounceLevel) // 199
TARVON_EFFECT_CLASS(CGameEffectBounceLevelDecrement) // 200
TARVON_EFFECT_CLASS(CGameEffectImmunityLevelDecrement) // 201
TARVON_EFFECT_CLASS(CGameEffectBounceSchool) // 202
TARVON_EFFECT_CLASS(CGameEffectBounceSecondaryType) // 203
TARVON_EFFECT_CLASS(CGameEffectImmunitySchool) // 204
TARVON_EFFECT_CLASS(CGameEffectImmunitySecondaryType) // 205
TARVON_EFFECT_CLASS(CGameEffectImmunitySpell) // 206
TARVON_EFFECT_CLASS(CGameEffectBounceSpell) // 207
TARVON_EFFECT_CLASS(CGameEffectProtectionCircle) // 219
TARVON_EFFECT_CLASS(CGameEffectImmunitySchoolDecrement) // 223
TARVON_EFFECT_CLASS(CGameEffectRevealMagic) // 225
TARVON_EFFECT_CLASS(CGameEffectImmunitySecondaryTypeDecrement) // 226
TARVON_EFFECT_CLASS(CGameEffectBounceSchoolDecrement) // 227
TARVON_EFFECT_CLASS(CGameEffectBounceSecondaryTypeDecrement) // 228
TARVON_EFFECT_CLASS(CGameEffectSpellTrapLevelDecrement) // 259
TARVON_EFFECT_CLASS(CGameEffectRemoveSpellImmunity) // 266
TARVON_EFFECT_CLASS(CGameEffectImmunitySpellKFM) // 318, 324
