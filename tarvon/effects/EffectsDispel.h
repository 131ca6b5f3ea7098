#pragma once
// Effect classes of dispels: each removes effects from its creature once
// (every dispellable one by the dispel roll, or those of one school or
// secondary type up to a spell level, or only the strongest such spell's),
// asks for the creature's colours to be rebuilt and ends. The bodies are in
// DispelEffects.cpp, the walks in CGameEffectListDispel.cpp.

#include "tarvon/effects/CGameEffect.h"

#define TARVON_DISPEL_EFFECT_CLASS(Name, Opcode)                                                                     \
    class Name : public CGameEffect {                                                                                \
        TARVON_EFFECT_CLASS_BODY(Name)                                                                               \
        static constexpr int32_t kOpcode = Opcode;                                                                   \
        int32_t ApplyEffect(CGameSprite* target) override;                                                           \
    };

TARVON_DISPEL_EFFECT_CLASS(CGameEffectDispelEffects, 58)
TARVON_DISPEL_EFFECT_CLASS(CGameEffectDispelSchool, 220)
TARVON_DISPEL_EFFECT_CLASS(CGameEffectDispelSecondaryType, 221)
TARVON_DISPEL_EFFECT_CLASS(CGameEffectDispelSchoolOne, 229)
TARVON_DISPEL_EFFECT_CLASS(CGameEffectDispelSecondaryTypeOne, 230)
