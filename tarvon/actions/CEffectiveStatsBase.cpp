// Building, copying, merging and limiting a creature's statistics, and the
// block's wire image.

#include "tarvon/actions/CEffectiveStats.h"

#include "pellix/base/PellixLog.h"
#include "tarvon/actions/CEffectiveStatsFields.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

namespace {

using namespace EffectiveStatsFields;

template <class T>
void Clamp(T& value, int32_t low, int32_t high)
{
    value = T(std::clamp<int32_t>(value, low, high));
}

// Codes raised by one step while the hardest difficulty's strengthening
// holds: whole and half attacks below the top of each run.
bool RaisedByStrengthening(int16_t code)
{
    // Code 5 is five attacks and code 10 four and a half, the tops of their runs. One step more
    // would turn 5 into 6, which AttacksToCount reads as half an attack, and 10 into 11, which it
    // reads as 0.
    return (code >= 1 && code <= 4) || (code >= 6 && code <= 9);
}

// Most of a creature's lists are empty on both sides of the copy every
// statistics pass makes: those are left without a call.
template <class List>
void CopyList(List& into, const List& from)
{
    // Both sides are tested because an empty source still has to clear a target that holds
    // entries.
    if (!into.IsEmpty() || !from.IsEmpty())
        into.Copy(from);
}

} // namespace

CEffectiveStats::CEffectiveStats()
{
    Reset();
}

CEffectiveStats::CEffectiveStats(const CEffectiveStats& other) : CEffectiveStats()
{
    *this = other;
}

// Reset and SetFromBaseStats share this to empty what lies outside the block, since assigning a
// fresh block does not reach these members. A list added to the class has to be cleared here and
// copied in operator=, or its old entries would last through a rebuild.
void CEffectiveStats::ClearLists()
{
    m_projectileImmunities.ClearAll();
    m_effectImmunities.ClearAll();
    m_creatureImmunities.ClearAll();
    m_weaponImmunities.ClearAll();
    m_toHitBonusVsTarget.ClearAll();
    m_damageBonusVsTarget.ClearAll();
    m_itemEquipRestrictions.ClearAll();
    m_itemTypeEquipRestrictions.ClearAll();
    m_projectileBounces.ClearAll();
    m_effectBounces.ClearAll();
    m_schoolImmunities.ClearAll();
    m_secondaryTypeImmunities.ClearAll();
    m_schoolBounces.ClearAll();
    m_secondaryTypeBounces.ClearAll();
    m_itemEquipRestrictions2.ClearAll();
    m_itemTypeEquipRestrictions2.ClearAll();
    m_spellImmunities.ClearAll();
    m_spellBounces.ClearAll();
    m_schoolImmunityDecrements.ClearAll();
    m_secondaryTypeImmunityDecrements.ClearAll();
    m_schoolBounceDecrements.ClearAll();
    m_secondaryTypeBounceDecrements.ClearAll();
    m_contingencies.ClearAll();
    m_regeneratedEffects.ClearAll();
    m_sequencers.ClearAll();
    m_colorRanges.ClearAll();
    m_colorEffects.ClearAll();
    m_meleeHitEffects.ClearAll();
    m_rangedHitEffects.ClearAll();
    m_protections.ClearAll();
    m_weaponTypeBonuses.ClearAll();
    m_criticalEntries.ClearAll();
    m_saveBonusVsTarget.ClearAll();
    std::fill(std::begin(m_saveBonusSchool), std::end(m_saveBonusSchool), int16_t(0));
    std::fill(std::begin(m_spellLevelImmunities), std::end(m_spellLevelImmunities), 0);
    std::fill(std::begin(m_spellLevelBounces), std::end(m_spellLevelBounces), 0);
    std::fill(std::begin(m_spellLevelTable1), std::end(m_spellLevelTable1), CSpellLevelDecrement{});
    std::fill(std::begin(m_spellLevelTable2), std::end(m_spellLevelTable2), CSpellLevelDecrement{});
    std::fill(std::begin(m_spellLevelTable3), std::end(m_spellLevelTable3), CSpellLevelDecrement{});
}

void CEffectiveStats::ResetMemorization()
{
    for (int i = 0; i < kArcaneLevels; ++i)
        m_memorizedSpellsLevelArcane[i] = CCreatureFileMemorizedSpellLevel{uint16_t(i + 1), 0, 0, 0, 0, 0};
    for (int i = 0; i < kDivineLevels; ++i)
        m_memorizedSpellsLevelDivine[i] = CCreatureFileMemorizedSpellLevel{uint16_t(i + 1), 0, 0, 0, 0, 0};
}

void CEffectiveStats::Reset()
{
    // Everything is zero but the kit, the class-string overrides and the
    // special value of the last class-string effect, which a bonus block
    // keeps from pass to pass.
    const int32_t special = m_classStringSpecial;
    // The cast limits the assignment to the base-class block; assigning a whole new
    // CEffectiveStats would run its constructor, which calls Reset again without end.
    static_cast<CEffectiveStatsBlock&>(*this) = CEffectiveStatsBlock();
    m_kit = 0x4000;
    m_classStringOverride = -1;
    m_classStringOverride2 = -1;
    m_classStringSpecial = special;
    ClearLists();
    std::fill(std::begin(m_spellStates), std::end(m_spellStates), 0u);
    std::fill(std::begin(m_marks), std::end(m_marks), 0);
    m_songDuration = 0;
    ResetMemorization();
}

// Works in the order block, base values, fixed starting values, lists, memorisation. ApplyLimits
// is not called, so the values stand unlimited until a merge through operator+= or a direct call.
void CEffectiveStats::SetFromBaseStats(const CCreatureFileBaseStats& base,
                                       const CCreatureFileMemorizedSpellLevel* const* arcaneRecords,
                                       const CCreatureFileMemorizedSpellLevel* const* divineRecords)
{
    // The caller sets these two after the rebuild; they survive it.
    const int16_t backstab = m_backstabMultiplier;
    const int16_t layOnHands = m_layOnHandsAmount;
    static_cast<CEffectiveStatsBlock&>(*this) = CEffectiveStatsBlock();

    m_stateFlags = base.m_generalState;
    m_maxHitPoints = base.m_maxHitPoints;
    m_armorClass = base.m_armorClassEffective;
    m_acCrushing = base.m_armorClassModifiers[0];
    m_acMissile = base.m_armorClassModifiers[1];
    m_acPiercing = base.m_armorClassModifiers[2];
    m_acSlashing = base.m_armorClassModifiers[3];
    m_thac0 = base.m_thac0;
    m_attacks = base.m_numberOfAttacks;
    m_saveDeath = base.m_saveDeath;
    m_saveWands = base.m_saveWand;
    m_savePolymorph = base.m_savePoly;
    m_saveBreath = base.m_saveBreath;
    m_saveSpell = base.m_saveSpell;
    // The pointers pair with base.m_resistances by position: entry 4 fills m_resistMagic and entry
    // 7 m_resistSlashing. Reordering this table would silently exchange resistances, and its
    // length has to match the loop's 11.
    int16_t* resistances[] = {&m_resistFire,     &m_resistCold,      &m_resistElectricity, &m_resistAcid,
                              &m_resistMagic,    &m_resistMagicFire, &m_resistMagicCold,   &m_resistSlashing,
                              &m_resistCrushing, &m_resistPiercing,  &m_resistMissile};
    for (int i = 0; i < 11; ++i)
        *resistances[i] = base.m_resistances[i];
    int16_t* skills[] = {&m_lore, &m_openLocks, &m_moveSilently, &m_findTraps, &m_pickPockets, &m_fatigue,
                         &m_intoxication};
    for (int i = 0; i < 7; ++i)
        *skills[i] = base.m_skills[i];
    m_luck = base.m_luck;
    m_tracking = base.m_tracking;
    m_level1 = base.m_level[0];
    m_level2 = base.m_level[1];
    m_level3 = base.m_level[2];
    m_gender = base.m_sex;
    m_strength = base.m_str;
    m_strengthExtra = base.m_strExtra;
    m_intelligence = base.m_int;
    m_wisdom = base.m_wis;
    m_dexterity = base.m_dex;
    m_constitution = base.m_con;
    m_charisma = base.m_cha;
    m_xpValue = int32_t(base.m_xpValue);
    m_xp = int32_t(base.m_xp);
    m_gold = int32_t(base.m_gold);
    m_moraleBreak = base.m_moraleBreak;
    m_moraleRecoveryTime = base.m_moraleRecoveryTime;
    m_reputation = base.m_reputation;
    m_hatedRace = base.m_racialEnemy;
    m_hideInShadows = base.m_hideInShadowsBase;
    m_detectIllusion = base.m_detectIllusion;
    m_setTraps = base.m_setTraps;
    m_translucency = base.m_translucency;

    // Has to follow the copy of m_attacks above. With the marker set, code 2 becomes 3 (two
    // attacks to three) and code 7 becomes 8 (one and a half to two and a half).
    if (base.m_nightmareMarker != 0 && RaisedByStrengthening(m_attacks))
        ++m_attacks;

    m_durationArcane = 100;
    m_durationDivine = 100;
    m_durationInnate = 100;
    m_puppetMasterId = -1;
    m_puppetId = -1;
    m_visualRange = 14;
    // The high half is widened to an unsigned 32-bit value before the shift; a high half of 1 and
    // a low half of 0x4000 give 0x14000.
    m_kit = uint32_t(base.m_kitHigh) << 16 | base.m_kitLow;
    m_classStringOverride = -1;
    m_classStringOverride2 = -1;
    m_backstabMultiplier = backstab;
    m_layOnHandsAmount = layOnHands;

    ClearLists();
    std::fill(std::begin(m_spellStates), std::end(m_spellStates), 0u);

    // The empty records come first, so a null array or null entry leaves its level with nothing
    // memorised. An array that is passed must hold a pointer, null or not, for every level, as the
    // loops index all of them.
    ResetMemorization();
    for (int i = 0; i < kArcaneLevels; ++i)
        if (arcaneRecords != nullptr && arcaneRecords[i] != nullptr)
            m_memorizedSpellsLevelArcane[i] = *arcaneRecords[i];
    for (int i = 0; i < kDivineLevels; ++i)
        if (divineRecords != nullptr && divineRecords[i] != nullptr)
            m_memorizedSpellsLevelDivine[i] = *divineRecords[i];
    std::fill(std::begin(m_disableButton), std::end(m_disableButton), 0);
    std::fill(std::begin(m_disableSpellType), std::end(m_disableSpellType), 0);
}

// The block is copied as raw bytes and the rest member by member, so a field within the block's
// kSize bytes is carried along by itself, while one added to CEffectiveStats needs its own line
// here.
CEffectiveStats& CEffectiveStats::operator=(const CEffectiveStats& other)
{
    if (this == &other)
        return *this;
    // memcpy is defined only for trivially copyable types; giving the block a member such as
    // std::vector would stop the build here.
    static_assert(std::is_trivially_copyable_v<CEffectiveStatsBlock>);
    std::memcpy(static_cast<void*>(&Block()), &other.Block(), kSize);
    CopyList(m_projectileImmunities, other.m_projectileImmunities);
    CopyList(m_effectImmunities, other.m_effectImmunities);
    CopyList(m_creatureImmunities, other.m_creatureImmunities);
    std::copy(std::begin(other.m_spellLevelImmunities), std::end(other.m_spellLevelImmunities),
              m_spellLevelImmunities);
    CopyList(m_weaponImmunities, other.m_weaponImmunities);
    CopyList(m_toHitBonusVsTarget, other.m_toHitBonusVsTarget);
    CopyList(m_damageBonusVsTarget, other.m_damageBonusVsTarget);
    CopyList(m_itemEquipRestrictions, other.m_itemEquipRestrictions);
    CopyList(m_itemTypeEquipRestrictions, other.m_itemTypeEquipRestrictions);
    CopyList(m_projectileBounces, other.m_projectileBounces);
    CopyList(m_effectBounces, other.m_effectBounces);
    std::copy(std::begin(other.m_spellLevelBounces), std::end(other.m_spellLevelBounces), m_spellLevelBounces);
    std::copy(std::begin(other.m_spellLevelTable1), std::end(other.m_spellLevelTable1), m_spellLevelTable1);
    std::copy(std::begin(other.m_spellLevelTable2), std::end(other.m_spellLevelTable2), m_spellLevelTable2);
    CopyList(m_schoolImmunities, other.m_schoolImmunities);
    CopyList(m_secondaryTypeImmunities, other.m_secondaryTypeImmunities);
    CopyList(m_schoolBounces, other.m_schoolBounces);
    CopyList(m_secondaryTypeBounces, other.m_secondaryTypeBounces);
    CopyList(m_itemEquipRestrictions2, other.m_itemEquipRestrictions2);
    CopyList(m_itemTypeEquipRestrictions2, other.m_itemTypeEquipRestrictions2);
    CopyList(m_spellImmunities, other.m_spellImmunities);
    CopyList(m_spellBounces, other.m_spellBounces);
    CopyList(m_schoolImmunityDecrements, other.m_schoolImmunityDecrements);
    CopyList(m_secondaryTypeImmunityDecrements, other.m_secondaryTypeImmunityDecrements);
    CopyList(m_schoolBounceDecrements, other.m_schoolBounceDecrements);
    CopyList(m_secondaryTypeBounceDecrements, other.m_secondaryTypeBounceDecrements);
    m_contingencies.Copy(other.m_contingencies);
    CopyList(m_regeneratedEffects, other.m_regeneratedEffects);
    std::copy(std::begin(other.m_spellLevelTable3), std::end(other.m_spellLevelTable3), m_spellLevelTable3);
    m_sequencers.Copy(other.m_sequencers);
    CopyList(m_colorRanges, other.m_colorRanges);
    CopyList(m_colorEffects, other.m_colorEffects);
    std::copy(std::begin(other.m_memorizedSpellsLevelArcane), std::end(other.m_memorizedSpellsLevelArcane),
              m_memorizedSpellsLevelArcane);
    std::copy(std::begin(other.m_memorizedSpellsLevelDivine), std::end(other.m_memorizedSpellsLevelDivine),
              m_memorizedSpellsLevelDivine);
    std::copy(std::begin(other.m_disableButton), std::end(other.m_disableButton), m_disableButton);
    std::copy(std::begin(other.m_disableSpellType), std::end(other.m_disableSpellType), m_disableSpellType);
    CopyList(m_meleeHitEffects, other.m_meleeHitEffects);
    CopyList(m_rangedHitEffects, other.m_rangedHitEffects);
    CopyList(m_protections, other.m_protections);
    CopyList(m_weaponTypeBonuses, other.m_weaponTypeBonuses);
    CopyList(m_criticalEntries, other.m_criticalEntries);
    std::copy(std::begin(other.m_spellStates), std::end(other.m_spellStates), m_spellStates);
    std::copy(std::begin(other.m_saveBonusSchool), std::end(other.m_saveBonusSchool), m_saveBonusSchool);
    CopyList(m_saveBonusVsTarget, other.m_saveBonusVsTarget);
    std::copy(std::begin(other.m_marks), std::end(other.m_marks), m_marks);
    m_songDuration = other.m_songDuration;
    return *this;
}

// Merges the block under three masks, then handles what they cannot express or reach: the attack
// codes, the spell states and the saves by school. Limits come last, once each field holds its
// full sum.
CEffectiveStats& CEffectiveStats::operator+=(const CEffectiveStats& bonus)
{
    // Each field adds within its own width: the top bits of the added fields
    // are left out of the sum and put back as the sum's parity, so no carry
    // crosses into the next field; or-ed fields take both sides' bits.
    // Four words at a time.
    using Words = uint32_t __attribute__((vector_size(16)));
    // The loop takes four words a turn, so a count that is no multiple of 4 would run past the end
    // of the masks.
    static_assert(MergeWordMasks::kWords % 4 == 0);
    const MergeWordMasks& masks = MergeMasks();
    uint8_t* into = reinterpret_cast<uint8_t*>(&Block());
    const uint8_t* from = reinterpret_cast<const uint8_t*>(&bonus.Block());
    for (size_t i = 0; i < MergeWordMasks::kWords; i += 4) {
        Words a, b, add, top, ored;
        std::memcpy(&a, into + i * 4, sizeof a);
        std::memcpy(&b, from + i * 4, sizeof b);
        std::memcpy(&add, &masks.m_add[i], sizeof add);
        std::memcpy(&top, &masks.m_addTop[i], sizeof top);
        std::memcpy(&ored, &masks.m_or[i], sizeof ored);
        const Words low = add & ~top;
        // Take two 16-bit added fields in one word, a = 0x0001FFFF, b = 0x00010001 and top =
        // 0x80008000. The low parts add to 0x00028000, the parity term is 0x00008000, and the
        // result is 0x00020000: the upper field is 1 + 1 = 2, the lower -1 + 1 = 0, with its carry
        // dropped.
        const Words sum = ((a & low) + (b & low)) ^ ((a ^ b) & top);
        // Bits in neither mask keep the current side's value and ignore the bonus. The add and or
        // masks must not overlap, as the two results are joined with a plain or.
        const Words merged = (sum & add) | ((a | b) & ored) | (a & ~(add | ored));
        std::memcpy(into + i * 4, &merged, sizeof merged);
    }
    // Codes cannot be added as numbers: 6 + 6 would be 12, which stands for no count, while 0.5 +
    // 0.5 = 1 gives code 1. The line needs the value from before the merge, so the masks have to
    // leave m_attacks untouched. A total below zero gives a negative code or 0, and ApplyLimits
    // raises the negative one to 0.
    m_attacks = CountToAttacks(AttacksToCount(m_attacks) + AttacksToCount(bonus.m_attacks));
    for (int i = 0; i < 8; ++i)
        m_spellStates[i] |= bonus.m_spellStates[i];
    // The saves by school lie outside the block, but effects add to them in
    // the bonus statistics like to any other.
    for (int i = 0; i < 12; ++i)
        m_saveBonusSchool[i] = int16_t(m_saveBonusSchool[i] + bonus.m_saveBonusSchool[i]);
    // The sums above wrap within their field's width, so a limit sees the wrapped value: a 16-bit
    // 32767 + 1 arrives as -32768 and ends at the lower bound.
    ApplyLimits();
    return *this;
}

void CEffectiveStats::ApplyLimits()
{
    // The lowest value of the six abilities: 1 while m_ignoreDrainDeath is set, otherwise 0.
    const int32_t least = m_ignoreDrainDeath != 0 ? 1 : 0;
    // With bit 0x800 set, only bits 6 to 11 survive: 0x8C1 becomes 0x8C0. Bit 0x800 lies inside
    // the mask, so it stays set itself.
    if (m_stateFlags & 0x800)
        m_stateFlags &= 0xFC0;
    m_maxHitPoints = std::max<int16_t>(m_maxHitPoints, 1);
    for (int16_t* ac : {&m_armorClass, &m_acCrushing, &m_acMissile, &m_acPiercing, &m_acSlashing})
        Clamp(*ac, -20, 20);
    Clamp(m_thac0, -255, 255);
    // This limits the code, not the number of attacks: 5 stands for more attacks than 10. Above 10
    // AttacksToCount knows no code.
    Clamp(m_attacks, 0, 10);
    for (int16_t* save : {&m_saveDeath, &m_saveWands, &m_savePolymorph, &m_saveBreath, &m_saveSpell})
        Clamp(*save, -20, 20);
    for (int16_t* resist : {&m_resistFire, &m_resistCold, &m_resistElectricity, &m_resistAcid, &m_resistMagic,
                            &m_resistMagicFire, &m_resistMagicCold})
        Clamp(*resist, -128, 127);
    for (int16_t* resist : {&m_resistSlashing, &m_resistCrushing, &m_resistPiercing, &m_resistMissile})
        Clamp(*resist, -128, 100);
    Clamp(m_lore, -100, 255);
    for (int16_t* skill : {&m_openLocks, &m_moveSilently, &m_findTraps, &m_pickPockets})
        Clamp(*skill, 0, 255);
    Clamp(m_fatigue, 0, 100);
    Clamp(m_intoxication, 0, 100);
    Clamp(m_luck, -20, 20);
    Clamp(m_tracking, 0, 255);
    // The levels are unsigned, so an upper bound is enough; a sum that wrapped below 0 to 65535
    // ends at 50.
    for (uint16_t* level : {&m_level1, &m_level2, &m_level3})
        *level = std::min<uint16_t>(*level, 50);
    Clamp(m_strength, least, 25);
    Clamp(m_strengthExtra, 0, 100);
    for (int16_t* ability : {&m_intelligence, &m_wisdom, &m_dexterity, &m_constitution, &m_charisma})
        Clamp(*ability, least, 25);
    // Compared unsigned: arithmetic that went below zero lands on the top.
    if (uint32_t(m_moraleBreak) > 20)
        m_moraleBreak = 20;
    // Read as unsigned, a reputation of -1 is 65535 and becomes 200. The lower test therefore sees
    // just 0 to 200, and raises 5 to 10.
    if (uint16_t(m_reputation) > 200)
        m_reputation = 200;
    else if (m_reputation < 10)
        m_reputation = 10;
    for (int32_t* skill : {&m_hideInShadows, &m_detectIllusion, &m_setTraps})
        Clamp(*skill, 0, 255);
    Clamp(m_damageBonus, -128, 127);
    Clamp(m_spellFailureArcane, 0, 100);
    Clamp(m_spellFailureDivine, 0, 100);
    // Only negative values are corrected here; no upper limit is set on these fields.
    for (int16_t* atLeastZero :
         {&m_durationArcane, &m_durationDivine, &m_turnUndeadLevel, &m_backstabMultiplier, &m_layOnHandsAmount})
        *atLeastZero = std::max<int16_t>(*atLeastZero, 0);
    if (uint16_t(m_translucency) > 255)
        m_translucency = 255;
    Clamp(m_missileThac0Bonus, -255, 255);
    Clamp(m_resistMagicDamage, -128, 127);
    Clamp(m_resistPoison, -128, 127);
    m_durationInnate = std::max<int16_t>(m_durationInnate, 0);
    Clamp(m_thac0BonusRight, -255, 255);
    Clamp(m_thac0BonusLeft, -255, 255);
    Clamp(m_damageLuck, -20, 20);
    Clamp(m_visualRange, 1, 24);
    Clamp(m_hitBonus, -128, 127);
    if (m_ignoreDrainDeath != 0)
        m_maxHitPoints = std::max<int16_t>(m_maxHitPoints, 1);
}

float CEffectiveStats::AttacksToCount(int16_t code)
{
    const int magnitude = code < 0 ? -code : code;
    float count = 0.0f;
    // Codes 6 to 10 are the half counts, from 6 - 5.5 = 0.5 up to 10 - 5.5 = 4.5. A larger
    // magnitude gives 0, and the sign of the code carries over to the count.
    if (magnitude < 6)
        count = float(magnitude);
    else if (magnitude <= 10)
        count = float(magnitude) - 5.5f;
    return code < 0 ? -count : count;
}

int16_t CEffectiveStats::CountToAttacks(float count)
{
    // A count outside 0 to 5 has no code (more than five attacks a round
    // cannot be encoded) and becomes 0.
    const float magnitude = count < 0 ? -count : count;
    int16_t code = 0;
    for (int16_t whole = 0; whole <= 5; ++whole) {
        // Exact comparison works because whole and half numbers of this size have exact float
        // values. 2.5 matches at whole = 2 and gives 2 + 6 = 8; 5.5 is left out, as it would give
        // 11, which AttacksToCount reads as 0.
        if (magnitude == float(whole))
            code = whole;
        else if (whole < 5 && magnitude == float(whole) + 0.5f)
            code = int16_t(whole + 6);
    }
    return count < 0 ? int16_t(-code) : code;
}

// Copies the block's memory as it lies, so the reading side must share its layout and byte order.
// Lists, spell states and the other members outside the block do not travel.
uint32_t CEffectiveStats::MarshalBlock(uint8_t** out) const
{
    auto* buffer = new uint8_t[kSize];
    std::memcpy(buffer, &Block(), kSize);
    *out = buffer;
    return uint32_t(kSize);
}

bool CEffectiveStats::UnmarshalBlock(const uint8_t* buffer, uint32_t length)
{
    // The test comes before any write, and the length must match exactly, since the copy below
    // takes kSize bytes whatever length was passed.
    if (buffer == nullptr || length != kSize) {
        PellixLog("Statistics block of %u bytes refused: a block is %u bytes", length, unsigned(kSize));
        return false;
    }
    // Members outside the block keep what they held before the call.
    std::memcpy(static_cast<void*>(&Block()), buffer, kSize);
    return true;
}
