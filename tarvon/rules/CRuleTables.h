#pragma once
// The rule tables of the game: every rows-and-columns table and identifier
// list the rules read, loaded once by resource name when the game object is
// built, a few arrays derived from further tables at that moment, and the
// lookups that turn class, kit, race and alignment ids into table keys.
// Missing tables, rows or columns read as the table's default value; a cell
// that holds no number counts as 0; no lookup logs.

#include "pellix/base/CPtrList.h"
#include "pellix/base/CRect.h"
#include "pellix/base/CResRef.h"
#include "pellix/base/CString.h"
#include "pellix/res/C2DATable.h"
#include "tarvon/rules/RuleTableList.h"
#include "tarvon/script/CAIIdList.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

class CAIObjectType;
class CEffectiveStats;
class CGameAbilityList;
class CGameSprite;
class CItem;

// The mage school number of a kit value: the single bits 0x40 to 0x4000
// give 1 to 9, anything else 0.
int32_t FlagBitToIndex(int32_t nKit);

// The length of a rest (8 game hours) and half of it, in ticks.
extern const int32_t TIME_REST_LENGTH;
extern const int32_t TIME_HALF_REST;

// The row count of SAVENAME, set when the rule tables load.
extern int32_t g_saveNameCount;

class CRuleTables {
public:
    static constexpr int kKitAbilityTableCount = 256;
    static constexpr int kDamageTypeCount = 16;
    static constexpr int kSpeechRowCount = 50;
    // A speech range must end below this sound-set entry.
    static constexpr int kSoundSetSize = 75;
    // Kit value bit: the other bits name a KitList row (0x4000 alone: no kit).
    static constexpr int32_t kKitListBit = 0x4000;

    CRuleTables();
    // With the cells that the whole construction may load (the program uses
    // kMaxStartupTableCells): tables past it stay empty, each with a log line.
    explicit CRuleTables(uint64_t startCellBudget);
    ~CRuleTables();
    CRuleTables(const CRuleTables&) = delete;
    CRuleTables& operator=(const CRuleTables&) = delete;

    // Class, kit, race and alignment keys.
    CString GetClassString(uint8_t nClass, int32_t nKit) const;
    static CString GetRaceString(uint8_t nRace);
    static CString GetAlignmentString(uint8_t nAlignment);
    // Fills one to three base class ids; returns their number.
    static int GetComponentClasses(uint8_t nClass, uint8_t* pClasses);
    // The WeapProf column position holding the class's or kit's limits.
    int32_t GetProficiencyColumn(uint8_t nClass, int32_t nKit) const;
    // The class id of the KitList row with this kit value, or 0.
    int32_t GetKitClass(int32_t nKit) const;
    static CString GetReputationKey(int32_t nValue);
    // A cell, read as a number, of the row labelled with the number and
    // the column position; a missing row or column reads the table's
    // default.
    static int32_t GetCellOfRow(const C2DATable& table, int32_t nRow, int nColumn);
    static CString GetPowerKey(int32_t nValue);

    // Levels, experience and level-up gains.
    void RaiseLevelsToXP(const CAIObjectType& type, CEffectiveStats& stats) const;
    void RaiseClassLevelToXP(uint8_t nClass, uint8_t nComponent, uint8_t nXPClass, uint8_t nFormerClass,
                             CEffectiveStats& stats) const;
    // 0 unless the class id is a base class.
    int32_t GetXPForLevel(uint8_t nClass, int32_t nLevel) const;
    int32_t GetXPForLevelByKey(const char* szClassKey, int32_t nLevel) const;
    int32_t GetProficiencySlotsGained(const CAIObjectType& type, const CEffectiveStats& oldStats,
                                      const CEffectiveStats& newStats, int bUseFormer) const;
    int32_t GetProficiencySlotsForLevels(int32_t nClass, int32_t nOldLevel, int32_t nNewLevel) const;
    // At most 24; bit 0x01 always, 0x20 for a multi-class mage above level
    // 17, 0x10 for a multi-class cleric or druid above 13.
    int32_t GetLevelUpAbilityCount(const CAIObjectType& type, const CEffectiveStats& oldStats,
                                   const CEffectiveStats& newStats, uint8_t* pFlags) const;

    // Thief skills, in the order pick pockets, open locks, find traps, move
    // silently, hide in shadows, detect illusion, set traps.
    static constexpr int kThiefSkillCount = 7;
    void GetThiefSkillBonuses(const CAIObjectType& type, const CEffectiveStats& stats, int32_t* pBonuses) const;
    void AddThiefSkillBonuses(const CAIObjectType& type, const CEffectiveStats& stats, int16_t* pValues) const;
    // The thiefscl percentage of the creature's class (or the given one), never below 0.
    int32_t GetThiefSkillScale(CGameSprite* pCreature, const char* szSkill, uint8_t nClass) const;
    static void ClearThiefSkillPoints(const CAIObjectType& type, const CEffectiveStats& stats, uint8_t* pPoints);

    // Saving throws (0-20; lower is better) by save key ("DEATH", "WANDS", "POLY", "BREATH", "SPELL").
    int32_t GetSavingThrow(const CAIObjectType& type, const CEffectiveStats& stats, int32_t nConstitution,
                           const char* szSave) const;
    int32_t GetSavingThrowForClass(uint8_t nClass, uint8_t nComponent, const CEffectiveStats& stats,
                                   const char* szSave) const;

    // Hit points, constitution and starting gold.
    static int32_t RollHitDice(int32_t nSides, int32_t nDice, int32_t nLevel, int32_t nMinRoll, int32_t nModifier);
    static int32_t RollHitPointsForLevels(const C2DATable& table, int32_t nStartLevel, int32_t nEndLevel,
                                          int32_t nMinRoll, int32_t nDivisor);
    int32_t RollClassHitPoints(uint8_t nClass, uint8_t nComponent, const CEffectiveStats& oldStats,
                               const CEffectiveStats& newStats, int32_t nMinRoll, int32_t nDivisor,
                               int bUseKit) const;
    int32_t RollLevelHitPoints(const CAIObjectType& type, CEffectiveStats& oldStats, const CEffectiveStats& newStats,
                               int32_t nConstitution) const;
    void GetConHitPointBonus(uint8_t nClass, int32_t nConstitution, int32_t& nBonus, int32_t& nMinRoll) const;
    int32_t GetConHitPointTotal(const CAIObjectType& type, const CEffectiveStats& stats, int32_t nConstitution) const;
    int32_t GetConFatigueValue(int32_t nConstitution) const;
    int32_t RollStartingGold(CGameSprite* pCreature) const;

    // THAC0, backstab and proficiency attacks.
    int32_t GetClassTHAC0(uint8_t nClass, uint8_t nComponent, const CEffectiveStats& stats) const;
    int32_t GetTHAC0(const CAIObjectType& type, const CEffectiveStats& stats) const;
    int32_t GetClassTHAC0Bonus(CGameSprite* pCreature) const;
    int32_t GetBackstabMultiplier(const CAIObjectType& type, const CEffectiveStats& stats, int32_t nKit) const;
    int32_t GetProficiencyAttacks(const CAIObjectType& type, const CEffectiveStats& stats, int32_t nRank) const;
    bool GetsProficiencyAttacks(uint8_t nClass, int32_t nKit) const;

    // Spell slots and the standard spell resource names.
    static constexpr int kSpellsPerLevel = 50;
    int32_t GetMaxPriestSpells(const CAIObjectType& type, const CEffectiveStats& stats, int32_t nSpellLevel,
                               int32_t& nBonus) const;
    int32_t GetMaxRangerSpells(const CAIObjectType& type, const CEffectiveStats& stats, int32_t nSpellLevel) const;
    int32_t GetMaxWizardSpells(const CAIObjectType& type, const CEffectiveStats& stats, int32_t nKit,
                               int32_t nSpellLevel) const;
    int32_t GetPriestSpellCount(int32_t nSpellLevel) const;
    static CResRef GetPriestSpellResRef(int32_t nSpellLevel, int32_t nIndex);
    static CResRef MakeWizardSpellResRef(int32_t nSpellLevel, int32_t nIndex);

    // Character creation, dual-classing and level-up. The operations that
    // take a creature read its class from its type.
    int32_t GetThiefSkillStartPoints(CGameSprite* pCreature) const;
    int32_t GetThiefSkillPointsPerLevel(CGameSprite* pCreature) const;
    int32_t GetDefaultThiefSkillStartPoints(CGameSprite* pCreature) const;
    int32_t GetClassSkillValue(CGameSprite* pCreature, const char* szColumn) const;
    int IsClassAllowedForRace(uint8_t nClass, uint8_t nRace) const;
    // Strength, dexterity, constitution, intelligence, wisdom, charisma.
    void GetClassAbilityMinimums(uint8_t nClass, int32_t nKit, uint8_t* pMinimums) const;
    void GetDualClassSourceMinimums(uint8_t nClass, int32_t nKit, uint8_t* pMinimums) const;
    int32_t IsAlignmentAllowed(uint8_t nClass, uint8_t nAlignment, int32_t nKit) const;
    uint8_t CanDualClass(uint8_t nClass, uint8_t nTargetClass, int32_t nKit) const;
    static int CombineClasses(uint8_t nFirst, uint8_t nSecond, uint8_t& nMultiClass);
    uint8_t GetStartingReputation(uint8_t nAlignment) const;
    uint32_t GetXPCap(const CAIObjectType& type) const;
    int32_t GetMaxWizardSpellLevel(const CEffectiveStats& stats) const;
    int32_t GetMaxWizardSpellsPerLevel(const CEffectiveStats& stats) const;
    CResRef GetAutoPriestSpell(int32_t nSpellLevel, int32_t nIndex) const;
    void GetHighLevelAbilityTableName(CGameSprite* pCreature, CString& sName) const;
    // A new list owned by the caller with its entries, or null.
    CGameAbilityList* GetHighLevelAbilities(CGameSprite* pCreature) const;

    // Spell protection: whether row n of SPLPROT holds for a target, with
    // an optional source and the caller's number standing in for a value
    // cell of -1. Without a target every row holds.
    int CheckSpellProtection(int32_t nRow, CGameSprite* pTarget, CGameSprite* pSource, int32_t nValue) const;
    int32_t GetSpellProtectionStat(int32_t nRow) const;
    int32_t GetSpellProtectionValue(int32_t nRow) const;
    int32_t GetSpellProtectionRelation(int32_t nRow) const;
    static int TestRelation(int32_t x, int32_t v, int32_t nRelation);

    // Weapon proficiencies and fighting styles (stat ids 111-114).
    int32_t GetProficiencyStatId(int32_t nRow) const;
    int32_t GetProficiencyNameStrref(int32_t nStatId) const;
    // Also sets the tokens DOTS1 to DOTS5 to their engine strings.
    int32_t GetProficiencyDescriptionStrref(int32_t nStatId) const;
    int16_t GetMaxProficiency(uint8_t nClass, uint8_t nCurrentClass, uint8_t nFormerClass, int bFormerActive,
                              int32_t nStatId, int32_t nKit) const;
    int32_t GetMaxProficiencyPoints(int32_t nLevel, int32_t nClass) const;
    // Any out value may be null.
    void GetWeaponStyleBonus(int32_t nStyle, int32_t nLevel, int32_t* pDamageRight, int32_t* pDamageLeft,
                             int32_t* pThac0Right, int32_t* pThac0Left, int32_t* pAC, int32_t* pACMissile,
                             int32_t* pSpeed, int32_t* pCriticalRoll) const;
    int32_t GetRacialWeaponBonus(int32_t nStatId, uint8_t nRace) const;
    int32_t GetUnarmedDivisor(uint8_t nClass, int32_t nKit) const;
    int32_t GetZeroSkillTHAC0(uint8_t nClass, int32_t nKit) const;
    int32_t GetWeaponSlotCount(uint8_t nClass, int32_t nKit) const;

    // Class skills, class abilities and the tables effects read.
    void GetBardPickPockets(int32_t nLevel, uint8_t& nValue) const;
    void GetRangerMoveSilently(int32_t nLevel, uint8_t& nValue) const;
    void GetShamanDetectIllusion(int32_t nLevel, uint8_t& nValue) const;
    int32_t GetLoreBonus(int32_t nWisdom, int32_t nIntelligence) const;
    int32_t GetTrapLimit(CGameSprite* pCreature) const;
    int32_t GetSummonLimit(const char* szRow) const;
    int32_t HasRaceFeature(int32_t nRace, int32_t nMask) const;
    float GetStatWeight(const char* szStat) const;
    void GetIntoxicationConValues(int32_t nConstitution, int32_t& nA, int32_t& nB, int32_t& nC) const;
    int32_t GetRaiseDeadCost(const CAIObjectType& type, const CEffectiveStats& stats) const;
    CString GetMonkFistItem(int32_t nLevel) const;
    int32_t GetClassSpellAbilityValue(int32_t nColumn, int32_t nRow) const;
    int GetContingencyCondition(int32_t nRow, int32_t& nFirst, int32_t& nSecond) const;
    int GetContingencyTarget(int32_t nRow, int32_t& nFirst, int32_t& nSecond) const;
    CString GetStatName(int32_t nStatId) const;
    const C2DATable& GetSummonTable(int32_t nIndex) const;
    static int32_t GetLayOnHandsAmount(const CAIObjectType& type, const CEffectiveStats& stats);
    const C2DATable* GetClassAbilityTable(uint8_t nClass, int32_t nKit) const;
    uint8_t GetLoreFromLevels(const CAIObjectType& type, const CEffectiveStats& stats) const;
    int32_t GetSneakAttackDice(const CAIObjectType& type, const CEffectiveStats& stats, int32_t nKit) const;
    int32_t GetCripplingStrike(const CAIObjectType& type, const CEffectiveStats& stats, int32_t nKit) const;
    // The index of the last row whose spell state the creature has and that
    // blocks the effect (number, second parameter) or resource; -1 for none.
    int32_t FindSpellStateBlock(CGameSprite* pCreature, int32_t nEffect, int32_t nParam, const char* szResRef,
                                int32_t& nStrref) const;

    // Start areas and the party's start positions (slots 0-5).
    void GetStartArea(CResRef& area, CPoint& point) const;
    void GetTutorialStartArea(CResRef& area, CPoint& point) const;
    void GetMultiplayerStartArea(CResRef& area, CPoint& point) const;
    CPoint GetStartPoint(int nSlot) const;
    CPoint GetStartPointTutorial(int nSlot) const;
    CPoint GetStartPointMultiplayer(int nSlot) const;

    // Area, sound and animation tuning.
    int32_t GetAreaSearchNodes(const CResRef& area) const;
    int GetFogAreaSettings(const CResRef& area, int32_t& nContrast, int32_t& nInnerColor, int32_t& nOuterColor,
                           float& fAlpha, int32_t& nPreDisperseSeconds) const;
    int GetFogPointSettings(const char* szLabel, int32_t& nAmount, int32_t& nDuration, CPoint& point, float& fU,
                            float& fV) const;
    int GetSoundEnvironment(const CResRef& sound, int32_t& nEnvironment, float& fDamping, float& fDecay,
                            float& fVolume, float& fReverbLevel) const;
    int32_t GetAnimationSpeed(uint16_t nAnimationId, int32_t nDefault) const;
    // Always 0: every animation uses its built-in settings.
    static int HasExtendedAnimation(uint16_t nAnimationId);

    // Item, spell and store rules.
    CString GetItemUseUser(const CResRef& item) const;
    int32_t GetItemUseStrRef(const CResRef& item) const;
    int32_t GetItemUseFlag(const CResRef& item) const;
    // The text of the USERNAME reference when it is 1 or more, else USER.
    CString GetItemUseUserName(const CResRef& item) const;
    CResRef GetItemTypeTakeSound(uint16_t nItemType) const;
    CResRef GetItemTypeDropSound(uint16_t nItemType) const;
    int32_t GetItemTypeSlot(uint16_t nItemType) const;
    // 1 when no not-usable-by alignment bit excludes the alignment.
    static int IsUsableByAlignment(uint32_t nFlags, uint8_t nAlignment);
    int32_t GetItemExclusion(CItem* pItem) const;
    // A random candidate of the RNDTRES row labelled with the name; a name
    // without a row stays.
    void PickRandomTreasure(CResRef& resRef) const;
    int32_t GetSlotStealValue(int32_t nSlot) const;
    // -1 without a row; the row index when its value shares a bit with the
    // mask, else 0.
    int32_t GetItemSpecialRow(const CResRef& resRef, int32_t nMask) const;
    // price x (charisma % + reputation %) / 100.
    void ApplyPriceModifiers(int32_t nCharisma, int32_t nReputation, uint32_t& nPrice) const;
    uint8_t GetDonationRumorChance(int32_t nDonation) const;
    int32_t GetTooltipStrref(const CResRef& resRef, int32_t nAbility) const;
    int IsSpellHidden(const CResRef& spell) const;
    int IsSpellRemoved(const CResRef& spell) const;

    // Class and kit titles from CLASTEXT (RuleTablesTitles.cpp): text
    // references, -1 when no row carries the class, kit and fallen state
    // (flags 0x200 or 0x400). The description, short text and fallen text
    // fall back to the class's no-kit row.
    int32_t GetClassLowerStrref(uint8_t nClass, uint32_t nKit, uint32_t nFlags) const;
    int32_t GetClassTitleStrref(uint8_t nClass, uint32_t nKit, uint32_t nFlags) const;
    int32_t GetClassMixedStrref(uint8_t nClass, uint32_t nKit, uint32_t nFlags) const;
    int32_t GetClassDescriptionStrref(uint8_t nClass, uint32_t nKit, uint32_t nFlags) const;
    int32_t GetClassShortTextStrref(uint8_t nClass, uint32_t nKit, uint32_t nFlags) const;
    int32_t GetFallenTextStrref(uint8_t nClass, uint32_t nKit, uint32_t nFlags) const;
    // The title of a class and kit (the creature's own title override
    // first) in lower or mixed case; both set the tokens FIGHTERTYPE and
    // MAGESCHOOL. Lower returns the kit, the mage school's when one is found.
    uint32_t GetClassStringLower(uint8_t nClass, uint32_t nKit, uint32_t nFlags, CString& sOut,
                                 CGameSprite* pCreature) const;
    void GetClassStringMixed(uint8_t nClass, uint32_t nKit, uint32_t nFlags, CString& sOut,
                             CGameSprite* pCreature) const;
    // 1 only when FALLEN's cell for the class and kit is exactly "1".
    int32_t CanFall(uint8_t nClass, int32_t nKit) const;

    // Race, alignment, gender and hated-race texts (RuleTablesRaceTexts.cpp).
    int32_t GetRaceNameStrref(uint8_t nRace) const;
    int32_t GetRaceSummaryStrref(uint8_t nRace) const;
    int32_t GetRaceDescriptionStrref(uint8_t nRace) const;
    void GetRaceDisplayText(uint8_t nRace, CString& sOut) const;
    static int32_t GetAlignmentNameStrref(uint8_t nAlignment);
    static int32_t GetAlignmentTextStrref(uint8_t nAlignment);
    static void GetAlignmentName(uint8_t nAlignment, CString& sOut);
    static void GetGenderName(uint8_t nGender, CString& sOut);
    int32_t GetHatedRaceNameAt(int nRow) const;
    int32_t GetHatedRaceIdAt(int nRow) const;
    int32_t GetHatedRaceTextAt(int nRow) const;
    int32_t GetHatedRaceNameStrref(uint32_t nRace) const;

    // Companion files by script name (RuleTablesCompanions.cpp): the
    // expansion campaign reads the "25" columns.
    CString GetPostDialogFile(const CString& scriptName) const;
    CString GetJoinDialogFile(const CString& scriptName) const;
    CString GetDreamScriptFile(const CString& scriptName) const;
    CString GetInteractionDialogFile(const CString& scriptName) const;
    // The familiar creature of an alignment (FAMILIAR, by alignment label).
    CResRef GetFamiliar(uint8_t nAlignment) const;

    // A new character's equipment and looks (RuleTablesStartEquipment.cpp).
    // The class and kit column of "25StWeap" (with bFixedSet the fixed set
    // of column 53) fills the creature's slots; what no slot takes goes to
    // its pack or its feet.
    void AddStartingEquipment(CGameSprite* pCreature, int32_t bFixedSet) const;
    CResRef GetStartingWeapon(uint8_t nClass) const;
    CResRef GetDefaultPartyMember(int32_t nIndex) const;
    // The seven colour bytes from the class and kit, and the race.
    void SetDefaultColors(CGameSprite* pCreature) const;
    // The animation id from CLASS, RACE and GENDER.
    static uint16_t GetCharacterAnimationId(const CAIObjectType& type);

    // Companions, campaigns and text tables (RuleTablesCampaign.cpp).
    CString GetPartyAIScript(const CGameSprite* pCreature) const;
    // NPCLvl25 in the expansion campaign, else NPCLevel.
    const C2DATable& GetCompanionLevelTable() const;
    // A script without its own title or description shows the CUSTOM row;
    // the token "script" names the script either way.
    void GetScriptDescription(const CString& sName, CString& sTitle, CString& sDescription) const;
    void GetStatDescription(const CString& sKey, CString& sOut) const;
    void GetMovieDescription(const CString& sKey, CString& sOut) const;
    void GetSpellDescription(const CString& sKey, CString& sOut) const;
    int32_t GetBountyChance(int32_t n) const;
    // Banter timing; a cell of 0 or less keeps the current setting, which
    // the world screen stores back.
    int32_t GetBanterFrequency() const { return GetBanterValue(0); }
    int32_t GetBanterProbability() const { return GetBanterValue(1); }
    int32_t GetBanterReplayDelay() const { return GetBanterValue(2); }
    int32_t GetBanterSpecialProbability() const { return GetBanterValue(3); }
    int32_t m_banterSettings[4] = {600, 10, 150, 25};
    CString GetAchievementName(const CString& sVariable) const;
    // The achievement a global variable's change reports, from the
    // achievement column of the stat values ("NONE" or empty for none).
    CString GetStatAchievement(const CString& sVariable) const;
    int32_t GetReputationEntry(int32_t n) const;
    // The chapter screen's texts (a new list the caller owns), the sound of
    // the party's standing, its pictures and its song (-1 none) from a
    // chapter table.
    CList<uint32_t, uint32_t>* GetChapterTextList(const CString& sTable, uint8_t nRace, uint8_t nClass,
                                                  int32_t nReputation, CResRef& sound) const;
    void GetChapterPictures(const CString& sTable, uint8_t nRace, uint8_t nClass, int32_t nReputation,
                            CResRef& sound, CTypedPtrList<CPtrList, CResRef*>& pictures) const;
    int32_t GetChapterSong(const CString& sTable) const;
    // The text reference of a sound-set entry; for a sound set of files,
    // 0 when the sound exists and -1 when it does not or is a silent one.
    int32_t GetCharacterSoundStrref(const CString& sSet, int32_t nIndex, uint8_t nGender) const;
    // 1 when the suffix had a leading "!" (taken off).
    int32_t GetSoundSuffix(CString& sOut, int32_t nIndex) const;
    // The campaign's 18 tables and start table; 0 for an unknown campaign.
    int32_t LoadCampaignTables(const CString& sCampaign);
    void LoadDefaultCampaignTables();

    // The tables loaded from the names in SMTABLES (one per row).
    int32_t GetSMTableCount() const { return m_nSMTables; }

#define RULE_MEMBER_TABLE(name) C2DATable m_tab##name;
#define RULE_MEMBER_IDS(name, index) CAIIdList m_ids##name;
    RULE_TABLES_DECLARED_FIRST(RULE_MEMBER_TABLE, RULE_MEMBER_IDS)
    // Entry k: the ability table of KitList row k + 1; null when not loaded.
    // Rows that name one table share it (see m_namedTables).
    C2DATable* m_kitAbilityTables[kKitAbilityTableCount] = {};
    RULE_TABLES_DECLARED_SECOND(RULE_MEMBER_TABLE, RULE_MEMBER_IDS)
    // One entry per SMTABLES row; rows that name one table share it.
    C2DATable** m_smTables = nullptr;
    RULE_TABLES_DECLARED_LAST(RULE_MEMBER_TABLE, RULE_MEMBER_IDS)
#undef RULE_MEMBER_TABLE
#undef RULE_MEMBER_IDS

    // Three switches of a creature action (PPBEHAVE).
    uint8_t m_ppBehave[3] = {};
    // 0: every spell concentration check passes (CONCENTR).
    int32_t m_nConcentration = 0;
    // DMGTYPES columns 0, 2 and 1 (declared in that order) and column 3.
    CResRef m_dmgTypeRes0[kDamageTypeCount];
    CResRef m_dmgTypeRes2[kDamageTypeCount];
    CResRef m_dmgTypeRes1[kDamageTypeCount];
    int32_t m_dmgTypeValue[kDamageTypeCount] = {};
    // Per SPEECH row: the first sound-set entry and the number of entries.
    int32_t m_speechFirst[kSpeechRowCount] = {};
    int32_t m_speechCount[kSpeechRowCount] = {};

private:
    int32_t GetBanterValue(int kind) const;
    void LoadTables();
    void LoadBehaviour();
    void LoadConcentration();
    void LoadSMTables();
    void LoadKitAbilityTables();
    void LoadDamageTypes();
    void LoadSpeech();
    // KitList rows behind a kit value (bit 0x4000 with row r not 0): the row,
    // or -1 when the kit names no row or the row belongs to another class.
    int32_t GetKitRow(uint8_t nClass, int32_t nKit) const;
    int32_t KitListRowLimit() const;
    int32_t ProficiencySlots(const char* szClassKey, int32_t nOldLevel, int32_t nNewLevel) const;
    int32_t ReadSave(uint8_t nComponent, int32_t nLevel, const char* szSave) const;
    // pPath holds the OR / NOR rows being evaluated above this one.
    int CheckSpellProtectionAt(int32_t nRow, CGameSprite* pTarget, CGameSprite* pSource, int32_t nValue,
                               int32_t* pPath, int nDepth) const;
    int32_t LevelTableValue(const C2DATable& table, const CAIObjectType& type, const CEffectiveStats& stats,
                            int32_t nKit) const;
    void ReadStartArea(const char* szArea, const char* szX, const char* szY, CResRef& area, CPoint& point) const;
    CPoint ReadStartPoint(int nSlot, const char* szX, const char* szY) const;
    // Loads a table of the construction, charged to what it may still load.
    void LoadCounted(C2DATable& table, const CResRef& name);
    // The table a data row names, loaded on its first naming and shared by
    // every later one.
    C2DATable* NamedTable(const CResRef& name);

    int32_t m_nSMTables = 0;
    // The tables that rows of SMTABLES and KitList name, one per name.
    std::unordered_map<std::string, std::unique_ptr<C2DATable>> m_namedTables;
    // Cells the construction may still load (kMaxStartupTableCells at first).
    uint64_t m_startCellsLeft;
};
