#pragma once
// The load screen: lists the saved games for the menu "LOAD" (Lua global
// loadScreen) and loads the one the player picks, for a single game, for a
// session hosted or joined, or to import characters into character
// creation. Every caller first calls RefreshForMode, which also brings the
// cloud copies of the saves up to date, and then selects the screen.

#include "tarvon/screens/CTarvonEngine.h"
#include "tarvon/screens/SaveGameSlots.h"

class CScreenLoad : public CTarvonEngine {
public:
    static constexpr const char* kLoadMenu = "LOAD";
    static constexpr const char* kCloudUpdateMenu = "CloudSaveUpdateMenu";
    // Who opened the screen.
    enum EMode {
        kModeFromStart = 0,
        kModeLobby = 1,
        kModeSingleGame = 2,
        kModeSessionGame = 3,
        kModeImport = 4,
        // Importing for a creation that began a game of its own.
        kModeImportNewGame = 5,
    };

    CScreenLoad() : CTarvonEngine(kShortKeyTable) {}

    // Brings newer cloud copies in, stores the mode and lists the saves
    // with the last four in view.
    void RefreshForMode(int32_t mode);
    // Lists the saved games of the current kind and campaign (every kind's,
    // as full paths, when importing) into the slots and gameSaves; returns
    // how many are listed.
    int RefreshSaveList();
    void SetFirstShownSave(int index) { m_nFirstShownSave = index; }
    int32_t GetEngineState() const override { return m_nLoadState; }

    // The bound operations of the menu. LoadSavedGame also serves the start
    // screen's continue and the world screen's quick load: 1 when handled,
    // 0 when no such saved game exists (nothing changed then).
    int32_t LoadSavedGame(const CString& name);
    void DeleteGame(int32_t slotIndex);
    void OnMainCancelButtonClick();

    void OnActivate() override;
    void OnDeactivate() override;
    void OnUpdate() override;
    void OnRender() override;
    void OnKeyDown(int32_t count) override;
    bool WantsCtrlKey() override { return true; }
    void OnCtrlKey(bool down) override { m_bCtrlKey = down ? 1 : 0; }
    bool WantsMouseMove() override { return true; }
    bool HitTestLeftButton() override { return true; }
    bool HitTestRightButton() override { return true; }
    void OnLeftButtonDown(CPoint point) override;
    void OnLeftButtonUp(CPoint point) override;
    void OnRightButtonDown(CPoint point) override;
    void OnRightButtonUp(CPoint point) override;

    CSaveGameSlots m_slots;
    int m_nFirstShownSave = 0;
    // The highest leading number of a listed folder name, -1 for none.
    int32_t m_nHighestNumber = -1;
    // The mode (EMode); area loading reads it to know a session is being
    // set up from this screen.
    int32_t m_nLoadState = kModeFromStart;
    uint8_t m_bCtrlKey = 0;

private:
    void BringCloudCopiesIn();
    void FreeSlotsAndInput();
    // The session's side of a load for the lobby or a session game.
    void SetUpSessionAfterLoad();
};
