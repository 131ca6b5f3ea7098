#pragma once
// Effect classes of spell casting, learning, memorising and disabled buttons.
// Each is built by the factory from its opcode; a class whose behaviour is
// not written yet acts as the base: built, copied, saved and compared.

#include "tarvon/effects/CGameEffect.h"

TARVON_EFFECT_CLASS(CGameEffectSpellMemorizationMage) // 42
TARVON_EFFECT_CLASS(CGameEffectSpellMemorizationCleric) // 62
TARVON_EFFECT_CLASS(CGameEffectCastSpell) // 146
TARVON_EFFECT_CLASS(CGameEffectLearnSpell) // 147
TARVON_EFFECT_CLASS(CGameEffectCastSpellPoint) // 148
TARVON_EFFECT_CLASS(CGameEffectAddInnateAbility) // 171
TARVON_EFFECT_CLASS(CGameEffectRemoveInnateAbility) // 172
TARVON_EFFECT_CLASS(CGameEffectSecondaryCastList) // 214
TARVON_EFFECT_CLASS(CGameEffectRemoveRandomSpell) // 244
TARVON_EFFECT_CLASS(CGameEffectRememorizeSpell) // 261
TARVON_EFFECT_CLASS(CGameEffectEnableButton) // 279
TARVON_EFFECT_CLASS(CGameEffectWish) // 311
TARVON_EFFECT_CLASS(CGameEffectApplySpell) // 326
TARVON_EFFECT_CLASS(CGameEffectApplySpellOnMove) // 366
