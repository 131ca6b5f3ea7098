#pragma once
// The character creation screen: it draws nothing itself; its menus (all
// named CHARGEN...) show what it publishes into the Lua table `chargen` and
// a few globals, and call back through createCharScreen. Another screen
// starts a new character in a party slot, or opens one step on a party
// member; the screen keeps only the creature's object id and resolves it
// in every operation (a stale id makes the operation do nothing).

#include "pellix/base/CPtrArray.h"
#include "pellix/base/CPtrList.h"
#include "pellix/base/CString.h"
#include "pellix/res/C2DATable.h"
#include "pellix/text/CVidTextFont.h"
#include "tarvon/creature/CPartyImport.h"
#include "tarvon/screens/CTarvonEngine.h"

#include <cstdint>

class CAIObjectType;
class CAbilityData;
class CEffectiveStats;
class CGameAbilityList;
class CGameArea;
class CGameSprite;
class CVasGame;
struct lua_State;

class CScreenCreateChar : public CTarvonEngine {
public:
    CScreenCreateChar();
    ~CScreenCreateChar() override;

    // The menus this screen pushes and pops itself.
    static constexpr const char* kMainMenu = "CHARGEN";
    static constexpr const char* kSelectPregenMenu = "CHARGEN_SELECTPREGEN";
    static constexpr const char* kPortraitMenu = "CHARGEN_PORTRAIT";
    static constexpr const char* kBiographyMenu = "CHARGEN_BIO";
    static constexpr const char* kChooseSpellsMenu = "CHARGEN_CHOOSE_SPELLS";
    static constexpr const char* kDualClassMenu = "CHARGEN_DUALCLASS";
    static constexpr const char* kProficienciesMenu = "CHARGEN_PROFICIENCIES";
    static constexpr const char* kLevelUpProficienciesMenu = "LEVELUP_PROFICIENCIES";
    static constexpr const char* kDifficultyMenu = "CHARGEN_DIFFICULTY";
    static constexpr const char* kLoadMenu = "LOAD";
    // The menus of the flow's steps.
    static constexpr const char* kGenderMenu = "CHARGEN_GENDER";
    static constexpr const char* kCustomPortraitMenu = "CHARGEN_CUSTOMPORTRAIT";
    static constexpr const char* kRaceMenu = "CHARGEN_RACE";
    static constexpr const char* kClassMenu = "CHARGEN_CLASS";
    static constexpr const char* kMultiClassMenu = "CHARGEN_MULTICLASS";
    static constexpr const char* kKitMenu = "CHARGEN_KIT";
    static constexpr const char* kAlignmentMenu = "CHARGEN_ALIGNMENT";
    static constexpr const char* kAbilitiesMenu = "CHARGEN_ABILITIES";
    static constexpr const char* kHatedRaceMenu = "CHARGEN_HATEDRACE";
    static constexpr const char* kMemorizeMageMenu = "CHARGEN_MEMORIZE_MAGE";
    static constexpr const char* kMemorizePriestMenu = "CHARGEN_MEMORIZE_PRIEST";
    static constexpr const char* kSkillsMenu = "CHARGEN_SKILLS";
    static constexpr const char* kColourMenu = "CHARACTER_COLOR";
    static constexpr const char* kSoundsMenu = "CHARGEN_CUSTOMSOUNDS";
    static constexpr const char* kNameMenu = "CHARGEN_NAME";
    static constexpr const char* kImportMenu = "CHARGEN_IMPORT";
    static constexpr const char* kExportMenu = "CHARGEN_EXPORT";
    static constexpr const char* kCharacterSelectMenu = "CHARACTER_SELECT";
    static constexpr const char* kHighLevelAbilitiesMenu = "CHARGEN_HIGH_LEVEL_ABILITIES";
    static constexpr const char* kCustomizeMenu = "CHARACTER_CUSTOMIZE";
    // Steps the operations of this screen set or test.
    static constexpr int32_t kStepPortrait = 1;
    static constexpr int32_t kStepClass = 4;
    static constexpr int32_t kStepAbilities = 8;
    static constexpr int32_t kStepSkills = 9;
    static constexpr int32_t kStepRacialEnemy = 10;
    static constexpr int32_t kStepLevelSpells = 11;
    static constexpr int32_t kStepProficiencies = 14;
    static constexpr int32_t kStepColours = 15;
    static constexpr int32_t kStepVoice = 16;
    static constexpr int32_t kStepName = 17;
    static constexpr int32_t kStepSummary = 18;
    static constexpr int32_t kStepImport = 19;
    static constexpr int32_t kStepExport = 20;
    static constexpr int32_t kStepBiography = 21;
    static constexpr int32_t kStepCharacterFile = 22;
    static constexpr int32_t kStepItemPopup = 23;
    static constexpr int32_t kStepDualClass = 24;
    static constexpr int32_t kStepDualClassPoints = 25;
    static constexpr int32_t kStepDualClassSpells = 26;
    static constexpr int32_t kStepDualClassReady = 27;
    static constexpr int32_t kStepLevelReview = 28;
    static constexpr int32_t kStepHighLevelAbilities = 29;
    // The creation modes (why the screen was entered).
    enum ECreationMode : int32_t {
        kModeNewGame = 1,
        kModeSession = 3,
        kModePregenerate = 4,
        kModePartyMember = 5,
        kModeChange = 6,
        kModeImport = 7,
    };
    // Slot statuses of the session settings.
    static constexpr int kStatusKept = 1;
    static constexpr int kStatusGivenUp = 9;
    static constexpr int kStatusEnded = 10;
    // The platform's Print Screen key.
    static constexpr uint32_t kPrintScreenKey = 0x40000046;
    // The kit value that names no kit.
    static constexpr int32_t kNoKit = 0x4000;
    // The ranger's fighting style, which starts with two free stars.
    static constexpr int32_t kRangerProficiency = 114;
    // The import kind of a character imported at its full level.
    static constexpr uint8_t kImportAtFullLevel = 32;
    // Why a proficiency plus was refused.
    static constexpr uint32_t kProficiencyRefusedText = 0xF00123;
    // The summary's introduction before the first step.
    static constexpr uint32_t kIntroductionText = 0xF00128;

    // Screen slots.
    void OnActivate() override;
    void OnDeactivate() override;
    // A game was started or loaded: the counters start again.
    void OnGameInit() override;
    bool WantsCtrlKey() override { return true; }
    void OnCtrlKey(bool down) override { m_bCtrlKeyDown = down ? 1 : 0; }
    int32_t Query16() override { return m_bCtrlKeyDown; }
    bool WantsShiftKey() override { return true; }
    void OnShiftKey(bool down) override { m_bShiftKeyDown = down ? 1 : 0; }
    int32_t Query19() override { return m_bShiftKeyDown; }
    bool WantsCapsLock() override { return true; }
    void OnCapsLock(uint32_t state) override { m_bCapsLockOn = int32_t(state); }
    int32_t Query24() override { return m_bCapsLockOn; }
    void OnMouseMove(CPoint point) override
    {
        (void)point;
        m_bMouseMoved = 0;
    }
    void OnLeftButtonDown(CPoint point) override;
    void OnLeftButtonUp(CPoint point) override;
    void OnKeyDown(int32_t count) override;
    void OnUpdate() override;
    void OnRender() override {}

    // The creation mode; the menus read and set it.
    int32_t GetEngineState() const override { return m_nCreationMode; }
    void SetEngineState(int32_t mode) { m_nCreationMode = mode; }
    int32_t GetCurrentStep() const { return m_nCurrentStep; }
    void SetSpriteId(int32_t id) { m_nCharacterId = id; }

    // Starting and ending (CScreenCreateCharStart.cpp). A new character for
    // a party slot in a mode, built from "CHARBASE" (the caller selects the
    // screen); the values every new or imported character starts with; one
    // step opened on a party member (this selects the screen).
    void StartNewCharacter(int32_t partySlot, int32_t mode);
    void SetNewCharacterDefaults(CGameSprite* sprite);
    void StartCharacterChange(int32_t id, int32_t step);
    // After acceptance, after giving up, and throwing the unfinished
    // creature away.
    void EndCreation();
    void CancelCreation();
    void DiscardCharacter();

    // Summary and biography (CScreenCreateCharSummary.cpp).
    void UpdateSummaryLua(CGameSprite* sprite);
    CString GetClassLine(CGameSprite* sprite);
    CString GetClassTitleLine(CGameSprite* sprite, uint8_t nClass);
    static CString FormatProficiencyLine(int32_t stars, uint32_t nameStrref);
    void OnBiographyButtonClick();
    void ShowBiography(CGameSprite* sprite);

    // Portraits (CScreenCreateCharPortraits.cpp). A null creature is the
    // one being built.
    void ShowPortraitPanel();
    CString GetCurrentPortrait(char size, CGameSprite* sprite);
    void IncCurrentPortrait(CGameSprite* sprite);
    void DecCurrentPortrait(CGameSprite* sprite);
    // One entry of the `portraits` walk: element 1 the name, element 2 the
    // gender.
    static void CollectGenderPortrait(lua_State* L, void* userData);

    // Choice lists (CScreenCreateCharLists.cpp): arrays of {id, name,
    // desc} under keys of `chargen`, and the name.
    static void PushChoiceEntry(lua_State* L, int32_t id, int32_t name, int32_t description);
    void UpdateRaceListLua();
    void UpdateClassListLua(CGameSprite* sprite);
    void UpdateDualClassListLua(CGameSprite* sprite);
    // The base classes the dual-class list may offer.
    static int32_t GetDualClassBaseCount() { return 6; }
    void UpdateKitListLua(CGameSprite* sprite);
    void UpdateAlignmentListLua(CGameSprite* sprite);
    void UpdateHatedRaceListLua(CGameSprite* sprite);
    void UpdateSoundListLua();
    void UpdateNameLua(CGameSprite* sprite);
    void ShowNameEditor(CGameSprite* sprite);
    // Undoing one choice.
    void ClearClassChoice(CGameSprite* sprite);
    void ClearGenderChoice(CGameSprite* sprite);
    void ClearRaceChoice(CGameSprite* sprite);
    void ClearAlignmentChoice(CGameSprite* sprite);

    // Ability scores (CScreenCreateCharAbilities.cpp): one roll of an
    // ability within the limits of race and class (true when acceptable),
    // the six rolled again, their publication and the stored roll.
    bool RollAbility(CGameSprite* sprite, const CString& minColumn, const CString& maxColumn, const CString& modColumn,
                     uint8_t& score, uint8_t& minimum, uint8_t& maximum);
    void RollAbilities(CGameSprite* sprite, int32_t reroll);
    void UpdateAbilitiesLua(CGameSprite* sprite);
    bool IsStoredRollEmpty() const;
    void GetStoredRoll(uint8_t& str, uint8_t& strExtra, uint8_t& dex, uint8_t& con, uint8_t& intel, uint8_t& wis,
                       uint8_t& cha, int32_t& points) const;
    void ClearStoredRoll();
    // The abilities menu's buttons; abilities are numbered 1 (strength) to
    // 6 (charisma).
    void OnAbilityReRollButtonClick();
    void OnAbilityStoreButtonClick();
    bool IsAbilityRecallButtonClickable() const;
    void OnAbilityRecallButtonClick();
    void OnAbilityPlusMinusButtonClick(int32_t ability, bool plus);
    void SetAbilityHelpInfo(int32_t ability);
    void OnCheatyMcCheaterson();

    // Proficiency and thief skill points (CScreenCreateCharPoints.cpp):
    // set up for a class, kit or level, or for the first level of the
    // class chosen on the dual-class menu; the rows the menus show; the
    // buttons that spend them.
    void SetupClassPoints(CGameSprite* sprite);
    void SetupDualClassPoints(CGameSprite* sprite);
    void UpdateProficienciesLua(CGameSprite* sprite);
    int32_t CanSpendProficiencyPoint();
    void OnProficiencyPlusMinusButtonClick(int32_t stat, bool plus);
    bool IsThiefSkillPlusMinusButtonClickable();
    void OnThiefSkillPlusMinusButtonClick(int32_t skill, bool plus);

    // The choices (CScreenCreateCharChoices.cpp), each written into the
    // creature being made.
    void OnGenderSelectButtonClick(int32_t gender);
    void OnRaceSelectButtonClick(int32_t race);
    void OnAlignmentSelectButtonClick(int32_t alignment);
    void OnClassSelectButtonClick(int32_t cls);
    void OnKitSelectButtonClick(int32_t row);
    void OnRacialEnemySelectButtonClick(int32_t race);
    void OnSoundItemSelect(int32_t row);
    // One sample of the chosen voice, the next letter at each press
    // (CScreenCreateCharVoice.cpp).
    void OnPlayButtonClick();
    int32_t GetImportState() const { return m_nImportSource; }
    static void SetCreatureKit(CGameSprite* sprite, uint32_t kit);
    // A choice of race, class, gender or alignment: the live type and the
    // start type, which every statistics pass starts again from, take it.
    static void SetChosenType(CGameSprite* sprite, const CAIObjectType& type);

    // A finished step applied (CScreenCreateCharApply.cpp): the class
    // gives levels to the experience, combat values, colours, a new body
    // and the kit, and rolls the abilities unless imported; the abilities
    // give hit points, saving throws and spell slots; the voice gives the
    // sound texts (entry 74 kept).
    void ApplyClass(CGameSprite* sprite);
    void ApplyAbilities(CGameSprite* sprite);
    void ApplyVoice(CGameSprite* sprite);

    // Import, export, dual class and raise (CScreenCreateCharImport.cpp,
    // CScreenCreateCharImportLists.cpp, CScreenCreateCharDualClass.cpp).
    // The lists of existing characters the menus show; a tap on an import
    // row (twice: done).
    void PublishNameList(const char* global);
    void ShowExportList(CGameSprite* sprite);
    void ShowImportList();
    void GetImportableCharacters();
    void ShowCharacterSelectList();
    void OnCharacterImportItemSelect(int32_t row);
    // An entry's lines: name, class title (lower or mixed case) and
    // alignment; the six scores; the class description.
    CString GetNameLine(CGameSprite* sprite, bool lowerCase);
    static CString GetStatisticsLine(CGameSprite* sprite);
    CString GetClassDescription(CGameSprite* sprite);
    // The import buttons and picks, and the export row.
    void OnImportCharacterButtonClick();
    void OnImportCharacterFileButtonClick();
    void OnImportSaveButtonClick();
    void OnPrerollCharacterPick(int32_t row);
    void OnCharacterExportItemSelect(int32_t row);
    // A character file (or, from source 2, a saved party's member) made the
    // creature under construction, its experience fitted and the flow set
    // at the step to continue from; nothing changes when it does not load.
    void ImportCharacter(const CString& name);
    static uint8_t GetImportExperienceRule(const CAIObjectType& type, const CEffectiveStats& stats,
                                           const CVasGame& game);
    void RevertDualClass(CGameSprite* sprite);
    // The load screen picked a saved game to import from (its name and the
    // flag are kept); a whole saved party taken over.
    void OnSavedGameChosen(const CString& name);
    void ImportWholeParty();
    // The session's character import setting (7 outside a session).
    static int32_t ImportSetting();
    // The done of the import list and of the export name.
    void ImportChosenRow(CGameSprite* sprite);
    void ExportCharacter(CGameSprite* sprite);
    // The raise to a start experience and its undo (or a new import).
    void RaiseToStartExperience(CGameSprite* sprite, int32_t experience);
    void RestoreCharacter(CGameSprite* sprite);
    int32_t GetSkillMinimum(int32_t index) const;
    // The class a pair becomes and the flag bit of the old class (false,
    // the old class kept, for a pair without an entry).
    static bool GetDualClassResult(uint8_t oldClass, uint8_t added, uint8_t& result, uint32_t& flag);
    // Item statuses for a class: 0 usable or empty, 1 unusable and
    // removable, 2 not removable, 3 a lost weapon slot holding a removable
    // item; the check keeps the largest.
    int32_t CheckEquipmentForClass(uint8_t cls, uint8_t first, uint8_t second, int32_t flag, uint32_t creatureFlags,
                                   int32_t kit);
    int32_t CheckSlotForClass(int32_t slot, uint8_t cls, uint8_t first, uint8_t second, int32_t flag,
                              uint32_t creatureFlags, int32_t kit);
    // Items the character can no longer use leave their slots.
    void RecheckEquipment();
    void RecheckSlot(int32_t slot);
    void ResetForDualClass(CGameSprite* sprite, uint8_t added, int32_t flag);
    void ApplyDualClass(CGameSprite* sprite, uint8_t added);
    static uint16_t DualClassAnimation(uint16_t animation, uint8_t cls);
    void SetStartingThiefSkills(CGameSprite* sprite);
    // A level change accepted, undone (the copies taken before it put
    // back) or continued with a sorcerer's or shaman's new spells
    // (CScreenCreateCharLevelAccept.cpp).
    void AcceptLevelChange(CGameSprite* sprite);
    void UndoLevelChange(CGameSprite* sprite);
    void ContinueLevelChangeSpells(CGameSprite* sprite);
    // The slot count kept before the change (mage levels 1-9 at entries 1-9,
    // priest levels 1-7 after them); 0 outside the array.
    int32_t GetOldSpellSlot(bool priest, int32_t level) const;
    void ReleaseLevelChangeCopies();
    // The flow between the steps (CScreenCreateCharFlow.cpp,
    // CScreenCreateCharFlowButtons.cpp): the done and cancel buttons of the
    // menu on top, the back and cancel buttons of the main menu, and the
    // main menu's button that opens the step it offers. Done and its test
    // take the creature being made when none is given.
    void OnDoneButtonClick();
    bool IsDoneButtonClickable();
    bool IsDoneButtonClickable(CGameSprite* sprite);
    void OnCancelButtonClick();
    void OnMainBackButtonClick();
    void OnMainCancelButtonClick();
    bool IsMainBackButtonClickable();
    bool IsChargenComplete();
    void OnMenuButtonClick();

    // Acceptance (CScreenCreateCharAccept.cpp). The values a finished
    // character is given last (the party creation screen's default members
    // pass through it); placing the character and moving on by the mode
    // (difficulty -1 asks for one first in a new game); the advanced button
    // that turns a creation into party creation; leaving without one.
    void FinalizeCharacter(CGameSprite* sprite);
    void AcceptCharacter(int32_t difficulty);
    bool IsAdvancedButtonClickable();
    void OnAdvancedButtonClick();
    void OnPrerollCancelButtonClick();

    // Level change, spell choice and high-level abilities.
    // The level change (CScreenCreateCharLevelChange.cpp): levels raised to
    // the experience with everything that follows from them, one line per
    // change; the review texts levelInfo and charInfo written into the
    // table on top of the Lua stack.
    void ComputeLevelChange(CGameSprite* sprite);
    void PushLevelReviewTexts(lua_State* L, CGameSprite* sprite);
    // The spell choice (CScreenCreateCharSpellChoice.cpp): the counts by
    // class for m_nCurrentSpellLevel, the spell books and lists published
    // for the choice and memorisation menus, and the spells learnt.
    int32_t GetMageSpellChoiceCount(CGameSprite* sprite);
    int32_t GetBardSpellChoiceCount(CGameSprite* sprite);
    int32_t GetSorcererSpellChoiceCount(CGameSprite* sprite);
    int32_t GetShamanSpellChoiceCount(CGameSprite* sprite);
    // 1 when the caster may take one spell of its school more on the level.
    int32_t GetSchoolBonusSpells(int32_t level, CGameSprite* sprite);
    int32_t GetSchoolBonusSpells(CGameSprite* sprite) { return GetSchoolBonusSpells(m_nCurrentSpellLevel, sprite); }
    void SetSpellChoiceCount(CGameSprite* sprite);
    void SetDualClassSpellCount(CGameSprite* sprite);
    static void PushSpellEntry(lua_State* L, const CString& resref, int32_t name, int32_t description, bool hidden,
                               const CString& icon, const CString& groundIcon, bool autopick, bool specialist,
                               bool known);
    void UpdateSpellChoiceLua(CGameSprite* sprite);
    void UpdateSpellBooksLua(CGameSprite* sprite);
    void LearnChosenSpells(CGameSprite* sprite);
    void PrepareMageMemorisation(CGameSprite* sprite);
    void PreparePriestMemorisation(CGameSprite* sprite);
    void UpdateMageMemorisationLua(CGameSprite* sprite);
    void UpdatePriestMemorisationLua(CGameSprite* sprite);
    // The learn and memorise buttons of the spell menus
    // (CScreenCreateCharSpellButtons.cpp); rows count from 1.
    void OnLearnMageSpellButtonClick(int32_t row);
    void OnMemorizeMageSpellButtonClick(int32_t row, int32_t change);
    void OnMemorizePriestSpellButtonClick(int32_t row, int32_t change);
    bool HasMoreMageLevels() const { return m_nCurrentSpellLevel < m_nMaxSpellLevel; }
    // High-level abilities (CScreenCreateCharHLA.cpp); rows count from 1
    // on the menu and from 0 here.
    void OnHighLevelAbilitiesButtonClick();
    void OnHLAButtonClick(int32_t row, int32_t direction);
    bool IsHighLevelAbilitiesButtonClickable() const
    {
        return m_nExtraProficiencySlots == 0 && m_nExtraSkillPoints == 0 && m_bHLAsDone == 0;
    }
    void UpdateHLALua(CGameSprite* sprite);
    bool IsHLARowAvailable(CGameSprite* sprite, const CAbilityData& row) const;
    void GrantChosenHLAs(CGameSprite* sprite);
    int32_t CountChosenHLA(const CString& code) const;
    bool IsHLAChosen(const CString& code) const { return CountChosenHLA(code) > 0; }
    static int32_t CountOwnedHLA(CGameSprite* sprite, const CString& code);
    static bool HasOwnedHLA(CGameSprite* sprite, const CString& code) { return CountOwnedHLA(sprite, code) > 0; }
    void RemoveChosenHLA(int32_t row);
    static constexpr int kMostChosenHLAs = 24;

    // The starting equipment and the weapon of the class, and taking all
    // equipment away (CScreenCreateCharStartingGear.cpp); the default
    // biography given with the voice (CScreenCreateCharVoiceBiography.cpp);
    // a level change's spell choice given up (CScreenCreateCharLevelAccept.cpp).
    void GiveStartingEquipment(CGameSprite* sprite);
    void GiveStartingWeapon(CGameSprite* sprite);
    static void StripEquipment(CGameSprite* sprite);
    // The current hit points take the base statistics' (CScreenCreateCharApply.cpp).
    static void TakeBaseHitPoints(CGameSprite* sprite);
    void ApplyVoiceAndBiography(CGameSprite* sprite);
    void FinishLevelChangeSpells(CGameSprite* sprite);

    // The creature being built or changed, read-only or for a change.
    CGameSprite* Character() const;

    // Members in their order; see the creation's notes for each.
    C2DATable m_tKitList;
    CPartyImport m_cPartyImport;
    int32_t m_bCtrlKeyDown = 0;
    int32_t m_bShiftKeyDown = 0;
    int32_t m_bCapsLockOn = 0;
    int32_t m_nPreviousStep = 0;
    int32_t m_nCurrentStep = 0;
    int32_t m_nStepBeforeBiography = 0;
    int32_t m_nCharacterId = -1;
    int32_t m_nExtraProficiencySlots = 0;
    int32_t m_nExtraAbilityPoints = 0;
    int32_t m_nExtraSpells = 0;
    int32_t m_nExtraSkillPoints = 0;
    int32_t m_nSkillMinimum[7] = {};
    uint8_t m_nAbilityMinimum[6] = {};
    uint8_t m_nAbilityMaximum[6] = {};
    uint8_t m_nHelpMinimum = 0;
    uint8_t m_nHelpMaximum = 0;
    int32_t m_nProficiencyStarLimit = 0;
    POSITION m_posCurrentPortrait = nullptr;
    CStringList* m_pPortraits = nullptr;
    CPtrList m_lPending{10};
    int32_t m_nCreationMode = 0;
    int32_t m_nPartySlot = 0;
    int32_t m_nFlowFlag = 0;
    uint8_t m_nStoredAbilities[7] = {};
    int32_t m_nStoredExtraPoints = 0;
    int32_t m_nPortraitIndexSmall = 0;
    int32_t m_nPortraitIndexLarge = 0;
    CStringList* m_pCustomPortraits = nullptr;
    int32_t m_nCustomSoundIndex = 0;
    int32_t m_nSoundSetLetter = 0;
    int32_t m_nImportListSelection = 0;
    int32_t m_nPrerollBase = 0;
    CStringList* m_pImportList = nullptr;
    int32_t m_bImported = 0;
    CStringList* m_pCustomSounds = nullptr;
    CVidTextFont m_fontTolven;
    CVidTextFont m_fontStoneSmall;
    CVidTextFont m_fontToolTip;
    uint8_t m_bFlowByte = 0;
    int32_t m_nFlowValue = 0;
    uint8_t* m_pSavedBaseStats = nullptr;
    CEffectiveStats* m_pSavedDerivedStats = nullptr;
    int32_t m_nOldConHitPoints = 0;
    uint8_t m_nCurrentSpellLevel = 1;
    uint8_t m_nMaxSpellLevel = 1;
    int16_t m_nImportFlags = 0;
    int16_t m_nImportValue = 0;
    uint8_t m_nDualClass = 0;
    int32_t m_nKitBeforeDual = kNoKit;
    int32_t m_bFirstClassRestored = 0;
    uint8_t m_nImportKind = 0;
    int16_t m_nSchoolSpellsChosen = 0;
    int16_t m_nSchoolSpellsMemorised = 0;
    int32_t m_nKitCount = 0;
    uint16_t m_nHatedRaceCount = 0;
    int32_t m_nImportSource = 0;
    int32_t m_strrefInfoTitle = 0;
    int32_t m_bMouseMoved = 0;
    int32_t m_strrefInfoText = 0;
    int32_t m_bMpExperienceSet = 0;
    int32_t m_nMpExperience = 0;
    CString m_strImportFile;
    int32_t m_nImportError = 0;
    int32_t m_nOldSpellSlots[17] = {};
    CPtrArray m_aOldProficiencies;
    uint8_t* m_pOldBaseStats = nullptr;
    CEffectiveStats* m_pOldDerivedStats = nullptr;
    int32_t m_nOldThiefSkills[8] = {};
    CStringList* m_pLevelChanges = nullptr;
    int32_t m_nOldLevel = 0;
    int32_t m_nHLAsToChoose = 0;
    uint8_t m_nHLALevel = 0;
    int32_t m_bHLAsDone = 0;
    CGameAbilityList* m_pHLATable = nullptr;
    uint8_t m_nChosenHLAs[kMostChosenHLAs] = {};
    uint8_t m_nChosenHLACount = 0;
    int32_t m_nChosenDualClass = 0;
    int32_t m_nSpellKitFlags = 0;

    // The saved game chosen for an import, and whether creation imports
    // from one (cleared when the load screen is cancelled).
    CString m_sImportSaveGame;
    int32_t m_bImportFromSave = 0;

private:
    // The level change's parts: the spell slots with their lines, the thief
    // skill points by class, the copies of before released; the high-level
    // ability table kept since the first publication deleted.
    void ComputeSlotChanges(CGameSprite* sprite, const CEffectiveStats& raised, CStringList& lines);
    int32_t LevelChangeSkillPoints(CGameSprite* sprite, const CEffectiveStats& before, const CEffectiveStats& raised);
    void ReleaseOldLevelStats();
    void DeleteHLATable();
    // The known spells of the level listed for memorising, and one button
    // press of the memorisation menus.
    void PublishMemorisation(CGameSprite* sprite, bool mage);
    void ChangeMemorised(int32_t row, int32_t change, bool mage);

    // The done button's step table and the continuations steps share.
    void DoneAtStep(CGameSprite* sprite, bool& keepSummary);
    void ContinueAfterPortrait(CGameSprite* sprite);
    void DoneAtProficiencies(CGameSprite* sprite, bool& keepSummary);
    void DoneAtDualClassPoints(CGameSprite* sprite);
    void DoneAtDualClassReady(CGameSprite* sprite);
    void DoneAtLevelReview(CGameSprite* sprite);
    void GoToColours(CGameSprite* sprite);
    void StartSpellChoice(CGameSprite* sprite);
    void ContinueSpellChoice(CGameSprite* sprite);
    void StartPriestMemorisation(CGameSprite* sprite);
    void StartRacialEnemy(CGameSprite* sprite);
    void ApplyDualClassAndReturn(CGameSprite* sprite);
    void StoreBiography(CGameSprite* sprite);
    void OpenSkillStep(CGameSprite* sprite);
    // The record screen shows the changed party member again and becomes
    // the active screen.
    void ReturnToRecordScreen(CGameSprite* sprite);
    // The highest spell level from top down with slots (0 none).
    int32_t HighestWizardLevel(CGameSprite* sprite, int32_t top) const;
    int32_t HighestPriestLevel(CGameSprite* sprite, int32_t top) const;
    static bool HasNoKit(const CGameSprite* sprite);
    // "popupInfo(%d)" or the two-button form with the flow's buttons.
    static void OpenPopupChunk(uint32_t strref, bool twoButtons);
    // A new game with the accepted character: the party, the start area,
    // the world screen and the campaign.
    void EnterGameWith(CGameSprite* sprite);
    // A new game's creation: the start game's party leaves the slot.
    void FreeSlotOfStartParty(CVasGame& game);
    static void SetAreaVariable(CGameArea& area, const char* name, int32_t value);

    // The classes a proficiency is weighed for: the creature's class, its
    // current and first class (the chosen one on the dual-class points
    // step), whether it has that first class, and its kit.
    struct ProficiencyPair {
        uint8_t cls = 0, current = 0, first = 0;
        bool dualStep = false, hasFirst = false;
        int32_t kit = kNoKit;
    };
    ProficiencyPair GetProficiencyPair(CGameSprite* sprite) const;
    // The stars a proficiency may reach and has, and whether the first
    // class's rating is the one to change.
    void GetProficiencyRoom(CGameSprite* sprite, const ProficiencyPair& pair, int32_t stat, int32_t& allowed,
                            int32_t& rating, bool& high) const;
    bool IsRangerProficiency(CGameSprite* sprite, int32_t stat) const;
    // At the level review: the stat's rating before the change (its floor);
    // 0 at other steps.
    int32_t RatingBeforeLevelChange(int32_t stat) const;
    static bool IsOpenToPlainPriest(uint8_t current, uint8_t first, int32_t stat);
    // The thief skill points of the class and level (setting the skills a
    // class fixes).
    int32_t ThiefSkillPoints(CGameSprite* sprite);
    // The saved statistics of a dual-class change are released.
    void ReleaseSavedStats();
    // The import list replaced (the old one deleted), nothing selected.
    void ReplaceImportList(CStringList* list);
    // Sets the status of the party slot in the session settings.
    void SetSlotStatus(int status);
    // Builds m_pPortraits from `portraits` for a gender (and the custom
    // portraits when asked); the first entry becomes current.
    void BuildPortraitList(uint8_t gender, bool withCustom);
    // Steps one entry on, forward or back, passing over medium pictures
    // with a large twin; stops after one lap.
    void StepPortrait(CGameSprite* sprite, bool forward);
};
