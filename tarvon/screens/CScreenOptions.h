#pragma once
// The options screen: the screen behind the escape menu "ESC_MENU" during a
// game and behind the option menus from the start screen (Lua global
// optionsScreen). It saves, loads and quits the running game; the option
// values themselves go through the game options. While it is open the game
// is paused and the world's upkeep keeps running; when it closes, the
// settings are written.

#include "pellix/text/CVidTextFont.h"
#include "tarvon/screens/CTarvonEngine.h"

#include <cstdint>

class CScreenOptions : public CTarvonEngine {
public:
    static constexpr const char* kEscapeMenu = "ESC_MENU";

    CScreenOptions() : CTarvonEngine(kFullKeyTable) {}

    int32_t GetEngineState() const override { return m_nEngineState; }
    void SetEngineState(int32_t state) { m_nEngineState = state; }

    // The bound operations of the menus. SaveGame opens the save screen in
    // the mode (or tells why the game cannot be saved now); LoadGame ends
    // the game and opens the load screen; QuitGame ends it and returns to
    // the start screen.
    void SaveGame(int32_t mode);
    void LoadGame();
    void QuitGame();
    void OnRestButtonClick() override;

    void OnInit() override;
    void OnActivate() override;
    void OnDeactivate() override;
    void OnUpdate() override;
    void OnRender() override;
    void OnKeyDown(int32_t count) override;
    void OnPortraitSelect(int32_t index) override;
    bool WantsCtrlKey() override { return true; }
    void OnCtrlKey(bool down) override { m_bCtrlKey = down ? 1 : 0; }
    bool WantsMouseMove() override { return true; }
    bool HitTestLeftButton() override { return true; }
    bool HitTestRightButton() override { return true; }
    void OnLeftButtonDown(CPoint point) override;
    void OnLeftButtonUp(CPoint point) override;
    void OnRightButtonDown(CPoint point) override;
    void OnRightButtonUp(CPoint point) override;

    // The screen's mode, which the menus read and write; 0 is the escape
    // menu of a game.
    int32_t m_nEngineState = 0;
    // Set by the start screen and the movie list when they open the option
    // menus.
    uint8_t m_bOpenedFromStart = 0;
    // Whether the game was already paused when the screen opened.
    int32_t m_bPauseHeld = 0;
    uint8_t m_bCtrlKey = 0;
    CVidTextFont m_titleFont;
    CVidTextFont m_smallFont;

private:
    // The first key binding of the key with the screen's Ctrl state; -1
    // for none.
    int FindBinding(uint32_t key) const;
};
