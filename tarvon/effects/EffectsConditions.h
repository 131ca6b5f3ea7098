#pragma once
// Effect classes of conditions: sleep, panic, charm, hold, blindness, confusion and their cures.
// Each is built by the factory from its opcode; a class whose behaviour is
// not written yet acts as the base: built, copied, saved and compared.

#include "tarvon/effects/CGameEffect.h"

TARVON_EFFECT_CLASS(CGameEffectAwaken) // 2
TARVON_EFFECT_CLASS(CGameEffectBerserk) // 3
TARVON_EFFECT_CLASS(CGameEffectCalm) // 4
TARVON_EFFECT_CLASS(CGameEffectCharm) // 5, 241
TARVON_EFFECT_CLASS(CGameEffectHaste) // 16
TARVON_EFFECT_CLASS(CGameEffectInvisible) // 20
TARVON_EFFECT_CLASS(CGameEffectPanic) // 24
TARVON_EFFECT_CLASS(CGameEffectSilence) // 38
TARVON_EFFECT_CLASS(CGameEffectSleep) // 39
TARVON_EFFECT_CLASS(CGameEffectSlow) // 40
TARVON_EFFECT_CLASS(CGameEffectStun) // 45
TARVON_EFFECT_CLASS(CGameEffectUnstun) // 46
TARVON_EFFECT_CLASS(CGameEffectVisible) // 47
TARVON_EFFECT_CLASS(CGameEffectVocalize) // 48
TARVON_EFFECT_CLASS(CGameEffectBlindness) // 74
TARVON_EFFECT_CLASS(CGameEffectCureBlindness) // 75
TARVON_EFFECT_CLASS(CGameEffectFeebleMindedness) // 76
TARVON_EFFECT_CLASS(CGameEffectCureFeebleMindedness) // 77
TARVON_EFFECT_CLASS(CGameEffectDeafness) // 80
TARVON_EFFECT_CLASS(CGameEffectCureDeafness) // 81
TARVON_EFFECT_CLASS(CGameEffectHoldCreature) // 109
TARVON_EFFECT_CLASS(CGameEffectConfusion) // 128
TARVON_EFFECT_CLASS(CGameEffectForceVisible) // 136
TARVON_EFFECT_CLASS(CGameEffectRemovePanic) // 161
TARVON_EFFECT_CLASS(CGameEffectRemoveHold) // 162
TARVON_EFFECT_CLASS(CGameEffectRestoreMovementRate) // 163
TARVON_EFFECT_CLASS(CGameEffectRemoveIntoxication) // 164
TARVON_EFFECT_CLASS(CGameEffectHoldCreatureSpell) // 175, 185
TARVON_EFFECT_CLASS(CGameEffectPowerWordStun) // 210
TARVON_EFFECT_CLASS(CGameEffectFreedom) // 212
TARVON_EFFECT_CLASS(CGameEffectPowerWordSleep) // 217
TARVON_EFFECT_CLASS(CGameEffectRemoveConfusion) // 242
TARVON_EFFECT_CLASS(CGameEffectCheckForBerserk) // 245
TARVON_EFFECT_CLASS(CGameEffectBerserkStage1) // 246
TARVON_EFFECT_CLASS(CGameEffectBerserkStage2) // 247
TARVON_EFFECT_CLASS(CGameEffectImmunityToSequester) // 312
TARVON_EFFECT_CLASS(CGameEffectHaste2) // 317
