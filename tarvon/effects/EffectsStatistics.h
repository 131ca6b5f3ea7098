#pragma once
// Effect classes of statistic modifiers: ability scores, saving throws,
// resistances, skills, lore, luck, morale, reputation, experience, gold.
// Each changes one statistic by the shared modifier scheme (add, set or
// percentage, for good on the base statistics or for as long as it lasts on
// the statistics being built) and keeps no fields of its own; the bodies
// are in EffectsStatisticsScheme.cpp, EffectsSavesAndResistances.cpp and
// EffectsPartyStatistics.cpp.

#include "tarvon/effects/CGameEffect.h"

// A modifier class: the base's constructors and copy and its own step.
#define TARVON_STATISTIC_EFFECT_CLASS(Name, Opcode)                                                                  \
    class Name : public CGameEffect {                                                                                \
        TARVON_EFFECT_CLASS_BODY(Name)                                                                               \
        static constexpr int32_t kOpcode = Opcode;                                                                   \
        int32_t ApplyEffect(CGameSprite* target) override;                                                           \
    };

TARVON_STATISTIC_EFFECT_CLASS(CGameEffectCHR, 6)
TARVON_STATISTIC_EFFECT_CLASS(CGameEffectCON, 10)
TARVON_STATISTIC_EFFECT_CLASS(CGameEffectDEX, 15)
TARVON_STATISTIC_EFFECT_CLASS(CGameEffectINT, 19)
TARVON_STATISTIC_EFFECT_CLASS(CGameEffectLore, 21)
TARVON_STATISTIC_EFFECT_CLASS(CGameEffectLuck, 22)
TARVON_STATISTIC_EFFECT_CLASS(CGameEffectMorale, 23)
TARVON_STATISTIC_EFFECT_CLASS(CGameEffectResistAcid, 27)
TARVON_STATISTIC_EFFECT_CLASS(CGameEffectResistCold, 28)
TARVON_STATISTIC_EFFECT_CLASS(CGameEffectResistElectricity, 29)
TARVON_STATISTIC_EFFECT_CLASS(CGameEffectResistFire, 30)
TARVON_STATISTIC_EFFECT_CLASS(CGameEffectResistMagic, 31)
TARVON_STATISTIC_EFFECT_CLASS(CGameEffectSaveVsDeath, 33)
TARVON_STATISTIC_EFFECT_CLASS(CGameEffectSaveVsWands, 34)
TARVON_STATISTIC_EFFECT_CLASS(CGameEffectSaveVsPoly, 35)
TARVON_STATISTIC_EFFECT_CLASS(CGameEffectSaveVsBreath, 36)
TARVON_STATISTIC_EFFECT_CLASS(CGameEffectSaveVsSpell, 37)
TARVON_STATISTIC_EFFECT_CLASS(CGameEffectSTR, 44)
TARVON_STATISTIC_EFFECT_CLASS(CGameEffectWIS, 49)
TARVON_STATISTIC_EFFECT_CLASS(CGameEffectSkillStealth, 59)
TARVON_STATISTIC_EFFECT_CLASS(CGameEffectResistMagicFire, 84)
TARVON_STATISTIC_EFFECT_CLASS(CGameEffectResistMagicCold, 85)
TARVON_STATISTIC_EFFECT_CLASS(CGameEffectResistSlashing, 86)
TARVON_STATISTIC_EFFECT_CLASS(CGameEffectResistCrushing, 87)
TARVON_STATISTIC_EFFECT_CLASS(CGameEffectResistPiercing, 88)
TARVON_STATISTIC_EFFECT_CLASS(CGameEffectResistMissile, 89)
TARVON_STATISTIC_EFFECT_CLASS(CGameEffectSkillLockPicking, 90)
TARVON_STATISTIC_EFFECT_CLASS(CGameEffectSkillTraps, 91)
TARVON_STATISTIC_EFFECT_CLASS(CGameEffectSkillPickPocket, 92)
TARVON_STATISTIC_EFFECT_CLASS(CGameEffectFatigue, 93)
TARVON_STATISTIC_EFFECT_CLASS(CGameEffectIntoxication, 94)
TARVON_STATISTIC_EFFECT_CLASS(CGameEffectSkillTracking, 95)
TARVON_STATISTIC_EFFECT_CLASS(CGameEffectSTRExtra, 97)
TARVON_STATISTIC_EFFECT_CLASS(CGameEffectXP, 104)
TARVON_STATISTIC_EFFECT_CLASS(CGameEffectGold, 105)
TARVON_STATISTIC_EFFECT_CLASS(CGameEffectMoraleBreak, 106)
TARVON_STATISTIC_EFFECT_CLASS(CGameEffectReputation, 108)
TARVON_STATISTIC_EFFECT_CLASS(CGameEffectResistanceToMagic, 166)
TARVON_STATISTIC_EFFECT_CLASS(CGameEffectResistanceToPoison, 173)
TARVON_STATISTIC_EFFECT_CLASS(CGameEffectHideInShadows, 275)
TARVON_STATISTIC_EFFECT_CLASS(CGameEffectDetectIllusion, 276)
TARVON_STATISTIC_EFFECT_CLASS(CGameEffectSetTrap, 277)
TARVON_STATISTIC_EFFECT_CLASS(CGameEffectTurnUndeadModifier, 323)
TARVON_STATISTIC_EFFECT_CLASS(CGameEffectSavingThrowChange, 325)
TARVON_STATISTIC_EFFECT_CLASS(CGameEffectSaveVsSchoolMod, 346)
