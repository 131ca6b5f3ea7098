// The inventory screen's keys, pointer, upkeep and drawing: the game's key
// map leads to the other screens and the portraits, the world shows dimmed
// behind the menus.

#include "tarvon/charscreens/CScreenInventory.h"

#include "tarvon/screens/CScreenJournal.h"
#include "tarvon/screens/CScreenSave.h"
#include "tarvon/ui/CGameCursor.h"

namespace {

// Bindings 0-8 press these left-panel buttons (8 only in a session);
// bindings 0 and 2 return to the world.
constexpr int32_t kBindingButtons[] = {
    CTarvonEngine::kButtonWorld,      CTarvonEngine::kButtonCharacter, CTarvonEngine::kButtonWorld,
    CTarvonEngine::kButtonJournal,    CTarvonEngine::kButtonAreaMap,   CTarvonEngine::kButtonMageBook,
    CTarvonEngine::kButtonPriestBook, CTarvonEngine::kButtonOptions,   CTarvonEngine::kButtonMultiplayer,
};

} // namespace

void CScreenInventory::OnKeyDown(int32_t count)
{
    ScreensPanelKeyDown(*this, count, m_bCtrlKey != 0, kBindingButtons);
}

void CScreenInventory::OnLeftButtonDown(CPoint)
{
    ScreensSetPointerPressed(true);
}

void CScreenInventory::OnLeftButtonUp(CPoint)
{
    ScreensSetPointerPressed(false);
}

void CScreenInventory::OnRightButtonDown(CPoint)
{
    ScreensSetPointerPressed(true);
}

void CScreenInventory::OnRightButtonUp(CPoint)
{
    ScreensSetPointerPressed(false);
}

void CScreenInventory::OnUpdate()
{
    CTarvonEngine::OnUpdate();
    if (m_nPopupCountdown >= 0) {
        if (m_nPopupCountdown == 0)
            ShowLearningPopup();
        --m_nPopupCountdown;
    }
    UpdateActionBarState(0);
    if (CGameCursor* cursor = GameCursorGet())
        cursor->Update();
}

void CScreenInventory::OnRender()
{
    ScreensRenderCoveredWorld();
}

void CScreenInventory::OnRestButtonClick()
{
    ScreensRestButtonClick();
}
