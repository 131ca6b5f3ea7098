#pragma once
// Effect classes of script variables, map notes, movies, weather and the other world effects.
// Each is built by the factory from its opcode; a class whose behaviour is
// not written yet acts as the base: built, copied, saved and compared.

#include "tarvon/effects/CGameEffect.h"

TARVON_EFFECT_CLASS(CGameEffectAIChange) // 72
TARVON_EFFECT_CLASS(CGameEffectSetAIScript) // 82
TARVON_EFFECT_CLASS(CGameEffectDetectAlignment) // 115
TARVON_EFFECT_CLASS(CGameEffectShowArea) // 117
TARVON_EFFECT_CLASS(CGameEffectShowCreatures) // 118
TARVON_EFFECT_CLASS(CGameEffectPlayMovie) // 152
// A local variable carried in the effect record, the form creature files
// keep a creature's LOCALS in. With the special value set it only creates
// the variable when missing and stays; otherwise it writes it and ends.
class CGameEffectSetLocalVariable : public CGameEffect {
    TARVON_EFFECT_CLASS_BODY(CGameEffectSetLocalVariable)
    static constexpr int32_t kOpcode = 187;
    int32_t ApplyEffect(CGameSprite* target) override;
};
TARVON_EFFECT_CLASS(CGameEffectClairvoyance) // 239
TARVON_EFFECT_CLASS(CGameAddMapNote) // 253
TARVON_EFFECT_CLASS(CGameRemoveMapNote) // 254
TARVON_EFFECT_CLASS(CGameEffectSetGlobal) // 265
TARVON_EFFECT_CLASS(CGameEffectExplore) // 268
TARVON_EFFECT_CLASS(CGameEffectCleanAir) // 273
TARVON_EFFECT_CLASS(CGameEffectTracking) // 307
TARVON_EFFECT_CLASS(CGameEffectSetLocalExternal) // 309
TARVON_EFFECT_CLASS(CGameEffectRest) // 316
TARVON_EFFECT_CLASS(CGameEffectChangeWeather) // 320
TARVON_EFFECT_CLASS(CGameEffectChangeStatic) // 339
