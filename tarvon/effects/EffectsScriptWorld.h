#pragma once
// Effect classes of script variables, map notes, movies, weather and the other world effects.
// Each is built by the factory from its opcode; a class whose behaviour is
// not written yet acts as the base: built, copied, saved and compared.

#include "tarvon/effects/CGameEffect.h"

class CString;

// The variable name the resource, resource2 and resource3 spell out
// together, each up to eight characters, upper-cased.
CString EffectJoinedResourceName(const CGameEffect& effect);

// Writes one AI identifier; a timed change lasts by applying again after
// every pass has reset the identity from the start copy.
class CGameEffectAIChange : public CGameEffect {
    TARVON_EFFECT_CLASS_BODY(CGameEffectAIChange)
    static constexpr int32_t kOpcode = 72;
    int32_t ApplyEffect(CGameSprite* target) override;
};
class CGameEffectSetAIScript : public CGameEffect {
    TARVON_EFFECT_CLASS_BODY(CGameEffectSetAIScript)
    static constexpr int32_t kOpcode = 82;
    int32_t ApplyEffect(CGameSprite* target) override;
};
// Pulses, sounds and names the creature when its alignment is of the kind
// param2 picks.
class CGameEffectDetectAlignment : public CGameEffect {
    TARVON_EFFECT_CLASS_BODY(CGameEffectDetectAlignment)
    static constexpr int32_t kOpcode = 115;
    int32_t ApplyEffect(CGameSprite* target) override;
};
class CGameEffectShowArea : public CGameEffect {
    TARVON_EFFECT_CLASS_BODY(CGameEffectShowArea)
    static constexpr int32_t kOpcode = 117;
    int32_t ApplyEffect(CGameSprite* target) override;
};
TARVON_EFFECT_CLASS(CGameEffectShowCreatures) // 118
// Plays a movie that exists, or one the movie-sound table overrides.
class CGameEffectPlayMovie : public CGameEffect {
    TARVON_EFFECT_CLASS_BODY(CGameEffectPlayMovie)
    static constexpr int32_t kOpcode = 152;
    int32_t ApplyEffect(CGameSprite* target) override;
};
// A local variable carried in the effect record, the form creature files
// keep a creature's LOCALS in. With the special value set it only creates
// the variable when missing and stays; otherwise it writes it and ends.
class CGameEffectSetLocalVariable : public CGameEffect {
    TARVON_EFFECT_CLASS_BODY(CGameEffectSetLocalVariable)
    static constexpr int32_t kOpcode = 187;
    int32_t ApplyEffect(CGameSprite* target) override;
};
// Opens the area map to pick a point the player sees for the effect's
// remaining time (EffectsWorldSight.cpp, with 307 and 339).
class CGameEffectClairvoyance : public CGameEffect {
    TARVON_EFFECT_CLASS_BODY(CGameEffectClairvoyance)
    static constexpr int32_t kOpcode = 239;
    int32_t ApplyEffect(CGameSprite* target) override;
};
class CGameAddMapNote : public CGameEffect {
    TARVON_EFFECT_CLASS_BODY(CGameAddMapNote)
    static constexpr int32_t kOpcode = 253;
    int32_t ApplyEffect(CGameSprite* target) override;
};
class CGameRemoveMapNote : public CGameEffect {
    TARVON_EFFECT_CLASS_BODY(CGameRemoveMapNote)
    static constexpr int32_t kOpcode = 254;
    int32_t ApplyEffect(CGameSprite* target) override;
};
// Sets or adds to a GLOBAL variable named by the joined resource names.
class CGameEffectSetGlobal : public CGameEffect {
    TARVON_EFFECT_CLASS_BODY(CGameEffectSetGlobal)
    static constexpr int32_t kOpcode = 265;
    int32_t ApplyEffect(CGameSprite* target) override;
};
class CGameEffectExplore : public CGameEffect {
    TARVON_EFFECT_CLASS_BODY(CGameEffectExplore)
    static constexpr int32_t kOpcode = 268;
    int32_t ApplyEffect(CGameSprite* target) override;
};
class CGameEffectCleanAir : public CGameEffect {
    TARVON_EFFECT_CLASS_BODY(CGameEffectCleanAir)
    static constexpr int32_t kOpcode = 273;
    int32_t ApplyEffect(CGameSprite* target) override;
};
// Marks the creatures and spawn points around the creature as tracked for
// the remaining time and tells what the area's tracks show.
class CGameEffectTracking : public CGameEffect {
    TARVON_EFFECT_CLASS_BODY(CGameEffectTracking)
    static constexpr int32_t kOpcode = 307;
    int32_t ApplyEffect(CGameSprite* target) override;
};
// As the GLOBAL variable, on the creature's LOCALS.
class CGameEffectSetLocalExternal : public CGameEffect {
    TARVON_EFFECT_CLASS_BODY(CGameEffectSetLocalExternal)
    static constexpr int32_t kOpcode = 309;
    int32_t ApplyEffect(CGameSprite* target) override;
};
class CGameEffectRest : public CGameEffect {
    TARVON_EFFECT_CLASS_BODY(CGameEffectRest)
    static constexpr int32_t kOpcode = 316;
    int32_t ApplyEffect(CGameSprite* target) override;
};
// Starts the weather again on every pass while it lasts.
class CGameEffectChangeWeather : public CGameEffect {
    TARVON_EFFECT_CLASS_BODY(CGameEffectChangeWeather)
    static constexpr int32_t kOpcode = 320;
    int32_t ApplyEffect(CGameSprite* target) override;
};
// Fires a projectile at the named static animations around the target
// point and changes their sequence.
class CGameEffectChangeStatic : public CGameEffect {
    TARVON_EFFECT_CLASS_BODY(CGameEffectChangeStatic)
    static constexpr int32_t kOpcode = 339;
    int32_t ApplyEffect(CGameSprite* target) override;
};
