// The block's layout, its stat ids and how a bonus block merges into it.

#include "tarvon/actions/CEffectiveStatsBlock.h"

#include "tarvon/actions/CEffectiveStatsFields.h"

#include <bit>

// Fixes the block's byte layout at compile time, then derives two views of it from member offsets.
// One is a table indexed by stat id, which FieldOf hands to lookups such as GetStat. The other is
// a list of merge runs, which MergeRuns hands out as it is and MergeMasks unfolds into masks over
// 32-bit words. The id table and the runs are computed by the compiler, while the masks are built
// on the first call. A new or resized member therefore touches three places here: the offset list,
// the id list and the runs.
#define AT(field, offset) static_assert(offsetof(CEffectiveStatsBlock, field) == (offset), #field)
AT(m_stateFlags, 0x000);
AT(m_maxHitPoints, 0x004);
AT(m_armorClass, 0x006);
AT(m_thac0, 0x010);
AT(m_attacks, 0x012);
AT(m_saveDeath, 0x014);
AT(m_resistFire, 0x01E);
AT(m_resistMissile, 0x032);
AT(m_lore, 0x034);
AT(m_luck, 0x042);
AT(m_tracking, 0x044);
AT(m_level1, 0x046);
AT(m_level3, 0x04A);
AT(m_gender, 0x04C);
AT(m_strength, 0x04E);
AT(m_charisma, 0x05A);
AT(m_xpValue, 0x05C);
AT(m_moraleBreak, 0x068);
AT(m_reputation, 0x070);
AT(m_hatedRace, 0x072);
AT(m_hideInShadows, 0x074);
AT(m_damageBonus, 0x080);
AT(m_layOnHandsAmount, 0x08E);
AT(m_held, 0x090);
AT(m_casterPaused, 0x0B4);
AT(m_translucency, 0x0B8);
AT(m_durationInnate, 0x0C2);
AT(m_doNotJump, 0x0C4);
AT(m_mentalSpeedMode, 0x0CC);
AT(m_mentalSpeed, 0x0D0);
AT(m_castingLevelBonusDivine, 0x0D6);
AT(m_seeInvisible, 0x0D8);
AT(m_stoneSkins, 0x0F4);
AT(m_proficiency, 0x0F8);
// The 46 proficiency words end here: 0x0F8 + 46 * 4 = 0x1B0. A changed kProficiencyCount stops the
// build at this line.
AT(m_puppetMasterId, 0x1B0);
AT(m_damageLuck, 0x1CC);
AT(m_bardSong, 0x1D0);
// The two CResRef members take 8 bytes apiece, so m_bardSong at 0x1D0 puts this one at 0x1D8 and
// m_visualRange at 0x1E0.
AT(m_backstabSpell, 0x1D8);
AT(m_visualRange, 0x1E0);
AT(m_summonDisableAll, 0x1F0);
AT(m_hitBonus, 0x1F4);
AT(m_damagePercentBonus, 0x1F6);
AT(m_reservedCounters, 0x20C);
// Eleven 16-bit damage percentages from 0x1F6 reach 0x20C, and twelve 16-bit counters from there
// reach 0x224, which is a multiple of 4 and so needs no padding before this 32-bit field.
AT(m_kit, 0x224);
AT(m_hasteKind1, 0x230);
AT(m_scriptingState, 0x234);
AT(m_meleeThac0Bonus, 0x25C);
AT(m_classStringOverride, 0x274);
AT(m_classStringSpecial, 0x27C);
AT(m_preventSpellProtection, 0x280);
AT(m_existenceDelayOverride, 0x2A8);
AT(m_chaosShield, 0x2B8);
AT(m_spellFailureInnate, 0x2CC);
AT(m_timeStopImmunity, 0x2D8);
AT(m_levelDrain, 0x2E4);
AT(m_doNotDraw, 0x2E8);
// The last field: 0x2EC + 4 = 0x2F0, which is the full 752 bytes.
AT(m_ignoreDrainDeath, 0x2EC);
#undef AT

// Gives a writable pointer into the block, or null when n lies outside 0 to 44, so the caller has
// to test it. Indexes from 10 on land on the named fields behind the array: word 10 is
// m_meleeThac0Bonus at 0x234 + 40 = 0x25C, and word 44 is m_levelDrain at 0x234 + 176 = 0x2E4.
// Reordering those fields changes what a word number reaches.
int32_t* CEffectiveStatsBlock::ScriptingWord(int n)
{
    if (n < 0 || n >= kScriptingWords)
        return nullptr;
    return &m_scriptingState[0] + n;
}

namespace EffectiveStatsFields {

namespace {

constexpr StatField Field(int32_t id, size_t offset, FieldKind kind)
{
    // The offset fits 16 bits because the block is 752 bytes long.
    return StatField{id, uint16_t(offset), kind};
}

// The kind is written by hand and has to match the member's width, since GetStat reads through a
// pointer of that kind. I16 and U16 differ in sign alone: the bytes FF FF read as -1 through the
// first and as 65535 through the second.
#define I16(id, field) Field(id, offsetof(CEffectiveStatsBlock, field), FieldKind::kI16)
#define U16(id, field) Field(id, offsetof(CEffectiveStatsBlock, field), FieldKind::kU16)
#define I32(id, field) Field(id, offsetof(CEffectiveStatsBlock, field), FieldKind::kI32)

// Every stat id the block holds, in block order.
constexpr StatField kFields[] = {
    I16(1, m_maxHitPoints), I16(2, m_armorClass), I16(3, m_acCrushing), I16(4, m_acMissile),
    I16(5, m_acPiercing), I16(6, m_acSlashing), I16(7, m_thac0), I16(8, m_attacks), I16(9, m_saveDeath),
    I16(10, m_saveWands), I16(11, m_savePolymorph), I16(12, m_saveBreath), I16(13, m_saveSpell),
    I16(14, m_resistFire), I16(15, m_resistCold), I16(16, m_resistElectricity), I16(17, m_resistAcid),
    I16(18, m_resistMagic), I16(19, m_resistMagicFire), I16(20, m_resistMagicCold), I16(21, m_resistSlashing),
    I16(22, m_resistCrushing), I16(23, m_resistPiercing), I16(24, m_resistMissile), I16(25, m_lore),
    I16(26, m_openLocks), I16(27, m_moveSilently), I16(28, m_findTraps), I16(29, m_pickPockets),
    I16(30, m_fatigue), I16(31, m_intoxication), I16(32, m_luck), I16(33, m_tracking), U16(34, m_level1),
    U16(68, m_level2), U16(69, m_level3), I16(35, m_gender), I16(36, m_strength), I16(37, m_strengthExtra),
    I16(38, m_intelligence), I16(39, m_wisdom), I16(40, m_dexterity), I16(41, m_constitution),
    I16(42, m_charisma), I32(43, m_xpValue), I32(44, m_xp), I32(45, m_gold), I32(46, m_moraleBreak),
    I32(47, m_moraleRecoveryTime), I16(48, m_reputation), I16(49, m_hatedRace), I32(135, m_hideInShadows),
    I32(136, m_detectIllusion), I32(137, m_setTraps), I16(50, m_damageBonus), I16(51, m_spellFailureArcane),
    I16(52, m_spellFailureDivine), I16(53, m_durationArcane), I16(54, m_durationDivine),
    I16(55, m_turnUndeadLevel), I16(56, m_backstabMultiplier), I16(57, m_layOnHandsAmount), I32(58, m_held),
    I32(59, m_polymorphed), I32(61, m_dither), I32(62, m_entangled), I32(63, m_sanctuary), I32(64, m_minorGlobe),
    I32(65, m_shieldGlobe), I32(66, m_grease), I32(67, m_web), I32(70, m_casterPaused), I16(60, m_translucency),
    I16(71, m_woundLevel), I16(72, m_missileThac0Bonus), I16(73, m_resistMagicDamage), I16(74, m_resistPoison),
    I32(75, m_doNotJump), I32(76, m_auraCleansing), I16(77, m_mentalSpeed), I16(78, m_physicalSpeed),
    I16(79, m_castingLevelBonusArcane), I16(80, m_castingLevelBonusDivine), I32(81, m_seeInvisible),
    I32(82, m_ignoreDialogPause), I32(83, m_minHitPoints), I32(84, m_thac0BonusRight),
    I32(85, m_thac0BonusLeft), I32(86, m_damageBonusRight), I32(87, m_damageBonusLeft), I32(88, m_stoneSkins),
    I32(138, m_puppetMasterId), I32(139, m_puppetType), I32(140, m_hasPuppet), I32(141, m_puppetId),
    I32(142, m_checkForBerserk), I32(143, m_berserkStage1), I32(144, m_berserkStage2), I32(145, m_damageLuck),
    I32(147, m_visualRange), I32(148, m_explore), I32(149, m_charmed), I32(150, m_summonDisable),
    I32(188, m_summonDisableAll), I16(151, m_hitBonus), I32(152, m_kit), I32(153, m_forceSurge),
    I32(154, m_surgeModifier), I32(155, m_hasteKind1), I32(166, m_meleeThac0Bonus),
    I32(167, m_meleeDamageBonus), I32(168, m_missileDamageBonus), I32(169, m_disableCircle),
    I32(170, m_fistThac0Bonus), I32(171, m_fistDamageBonus), I32(172, m_classStringOverride),
    I32(173, m_classStringOverride2), I32(174, m_preventSpellProtection), I32(175, m_backstabImmunity),
    I32(176, m_openLocksBonus), I32(177, m_moveSilentlyBonus), I32(178, m_findTrapsBonus),
    I32(179, m_pickPocketsBonus), I32(180, m_hideInShadowsBonus), I32(181, m_detectIllusionBonus),
    I32(182, m_setTrapsBonus), I32(183, m_preventAISlowdown), I32(184, m_existenceDelayOverride),
    I32(185, m_hasteKind2), I32(186, m_noPermanentDeath), I32(187, m_turnUndeadImmunity), I32(189, m_chaosShield),
    I32(190, m_npcBump), I32(191, m_useAnyItem), I32(192, m_assassination), I32(193, m_sexChanged),
    I32(194, m_spellFailureInnate), I32(195, m_trackingImmunity), I32(196, m_spellFailureFlag),
    I32(197, m_timeStopImmunity), I32(198, m_sequesterImmunity), I32(199, m_stoneSkinsGolem),
    I32(200, m_levelDrain), I32(201, m_doNotDraw), I32(202, m_ignoreDrainDeath),
};

#undef I16
#undef U16
#undef I32

// Indexed by the id itself, which makes a lookup a single access. Entry 0 keeps its default kind
// kNone and doubles as the answer for unknown ids.
struct StatTable {
    StatField byId[kLastStat + 1] = {};
};

// Fills the table from three sources: the list above, then ids 89 to 134 for the proficiencies and
// ids 156 to 165 for the first ten scripting words. The ranges do not overlap, and a later write
// to the same id would replace the earlier one.
constexpr StatTable BuildTable()
{
    StatTable table;
    // Entries are placed by their own id, so the order of kFields has no effect. An id beyond
    // kLastStat would index past the array, which the compiler rejects in a constant expression.
    for (const StatField& field : kFields)
        table.byId[field.m_id] = field;
    // The last id, 89 + 45 = 134, gets offset 0x0F8 + 180 = 0x1AC, directly before
    // m_puppetMasterId.
    for (int i = 0; i < CEffectiveStatsBlock::kProficiencyCount; ++i)
        table.byId[89 + i] =
            Field(89 + i, offsetof(CEffectiveStatsBlock, m_proficiency) + 4 * size_t(i), FieldKind::kI32);
    // Id 165 gets 0x234 + 36 = 0x258; id 166 then continues in kFields with the next word,
    // m_meleeThac0Bonus.
    for (int i = 0; i < 10; ++i)
        table.byId[156 + i] =
            Field(156 + i, offsetof(CEffectiveStatsBlock, m_scriptingState) + 4 * size_t(i), FieldKind::kI32);
    return table;
}

// Being a constant expression, the table is ready before any start-up code runs.
constexpr StatTable kTable = BuildTable();

// Both comparisons give a bool, so the loop fails in two cases: an ordinary id without a field,
// and kComputedStat with one. A forgotten id in kFields thus stops the build rather than reading
// as 0 at run time.
constexpr bool EveryIdButTheComputedOneHasAField()
{
    for (int id = 1; id <= kLastStat; ++id)
        if ((kTable.byId[id].m_kind == FieldKind::kNone) != (id == kComputedStat))
            return false;
    return true;
}
static_assert(EveryIdButTheComputedOneHasAField());

// Runs of consecutive fields merged alike; the fields between them are kept.
constexpr MergeRun Run(size_t first, size_t last, FieldKind kind, MergeKind merge)
{
    // Both ends are inclusive offsets, and the count comes from the bytes between them. From
    // m_maxHitPoints at 0x004 to m_thac0 at 0x010 that is 12 / 2 + 1 = 7 fields. All fields in the
    // range must share the width, or the count and the steps through it go wrong.
    const size_t width = kind == FieldKind::kI32 ? 4 : 2;
    return MergeRun{uint16_t(first), uint16_t((last - first) / width + 1), kind, merge};
}

#define OFF(field) offsetof(CEffectiveStatsBlock, field)
// Or-ing suits on/off fields, as 1 merged with 1 stays 1 where adding would make 2. Fields in no
// run keep their value. One of these is m_attacks, whose codes do not add up: 3 plus 3 would give
// 6, which stands for half an attack. The level fields are unsigned but sit in a kI16 run, which
// is harmless because the sum has the same bits either way. A field must not be in both an added
// and an or-ed run, since its bits would then be set in both masks.
constexpr MergeRun kRuns[] = {
    Run(OFF(m_maxHitPoints), OFF(m_thac0), FieldKind::kI16, MergeKind::kAdd),
    Run(OFF(m_saveDeath), OFF(m_level3), FieldKind::kI16, MergeKind::kAdd),
    Run(OFF(m_strength), OFF(m_charisma), FieldKind::kI16, MergeKind::kAdd),
    Run(OFF(m_xpValue), OFF(m_moraleRecoveryTime), FieldKind::kI32, MergeKind::kAdd),
    Run(OFF(m_reputation), OFF(m_reputation), FieldKind::kI16, MergeKind::kAdd),
    Run(OFF(m_hideInShadows), OFF(m_setTraps), FieldKind::kI32, MergeKind::kAdd),
    Run(OFF(m_damageBonus), OFF(m_layOnHandsAmount), FieldKind::kI16, MergeKind::kAdd),
    Run(OFF(m_held), OFF(m_casterPaused), FieldKind::kI32, MergeKind::kOr),
    Run(OFF(m_translucency), OFF(m_durationInnate), FieldKind::kI16, MergeKind::kAdd),
    Run(OFF(m_mentalSpeedMode), OFF(m_mentalSpeedMode), FieldKind::kI32, MergeKind::kOr),
    Run(OFF(m_mentalSpeed), OFF(m_castingLevelBonusDivine), FieldKind::kI16, MergeKind::kAdd),
    Run(OFF(m_minHitPoints), OFF(m_proficiency) + 4 * 45, FieldKind::kI32, MergeKind::kAdd),
    Run(OFF(m_damageLuck), OFF(m_damageLuck), FieldKind::kI32, MergeKind::kAdd),
    Run(OFF(m_visualRange), OFF(m_visualRange), FieldKind::kI32, MergeKind::kAdd),
    Run(OFF(m_hitBonus), OFF(m_reservedCounters) + 2 * 11, FieldKind::kI16, MergeKind::kAdd),
    Run(OFF(m_surgeModifier), OFF(m_surgeModifier), FieldKind::kI32, MergeKind::kAdd),
    Run(OFF(m_scriptingState), OFF(m_missileDamageBonus), FieldKind::kI32, MergeKind::kAdd),
    Run(OFF(m_disableCircle), OFF(m_disableCircle), FieldKind::kI32, MergeKind::kOr),
    Run(OFF(m_fistThac0Bonus), OFF(m_fistDamageBonus), FieldKind::kI32, MergeKind::kAdd),
    Run(OFF(m_preventSpellProtection), OFF(m_backstabImmunity), FieldKind::kI32, MergeKind::kOr),
    Run(OFF(m_openLocksBonus), OFF(m_setTrapsBonus), FieldKind::kI32, MergeKind::kAdd),
    Run(OFF(m_preventAISlowdown), OFF(m_preventAISlowdown), FieldKind::kI32, MergeKind::kOr),
    Run(OFF(m_existenceDelayOverride), OFF(m_existenceDelayOverride), FieldKind::kI32, MergeKind::kAdd),
    Run(OFF(m_hasteKind2), OFF(m_turnUndeadImmunity), FieldKind::kI32, MergeKind::kOr),
    Run(OFF(m_chaosShield), OFF(m_chaosShield), FieldKind::kI32, MergeKind::kAdd),
    Run(OFF(m_npcBump), OFF(m_sexChanged), FieldKind::kI32, MergeKind::kOr),
    Run(OFF(m_spellFailureInnate), OFF(m_spellFailureInnate), FieldKind::kI32, MergeKind::kAdd),
    Run(OFF(m_trackingImmunity), OFF(m_sequesterImmunity), FieldKind::kI32, MergeKind::kOr),
    Run(OFF(m_stoneSkinsGolem), OFF(m_levelDrain), FieldKind::kI32, MergeKind::kAdd),
    Run(OFF(m_doNotDraw), OFF(m_ignoreDrainDeath), FieldKind::kI32, MergeKind::kOr),
};
#undef OFF

} // namespace

const StatField& FieldOf(int32_t statId)
{
    // Negative ids, 0 and ids above 202 share entry 0 of kind kNone, so the reference is valid for
    // any argument and callers test the kind.
    return kTable.byId[statId >= 1 && statId <= kLastStat ? statId : 0];
}

// The caller gets a pointer to the constant table, with its length in count; there is nothing to
// free.
const MergeRun* MergeRuns(size_t& count)
{
    count = sizeof(kRuns) / sizeof(kRuns[0]);
    return kRuns;
}

// The mask header spells its size as a bare 752 / 4 without knowing the block. This ties the two
// together: 188 words of 4 bytes.
static_assert(MergeWordMasks::kWords * 4 == CEffectiveStatsBlock::kSize);
static_assert(std::endian::native == std::endian::little, "the masks place a field's bytes as the block holds them");

// A function-local static is initialised once even when several threads arrive together, and later
// calls return the same masks.
const MergeWordMasks& MergeMasks()
{
    static const MergeWordMasks masks = [] {
        MergeWordMasks made;
        for (const MergeRun& run : kRuns) {
            const size_t width = run.m_kind == FieldKind::kI32 ? 4 : 2;
            for (size_t i = 0; i < run.m_count; ++i) {
                const size_t offset = run.m_offset + i * width;
                // Example: m_armorClass at offset 6 lies in word 1 with shift 16, so its bits are
                // 0xFFFF0000. Its neighbour m_maxHitPoints at offset 4 has the same word with
                // shift 0. Natural alignment keeps a field from straddling two words, and a 32-bit
                // field has shift 0.
                const size_t word = offset / 4, shift = (offset % 4) * 8;
                const uint32_t bits = uint32_t(width == 4 ? 0xFFFFFFFFu : 0xFFFFu) << shift;
                if (run.m_merge == MergeKind::kAdd) {
                    made.m_add[word] |= bits;
                    // The top bit is kept apart so that a word-wide addition can stop a carry from
                    // a low 16-bit field before it enters the high one. Or-ed fields produce no
                    // carry and need no such mask.
                    made.m_addTop[word] |= uint32_t(width == 4 ? 0x80000000u : 0x8000u) << shift;
                } else {
                    made.m_or[word] |= bits;
                }
            }
        }
        return made;
    }();
    return masks;
}

} // namespace EffectiveStatsFields
