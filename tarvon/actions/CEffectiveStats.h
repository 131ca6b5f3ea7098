#pragma once
// A creature's derived statistics. So far the three class level counters
// and the rule that maps a component class of a class id onto one of them;
// the rest comes with the creature actions and combat.

#include "pellix/base/CResRef.h"
#include "tarvon/actions/CContingencyList.h"
#include "tarvon/actions/CEffectProtections.h"
#include "tarvon/actions/CImmunitiesAIType.h"

#include <cstdint>
#include <vector>

struct CCreatureFileBaseStats;

class CEffectiveStats {
public:
    // The statistics a creature file gives before effects and equipment.
    void SetFromBaseStats(const CCreatureFileBaseStats& base);
    void Clear() { *this = CEffectiveStats(); }
    // A colour location (0 to 6) forced to a gradient; the set locations
    // are flagged in m_colorRangeSet.
    void SetColorRange(uint8_t location, uint8_t gradient)
    {
        if (location >= 7)
            return;
        m_colorRanges[location] = gradient;
        m_colorRangeSet = uint8_t(m_colorRangeSet | (1u << location));
    }
    uint8_t m_colorRanges[7] = {};
    uint8_t m_colorRangeSet = 0;
    int16_t m_hitPoints = 0;
    // Luck with every modifier (the creature's own to begin with).
    int32_t m_luck = 0;
    // Seconds a point of morale takes to come back (statistic 47).
    int32_t m_moraleRecoveryTime = 0;
    // Chances in percent that a mage or priest spell cast on the creature
    // fails (statistics 51 and 52).
    int32_t m_spellFailureMage = 0;
    int32_t m_spellFailurePriest = 0;
    int8_t m_thac0 = 0;
    uint8_t m_numberOfAttacks = 0;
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
    // The level that counts for the class id: a single class's level, the
    // rounded-up average of a multi-class's component levels.
    uint8_t GetEffectiveLevel(uint8_t classId) const;
    // The experience that counts for one component class; the current and
    // former class are the creature's dual-class pair (both the class id
    // when it is not dual-classed).
    uint32_t GetClassExperience(uint8_t classId, uint8_t component, uint8_t currentClass, uint8_t formerClass) const;
    // Spell states 0-255: setting gives false when the state is out of range
    // or was already set.
    bool SetSpellState(int state);
    bool HasSpellState(int state) const;
    // The statistic of a stat id, sign-extended; 0 for ids these
    // statistics do not hold yet.
    int32_t GetStat(int32_t statId) const;

    // Statistics the creature's own upkeep reads: speech blocked (58), no
    // waiting for dialogs (82), one idle remark in n ticks (184; 0 the
    // default rate, -1 none) and immunity to time stops (197).
    int32_t m_nSpeechBlocked = 0;
    int32_t m_nIgnoresDialogWait = 0;
    int32_t m_nIdleRemarkChance = 0;
    int32_t m_nTimeStopImmunity = 0;
    // Combat figures the item comparison reads (statistics 50, 84, 151,
    // 168 and 171); effects that change them set them.
    int32_t m_damageBonus = 0;
    int32_t m_hitBonus = 0;
    int32_t m_weaponThac0Bonus = 0;
    int32_t m_missileDamageBonus = 0;
    int32_t m_fistDamage = 0;
    uint16_t m_level1 = 0;
    uint16_t m_level2 = 0;
    uint16_t m_level3 = 0;
    int16_t m_intelligence = 0;
    int16_t m_wisdom = 0;
    int16_t m_dexterity = 0;
    int32_t m_xp = 0;
    // Experience for killing the creature.
    uint32_t m_xpValue = 0;
    uint32_t m_kit = 0x4000;
    // The thief-skill bonuses of effects.
    int32_t m_openLocksBonus = 0;
    int32_t m_moveSilentlyBonus = 0;
    int32_t m_findTrapsBonus = 0;
    int32_t m_pickPocketsBonus = 0;
    int32_t m_hideInShadowsBonus = 0;
    int32_t m_detectIllusionBonus = 0;
    int32_t m_setTrapsBonus = 0;
    uint32_t m_spellStates[8] = {};
    uint32_t m_stateFlags = 0;
    // Kept beside the state flags: while not 0 the creature counts as
    // unseen to searches that cannot see the invisible.
    int32_t m_nInvisibility = 0;
    // A link to another creature set by effects (-1 none), with its flag
    // (1: the link shows a visual on the other creature), and on that
    // creature the id linking back to it.
    int32_t m_nLinkId = -1;
    int32_t m_nLinkFlag = 0;
    int32_t m_nLinkBackId = -1;
    // Kinds of objects that cannot single the creature out.
    CImmunitiesAIType m_protectionsFromAIType;
    int16_t m_maxHitPoints = 0;
    int16_t m_armorClass = 0;
    int16_t m_saveVsBreath = 0;
    // A title that effects give the creature in place of its class title:
    // a text reference (-1 none) and the class it stands for (0 any).
    struct CTitleOverride {
        int32_t m_strref = -1;
        uint8_t m_class = 0;
    };
    CTitleOverride m_titleLower;
    CTitleOverride m_titleMixed;

    // The ability scores the item minimums are held against.
    int16_t m_strength = 0;
    int16_t m_strengthExtra = 0;
    int16_t m_constitution = 0;
    int16_t m_charisma = 0;
    // Non-zero: the creature may use any item whatever its usability.
    int32_t m_nUseAnyItem = 0;
    // Items and item types the creature's effects forbid it to equip, each
    // with the text that says why.
    struct CItemRestriction {
        CResRef m_item;
        uint16_t m_itemType = 0;
        int32_t m_strref = -1;
    };
    std::vector<CItemRestriction> m_itemRestrictions;
    std::vector<CItemRestriction> m_itemTypeRestrictions;
    // Whether an entry names the item (or type); its text in strref.
    bool FindItemRestriction(const CResRef& item, int32_t& strref) const;
    bool FindItemTypeRestriction(uint16_t itemType, int32_t& strref) const;
    // Read by the creature's drawing and clicks: translucency (60), the
    // lowest hit points shown (83), the controlling creature (138, -1
    // none), removed from view (150), no selection circle (169) and not
    // drawn (201).
    int32_t m_nTranslucency = 0;
    int32_t m_nMinHitPoints = 0;
    int32_t m_nController = -1;
    int32_t m_nRemovedFromView = 0;
    int32_t m_nNoCircle = 0;
    int32_t m_nNotDrawn = 0;
    // Action-bar buttons an effect has taken away: a set flag disables the
    // bar function of its number (5: talk).
    static constexpr int kDisableButtonCount = 15;
    int32_t m_disableButton[kDisableButtonCount] = {};
    // Spells waiting for a condition of the creature.
    CContingencyList m_contingencyList;

    // What an offered effect meets (CGameEffectTargetChecks.cpp): the
    // saving throws against death, wands, polymorph and spell (statistics
    // 9, 10, 11 and 13; breath, 12, is m_saveVsBreath), magic resistance
    // (18), stone skins (88) and golem stone skins (199), the saving-throw
    // bonus per spell school 0 to 11 and against kinds of creatures.
    int16_t m_saveDeath = 0;
    int16_t m_saveWands = 0;
    int16_t m_savePolymorph = 0;
    int16_t m_saveSpell = 0;
    int16_t m_resistMagic = 0;
    int32_t m_stoneSkins = 0;
    int32_t m_stoneSkinsGolem = 0;
    int16_t m_saveBonusSchool[12] = {};
    CSelectiveBonusList m_saveBonusVsTarget;
    // The highest level among the component classes of the class id.
    uint8_t GetHighestLevel(uint8_t classId) const;
    // The bounces, immunities and spell traps, per spell level 0 to 9
    // where so kept. A projectile of a type the creature is immune to
    // hands it nothing.
    CImmunitiesProjectile m_projectileImmunities;
    CImmunitiesProjectile m_projectileBounces;
    CImmunitiesEffect m_effectBounces;
    int32_t m_spellLevelBounces[10] = {};
    CSpellLevelDecrement m_spellLevelTable1[10] = {}; // bounces that wear off
    CSpellLevelDecrement m_spellLevelTable2[10] = {}; // immunities that wear off
    CSpellLevelDecrement m_spellLevelTable3[10] = {}; // spell traps
    CImmunitiesSchoolAndSecondary m_schoolBounces;
    CImmunitiesSchoolAndSecondary m_secondaryTypeBounces;
    CImmunitiesSchoolAndSecondary m_schoolImmunities;
    CImmunitiesSchoolAndSecondary m_secondaryTypeImmunities;
    CImmunitiesSpellList m_spellImmunities;
    CImmunitiesSpellList m_spellBounces;
    CImmunitiesSchoolAndSecondaryDecrementing m_schoolImmunityDecrements;
    CImmunitiesSchoolAndSecondaryDecrementing m_secondaryTypeImmunityDecrements;
    CImmunitiesSchoolAndSecondaryDecrementing m_schoolBounceDecrements;
    CImmunitiesSchoolAndSecondaryDecrementing m_secondaryTypeBounceDecrements;
    int32_t m_spellLevelImmunities[10] = {};
    CImmunitiesEffect m_effectImmunities;
};
