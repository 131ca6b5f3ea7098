#pragma once
// The plain-number part of a creature's statistics: 752 bytes whose layout
// is also the wire image that session messages carry, so every field keeps
// its offset and width. Fields are little-endian and naturally aligned, which
// leaves no padding anywhere.

#include "pellix/base/CResRef.h"

#include <cstddef>
#include <cstdint>

struct CEffectiveStatsBlock {
    uint32_t m_stateFlags = 0;
    int16_t m_maxHitPoints = 0;
    int16_t m_armorClass = 0;
    int16_t m_acCrushing = 0;
    int16_t m_acMissile = 0;
    int16_t m_acPiercing = 0;
    int16_t m_acSlashing = 0;
    int16_t m_thac0 = 0;
    // Attacks per round: 0 to 5 whole attacks, 6 to 10 the halves 1/2 to 9/2.
    int16_t m_attacks = 0;
    int16_t m_saveDeath = 0;
    int16_t m_saveWands = 0;
    int16_t m_savePolymorph = 0;
    int16_t m_saveBreath = 0;
    int16_t m_saveSpell = 0;
    int16_t m_resistFire = 0;
    int16_t m_resistCold = 0;
    int16_t m_resistElectricity = 0;
    int16_t m_resistAcid = 0;
    int16_t m_resistMagic = 0;
    int16_t m_resistMagicFire = 0;
    int16_t m_resistMagicCold = 0;
    int16_t m_resistSlashing = 0;
    int16_t m_resistCrushing = 0;
    int16_t m_resistPiercing = 0;
    int16_t m_resistMissile = 0;
    int16_t m_lore = 0;
    int16_t m_openLocks = 0;
    int16_t m_moveSilently = 0;
    int16_t m_findTraps = 0;
    int16_t m_pickPockets = 0;
    int16_t m_fatigue = 0;
    int16_t m_intoxication = 0;
    int16_t m_luck = 0;
    int16_t m_tracking = 0;
    uint16_t m_level1 = 0;
    uint16_t m_level2 = 0;
    uint16_t m_level3 = 0;
    int16_t m_gender = 0;
    int16_t m_strength = 0;
    int16_t m_strengthExtra = 0;
    int16_t m_intelligence = 0;
    int16_t m_wisdom = 0;
    int16_t m_dexterity = 0;
    int16_t m_constitution = 0;
    int16_t m_charisma = 0;
    int32_t m_xpValue = 0;
    int32_t m_xp = 0;
    int32_t m_gold = 0;
    int32_t m_moraleBreak = 0;
    int32_t m_moraleRecoveryTime = 0;
    // Reputation times ten.
    int16_t m_reputation = 0;
    int16_t m_hatedRace = 0;
    int32_t m_hideInShadows = 0;
    int32_t m_detectIllusion = 0;
    int32_t m_setTraps = 0;
    int16_t m_damageBonus = 0;
    // Casting kinds 0 (arcane), 1 (divine) and, further on, 2 (innate).
    int16_t m_spellFailureArcane = 0;
    int16_t m_spellFailureDivine = 0;
    int16_t m_durationArcane = 0;
    int16_t m_durationDivine = 0;
    int16_t m_turnUndeadLevel = 0;
    int16_t m_backstabMultiplier = 0;
    int16_t m_layOnHandsAmount = 0;
    int32_t m_held = 0;
    int32_t m_polymorphed = 0;
    int32_t m_dither = 0;
    int32_t m_entangled = 0;
    int32_t m_sanctuary = 0;
    int32_t m_minorGlobe = 0;
    int32_t m_shieldGlobe = 0;
    int32_t m_grease = 0;
    int32_t m_web = 0;
    int32_t m_casterPaused = 0;
    int16_t m_translucency = 0;
    int16_t m_woundLevel = 0;
    int16_t m_missileThac0Bonus = 0;
    int16_t m_resistMagicDamage = 0;
    int16_t m_resistPoison = 0;
    int16_t m_durationInnate = 0;
    int32_t m_doNotJump = 0;
    int32_t m_auraCleansing = 0;
    // 0: the mental speed is subtracted; 1 or another value: it is set.
    int32_t m_mentalSpeedMode = 0;
    int16_t m_mentalSpeed = 0;
    int16_t m_physicalSpeed = 0;
    int16_t m_castingLevelBonusArcane = 0;
    int16_t m_castingLevelBonusDivine = 0;
    int32_t m_seeInvisible = 0;
    int32_t m_ignoreDialogPause = 0;
    int32_t m_minHitPoints = 0;
    int32_t m_thac0BonusRight = 0;
    int32_t m_thac0BonusLeft = 0;
    int32_t m_damageBonusRight = 0;
    int32_t m_damageBonusLeft = 0;
    int32_t m_stoneSkins = 0;
    // Stats 89 to 134; readers take the low three bits as the level.
    static constexpr int kProficiencyCount = 46;
    int32_t m_proficiency[kProficiencyCount] = {};
    int32_t m_puppetMasterId = 0;
    int32_t m_puppetType = 0;
    int32_t m_hasPuppet = 0;
    int32_t m_puppetId = 0;
    int32_t m_checkForBerserk = 0;
    int32_t m_berserkStage1 = 0;
    int32_t m_berserkStage2 = 0;
    int32_t m_damageLuck = 0;
    CResRef m_bardSong;
    CResRef m_backstabSpell;
    int32_t m_visualRange = 0;
    int32_t m_explore = 0;
    int32_t m_charmed = 0;
    int32_t m_summonDisable = 0;
    int32_t m_summonDisableAll = 0;
    int16_t m_hitBonus = 0;
    // Element 0 for every damage, 1 to 10 by damage kind.
    int16_t m_damagePercentBonus[11] = {};
    int16_t m_reservedCounters[12] = {};
    uint32_t m_kit = 0;
    int32_t m_forceSurge = 0;
    int32_t m_surgeModifier = 0;
    int32_t m_hasteKind1 = 0;
    // The first ten of the 45 words the scripting-state effect writes; the
    // rest follow up to m_levelDrain.
    int32_t m_scriptingState[10] = {};
    int32_t m_meleeThac0Bonus = 0;
    int32_t m_meleeDamageBonus = 0;
    int32_t m_missileDamageBonus = 0;
    int32_t m_disableCircle = 0;
    int32_t m_fistThac0Bonus = 0;
    int32_t m_fistDamageBonus = 0;
    // Text references that replace the class name, lower-case and mixed-case
    // title (-1 none), and the class the override stands for (0 any).
    int32_t m_classStringOverride = 0;
    int32_t m_classStringOverride2 = 0;
    int32_t m_classStringSpecial = 0;
    int32_t m_preventSpellProtection = 0;
    int32_t m_backstabImmunity = 0;
    int32_t m_openLocksBonus = 0;
    int32_t m_moveSilentlyBonus = 0;
    int32_t m_findTrapsBonus = 0;
    int32_t m_pickPocketsBonus = 0;
    int32_t m_hideInShadowsBonus = 0;
    int32_t m_detectIllusionBonus = 0;
    int32_t m_setTrapsBonus = 0;
    int32_t m_preventAISlowdown = 0;
    // One idle remark in n ticks (0 the default rate, -1 none).
    int32_t m_existenceDelayOverride = 0;
    int32_t m_hasteKind2 = 0;
    int32_t m_noPermanentDeath = 0;
    int32_t m_turnUndeadImmunity = 0;
    int32_t m_chaosShield = 0;
    int32_t m_npcBump = 0;
    int32_t m_useAnyItem = 0;
    int32_t m_assassination = 0;
    int32_t m_sexChanged = 0;
    int32_t m_spellFailureInnate = 0;
    int32_t m_trackingImmunity = 0;
    int32_t m_spellFailureFlag = 0;
    int32_t m_timeStopImmunity = 0;
    int32_t m_sequesterImmunity = 0;
    int32_t m_stoneSkinsGolem = 0;
    int32_t m_levelDrain = 0;
    int32_t m_doNotDraw = 0;
    // Drain cannot kill: abilities and maximum hit points stay at least 1.
    int32_t m_ignoreDrainDeath = 0;

    static constexpr size_t kSize = 752;
    // The scripting-state effect's words: 45 from m_scriptingState on.
    static constexpr int kScriptingWords = 45;
    int32_t* ScriptingWord(int n);
};

static_assert(sizeof(CResRef) == 8);
static_assert(sizeof(CEffectiveStatsBlock) == CEffectiveStatsBlock::kSize);
