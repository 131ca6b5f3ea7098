// Effects made from data through the real resource manager: the factory
// over every opcode as features of a spell, effect files held by name, the
// effect's sound at its target, and a creature's effect record carried
// through its own file writer and reader.

#include "pellix/sound/CSoundMixer.h"
#include "pellix/sound/SoundServices.h"
#include "tarvon/effects/CGameEffect.h"
#include "tarvon/effects/EffectFile.h"
#include "tarvon/effects/EffectsColors.h"
#include "tarvon/effects/EffectsHitPoints.h"
#include "tarvon/effects/EffectsScriptWorld.h"
#include "tarvon/effects/EffectsSummoning.h"
#include "tarvon/game/CVariableHash.h"
#include "tarvon/messages/CMessageAreaObjects.h"
#include "tarvon/rules/CSpell.h"
#include "tests/support/FakeAL.h"
#include "tests/support/LogCapture.h"
#include "tests/tarvon/creature/CreatureAppFixture.h"
#include "tools/datakit/EffectFileWriter.h"
#include "tools/datakit/ItemFileWriter.h"
#include "tools/datakit/RiffWriter.h"

#include <gtest/gtest.h>

#include <cxxabi.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

namespace {

// The class each opcode makes, "" for none.
const char* const kClassOfOpcode[368] = {
"CGameEffectAC",
"CGameEffectAttackNo",
"CGameEffectAwaken",
"CGameEffectBerserk",
"CGameEffectCalm",
"CGameEffectCharm",
"CGameEffectCHR",
"CGameEffectColorChange",
"CGameEffectColorGlowSolid",
"CGameEffectColorGlowPulse",
"CGameEffectCON",
"CGameEffectCurePoison",
"CGameEffectDamage",
"CGameEffectDeath",
"CGameEffectDefrost",
"CGameEffectDEX",
"CGameEffectHaste",
"CGameEffectHeal",
"CGameEffectHitPoints",
"CGameEffectINT",
"CGameEffectInvisible",
"CGameEffectLore",
"CGameEffectLuck",
"CGameEffectMorale",
"CGameEffectPanic",
"CGameEffectPoison",
"CGameEffectRemoveCurse",
"CGameEffectResistAcid",
"CGameEffectResistCold",
"CGameEffectResistElectricity",
"CGameEffectResistFire",
"CGameEffectResistMagic",
"CGameEffectResurrect",
"CGameEffectSaveVsDeath",
"CGameEffectSaveVsWands",
"CGameEffectSaveVsPoly",
"CGameEffectSaveVsBreath",
"CGameEffectSaveVsSpell",
"CGameEffectSilence",
"CGameEffectSleep",
"CGameEffectSlow",
"CGameEffectSparkle",
"CGameEffectSpellMemorizationMage",
"CGameEffectStoneToFlesh",
"CGameEffectSTR",
"CGameEffectStun",
"CGameEffectUnstun",
"CGameEffectVisible",
"CGameEffectVocalize",
"CGameEffectWIS",
"CGameEffectSingleColorPulseAll",
"CGameEffectColorTintSolid",
"CGameEffectColorLightSolid",
"CGameEffectAnimationChange",
"CGameEffectThac0",
"CGameEffectSlay",
"CGameEffectAlignmentReversal",
"CGameEffectAlignmentChange",
"CGameEffectDispelEffects",
"CGameEffectSkillStealth",
"CGameEffectCastingFailure",
"CGameEffectColorGlowDissipate",
"CGameEffectSpellMemorizationCleric",
"CGameEffectInfravision",
"CGameEffectInfravisionOff",
"CGameEffectBlur",
"CGameEffectTranslucent",
"CGameEffectSummon",
"CGameEffectUnsummon",
"CGameEffectNonDetection",
"CGameEffectEndNonDetection",
"CGameEffectSexChange",
"CGameEffectAIChange",
"CGameEffectDamageMod",
"CGameEffectBlindness",
"CGameEffectCureBlindness",
"CGameEffectFeebleMindedness",
"CGameEffectCureFeebleMindedness",
"CGameEffectDisease",
"CGameEffectCureDisease",
"CGameEffectDeafness",
"CGameEffectCureDeafness",
"CGameEffectSetAIScript",
"CGameEffectImmunityToProjectile",
"CGameEffectResistMagicFire",
"CGameEffectResistMagicCold",
"CGameEffectResistSlashing",
"CGameEffectResistCrushing",
"CGameEffectResistPiercing",
"CGameEffectResistMissile",
"CGameEffectSkillLockPicking",
"CGameEffectSkillTraps",
"CGameEffectSkillPickPocket",
"CGameEffectFatigue",
"CGameEffectIntoxication",
"CGameEffectSkillTracking",
"CGameEffectLevel",
"CGameEffectSTRExtra",
"CGameEffectRegeneration",
"CGameEffectDurationCasting",
"CGameEffectProtectionFromCreature",
"CGameEffectImmunityToEffect",
"CGameEffectImmunityToSpellLevel",
"CGameEffectName",
"CGameEffectXP",
"CGameEffectGold",
"CGameEffectMoraleBreak",
"CGameEffectPortrait",
"CGameEffectReputation",
"CGameEffectHoldCreature",
"CGameEffectRetreatFrom",
"CGameEffectCreateWeapon",
"CGameEffectDestroyWeapon",
"CGameEffectEquipWeapon",
"CGameEffectDither",
"CGameEffectDetectAlignment",
"CGameEffectDispelInvisible",
"CGameEffectShowArea",
"CGameEffectShowCreatures",
"CGameEffectMirrorImage",
"CGameEffectImmuneToWeapon",
"CGameEffectVisualAnimationEffect",
"CGameEffectCreateItem",
"CGameEffectDestroyItem",
"CGameEffectTeleport",
"CGameEffectKnock",
"CGameEffectMovementRate",
"CGameEffectRandomSummon",
"CGameEffectConfusion",
"CGameEffectNon_CumulativeAid",
"CGameEffectNon_CumulativeBless",
"CGameEffectNon_CumulativeChant",
"CGameEffectNon_CumulativeDrawUponHolyMight",
"CGameEffectNon_CumulativeLuck",
"CGameEffectPetrification",
"CGameEffectPolymorph",
"CGameEffectForceVisible",
"CGameEffectNon_CumulativeChantBad",
"CGameEffectSetSequence",
"CGameEffectDisplayString",
"CGameEffectCastingGlow",
"CGameEffectVisualSpellHit",
"CGameEffectPortraitIcon",
"CGameEffectReplaceItem",
"CGameEffectDisableButton",
"CGameEffectDisableSpellType",
"CGameEffectCastSpell",
"CGameEffectLearnSpell",
"CGameEffectCastSpellPoint",
"CGameEffectIdentify",
"CGameEffectDetectTraps",
"CGameEffectReplaceSelf",
"CGameEffectPlayMovie",
"CGameEffectSanctuary",
"CGameEffectEntangle",
"CGameEffectMinorGlobe",
"CGameEffectShieldGlobe",
"CGameEffectWebHold",
"CGameEffectGreasePool",
"CGameEffectMirrorImageRun",
"CGameEffectDispelSanctuary",
"CGameEffectRemovePanic",
"CGameEffectRemoveHold",
"CGameEffectRestoreMovementRate",
"CGameEffectRemoveIntoxication",
"CGameEffectPauseCaster",
"CGameEffectResistanceToMagic",
"CGameEffectMissileTHAC0Bonus",
"CGameEffectDestroySelf",
"CGameEffectImmunityToPortraitIcon",
"CGameEffectDamageVisualEffect",
"CGameEffectAddInnateAbility",
"CGameEffectRemoveInnateAbility",
"CGameEffectResistanceToPoison",
"CGameEffectPlaySound",
"CGameEffectHoldCreatureSpell",
"CGameEffectMovementRate",
"CGameEffectApplyEffect",
"CGameEffectSelectiveToHitBonus",
"CGameEffectSelectiveDamageBonus",
"CGameEffectRestrictEquipItem",
"CGameEffectRestrictEquipItemType",
"CGameEffectApplyEffectEquipItem",
"CGameEffectApplyEffectEquipItemType",
"CGameEffectSetDoNotJump",
"CGameEffectHoldCreatureSpell",
"CGameEffectJumpToArea",
"CGameEffectSetLocalVariable",
"CGameEffectAuraCleansing",
"CGameEffectMentalSpeed",
"CGameEffectPhysicalSpeed",
"CGameEffectCastingLevelBonus",
"CGameEffectFindFamiliar",
"CGameEffectSeeInvisible",
"CGameEffectIgnoreDialogPause",
"CGameEffectHitPointsOnDeath",
"CGameEffectFamiliarBlock",
"CGameEffectBounceProjectile",
"CGameEffectBounceEffect",
"CGameEffectBounceLevel",
"CGameEffectBounceLevelDecrement",
"CGameEffectImmunityLevelDecrement",
"CGameEffectBounceSchool",
"CGameEffectBounceSecondaryType",
"CGameEffectImmunitySchool",
"CGameEffectImmunitySecondaryType",
"CGameEffectImmunitySpell",
"CGameEffectBounceSpell",
"CGameEffectMinHitPoints",
"CGameEffectPowerWordKill",
"CGameEffectPowerWordStun",
"CGameEffectImprisonment",
"CGameEffectFreedom",
"CGameEffectMaze",
"CGameEffectSecondaryCastList",
"CGameEffectVisualEffect",
"CGameEffectLevelDrain",
"CGameEffectPowerWordSleep",
"CGameEffectStoneSkins",
"CGameEffectProtectionCircle",
"CGameEffectDispelSchool",
"CGameEffectDispelSecondaryType",
"CGameEffectRandomTeleport",
"CGameEffectImmunitySchoolDecrement",
"CGameEffectLevelRestoration",
"CGameEffectRevealMagic",
"CGameEffectImmunitySecondaryTypeDecrement",
"CGameEffectBounceSchoolDecrement",
"CGameEffectBounceSecondaryTypeDecrement",
"CGameEffectDispelSchoolOne",
"CGameEffectDispelSecondaryTypeOne",
"CGameEffectTimeStop",
"CGameEffectContingencyInstance",
"CGameEffectProficiency",
"CGameEffectContingencyStart",
"CGameEffectPushPull",
"CGameEffectCopySelf",
"CGameEffectPuppetMaster",
"CGameEffectDisintegrate",
"CGameEffectClairvoyance",
"CGameEffectRemovePortraitIcon",
"CGameEffectCharm",
"CGameEffectRemoveConfusion",
"CGameEffectDrainChargeFromAllItems",
"CGameEffectRemoveRandomSpell",
"CGameEffectCheckForBerserk",
"CGameEffectBerserkStage1",
"CGameEffectBerserkStage2",
"CGameEffectMeleeEffect",
"CGameEffectRangeEffect",
"CGameEffectDamageLuck",
"CGameEffectBardSong",
"CGameEffectSetSnare",
"CGameAddMapNote",
"CGameRemoveMapNote",
"CGameEffectCreateItem",
"CGameEffectSequencerInstance",
"CGameEffectSequencerStart",
"CGameEffectSequencerFire",
"CGameEffectSpellTrapLevelDecrement",
"CGameEffectSequencerFirePoint",
"CGameEffectRememorizeSpell",
"CGameEffectVisualRange",
"CGameEffectBackStabMod",
"CGameEffectRandomDrop",
"CGameEffectSetGlobal",
"CGameEffectRemoveSpellImmunity",
"CGameEffectImmunityToDisplayString",
"CGameEffectExplore",
"CGameEffectScreenShake",
"CGameEffectUnpauseCaster",
"CGameEffectSummonDisable",
"CGameEffectRepeatingApplyEffect",
"CGameEffectCleanAir",
"CGameEffectRandomPhase",
"CGameEffectHideInShadows",
"CGameEffectDetectIllusion",
"CGameEffectSetTrap",
"CGameEffectHitMod",
"CGameEffectEnableButton",
"CGameEffectForceSurge",
"CGameEffectSurgeMod",
"CGameEffectScriptingState",
"CGameEffectCurseApplyEffect",
"CGameEffectMeleeTHAC0Bonus",
"CGameEffectMeleeDamageBonus",
"CGameEffectMissileDamageBonus",
"CGameEffectDisableCircle",
"CGameEffectFistTHAC0Bonus",
"CGameEffectFistDamageBonus",
"CGameEffectClassStringOverride",
"CGameEffectPreventSpellProtectionEffects",
"CGameEffectImmunityToBackstab",
"CGameEffectPreventAISlowDown",
"CGameEffectExistanceDelayOverride",
"CGameEffectNoPermanentDeath",
"CGameEffectImmunityToVisualEffect",
"CGameEffectImmunityToTurnUndead",
"CGameEffectJumpToHollowfold",
"CGameEffectChaosShield",
"CGameEffectNPCBump",
"CGameEffectCriticalHitBonus",
"CGameEffectUseAnyItem",
"CGameEffectAssassination",
"CGameEffectResurrectParty",
"CGameEffectThac0Left",
"CGameEffectThac0Right",
"CGameEffectTracking",
"CGameEffectImmuneToTracking",
"CGameEffectSetLocalExternal",
"CGameEffectImmunityToTimeStop",
"CGameEffectWish",
"CGameEffectImmunityToSequester",
"CGameEffectHighLevelAbility",
"CGameEffectStoneSkinsGolem",
"CGameEffectDoNotDraw",
"CGameEffectRest",
"CGameEffectHaste2",
"CGameEffectImmunitySpellKFM",
"CGameEffectUsability",
"CGameEffectChangeWeather",
"CGameEffectRemoveEffectOfResource",
"CGameEffectEvadeAreaOfEffect",
"CGameEffectTurnUndeadModifier",
"CGameEffectImmunitySpellKFM",
"CGameEffectSavingThrowChange",
"CGameEffectApplySpell",
"CGameEffectVisualSpellHitKFM",
"CGameEffectSetSpellState",
"CGameEffectSlowPoison",
"CGameEffectFloatText",
"CGameEffectRandomSummon",
"CGameEffectSpecificDamageMod",
"CGameEffectStaticCharge",
"CGameEffectTurnUndead",
"CGameEffectSevenWards",
"CGameEffectSevenWardsRun",
"CGameEffectRemoveAllOfType",
"CGameEffectCannotSaveOrRest",
"CGameEffectChangeStatic",
"CGameEffectBackStabSpell",
"CGameEffectCriticalHitSpell",
"CGameEffectOverrideAnimation",
"CGameEffectSwapHitpoints",
"CGameEffectSelectiveEnchantmentBonus",
"CGameEffectOverrideWeaponType",
"CGameEffectSaveVsSchoolMod",
"",
"",
"",
"",
"",
"",
"",
"",
"",
"",
"",
"",
"",
"CGameEffectIgnoreReputationBreak",
"CGameEffectCriticalMissSpell",
"CGameEffectCriticalMissModifier",
"CGameEffectMovementRateModal",
"",
"CGameEffectMakeUnselectable",
"CGameEffectApplySpellOnMove",
"CGameEffectIgnoreDrainDeath"
};

// Gives the readable name of the effect's most derived class. The reference is polymorphic, so
// typeid looks at the object that was really made, not at CGameEffect. An effect that cannot be
// demangled gives an empty string, which no class name in the table equals.
std::string ClassName(const CGameEffect& effect)
{
    int status = 0;
    // With a null buffer the demangler allocates the result with malloc, so it has to go back
    // through free, and only after the text has been copied. Freeing null on failure does nothing.
    char* name = abi::__cxa_demangle(typeid(effect).name(), nullptr, nullptr, &status);
    std::string text = name != nullptr ? name : "";
    std::free(name);
    return text;
}

// Fixture that adds short ways to register spell and effect files as overrides and to look into
// the message router. Everything goes through Override, so the code under test finds the files by
// name as it would any other resource.
class CGameEffectDataTest : public CreatureAppTest {
protected:
    void Spell(const std::string& name, const datakit::SpellFileData& spell)
    {
        Override(name + ".spl", datakit::SpellFile(spell));
    }
    void Effect(const std::string& name, const std::string& bytes) { Override(name + ".eff", bytes); }
    // Collects the messages of class T that wait in the router, in queue order. Nothing is removed
    // and nothing is copied: the pointers are the queue's own, so use them before the messages are
    // processed.
    template <class T>
    std::vector<T*> Queued()
    {
        std::vector<T*> out;
        const CPtrList& queue = m_app->m_router.GetQueue();
        // The list holds untyped pointers, so each one is first taken back to CMessage and only
        // then tested for T. A dynamic_cast cannot start from a void pointer.
        for (POSITION at = queue.GetHeadPosition(); at;)
            if (auto* message = dynamic_cast<T*>(static_cast<CMessage*>(queue.GetNext(at))))
                out.push_back(message);
        return out;
    }
    // Builds the override list afresh and then scans it with wildcards for both arguments. The
    // tests that write loose files call it once all of them are in place, before the first lookup
    // by name.
    void Rescan()
    {
        dimmBuildOverrideList();
        dimmScanOverrides("*", "*");
    }
};

// Builds one spell whose features cover the whole table, makes each feature into an effect, and
// compares class, timing, originator and the dice or level fields with what the opcode calls for.
TEST_F(CGameEffectDataTest, TheFactoryMakesTheClassOfEveryOpcode)
{
    // Every opcode as one feature of one ability, then two past the table.
    datakit::SpellAbilityRecord ability;
    // Features are appended in opcode order, so for the first 368 the feature index and the opcode
    // are the same number. The reading loop below depends on that.
    for (uint32_t opcode = 0; opcode < 368; ++opcode) {
        datakit::EffectRecord e;
        e.opcode = uint16_t(opcode);
        e.diceCount = 2;
        // Opcode 17 alone carries a size of -1, written as an unsigned value, to show that it
        // arrives as 0. All others carry 6.
        e.diceSize = opcode == 17 ? 0xFFFFFFFF : 6;
        e.param2 = opcode == 218 ? 1 : 0;
        // A different duration for each opcode, 1000 up to 1367, so a feature read from the wrong
        // place shows up as a wrong number.
        e.duration = 1000 + opcode; // the 32 bits at 0x0E
        ability.effects.push_back(e);
    }
    // These land at indexes 368, 369 and 370: the first opcode past the table, the largest 16-bit
    // opcode, and 218 again, this time without param2 being set to 1. The last one shows that the
    // same opcode can take its dice fields either way.
    for (uint16_t opcode : {uint16_t(368), uint16_t(65535), uint16_t(218)}) {
        datakit::EffectRecord e;
        e.opcode = opcode;
        e.diceCount = 2;
        e.diceSize = 6;
        ability.effects.push_back(e);
    }
    datakit::SpellFileData spell;
    spell.abilities = {ability};
    Spell("SPALL", spell);
    // The clock is set before any effect is made, because each effect is stamped with the game
    // time of its creation and the loop compares against this exact value.
    Game().GetWorldTimer()->m_gameTime = 123456;

    CSpell source(CResRef("SPALL"));
    // 371 is the 368 table entries plus the three extras. Keep it in step with the lists above
    // when features are added.
    for (int32_t i = 0; i < 371; ++i) {
        // Turns the feature index back into its opcode. Index 200 is opcode 200, while index 370
        // is 218.
        const uint32_t opcode = i < 368 ? uint32_t(i) : i == 368 ? 368u : i == 369 ? 65535u : 218u;
        // The caller owns the effect it gets, so it is held in a unique_ptr. A null result is a
        // normal answer for an opcode without a class.
        std::unique_ptr<CGameEffect> effect(source.GetAbilityEffect(0, i, nullptr));
        // The bound is checked before the table is read, since 368 and 65535 lie outside it. They
        // expect no effect, just as the blank entries inside the table do.
        const std::string expected = opcode < 368 ? kClassOfOpcode[opcode] : "";
        if (expected.empty()) {
            EXPECT_EQ(effect, nullptr) << opcode;
            continue;
        }
        ASSERT_NE(effect, nullptr) << opcode;
        EXPECT_EQ(ClassName(*effect), expected) << opcode;
        EXPECT_EQ(effect->m_effectId, int32_t(opcode));
        EXPECT_EQ(effect->m_timeApplied, 123456u) << opcode;
        // The three extras leave the duration at the record's default, so only the features from
        // the first loop can be compared.
        if (i < 368) {
            EXPECT_EQ(effect->m_duration, 1000 + opcode);
        }
        EXPECT_EQ(effect->m_originatorId, -1);
        // Dice stay dice for 12, 17, 18, 331, 333 and for 218 with param2;
        // every other class takes them as levels.
        const bool dice = opcode == 12 || opcode == 17 || opcode == 18 || opcode == 331 || opcode == 333
            || (opcode == 218 && i < 368);
        const int32_t size = opcode == 17 ? 0 : 6; // a size of -1 becomes 0
        // Two dice of size 6 come out in one pair of fields or the other, with the unused pair at
        // 0. Opcode 12 gives numDice 2 and diceSize 6; opcode 0 gives maxLevel 2 and minLevel 6.
        // The count becomes the maximum and the size the minimum.
        EXPECT_EQ(effect->m_numDice, dice ? 2 : 0) << opcode;
        EXPECT_EQ(effect->m_diceSize, dice ? size : 0) << opcode;
        EXPECT_EQ(effect->m_maxLevel, dice ? 0 : 2) << opcode;
        EXPECT_EQ(effect->m_minLevel, dice ? 0 : 6) << opcode;
        // Opcodes 127 and 331 make the same class, and this low bit tells them apart. The mask
        // leaves the other bits of m_special out of the check.
        EXPECT_EQ(effect->m_special & 1, opcode == 331 ? 1u : 0u) << opcode;
        if (opcode == 18) {
            EXPECT_EQ(static_cast<CGameEffectHitPoints&>(*effect).m_bFirstApply, 1);
        }
    }
    // Six classes serve two opcodes each.
    for (auto [a, b] : {std::pair{5, 241}, {122, 255}, {126, 176}, {127, 331}, {175, 185}, {318, 324}})
        EXPECT_STREQ(kClassOfOpcode[a], kClassOfOpcode[b]);

    // The caller's record loses a dice size of -1 whether or not the opcode
    // has a class.
    for (uint16_t opcode : {uint16_t(12), uint16_t(350), uint16_t(368)}) {
        // Works on a raw record here, because the factory writes into the buffer it is handed.
        // That side effect cannot be seen through the spell.
        uint8_t raw[CItemEffectRecord::kSize];
        CItemEffectRecord::InitForOpcode(raw, opcode);
        // Fills the four bytes of the dice size with ones, which reads as -1.
        std::memset(raw + 0x20, 0xFF, 4);
        std::unique_ptr<CGameEffect> effect(
            CGameEffect::CreateFromItemEffect(raw, CPoint(-1, -1), -1, CPoint(-1, -1), 4));
        // Of the three, 12 has a class, 350 is a blank entry inside the table and 368 is past its
        // end.
        EXPECT_EQ(effect != nullptr, opcode == 12);
        // Parses the same buffer a second time after the call. A size of 0 here shows that the
        // correction was made in the caller's bytes and not just in the new effect.
        EXPECT_EQ(CItemEffectRecord::FromBytes(raw).m_diceSize, 0u) << opcode;
        if (effect) {
            // The last argument of the factory call ends up as the originator. The spell's effects
            // above were made without one and report -1.
            EXPECT_EQ(effect->m_originatorId, 4);
        }
    }
}

// Covers loading an effect by resource name: a good file, each way a file can be refused together
// with its log line, and the holder that keeps one file loaded while its name changes.
TEST_F(CGameEffectDataTest, EffectFilesByName)
{
    datakit::EffectFileData good;
    good.opcode = 187;
    // The names are written in lower case on purpose; the loaded effect is expected to hold them
    // in upper case.
    good.resource = "ab";
    good.resource2 = "cd";
    good.resource3 = "ef";
    // Stored as 0, yet the loaded effect is expected to say 1: a new effect starts on its first
    // call whatever the file holds.
    good.firstCall = 0;
    good.param3 = 7;
    good.variableName = "MY_LOCAL";
    Effect("GOOD", datakit::EffectFile(good));
    // The bare 264-byte record, without the 8 bytes of signature and version in front. The next
    // two files wrap this good record in a wrong header, so the header alone can be the reason for
    // refusing them.
    const std::string record = datakit::EffectRecord264(good);
    Effect("OLDVER", datakit::EffectFileRaw("EFF V1.0", record));
    Effect("WRONGSIG", datakit::EffectFileRaw("EFX V2.0", record));
    // One byte less than the full 272, which is 8 for the header and 264 for the record, so this
    // tests the exact edge of the length check.
    Effect("SHORT", datakit::EffectFile(good).substr(0, 271));
    datakit::EffectFileData gap = good;
    // A well-formed file whose opcode has no class. It loads as a resource but cannot be made into
    // an effect, a difference the holder checks below rely on.
    gap.opcode = 350;
    Effect("GAP", datakit::EffectFile(gap));
    Game();
    Rescan();

    {
        LogCapture log;
        // The file was registered as GOOD, so this lookup also shows that names match without
        // regard to case.
        const CEffectFileRef file(CResRef("good"));
        std::unique_ptr<CGameEffect> effect(CreateEffectFromResource(file));
        ASSERT_NE(effect, nullptr);
        EXPECT_EQ(ClassName(*effect), "CGameEffectSetLocalVariable");
        // Compares all eight bytes instead of a string, so the zero padding after the short name
        // is checked as well as the upper case.
        EXPECT_EQ(std::memcmp(effect->m_res.GetResRef(), "AB\0\0\0\0\0\0", 8), 0);
        EXPECT_EQ(std::memcmp(effect->m_res2.GetResRef(), "CD\0\0\0\0\0\0", 8), 0);
        EXPECT_EQ(std::memcmp(effect->m_res3.GetResRef(), "EF\0\0\0\0\0\0", 8), 0);
        EXPECT_EQ(effect->m_firstCall, 1);
        EXPECT_EQ(effect->m_param3, 7);
        EXPECT_STREQ(effect->m_variableName, "MY_LOCAL");
        // A file that loads must log nothing; the refusals below must log exactly one line each.
        EXPECT_TRUE(log.Lines().empty());
    }

    // A name to load and a piece of text that the log line must contain to explain the refusal.
    struct Case {
        const char* name;
        const char* reason;
    };
    const Case refused[] = {
        {"OLDVER", "EFF V2.0"},  {"WRONGSIG", "EFF V2.0"}, {"SHORT", "shorter than the 272-byte"},
        {"GAP", "opcode 350"},   {"NOFILE", "no such effect file"}, {"", "the name is empty"},
    };
    for (const Case& c : refused) {
        // A fresh capture for every case, so the count of one belongs to this name alone.
        LogCapture log;
        EXPECT_EQ(std::unique_ptr<CGameEffect>(CreateEffectFromResource(CResRef(c.name))), nullptr) << c.name;
        // An assertion that stops the test, because the next lines read the first log line and
        // there would be none to read.
        ASSERT_EQ(log.Lines().size(), 1u) << c.name;
        EXPECT_NE(log.Lines()[0].find(c.name), std::string::npos) << log.Lines()[0];
        EXPECT_NE(log.Lines()[0].find(c.reason), std::string::npos) << log.Lines()[0];
    }

    // The holder: the same name changes nothing, another name takes its
    // file, a name without one leaves it empty.
    CEffectFileRef file(CResRef("GOOD"));
    // Kept to compare addresses only. After the holder has moved to another name it is not read
    // through again.
    CResEffect* held = file.GetRes();
    ASSERT_NE(held, nullptr);
    file.SetResRef(CResRef("GOOD"));
    EXPECT_EQ(file.GetRes(), held);
    file.SetResRef(CResRef("GAP"));
    // GAP was refused above when an effect was asked for, but the holder takes it: it checks the
    // file, and the missing class matters only when the effect is made.
    EXPECT_NE(file.GetRes(), nullptr);
    EXPECT_NE(file.GetRes(), held);
    EXPECT_EQ(file.GetResRef(), "GAP");
    file.SetResRef(CResRef("NOFILE"));
    EXPECT_EQ(file.GetRes(), nullptr);
    // A failed change clears the name along with the resource, so the holder does not keep a name
    // that has no file behind it, nor fall back to GAP.
    EXPECT_FALSE(file.GetResRef().IsValid());
    // Starts after the failed SetResRef, so whatever that call logs is not counted. The one line
    // expected comes from making an effect out of an empty holder.
    LogCapture log;
    EXPECT_EQ(CreateEffectFromResource(file), nullptr);
    EXPECT_EQ(log.Lines().size(), 1u);
}

// Plays one wave by three routes: an effect stepped in a creature's list, PlayEffectSound called
// directly, and a message run by the router. Channel 14 is stopped after each, so a busy channel
// always comes from the route just tried.
TEST_F(CGameEffectDataTest, TheEffectSoundPlaysAtTheTarget)
{
    // Declared before the mixer so that it is destroyed after it.
    FakeAL al;
    CSoundMixer mixer;
    // The mixer is a local, but this makes it reachable by the code under test. It has to be taken
    // out again before the test ends.
    SoundSetMixer(&mixer);
    mixer.Initialize(8, 21);
    // 400 bytes are 200 samples of 16-bit mono, about 9 milliseconds at 22050 samples a second.
    const std::string pcm(400, '\x11');
    Override("EFFSND.wav", datakit::WriteRiffWave({{"fmt ", datakit::RiffPcmFormat(1, 22050, 16)}, {"data", pcm}}));
    CGameArea& area = Area({"....", "....", "...."});
    mixer.SetActiveArea(&area);
    // The listener stands on the same point where the creature is placed below, in the area made
    // active, so distance does not keep the sound from being played.
    mixer.SetListenPosition(24, 18, 0);
    CGameSprite* target = Build(datakit::CreatureFile{});
    ASSERT_NE(target, nullptr);
    Place(*target, area, CPoint(24, 18));
    Rescan();

    // The play-sound effect, stepped in the creature's list, plays its
    // resource once and leaves.
    uint8_t record[CItemEffectRecord::kSize];
    CItemEffectRecord::InitForOpcode(record, CGameEffectPlaySound::kOpcode);
    // Copies six letters and no terminator; the rest of the name field stays as InitForOpcode left
    // it.
    std::memcpy(record + 0x14, "effsnd", 6);
    record[0x0C] = 1; // permanent: applied on the first pass
    target->AddEffect(CGameEffect::CreateFromItemEffect(record, CPoint(-1, -1), -1, CPoint(-1, -1), -1), 1, 0, 0);
    // Adding the effect only puts it in the list. The play is left to ProcessEffects, which is why
    // the posted count is taken between the two.
    ASSERT_EQ(target->m_timedEffectList.GetCount(), 1);
    uint32_t posted = m_app->m_router.GetPostedCount();
    target->m_timedEffectList.ProcessEffects(target);
    EXPECT_EQ(target->m_timedEffectList.GetCount(), 0);
    EXPECT_EQ(m_app->m_router.GetPostedCount(), posted + 1);
    EXPECT_EQ(mixer.IsChannelBusy(14), 1);
    mixer.StopChannel(14);

    // An effect outside any list. The one above was gone after its pass, while this one stays
    // alive, so its sound can be looked into afterwards.
    CGameEffect effect(174, 0, 0);
    posted = m_app->m_router.GetPostedCount();
    effect.PlayEffectSound(CResRef("EFFSND"), target);
    // Posted for the other players only: nothing is queued here.
    EXPECT_EQ(m_app->m_router.GetPostedCount(), posted + 1);
    EXPECT_TRUE(Queued<CMessagePlaySoundRef>().empty());
    ASSERT_NE(effect.GetSound(), nullptr);
    EXPECT_EQ(effect.GetSound()->GetChannel(), CGameEffect::kSoundChannel);
    EXPECT_EQ(effect.GetSound()->GetArea(), &area);
    EXPECT_EQ(effect.GetSound()->GetFireForget(), 1);
    EXPECT_EQ(mixer.IsChannelBusy(14), 1);
    // Counts the sources that have played at least once, not the number of plays.
    int played = 0;
    for (const auto& [id, source] : al.sources) {
        if (source.plays == 0)
            continue;
        ++played;
        // A source placed in the world stands at the creature, height 0.
        if (source.relative == 0) {
            EXPECT_EQ(source.position[0], 24.0f);
            EXPECT_EQ(source.position[1], 18.0f);
            EXPECT_EQ(source.position[2], 0.0f);
        }
    }
    EXPECT_EQ(played, 1);
    // The wave's parsed data was let go; the next demand parses it again.
    CRes* wave = effect.GetSound()->GetRes();
    ASSERT_NE(wave, nullptr);
    EXPECT_EQ(wave->m_bParsed, 0);
    EXPECT_NE(CRes::Demand(wave), nullptr);
    EXPECT_EQ(wave->m_bParsed, 1);
    mixer.StopChannel(14);
    EXPECT_EQ(mixer.IsChannelBusy(14), 0);

    // With the play-here flag the message is run on this machine too and
    // plays the sound at its target.
    auto* message = new CMessagePlaySoundRef(CResRef("EFFSND"), 1, target->m_id, target->m_id);
    message->m_channel = 14;
    EXPECT_EQ(message->GetRoutingClass(), 4);
    EXPECT_EQ(CMessagePlaySoundRef(CResRef("EFFSND"), 0, 1, 1).GetRoutingClass(), 5);
    // The message is made with new and handed to the router; the test does not delete it.
    m_app->m_router.PostMessage(message, 0);
    // The direct call above left this queue empty, so the one message found is the one just
    // posted.
    ASSERT_EQ(Queued<CMessagePlaySoundRef>().size(), 1u);
    m_app->m_router.ProcessMessages();
    EXPECT_EQ(mixer.IsChannelBusy(14), 1);
    mixer.StopChannel(14);
    // Undone before the local mixer goes out of scope, or the global pointer would be left
    // pointing at a dead object.
    SoundSetMixer(nullptr);
}

// Follows one effect from a creature file into the creature's variables and back out through
// Marshal and Unmarshal, checking that each field lands where it should in both directions.
TEST_F(CGameEffectDataTest, ALocalVariableEffectKeepsItsFieldsThroughTheCreatureFile)
{
    datakit::EffectFileData local;
    local.opcode = 187;
    local.timing = 9;
    local.param1 = 42;
    local.param3 = 3;
    local.param4 = 44;
    // Two names of the full eight characters and a short third, so that joining them leaves no
    // gap: 8, 8 and 5 characters make the 21 expected below.
    local.resource = "FIRSTPAR";
    local.resource2 = "SECONDPA";
    local.resource3 = "THIRD";
    local.variableName = "A_LOCAL_VARIABLE_NAME_LONG";
    const std::string stored = datakit::EffectRecord264(local);
    datakit::CreatureFile file;
    file.effectVersion = 1;
    // Only reserves room for one record of the right size in the file; its bytes are replaced
    // further down.
    datakit::CreatureEffect placeholder;
    placeholder.opcode = 187;
    file.effects = {placeholder};
    std::string image = datakit::WriteCreatureFile(file);
    // The creature writer lays out the header fields of its records; the
    // whole record comes from the effect writer.
    const size_t at = image.size() - 264;
    // Makes sure the offset is right before anything is overwritten: the opcode sits 8 bytes into
    // the record, and BB 00 in little-endian order is 187.
    ASSERT_EQ(image.compare(at + 8, 2, "\xBB\x00", 2), 0);
    // Replaces 264 bytes with 264 bytes, so the image keeps its size and the offsets in its header
    // stay valid.
    image.replace(at, 264, stored);
    Game();

    CGameSprite* made = CGameSprite::Create(image.data(), uint32_t(image.size()), 0, -1, 0, 0, 0xFFFFFF,
                                            CPoint(0, 0), 0, "LOCALS");
    ASSERT_NE(made, nullptr);
    CGameSprite& first = *made;
    // Read, it takes hold at once: it becomes the creature's local variable
    // and ends.
    EXPECT_EQ(first.m_timedEffectList.FindEffect(187, 0), nullptr);
    const CVariable* variable = first.m_pLocalVariables->Find("A_LOCAL_VARIABLE_NAME_LONG");
    ASSERT_NE(variable, nullptr);
    // The effect's number fields map one to one: param1 gives the integer 42, param3 the type 3
    // and param4 the float 44. The three resource names run together into the string.
    EXPECT_EQ(variable->m_intValue, 42);
    EXPECT_EQ(variable->m_resRefType, 3);
    EXPECT_EQ(variable->m_floatValue, 44.0);
    EXPECT_STREQ(variable->m_stringValue, "FIRSTPARSECONDPATHIRD");

    // Writing the creature carries its variables as such effects again,
    // once each however often it is written.
    for (int write = 0; write < 2; ++write) {
        uint8_t* written = nullptr;
        uint32_t size = 0;
        // Marshal allocates the buffer and the caller frees it with free. That is done before the
        // copy is examined, so the copy must not depend on those bytes.
        ASSERT_TRUE(first.Marshal(&written, &size));
        CGameSprite second;
        ASSERT_TRUE(second.Unmarshal(written, size, 0, "LOCALS", false));
        std::free(written);
        int count = 0;
        // Counts by hand because FindEffect returns a single match and could not show a duplicate.
        for (POSITION at = second.m_timedEffectList.GetHeadPosition(); at;)
            count += second.m_timedEffectList.GetNext(at)->m_effectId == 187 ? 1 : 0;
        EXPECT_EQ(count, 1);
        // Read back this way, the effect is still in the list and has not turned into a variable,
        // unlike in the creature made by Create, so its fields can be compared with the ones first
        // stored.
        const CGameEffect* back = second.m_timedEffectList.FindEffect(187, 0);
        ASSERT_NE(back, nullptr);
        EXPECT_STREQ(back->m_variableName, "A_LOCAL_VARIABLE_NAME_LONG");
        EXPECT_EQ(back->m_effectAmount, 42);
        EXPECT_EQ(back->m_param3, 3);
        EXPECT_EQ(back->m_param4, 44);
        EXPECT_EQ(back->m_durationType, 9);
        EXPECT_EQ(back->m_res, "FIRSTPAR");
        EXPECT_EQ(back->m_res2, "SECONDPA");
        EXPECT_EQ(back->m_res3, "THIRD");
    }
}

// Builds two creatures from the same class and levels that differ only in a flag, and checks which
// class numbers an effect accepts for each.
TEST_F(CGameEffectDataTest, MatchesTargetClassOfADualClassedCreature)
{
    // A fighter who became a mage: while the mage level has not passed the
    // fighter level the first class is inactive and the current one counts.
    datakit::CreatureFile file;
    file.klass = 7;
    file.flags = 0x8;
    // Equal levels are the edge of the rule: 3 has not passed 3, so the first class still counts
    // as inactive.
    file.levels = {3, 3, 0};
    CGameSprite* dual = Build(file);
    ASSERT_NE(dual, nullptr);
    // The same record with the flag cleared gives an ordinary creature of two classes, to compare
    // with the first.
    file.flags = 0;
    CGameSprite* multi = Build(file);
    ASSERT_NE(multi, nullptr);
    // The match below is given only the AI type, so the id inside it is what ties that type to
    // this one creature.
    ASSERT_EQ(dual->GetAIType().m_instance, dual->m_id);

    struct Case {
        int32_t param1;
        bool dual;
        bool multi;
    };
    // 0 and 202 accept both creatures and 2 accepts neither. The flag shows at 1, which fits only
    // the dual-classed one, and at 7, the class number in the file, which fits only the other.
    const Case cases[] = {{0, true, true}, {1, true, false}, {2, false, false}, {7, false, true}, {202, true, true}};
    for (const Case& c : cases) {
        CGameEffect effect(55, c.param1, 0);
        EXPECT_EQ(effect.MatchesTargetClass(dual->GetAIType()), c.dual) << c.param1;
        EXPECT_EQ(effect.MatchesTargetClass(multi->GetAIType()), c.multi) << c.param1;
    }
}

} // namespace
