#pragma once
// The save screen: the player saves the running game into a new slot or
// over an existing one. The menu "SAVE" drives it through the Lua global
// saveScreen; the options screen sets its mode and opens it. The folders,
// their files and the save itself belong to the game; this screen lists
// them, chooses the folder name and decides what follows the save.

#include "tarvon/screens/CTarvonEngine.h"
#include "tarvon/screens/SaveGameSlots.h"

#include <cstdint>

class CScreenSave : public CTarvonEngine {
public:
    static constexpr const char* kSaveMenu = "SAVE";
    // What follows a save.
    enum EMode { kModeReturnToWorld = 0, kModeQuit = 1, kModeStay = 2, kModeLoadNext = 3 };

    CScreenSave() : CTarvonEngine(kFullKeyTable) {}

    // Stores the mode and lists the slots with the empty one in view.
    void SetMode(int32_t mode);
    int32_t GetEngineState() const override { return m_nMode; }

    // The bound operations of the menu.
    // Lists the saved games of the current kind and campaign into the
    // slots and the Lua table gameSaves, with one empty slot at the end.
    void RefreshGameSlots();
    // Saves into the slot (the empty one for a new save) under the name;
    // false when nothing was written.
    bool SaveGame(int32_t slotIndex, const CString& name);
    void DeleteGame(int32_t slotIndex);
    void OnMainCancelButtonClick();

    void OnActivate() override;
    void OnDeactivate() override;
    void OnUpdate() override;
    void OnRender() override;
    void OnKeyDown(int32_t count) override;
    bool WantsCtrlKey() override { return true; }
    void OnCtrlKey(bool down) override { m_bCtrlKey = down ? 1 : 0; }
    bool WantsShiftKey() override { return true; }
    void OnShiftKey(bool down) override { m_bShiftKey = down ? 1 : 0; }
    bool WantsCapsLock() override { return true; }
    void OnCapsLock(uint32_t state) override { m_nCapsLock = state; }
    bool WantsMouseMove() override { return true; }
    bool HitTestLeftButton() override { return true; }
    bool HitTestRightButton() override { return true; }
    void OnLeftButtonDown(CPoint point) override;
    void OnLeftButtonUp(CPoint point) override;
    void OnRightButtonDown(CPoint point) override;
    void OnRightButtonUp(CPoint point) override;

    // The number a new save takes: one above the highest number seen, at
    // least the SAVENAME row count; the row count itself when no saved
    // game exists at all.
    int32_t GetNextSaveNumber() const;

    CSaveGameSlots m_slots;
    int32_t m_nFirstVisibleRow = 0;
    // The highest leading number of any save folder seen by the last
    // refresh, -1 when there was none.
    int32_t m_nHighestNumber = -1;
    int32_t m_nMode = kModeReturnToWorld;
    // Read by the game's capture of a pending save's pictures: once they
    // are taken the game returns to the start screen.
    int32_t m_bSaveAndQuit = 0;
    int32_t m_bPauseHeld = 0;
    uint8_t m_bCtrlKey = 0;
    uint8_t m_bShiftKey = 0;
    uint32_t m_nCapsLock = 0;

private:
    void FreeSlotsAndInput();
};

// Pieces the save, load and options screens share (CScreenSave.cpp).
// Ends the song playing, at once (1, its position kept) or with its ending.
void ScreensStopMusic(int atOnce);
// Asks the display for a screenshot of the next frame.
void ScreensRequestScreenshot();
// The pointer's pressed look while a button is held.
void ScreensSetPointerPressed(bool pressed);
// The pending save's pictures, the visible area inside its view's scissor
// box and the dark cover over the whole virtual screen: the frame of the
// screens shown over the world.
void ScreensRenderCoveredWorld();
