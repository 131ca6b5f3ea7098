#pragma once
// Effect classes of flag and marker effects.
// Each is built by the factory from its opcode; a class whose behaviour is
// not written yet acts as the base: built, copied, saved and compared.

#include "tarvon/effects/CGameEffect.h"

TARVON_EFFECT_CLASS(CGameEffectAlignmentReversal) // 56
TARVON_EFFECT_CLASS(CGameEffectAlignmentChange) // 57
TARVON_EFFECT_CLASS(CGameEffectPauseCaster) // 165
TARVON_EFFECT_CLASS(CGameEffectAuraCleansing) // 188
TARVON_EFFECT_CLASS(CGameEffectIgnoreDialogPause) // 194
TARVON_EFFECT_CLASS(CGameEffectBardSong) // 251
TARVON_EFFECT_CLASS(CGameEffectUnpauseCaster) // 270
TARVON_EFFECT_CLASS(CGameEffectForceSurge) // 280
TARVON_EFFECT_CLASS(CGameEffectScriptingState) // 282
TARVON_EFFECT_CLASS(CGameEffectPreventSpellProtectionEffects) // 291
TARVON_EFFECT_CLASS(CGameEffectImmunityToBackstab) // 292
TARVON_EFFECT_CLASS(CGameEffectPreventAISlowDown) // 293
TARVON_EFFECT_CLASS(CGameEffectExistanceDelayOverride) // 294
TARVON_EFFECT_CLASS(CGameEffectImmunityToTurnUndead) // 297
TARVON_EFFECT_CLASS(CGameEffectNPCBump) // 300
TARVON_EFFECT_CLASS(CGameEffectAssassination) // 303
TARVON_EFFECT_CLASS(CGameEffectImmuneToTracking) // 308
TARVON_EFFECT_CLASS(CGameEffectImmunityToTimeStop) // 310
TARVON_EFFECT_CLASS(CGameEffectRemoveEffectOfResource) // 321
TARVON_EFFECT_CLASS(CGameEffectEvadeAreaOfEffect) // 322
TARVON_EFFECT_CLASS(CGameEffectSetSpellState) // 328
TARVON_EFFECT_CLASS(CGameEffectTurnUndead) // 334
TARVON_EFFECT_CLASS(CGameEffectRemoveAllOfType) // 337
TARVON_EFFECT_CLASS(CGameEffectCannotSaveOrRest) // 338
TARVON_EFFECT_CLASS(CGameEffectBackStabSpell) // 340
TARVON_EFFECT_CLASS(CGameEffectCriticalHitSpell) // 341
TARVON_EFFECT_CLASS(CGameEffectIgnoreReputationBreak) // 360
TARVON_EFFECT_CLASS(CGameEffectCriticalMissSpell) // 361
