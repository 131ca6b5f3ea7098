#pragma once
// The journal screen: it frames the menu "JOURNAL" (Lua global
// journalScreen), whose Lua shows and edits the entries from the tables the
// game's journal keeps current. While it is open outside a session the
// world is paused softly; the world shows darkened behind the menu.

#include "pellix/text/CVidTextFont.h"
#include "tarvon/screens/CTarvonEngine.h"

#include <cstdint>

class CScreenJournal : public CTarvonEngine {
public:
    static constexpr const char* kMenu = "JOURNAL";

    CScreenJournal() : CTarvonEngine(kFullKeyTable) {}

    void OnActivate() override;
    void OnDeactivate() override;
    void OnUpdate() override;
    void OnRender() override;
    void OnKeyDown(int32_t count) override;
    void OnPortraitSelect(int32_t index) override;
    void OnRestButtonClick() override;
    bool WantsCtrlKey() override { return true; }
    void OnCtrlKey(bool down) override { m_bCtrlKey = down ? 1 : 0; }
    bool HitTestLeftButton() override { return true; }
    bool HitTestRightButton() override { return true; }
    void OnLeftButtonDown(CPoint point) override;
    void OnLeftButtonUp(CPoint point) override;
    void OnRightButtonDown(CPoint point) override;
    void OnRightButtonUp(CPoint point) override;

    uint8_t m_bCtrlKey = 0;
    uint8_t m_bShiftKey = 0;
    uint8_t m_bCapsLock = 0;
    CVidTextFont m_titleFont;
    CVidTextFont m_textFont;
    // The world screen's pause flag when the screen opened: the pause taken
    // then is given back on closing only when this screen took it.
    int32_t m_bPausedBefore = 0;
};

// The rest button of the journal and area map screens: a party that is not
// gathered is told why; otherwise it rests at once, or after the player
// confirms when "Over Confirm Everything" is set.
void ScreensRestButtonClick();
// The first key binding of the key with that Ctrl state; -1 for none.
int ScreensFindKeyBinding(uint32_t key, bool ctrl);
// The key bindings of a screen over the world: 0-8 press the screen's
// left-panel buttons (8 only in a session), 55-60 select a portrait, 31
// presses the rest button.
void ScreensRunPanelBinding(CTarvonEngine& screen, uint32_t key, bool ctrl, const int32_t (&buttons)[9]);
// A screen's keys when it has none of its own: Escape returns to the world,
// Print Screen asks for a screenshot, the rest go to the bindings above.
void ScreensPanelKeyDown(CTarvonEngine& screen, int32_t count, bool ctrl, const int32_t (&buttons)[9]);
