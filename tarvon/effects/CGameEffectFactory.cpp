// The effect factory: one table from opcode to class, so that every path
// that makes an effect from data gets the class of its opcode.

#include "tarvon/effects/CGameEffect.h"

#include "tarvon/effects/EffectsAppearance.h"
#include "tarvon/effects/EffectsColors.h"
#include "tarvon/effects/EffectsCombatBonus.h"
#include "tarvon/effects/EffectsConditions.h"
#include "tarvon/effects/EffectsContingency.h"
#include "tarvon/effects/EffectsDamage.h"
#include "tarvon/effects/EffectsDeath.h"
#include "tarvon/effects/EffectsDispel.h"
#include "tarvon/effects/EffectsHitPoints.h"
#include "tarvon/effects/EffectsItems.h"
#include "tarvon/effects/EffectsLevels.h"
#include "tarvon/effects/EffectsMarkers.h"
#include "tarvon/effects/EffectsMovement.h"
#include "tarvon/effects/EffectsPersistent.h"
#include "tarvon/effects/EffectsProtectiveStates.h"
#include "tarvon/effects/EffectsReplacement.h"
#include "tarvon/effects/EffectsResurrection.h"
#include "tarvon/effects/EffectsScriptWorld.h"
#include "tarvon/effects/EffectsSpeed.h"
#include "tarvon/effects/EffectsSpellCasting.h"
#include "tarvon/effects/EffectsSpellProtection.h"
#include "tarvon/effects/EffectsStatistics.h"
#include "tarvon/effects/EffectsSummoning.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"

#include <cstring>

namespace {

using MakeEffect = CGameEffect* (*)(const CItemEffectRecord&, const CPoint&, int32_t, const CPoint&, bool);

// A constructor has no address that a table could hold, so this template wraps one in a plain
// function with the MakeEffect signature. T has to be a complete class that converts to
// CGameEffect* and takes these six constructor arguments; a class that does not fit stops the
// build at its table entry instead of failing at run time.
template <class T>
CGameEffect* Make(const CItemEffectRecord& record, const CPoint& source, int32_t sourceId, const CPoint& target,
                  bool bUsesDice)
{
    // The effect is allocated here and handed up as a raw pointer, so ownership travels through
    // the factory to whoever called it. The closing -1 is the same for every class because the
    // table signature has no originator id; CreateFromItemEffect stores the caller's id once the
    // object exists. The record is passed by reference and may be a local of the byte overload, so
    // a class must copy what it needs and keep no pointer to it.
    return new T(record, source, sourceId, target, bUsesDice, -1);
}

// The position of an entry is its opcode; the trailing numbers are only comments and nothing
// checks them. Leaving out or inserting a line shifts each later opcode to the wrong class, so a
// gap needs an explicit nullptr, as at 347 to 359 and at 364. Surplus entries fail to compile, but
// missing ones at the end silently become null. One class may serve several opcodes, as
// CGameEffectCharm does at 5 and 241. Being constexpr, the table is ready before any run-time
// initialiser could ask for an effect.
constexpr MakeEffect kMakers[CGameEffect::kLastOpcode + 1] = {
    &Make<CGameEffectAC>, // 0
    &Make<CGameEffectAttackNo>, // 1
    &Make<CGameEffectAwaken>, // 2
    &Make<CGameEffectBerserk>, // 3
    &Make<CGameEffectCalm>, // 4
    &Make<CGameEffectCharm>, // 5
    &Make<CGameEffectCHR>, // 6
    &Make<CGameEffectColorChange>, // 7
    &Make<CGameEffectColorGlowSolid>, // 8
    &Make<CGameEffectColorGlowPulse>, // 9
    &Make<CGameEffectCON>, // 10
    &Make<CGameEffectCurePoison>, // 11
    &Make<CGameEffectDamage>, // 12
    &Make<CGameEffectDeath>, // 13
    &Make<CGameEffectDefrost>, // 14
    &Make<CGameEffectDEX>, // 15
    &Make<CGameEffectHaste>, // 16
    &Make<CGameEffectHeal>, // 17
    &Make<CGameEffectHitPoints>, // 18
    &Make<CGameEffectINT>, // 19
    &Make<CGameEffectInvisible>, // 20
    &Make<CGameEffectLore>, // 21
    &Make<CGameEffectLuck>, // 22
    &Make<CGameEffectMorale>, // 23
    &Make<CGameEffectPanic>, // 24
    &Make<CGameEffectPoison>, // 25
    &Make<CGameEffectRemoveCurse>, // 26
    &Make<CGameEffectResistAcid>, // 27
    &Make<CGameEffectResistCold>, // 28
    &Make<CGameEffectResistElectricity>, // 29
    &Make<CGameEffectResistFire>, // 30
    &Make<CGameEffectResistMagic>, // 31
    &Make<CGameEffectResurrect>, // 32
    &Make<CGameEffectSaveVsDeath>, // 33
    &Make<CGameEffectSaveVsWands>, // 34
    &Make<CGameEffectSaveVsPoly>, // 35
    &Make<CGameEffectSaveVsBreath>, // 36
    &Make<CGameEffectSaveVsSpell>, // 37
    &Make<CGameEffectSilence>, // 38
    &Make<CGameEffectSleep>, // 39
    &Make<CGameEffectSlow>, // 40
    &Make<CGameEffectSparkle>, // 41
    &Make<CGameEffectSpellMemorizationMage>, // 42
    &Make<CGameEffectStoneToFlesh>, // 43
    &Make<CGameEffectSTR>, // 44
    &Make<CGameEffectStun>, // 45
    &Make<CGameEffectUnstun>, // 46
    &Make<CGameEffectVisible>, // 47
    &Make<CGameEffectVocalize>, // 48
    &Make<CGameEffectWIS>, // 49
    &Make<CGameEffectSingleColorPulseAll>, // 50
    &Make<CGameEffectColorTintSolid>, // 51
    &Make<CGameEffectColorLightSolid>, // 52
    &Make<CGameEffectAnimationChange>, // 53
    &Make<CGameEffectThac0>, // 54
    &Make<CGameEffectSlay>, // 55
    &Make<CGameEffectAlignmentReversal>, // 56
    &Make<CGameEffectAlignmentChange>, // 57
    &Make<CGameEffectDispelEffects>, // 58
    &Make<CGameEffectSkillStealth>, // 59
    &Make<CGameEffectCastingFailure>, // 60
    &Make<CGameEffectColorGlowDissipate>, // 61
    &Make<CGameEffectSpellMemorizationCleric>, // 62
    &Make<CGameEffectInfravision>, // 63
    &Make<CGameEffectInfravisionOff>, // 64
    &Make<CGameEffectBlur>, // 65
    &Make<CGameEffectTranslucent>, // 66
    &Make<CGameEffectSummon>, // 67
    &Make<CGameEffectUnsummon>, // 68
    &Make<CGameEffectNonDetection>, // 69
    &Make<CGameEffectEndNonDetection>, // 70
    &Make<CGameEffectSexChange>, // 71
    &Make<CGameEffectAIChange>, // 72
    &Make<CGameEffectDamageMod>, // 73
    &Make<CGameEffectBlindness>, // 74
    &Make<CGameEffectCureBlindness>, // 75
    &Make<CGameEffectFeebleMindedness>, // 76
    &Make<CGameEffectCureFeebleMindedness>, // 77
    &Make<CGameEffectDisease>, // 78
    &Make<CGameEffectCureDisease>, // 79
    &Make<CGameEffectDeafness>, // 80
    &Make<CGameEffectCureDeafness>, // 81
    &Make<CGameEffectSetAIScript>, // 82
    &Make<CGameEffectImmunityToProjectile>, // 83
    &Make<CGameEffectResistMagicFire>, // 84
    &Make<CGameEffectResistMagicCold>, // 85
    &Make<CGameEffectResistSlashing>, // 86
    &Make<CGameEffectResistCrushing>, // 87
    &Make<CGameEffectResistPiercing>, // 88
    &Make<CGameEffectResistMissile>, // 89
    &Make<CGameEffectSkillLockPicking>, // 90
    &Make<CGameEffectSkillTraps>, // 91
    &Make<CGameEffectSkillPickPocket>, // 92
    &Make<CGameEffectFatigue>, // 93
    &Make<CGameEffectIntoxication>, // 94
    &Make<CGameEffectSkillTracking>, // 95
    &Make<CGameEffectLevel>, // 96
    &Make<CGameEffectSTRExtra>, // 97
    &Make<CGameEffectRegeneration>, // 98
    &Make<CGameEffectDurationCasting>, // 99
    &Make<CGameEffectProtectionFromCreature>, // 100
    &Make<CGameEffectImmunityToEffect>, // 101
    &Make<CGameEffectImmunityToSpellLevel>, // 102
    &Make<CGameEffectName>, // 103
    &Make<CGameEffectXP>, // 104
    &Make<CGameEffectGold>, // 105
    &Make<CGameEffectMoraleBreak>, // 106
    &Make<CGameEffectPortrait>, // 107
    &Make<CGameEffectReputation>, // 108
    &Make<CGameEffectHoldCreature>, // 109
    &Make<CGameEffectRetreatFrom>, // 110
    &Make<CGameEffectCreateWeapon>, // 111
    &Make<CGameEffectDestroyWeapon>, // 112
    &Make<CGameEffectEquipWeapon>, // 113
    &Make<CGameEffectDither>, // 114
    &Make<CGameEffectDetectAlignment>, // 115
    &Make<CGameEffectDispelInvisible>, // 116
    &Make<CGameEffectShowArea>, // 117
    &Make<CGameEffectShowCreatures>, // 118
    &Make<CGameEffectMirrorImage>, // 119
    &Make<CGameEffectImmuneToWeapon>, // 120
    &Make<CGameEffectVisualAnimationEffect>, // 121
    &Make<CGameEffectCreateItem>, // 122
    &Make<CGameEffectDestroyItem>, // 123
    &Make<CGameEffectTeleport>, // 124
    &Make<CGameEffectKnock>, // 125
    &Make<CGameEffectMovementRate>, // 126
    &Make<CGameEffectRandomSummon>, // 127
    &Make<CGameEffectConfusion>, // 128
    &Make<CGameEffectNon_CumulativeAid>, // 129
    &Make<CGameEffectNon_CumulativeBless>, // 130
    &Make<CGameEffectNon_CumulativeChant>, // 131
    &Make<CGameEffectNon_CumulativeDrawUponHolyMight>, // 132
    &Make<CGameEffectNon_CumulativeLuck>, // 133
    &Make<CGameEffectPetrification>, // 134
    &Make<CGameEffectPolymorph>, // 135
    &Make<CGameEffectForceVisible>, // 136
    &Make<CGameEffectNon_CumulativeChantBad>, // 137
    &Make<CGameEffectSetSequence>, // 138
    &Make<CGameEffectDisplayString>, // 139
    &Make<CGameEffectCastingGlow>, // 140
    &Make<CGameEffectVisualSpellHit>, // 141
    &Make<CGameEffectPortraitIcon>, // 142
    &Make<CGameEffectReplaceItem>, // 143
    &Make<CGameEffectDisableButton>, // 144
    &Make<CGameEffectDisableSpellType>, // 145
    &Make<CGameEffectCastSpell>, // 146
    &Make<CGameEffectLearnSpell>, // 147
    &Make<CGameEffectCastSpellPoint>, // 148
    &Make<CGameEffectIdentify>, // 149
    &Make<CGameEffectDetectTraps>, // 150
    &Make<CGameEffectReplaceSelf>, // 151
    &Make<CGameEffectPlayMovie>, // 152
    &Make<CGameEffectSanctuary>, // 153
    &Make<CGameEffectEntangle>, // 154
    &Make<CGameEffectMinorGlobe>, // 155
    &Make<CGameEffectShieldGlobe>, // 156
    &Make<CGameEffectWebHold>, // 157
    &Make<CGameEffectGreasePool>, // 158
    &Make<CGameEffectMirrorImageRun>, // 159
    &Make<CGameEffectDispelSanctuary>, // 160
    &Make<CGameEffectRemovePanic>, // 161
    &Make<CGameEffectRemoveHold>, // 162
    &Make<CGameEffectRestoreMovementRate>, // 163
    &Make<CGameEffectRemoveIntoxication>, // 164
    &Make<CGameEffectPauseCaster>, // 165
    &Make<CGameEffectResistanceToMagic>, // 166
    &Make<CGameEffectMissileTHAC0Bonus>, // 167
    &Make<CGameEffectDestroySelf>, // 168
    &Make<CGameEffectImmunityToPortraitIcon>, // 169
    &Make<CGameEffectDamageVisualEffect>, // 170
    &Make<CGameEffectAddInnateAbility>, // 171
    &Make<CGameEffectRemoveInnateAbility>, // 172
    &Make<CGameEffectResistanceToPoison>, // 173
    &Make<CGameEffectPlaySound>, // 174
    &Make<CGameEffectHoldCreatureSpell>, // 175
    &Make<CGameEffectMovementRate>, // 176
    &Make<CGameEffectApplyEffect>, // 177
    &Make<CGameEffectSelectiveToHitBonus>, // 178
    &Make<CGameEffectSelectiveDamageBonus>, // 179
    &Make<CGameEffectRestrictEquipItem>, // 180
    &Make<CGameEffectRestrictEquipItemType>, // 181
    &Make<CGameEffectApplyEffectEquipItem>, // 182
    &Make<CGameEffectApplyEffectEquipItemType>, // 183
    &Make<CGameEffectSetDoNotJump>, // 184
    &Make<CGameEffectHoldCreatureSpell>, // 185
    &Make<CGameEffectJumpToArea>, // 186
    &Make<CGameEffectSetLocalVariable>, // 187
    &Make<CGameEffectAuraCleansing>, // 188
    &Make<CGameEffectMentalSpeed>, // 189
    &Make<CGameEffectPhysicalSpeed>, // 190
    &Make<CGameEffectCastingLevelBonus>, // 191
    &Make<CGameEffectFindFamiliar>, // 192
    &Make<CGameEffectSeeInvisible>, // 193
    &Make<CGameEffectIgnoreDialogPause>, // 194
    &Make<CGameEffectHitPointsOnDeath>, // 195
    &Make<CGameEffectFamiliarBlock>, // 196
    &Make<CGameEffectBounceProjectile>, // 197
    &Make<CGameEffectBounceEffect>, // 198
    &Make<CGameEffectBounceLevel>, // 199
    &Make<CGameEffectBounceLevelDecrement>, // 200
    &Make<CGameEffectImmunityLevelDecrement>, // 201
    &Make<CGameEffectBounceSchool>, // 202
    &Make<CGameEffectBounceSecondaryType>, // 203
    &Make<CGameEffectImmunitySchool>, // 204
    &Make<CGameEffectImmunitySecondaryType>, // 205
    &Make<CGameEffectImmunitySpell>, // 206
    &Make<CGameEffectBounceSpell>, // 207
    &Make<CGameEffectMinHitPoints>, // 208
    &Make<CGameEffectPowerWordKill>, // 209
    &Make<CGameEffectPowerWordStun>, // 210
    &Make<CGameEffectImprisonment>, // 211
    &Make<CGameEffectFreedom>, // 212
    &Make<CGameEffectMaze>, // 213
    &Make<CGameEffectSecondaryCastList>, // 214
    &Make<CGameEffectVisualEffect>, // 215
    &Make<CGameEffectLevelDrain>, // 216
    &Make<CGameEffectPowerWordSleep>, // 217
    &Make<CGameEffectStoneSkins>, // 218
    &Make<CGameEffectProtectionCircle>, // 219
    &Make<CGameEffectDispelSchool>, // 220
    &Make<CGameEffectDispelSecondaryType>, // 221
    &Make<CGameEffectRandomTeleport>, // 222
    &Make<CGameEffectImmunitySchoolDecrement>, // 223
    &Make<CGameEffectLevelRestoration>, // 224
    &Make<CGameEffectRevealMagic>, // 225
    &Make<CGameEffectImmunitySecondaryTypeDecrement>, // 226
    &Make<CGameEffectBounceSchoolDecrement>, // 227
    &Make<CGameEffectBounceSecondaryTypeDecrement>, // 228
    &Make<CGameEffectDispelSchoolOne>, // 229
    &Make<CGameEffectDispelSecondaryTypeOne>, // 230
    &Make<CGameEffectTimeStop>, // 231
    &Make<CGameEffectContingencyInstance>, // 232
    &Make<CGameEffectProficiency>, // 233
    &Make<CGameEffectContingencyStart>, // 234
    &Make<CGameEffectPushPull>, // 235
    &Make<CGameEffectCopySelf>, // 236
    &Make<CGameEffectPuppetMaster>, // 237
    &Make<CGameEffectDisintegrate>, // 238
    &Make<CGameEffectClairvoyance>, // 239
    &Make<CGameEffectRemovePortraitIcon>, // 240
    &Make<CGameEffectCharm>, // 241
    &Make<CGameEffectRemoveConfusion>, // 242
    &Make<CGameEffectDrainChargeFromAllItems>, // 243
    &Make<CGameEffectRemoveRandomSpell>, // 244
    &Make<CGameEffectCheckForBerserk>, // 245
    &Make<CGameEffectBerserkStage1>, // 246
    &Make<CGameEffectBerserkStage2>, // 247
    &Make<CGameEffectMeleeEffect>, // 248
    &Make<CGameEffectRangeEffect>, // 249
    &Make<CGameEffectDamageLuck>, // 250
    &Make<CGameEffectBardSong>, // 251
    &Make<CGameEffectSetSnare>, // 252
    &Make<CGameAddMapNote>, // 253
    &Make<CGameRemoveMapNote>, // 254
    &Make<CGameEffectCreateItem>, // 255
    &Make<CGameEffectSequencerInstance>, // 256
    &Make<CGameEffectSequencerStart>, // 257
    &Make<CGameEffectSequencerFire>, // 258
    &Make<CGameEffectSpellTrapLevelDecrement>, // 259
    &Make<CGameEffectSequencerFirePoint>, // 260
    &Make<CGameEffectRememorizeSpell>, // 261
    &Make<CGameEffectVisualRange>, // 262
    &Make<CGameEffectBackStabMod>, // 263
    &Make<CGameEffectRandomDrop>, // 264
    &Make<CGameEffectSetGlobal>, // 265
    &Make<CGameEffectRemoveSpellImmunity>, // 266
    &Make<CGameEffectImmunityToDisplayString>, // 267
    &Make<CGameEffectExplore>, // 268
    &Make<CGameEffectScreenShake>, // 269
    &Make<CGameEffectUnpauseCaster>, // 270
    &Make<CGameEffectSummonDisable>, // 271
    &Make<CGameEffectRepeatingApplyEffect>, // 272
    &Make<CGameEffectCleanAir>, // 273
    &Make<CGameEffectRandomPhase>, // 274
    &Make<CGameEffectHideInShadows>, // 275
    &Make<CGameEffectDetectIllusion>, // 276
    &Make<CGameEffectSetTrap>, // 277
    &Make<CGameEffectHitMod>, // 278
    &Make<CGameEffectEnableButton>, // 279
    &Make<CGameEffectForceSurge>, // 280
    &Make<CGameEffectSurgeMod>, // 281
    &Make<CGameEffectScriptingState>, // 282
    &Make<CGameEffectCurseApplyEffect>, // 283
    &Make<CGameEffectMeleeTHAC0Bonus>, // 284
    &Make<CGameEffectMeleeDamageBonus>, // 285
    &Make<CGameEffectMissileDamageBonus>, // 286
    &Make<CGameEffectDisableCircle>, // 287
    &Make<CGameEffectFistTHAC0Bonus>, // 288
    &Make<CGameEffectFistDamageBonus>, // 289
    &Make<CGameEffectClassStringOverride>, // 290
    &Make<CGameEffectPreventSpellProtectionEffects>, // 291
    &Make<CGameEffectImmunityToBackstab>, // 292
    &Make<CGameEffectPreventAISlowDown>, // 293
    &Make<CGameEffectExistanceDelayOverride>, // 294
    &Make<CGameEffectNoPermanentDeath>, // 295
    &Make<CGameEffectImmunityToVisualEffect>, // 296
    &Make<CGameEffectImmunityToTurnUndead>, // 297
    &Make<CGameEffectJumpToHollowfold>, // 298
    &Make<CGameEffectChaosShield>, // 299
    &Make<CGameEffectNPCBump>, // 300
    &Make<CGameEffectCriticalHitBonus>, // 301
    &Make<CGameEffectUseAnyItem>, // 302
    &Make<CGameEffectAssassination>, // 303
    &Make<CGameEffectResurrectParty>, // 304
    &Make<CGameEffectThac0Left>, // 305
    &Make<CGameEffectThac0Right>, // 306
    &Make<CGameEffectTracking>, // 307
    &Make<CGameEffectImmuneToTracking>, // 308
    &Make<CGameEffectSetLocalExternal>, // 309
    &Make<CGameEffectImmunityToTimeStop>, // 310
    &Make<CGameEffectWish>, // 311
    &Make<CGameEffectImmunityToSequester>, // 312
    &Make<CGameEffectHighLevelAbility>, // 313
    &Make<CGameEffectStoneSkinsGolem>, // 314
    &Make<CGameEffectDoNotDraw>, // 315
    &Make<CGameEffectRest>, // 316
    &Make<CGameEffectHaste2>, // 317
    &Make<CGameEffectImmunitySpellKFM>, // 318
    &Make<CGameEffectUsability>, // 319
    &Make<CGameEffectChangeWeather>, // 320
    &Make<CGameEffectRemoveEffectOfResource>, // 321
    &Make<CGameEffectEvadeAreaOfEffect>, // 322
    &Make<CGameEffectTurnUndeadModifier>, // 323
    &Make<CGameEffectImmunitySpellKFM>, // 324
    &Make<CGameEffectSavingThrowChange>, // 325
    &Make<CGameEffectApplySpell>, // 326
    &Make<CGameEffectVisualSpellHitKFM>, // 327
    &Make<CGameEffectSetSpellState>, // 328
    &Make<CGameEffectSlowPoison>, // 329
    &Make<CGameEffectFloatText>, // 330
    &Make<CGameEffectRandomSummon>, // 331
    &Make<CGameEffectSpecificDamageMod>, // 332
    &Make<CGameEffectStaticCharge>, // 333
    &Make<CGameEffectTurnUndead>, // 334
    &Make<CGameEffectSevenWards>, // 335
    &Make<CGameEffectSevenWardsRun>, // 336
    &Make<CGameEffectRemoveAllOfType>, // 337
    &Make<CGameEffectCannotSaveOrRest>, // 338
    &Make<CGameEffectChangeStatic>, // 339
    &Make<CGameEffectBackStabSpell>, // 340
    &Make<CGameEffectCriticalHitSpell>, // 341
    &Make<CGameEffectOverrideAnimation>, // 342
    &Make<CGameEffectSwapHitpoints>, // 343
    &Make<CGameEffectSelectiveEnchantmentBonus>, // 344
    &Make<CGameEffectOverrideWeaponType>, // 345
    &Make<CGameEffectSaveVsSchoolMod>, // 346
    nullptr, // 347
    nullptr, // 348
    nullptr, // 349
    nullptr, // 350
    nullptr, // 351
    nullptr, // 352
    nullptr, // 353
    nullptr, // 354
    nullptr, // 355
    nullptr, // 356
    nullptr, // 357
    nullptr, // 358
    nullptr, // 359
    &Make<CGameEffectIgnoreReputationBreak>, // 360
    &Make<CGameEffectCriticalMissSpell>, // 361
    &Make<CGameEffectCriticalMissModifier>, // 362
    &Make<CGameEffectMovementRateModal>, // 363
    nullptr, // 364
    &Make<CGameEffectMakeUnselectable>, // 365
    &Make<CGameEffectApplySpellOnMove>, // 366
    &Make<CGameEffectIgnoreDrainDeath>, // 367
};

// Whether the class of the opcode reads the record's dice pair as dice
// rather than as level bounds.
bool OpcodeUsesDice(uint16_t opcode, uint32_t param2)
{
    // The answer goes straight into the constructor as bUsesDice, so it has to be known before the
    // object exists and cannot be a virtual call on the effect. The labels are constants of the
    // classes themselves, which keeps this list in step if an opcode is renumbered, and two equal
    // labels would not compile.
    switch (opcode) {
    // These opcodes answer true whatever param2 holds; the flags word matters only to the stone
    // skins case further down.
    case CGameEffectDamage::kOpcode:
    case CGameEffectHeal::kOpcode:
    case CGameEffectHitPoints::kOpcode:
    // CGameEffectRandomSummon stands in the table twice, at 127 and 331, so the class alone does
    // not settle the question. Only the opcode named here is listed as using dice, and the factory
    // marks the same one again after construction.
    case CGameEffectRandomSummon::kOpcodeDice:
    case CGameEffectStaticCharge::kOpcode: return true;
    // Here the choice lies in the data and not in the opcode. The caller passes the record's
    // m_dWFlags as param2, so a record with flags 0 gives false and its pair counts as level
    // bounds, while flags 1, or any other nonzero value, gives true and the pair is dice.
    case CGameEffectStoneSkins::kOpcode: return param2 != 0;
    // Level bounds are the default, so a new effect class that rolls dice needs a case above as
    // well as its table entry. Without the case it would still be built, but its constructor would
    // be told false.
    default: return false;
    }
}

// Gives the creation time that the factory stamps on an effect, and keeps the test for a missing
// game out of the factory itself.
uint32_t GameTicks()
{
    // The pointer is fetched once and kept, so the test and the use below are sure to look at the
    // same game.
    CVasGame* game = GameGetGame();
    // With no game there is no clock to ask, and the time falls back to 0, so effects can still be
    // made from data before a game exists. A caller cannot tell that 0 from a clock that really
    // stands at 0.
    return game != nullptr ? game->GetWorldTimer()->GetCurrentTime() : 0;
}

} // namespace

// Works in a fixed order: tidy the record, look up the opcode, build the object through the table,
// then set the fields the shared constructor call cannot carry. The result is either null, with
// nothing allocated, or a new effect that the caller owns. The record is taken by non-const
// pointer because the tidying is done in place and the caller sees it.
CGameEffect* CGameEffect::CreateFromItemEffect(CItemEffectRecord* record, const CPoint& source, int32_t sourceId,
                                               CPoint target, int32_t originatorId)
{
    // This has to come first, since the next steps both read and write through the pointer.
    if (record == nullptr)
        return nullptr;
    // A dice size with all bits set, which is -1 when read as signed, becomes 0 before the
    // constructor copies the record; otherwise the effect would take it as a count of 4294967295
    // sides. The test stands ahead of the opcode check, so a record whose opcode is refused is
    // changed too.
    if (record->m_diceSize == 0xFFFFFFFFu)
        record->m_diceSize = 0;
    // The opcode is held unsigned, so it cannot be negative and the check below needs only an
    // upper bound before using it as an index.
    const uint16_t opcode = record->m_effectId;
    // The range test must stay on the left: the || stops there for a large opcode, and the table
    // is not read past its end. Opcode 350 is in range but its entry is null, so it yields no
    // effect, while 360 has a maker and goes on. Callers therefore have to expect null from a
    // record that is otherwise well formed.
    if (opcode > kLastOpcode || kMakers[opcode] == nullptr)
        return nullptr;
    // The dice question is answered from the same opcode and the record's own flags, so the class
    // picked and the way it reads its dice pair cannot disagree about which effect this is.
    CGameEffect* effect
        = kMakers[opcode](*record, source, sourceId, target, OpcodeUsesDice(opcode, record->m_dWFlags));
    // The cast is unchecked and relies on the table holding CGameEffectHitPoints at this opcode;
    // another class there would make the write land in the wrong object. The flag is set after the
    // constructor has run, so the constructor cannot depend on it.
    if (opcode == CGameEffectHitPoints::kOpcode)
        static_cast<CGameEffectHitPoints*>(effect)->m_bFirstApply = 1;
    // The two random summon opcodes share a class, so the low bit of m_special records that this
    // effect came in under the dice opcode. It is or-ed in to keep whatever the constructor put
    // there: 4 becomes 5, and 5 stays 5.
    if (opcode == CGameEffectRandomSummon::kOpcodeDice)
        effect->m_special |= 1;
    // Overwrites whatever the constructor left, since Make had no originator to give it. This is
    // set for every opcode, and stays separate from sourceId, which went in through the
    // constructor.
    effect->m_originatorId = originatorId;
    // The stamp is the moment of creation, not the moment the effect is later put on a creature.
    // Effects made from data while no game exists carry 0.
    effect->m_timeApplied = GameTicks();
    return effect;
}

// Serves callers that hold an effect as raw bytes. It unpacks them into a record, lets the record
// overload do all the work, and packs the record again, so both forms follow the same opcode, dice
// and flag rules.
CGameEffect* CGameEffect::CreateFromItemEffect(uint8_t* bytes, const CPoint& source, int32_t sourceId,
                                               const CPoint& target, int32_t originatorId)
{
    // The check is needed here as well as in the other overload, because that one would be given
    // the address of a local record, which is never null.
    if (bytes == nullptr)
        return nullptr;
    // The buffer must hold one whole packed effect record, as no length is passed to check
    // against. The record is a local copy that ends with this call.
    CItemEffectRecord record = CItemEffectRecord::FromBytes(bytes);
    // The argument is a CItemEffectRecord pointer and not a byte pointer, so this picks the record
    // overload and does not call itself.
    CGameEffect* effect = CreateFromItemEffect(&record, source, sourceId, target, originatorId);
    // Carries the dice size correction back to the caller's buffer: a size stored as 0xFFFFFFFF
    // comes back as 0, and a second call on the same bytes finds it already settled. It runs even
    // when no effect was made, so the buffer has to be writable in either case.
    record.ToBytes(bytes);
    // Null passes straight through from the record overload, which means the opcode has no class;
    // otherwise the caller now owns the effect.
    return effect;
}
