#pragma once
// Effect classes of item creation, destruction, equipping and usability.
// Each is built by the factory from its opcode; a class whose behaviour is
// not written yet acts as the base: built, copied, saved and compared.

#include "tarvon/effects/CGameEffect.h"
#include "tarvon/effects/CGameEffectUsability.h"

TARVON_EFFECT_CLASS(CGameEffectRemoveCurse) // 26
TARVON_EFFECT_CLASS(CGameEffectCreateWeapon) // 111
TARVON_EFFECT_CLASS(CGameEffectDestroyWeapon) // 112
TARVON_EFFECT_CLASS(CGameEffectEquipWeapon) // 113
TARVON_EFFECT_CLASS(CGameEffectImmuneToWeapon) // 120
TARVON_EFFECT_CLASS(CGameEffectCreateItem) // 122, 255
TARVON_EFFECT_CLASS(CGameEffectDestroyItem) // 123
TARVON_EFFECT_CLASS(CGameEffectKnock) // 125
TARVON_EFFECT_CLASS(CGameEffectReplaceItem) // 143
TARVON_EFFECT_CLASS(CGameEffectIdentify) // 149
TARVON_EFFECT_CLASS(CGameEffectDetectTraps) // 150
TARVON_EFFECT_CLASS(CGameEffectApplyEffect) // 177
TARVON_EFFECT_CLASS(CGameEffectRestrictEquipItem) // 180
TARVON_EFFECT_CLASS(CGameEffectRestrictEquipItemType) // 181
TARVON_EFFECT_CLASS(CGameEffectApplyEffectEquipItem) // 182
TARVON_EFFECT_CLASS(CGameEffectApplyEffectEquipItemType) // 183
TARVON_EFFECT_CLASS(CGameEffectDrainChargeFromAllItems) // 243
TARVON_EFFECT_CLASS(CGameEffectMeleeEffect) // 248
TARVON_EFFECT_CLASS(CGameEffectRangeEffect) // 249
TARVON_EFFECT_CLASS(CGameEffectRandomDrop) // 264
TARVON_EFFECT_CLASS(CGameEffectCurseApplyEffect) // 283
TARVON_EFFECT_CLASS(CGameEffectUseAnyItem) // 302
// CGameEffectUsability (319): CGameEffectUsability.h.
TARVON_EFFECT_CLASS(CGameEffectOverrideWeaponType) // 345
