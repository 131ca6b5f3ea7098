#pragma once
// The character record screen: one party member's record sheet over the
// dimmed game, the switch between members, the level-up and dual-class
// hand-over to the creation screen, the customisation panels (portraits,
// colours, AI options and script, voice, biography) and the export of the
// character. The menus "CHARACTER" and "CHARACTER_*" draw it; the screen
// keeps a party index, never the character, and resolves it each time.

#include "pellix/base/CResRef.h"
#include "pellix/base/CString.h"
#include "tarvon/screens/CTarvonEngine.h"

#include <cstdint>

class CGameSprite;
class CStringList;

class CScreenCharacter : public CTarvonEngine {
public:
    // The panels the menus open over the sheet ("currentPanelID").
    enum EPanel {
        kPanelNone = 0,
        kPanelScript = 11,
        kPanelColors = 12,
        kPanelExport = 13,
        kPanelCustomize = 17,
        kPanelPortrait = 18,
        kPanelSound = 20,
        kPanelBiography = 23,
        kPanelRecord = 24,
    };
    // What the open two-button popup asks.
    enum EPopup { kPopupNone = 0, kPopupRest = 1, kPopupOverwrite = 6, kPopupPendingSpells = 7 };
    static constexpr int kAIOptionCount = 11;
    static constexpr int kPendingSpellBytes = 10;
    static constexpr int kColorCount = 7;
    // The AI script's level (SetScript) and where that level is kept.
    static constexpr int kScriptSlot = 4;
    static constexpr int kScriptArrayIndex = 3;
    static constexpr int kExportNameLength = 8;

    CScreenCharacter();
    ~CScreenCharacter() override;

    // Screen life: the pause outside a session (kept through a level up),
    // the menu, the question about pending spell choices.
    void OnActivate() override;
    void OnDeactivate() override;
    void OnGameReset();
    void OnGameInit() override { OnGameReset(); }
    void OnKeyDown(int32_t count) override;
    bool WantsCtrlKey() override { return true; }
    void OnCtrlKey(bool down) override { m_bCtrlKey = down ? 1 : 0; }
    bool WantsShiftKey() override { return true; }
    void OnShiftKey(bool down) override { m_bShiftKey = down ? 1 : 0; }
    bool WantsCapsLock() override { return true; }
    void OnCapsLock(uint32_t state) override { m_bCapsLock = state != 0 ? 1 : 0; }
    void OnLeftButtonDown(CPoint point) override;
    void OnLeftButtonUp(CPoint point) override;
    void OnRightButtonDown(CPoint point) override;
    void OnRightButtonUp(CPoint point) override;
    void OnUpdate() override;
    void OnRender() override;
    void OnPortraitSelect(int32_t index) override;
    void OnRestButtonClick() override;
    int32_t OnCharacterUpdate(int32_t creatureId) override;

    // The shown member (null when the index names nobody).
    CGameSprite* GetShownCharacter(bool exclusive = false) const;
    int32_t GetShownCharacterId() const;
    // "currentID", the member's Lua table, its text tokens and the
    // menus' attribute table.
    void RefreshCharacterRecord();
    // The may-change and controllable flags of the shown member.
    void UpdateAccessFlags();

    // The sheet's predicates and buttons.
    bool IsInGame() const;
    bool IsCharacterViewable() const;
    bool IsMultiPlayerModifyable() const { return m_bControllable != 0; }
    bool IsReformPartyButtonClickable() const;
    // The reform button: a client asks the host, which alone decides when
    // the party is reformed for everybody; the host goes to the world
    // screen's pick (later, while the game is busy); a single player
    // returns to the world with the pause it had before the record opened.
    void OnReformPartyButtonClick();
    bool IsDoneButtonClickable(int32_t id);
    // The panel test: whether Done may act on the panel "currentPanelID".
    bool IsPanelDone() const;
    void OnErrorButtonClick(int32_t button);

    // Level up and dual class (CScreenCharacterLevel.cpp).
    bool CanLevelUp(CGameSprite* character) const;
    bool IsLevelUpButtonClickable();
    void OnLevelUpButtonClick();
    void StartPendingSpellChoice();
    bool IsDualClassButtonClickable();
    void OnDualClassButtonClick();
    static bool HasPendingSpellChoice(const CGameSprite* character);
    // A stop order for the character here and on the other machines.
    static void StopCharacter(CGameSprite* character);

    // The panels (CScreenCharacterPanels.cpp).
    void OnCustomizeButtonClick();
    bool IsAppearanceButtonClickable();
    void OnAppearanceButtonClick();
    void OnHairSkinButtonClick();
    void OnScriptButtonClick();
    void OnCusomizeBiographyButtonClick();
    void OnDoneButtonClick();
    void OnCancelButtonClick();
    void SetTempSmartScriptLocal(int32_t index, bool value);
    bool GetTempSmartScriptLocal(int32_t index) const;
    bool ReadAIOption(CGameSprite* character, int32_t index) const;
    void WriteAIOption(CGameSprite* character, int32_t index, bool value) const;
    void BuildScriptList(CGameSprite* character);
    void OnScriptItemSelect(int32_t index);
    // The voice and export panels (CScreenCharacterVoice.cpp,
    // CScreenCharacterExport.cpp).
    void OnSoundsButtonClick();
    void OnPlayButtonClick();
    void OnSoundItemSelect(int32_t index);
    bool IsExportButtonClickable();
    void OnExportButtonClick();
    void OnExportItemSelect(int32_t index);
    bool IsExportFileListed(const CString& name) const;
    // The typed name as a file name: trimmed, at most eight characters,
    // the characters a file name may not hold made underscores, and the
    // device names given an underscore.
    static CString CleanExportName(const CString& typed);
    static void PushExportFileList(const CStringList* list, const char* global);

    CStringList* m_pScripts = nullptr;
    int32_t m_nSelectedScript = -1;
    int32_t m_nPopupMode = kPopupNone;
    int32_t m_nSelectedExport = -1;
    CStringList* m_pExportFiles = nullptr;
    int32_t m_bMayChange = 0;
    int32_t m_bControllable = 0;
    int32_t m_nSelectedSound = -1;
    int32_t m_nSampleLetter = 'a';
    CResRef m_savedPortraitSmall;
    CResRef m_savedPortraitLarge;
    uint8_t m_savedColors[kColorCount] = {};
    CString m_strSavedScript;
    int32_t m_aiOptions[kAIOptionCount + 1] = {};
    CString m_strChosenScript;
    CResRef m_editedPortraitSmall;
    CResRef m_editedPortraitLarge;
    CStringList* m_pSoundSets = nullptr;
    CResRef m_savedSoundSet;
    int32_t m_bShiftKey = 0;
    int32_t m_bCapsLock = 0;
    uint8_t m_bCtrlKey = 0;
    CString m_strPendingExport;
    int32_t m_bPausedOnEntry = 0;
    int32_t m_bLevelling = 0;

private:
    void SavePortraits(CGameSprite* character);
    void RestorePortraits(CGameSprite* character);
    void RestoreColors(CGameSprite* character);
    void RestoreScript(CGameSprite* character);
    void SaveCustomization(CGameSprite* character);
    void AcceptScript(CGameSprite* character);
    void AcceptExport(CGameSprite* character);
    void AcceptCustomization(CGameSprite* character);
    void AcceptSoundSet(CGameSprite* character);
    void CloseSoundPanel();
    void FreeScriptList();
    void ExportAndClose(CGameSprite* character, const CString& name);
    void AskTwoButtons(uint32_t strref, const char* first, const char* second);
    // The special entries of the script list, as the menus translate them.
    CString m_strScriptNone;
    CString m_strScriptSmart;
    CString m_strScriptBlank;
};
