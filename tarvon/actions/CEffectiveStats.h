#pragma once
// A creature's statistics as they stand after every effect on it: the
// numbers the rules read, the class levels with the rules that share levels
// and experience among the component classes, the lists that effects fill,
// the memorisation records, the disable flags and the spell states.
//
// Each creature holds three: the current statistics, rebuilt by every
// statistics pass from the base statistics; the previous ones, a copy taken
// before a rebuild; and the bonus ones, reset at the start of a pass, into
// which effects add and which are then merged into the current ones.

#include "tarvon/actions/CColorLists.h"
#include "tarvon/actions/CContingencyList.h"
#include "tarvon/actions/CEffectiveStatsBlock.h"
#include "tarvon/actions/CImmunitiesAIType.h"
#include "tarvon/actions/CImmunitiesLists.h"
#include "tarvon/actions/CStatScore.h"
#include "tarvon/creature/CreatureFileRecords.h"

#include <cstdint>

class CEffectiveStats : public CEffectiveStatsBlock {
public:
    CEffectiveStats();
    CEffectiveStats(const CEffectiveStats& other);
    ~CEffectiveStats() = default;
    CEffectiveStats& operator=(const CEffectiveStats& other);
    // Merges bonus statistics in, field by field (add, or, keep, or the
    // attacks' half-step add), ors the spell states, adds the saves by school and applies the limits.
    // Lists, tables, memorisation records and disable flags are not merged.
    CEffectiveStats& operator+=(const CEffectiveStats& bonus);

    // The state of the bonus statistics at the start of a pass.
    void Reset();
    // Rebuilds the current statistics from the creature's base statistics
    // and its memorisation records (nine arcane, seven divine); either array
    // may be absent and any record null, which gives the record of that
    // level with nothing memorised.
    void SetFromBaseStats(const CCreatureFileBaseStats& base,
                          const CCreatureFileMemorizedSpellLevel* const* arcaneRecords = nullptr,
                          const CCreatureFileMemorizedSpellLevel* const* divineRecords = nullptr);
    void ApplyLimits();

    // The statistic of a stat id (1 to 202), sign-extended but for the
    // unsigned levels; 146 is the critical bonus; 0 for any other id.
    int32_t GetStat(int32_t statId) const;
    // The sum of the critical entries of a kind (0 hit, 1 miss) that apply
    // to a hand, item type and ability type.
    int32_t GetCriticalBonus(bool offHand, int32_t itemType, int32_t abilityType, int32_t kind) const;

    // The level counter (1, 2 or 3) holding component class `component`
    // within class id `classId`.
    static int LevelFieldIndex(uint8_t classId, uint8_t component);
    uint16_t& GetLevelField(uint8_t classId, uint8_t component);
    uint8_t GetClassLevel(uint8_t classId, uint8_t component) const;
    void SetClassLevel(uint8_t classId, uint8_t component, uint16_t level);
    // The level of the fighter-type, arcane, rogue or divine component of
    // the class id (0 when it has none).
    uint8_t GetWarriorLevel(uint8_t classId) const;
    uint8_t GetMageLevel(uint8_t classId) const;
    uint8_t GetThiefLevel(uint8_t classId) const;
    uint8_t GetPriestLevel(uint8_t classId) const;
    // 1 mage, 3 priest, 4 thief, any other type the warrior level.
    uint8_t GetLevelByType(uint8_t classId, uint8_t type) const;
    // The level that counts for the class id: a single class's level, the
    // rounded-up average of a multi-class's component levels.
    uint8_t GetEffectiveLevel(uint8_t classId) const;
    // The largest component level (the earlier field on a tie).
    uint8_t GetHighestLevel(uint8_t classId) const;
    // The experience that counts for one component class; the current and
    // former class are the creature's dual-class pair (both the class id
    // when it is not dual-classed).
    uint32_t GetClassExperience(uint8_t classId, uint8_t component, uint8_t currentClass, uint8_t formerClass) const;
    uint8_t GetArcaneCasterLevel(uint8_t classId) const;
    uint8_t GetDivineCasterLevel(uint8_t classId) const;
    // A casting speed after the mental-speed fields.
    int32_t GetCastingSpeed(int32_t speed) const;
    // The colour of the first colour effect at the location; 255 for none.
    uint8_t GetColorOverride(uint8_t location) const;

    // Spell states 0-255: setting gives false when the state is out of range
    // or was already set.
    bool SetSpellState(int state);
    bool HasSpellState(int state) const;
    // Bit i tells whether the state of entry i of the portrait table is set.
    uint32_t GetSpellStateMask() const;
    // Sets the state of entry index + 18 of that table.
    void SetSpellStateByIndex(int index);

    // Every stat id 0 to 254 weighted by the stat-weight table, recorded in
    // the rating; the sum.
    float AddStatWeights(CStatScoreList& rating) const;

    static float AttacksToCount(int16_t code);
    static int16_t CountToAttacks(float count);

    // The block as a new[] buffer of kSize bytes the caller frees.
    uint32_t MarshalBlock(uint8_t** out) const;
    // Takes a received block back; anything but kSize bytes is refused with
    // a log line and leaves the block as it was.
    bool UnmarshalBlock(const uint8_t* buffer, uint32_t length);

    CEffectiveStatsBlock& Block() { return *this; }
    const CEffectiveStatsBlock& Block() const { return *this; }

    // The first group of lists.
    CImmunitiesProjectile m_projectileImmunities;
    CImmunitiesEffect m_effectImmunities;
    CImmunitiesAIType m_creatureImmunities;
    int32_t m_spellLevelImmunities[10] = {};
    CImmunitiesWeapon m_weaponImmunities;
    CSelectiveBonusList m_toHitBonusVsTarget;
    CSelectiveBonusList m_damageBonusVsTarget;
    CImmunitiesItemEquipList m_itemEquipRestrictions;
    CImmunitiesItemTypeEquipList m_itemTypeEquipRestrictions;
    CImmunitiesProjectile m_projectileBounces;
    CImmunitiesEffect m_effectBounces;
    int32_t m_spellLevelBounces[10] = {};
    // Level bounces and level immunities that wear off.
    CSpellLevelDecrement m_spellLevelTable1[10] = {};
    CSpellLevelDecrement m_spellLevelTable2[10] = {};
    CImmunitiesSchoolAndSecondary m_schoolImmunities;
    CImmunitiesSchoolAndSecondary m_secondaryTypeImmunities;
    CImmunitiesSchoolAndSecondary m_schoolBounces;
    CImmunitiesSchoolAndSecondary m_secondaryTypeBounces;
    CImmunitiesItemEquipList m_itemEquipRestrictions2;
    CImmunitiesItemTypeEquipList m_itemTypeEquipRestrictions2;
    CImmunitiesSpellList m_spellImmunities;
    CImmunitiesSpellList m_spellBounces;
    CImmunitiesSchoolAndSecondaryDecrementing m_schoolImmunityDecrements;
    CImmunitiesSchoolAndSecondaryDecrementing m_secondaryTypeImmunityDecrements;
    CImmunitiesSchoolAndSecondaryDecrementing m_schoolBounceDecrements;
    CImmunitiesSchoolAndSecondaryDecrementing m_secondaryTypeBounceDecrements;
    CContingencyList m_contingencies;
    CPersistantEffectListRegenerated m_regeneratedEffects;
    // Spell-trap levels that wear off.
    CSpellLevelDecrement m_spellLevelTable3[10] = {};
    CContingencyList m_sequencers;
    CColorRanges m_colorRanges;
    CColorEffects m_colorEffects;

    // Memorisation records: arcane levels 1 to 9, divine levels 1 to 7.
    static constexpr int kArcaneLevels = 9;
    static constexpr int kDivineLevels = 7;
    CCreatureFileMemorizedSpellLevel m_memorizedSpellsLevelArcane[kArcaneLevels] = {};
    CCreatureFileMemorizedSpellLevel m_memorizedSpellsLevelDivine[kDivineLevels] = {};

    // Action-bar buttons (index 0 to 15) and spell types (0 to 3) an effect
    // has taken away.
    static constexpr int kDisableButtonCount = 16;
    static constexpr int kDisableSpellTypeCount = 4;
    int32_t m_disableButton[kDisableButtonCount] = {};
    int32_t m_disableSpellType[kDisableSpellTypeCount] = {};

    // The second group of lists.
    CApplyEffectList m_meleeHitEffects;
    CApplyEffectList m_rangedHitEffects;
    CSelectiveBonusList m_protections;
    CSelectiveWeaponTypeList m_weaponTypeBonuses;
    CCriticalEntryList m_criticalEntries;

    // Bit n is bit n mod 32 of word n div 32.
    uint32_t m_spellStates[8] = {};

    // Kept outside the block and the wire image: the saving-throw bonus per
    // spell school 0 to 11 and against kinds of creatures that the save
    // check adds. Reset, rebuilt and copied with the lists.
    int16_t m_saveBonusSchool[12] = {};
    CSelectiveBonusList m_saveBonusVsTarget;

    // Sixteen numbered marks effects set (mark 0: a stealth attempt failed)
    // and the ticks a party song lasts, both read by the creature's round
    // upkeep and the status triggers.
    static constexpr int kMarkCount = 16;
    int32_t m_marks[kMarkCount] = {};
    int32_t m_songDuration = 0;

private:
    void ClearLists();
    void ResetMemorization();
};
