/*
 * Opens the journal menu over the world, pausing the world outside a session and giving the pause
 * back on closing, and holds the key and rest handling shared with other screens over the world.
 * Keys run from the buffer through ScreensPanelKeyDown to ScreensRunPanelBinding, which looks each
 * one up with ScreensFindKeyBinding and calls the screen's handlers. The calling screen supplies
 * its own table of left-panel buttons, so one set of bindings serves them all. OnActivate and
 * OnDeactivate work as a pair: the second relies on the pause flag stored by the first.
 */
#include "tarvon/screens/CScreenJournal.h"

#include "pellix/app/CTarvonPellix.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/game/GameLua.h"
#include "tarvon/screens/CScreenSave.h"
#include "tarvon/screens/CScreenWorld.h"
#include "tarvon/ui/CGameCursor.h"
#include "tarvon/ui/MenuInput.h"
#include "tarvon/ui/MenuRegistry.h"

#include <SDL_keycode.h>

namespace {

constexpr uint32_t kJournalRestQuestion = 0xF0039F;
constexpr int kJournalBindingMultiplayer = 8;
constexpr int kJournalBindingRest = 31;
constexpr int kJournalFirstPortrait = 55;
constexpr int kJournalLastPortrait = 60;

// Bindings 0-8 press these left-panel buttons (8 only in a session); the
// journal's own key (3) returns to the world.
constexpr int32_t kJournalBindingButtons[] = {
    CTarvonEngine::kButtonInventory,  CTarvonEngine::kButtonCharacter,  CTarvonEngine::kButtonWorld,
    CTarvonEngine::kButtonWorld,      CTarvonEngine::kButtonAreaMap,    CTarvonEngine::kButtonMageBook,
    CTarvonEngine::kButtonPriestBook, CTarvonEngine::kButtonOptions,    CTarvonEngine::kButtonMultiplayer,
};

CScreenWorld* JournalWorld()
{
    return g_pTarvonPellix != nullptr ? g_pTarvonPellix->m_pScreenWorld : nullptr;
}

} // namespace

// m_keyBindings holds two runs of kKeyBindingCount entries: the key codes, then at the same offset
// whether the key needs Ctrl. The Ctrl state must match exactly, so a plain binding is not found
// while Ctrl is held, and one key can serve two bindings that differ in Ctrl.
int ScreensFindKeyBinding(uint32_t key, bool ctrl)
{
    const CVasGame* game = GameGetGame();
    if (game == nullptr)
        return -1;
    for (int i = 0; i < CVasGame::kKeyBindingCount; ++i) {
        const int32_t code = game->m_keyBindings[i];
        // Code 0 marks an unbound entry; without this test a key value of 0 would match it.
        if (code == 0 || uint32_t(code) != key)
            continue;
        if ((game->m_keyBindings[CVasGame::kKeyBindingCount + i] != 0) == ctrl)
            return i;
    }
    return -1;
}

void ScreensRunPanelBinding(CTarvonEngine& screen, uint32_t key, bool ctrl, const int32_t (&buttons)[9])
{
    CTarvonPellix* app = g_pTarvonPellix;
    const int binding = ScreensFindKeyBinding(key, ctrl);
    if (binding >= 0 && binding <= kJournalBindingMultiplayer) {
        if (binding != kJournalBindingMultiplayer || (app != nullptr && app->IsMultiplayer()))
            screen.OnLeftPanelButtonClick(buttons[binding]);
    } else if (binding >= kJournalFirstPortrait && binding <= kJournalLastPortrait) {
        // Bindings 55 to 60 become indices 0 to 5: binding 57 selects index 2.
        screen.OnPortraitSelect(binding - kJournalFirstPortrait);
    } else if (binding == kJournalBindingRest) {
        screen.OnRestButtonClick();
    }
}

void ScreensPanelKeyDown(CTarvonEngine& screen, int32_t count, bool ctrl, const int32_t (&buttons)[9])
{
    const uint32_t* keys = screen.GetKeyBuffer();
    CTarvonPellix* app = g_pTarvonPellix;
    for (int32_t i = 0; keys != nullptr && app != nullptr && i < count; ++i) {
        const uint32_t key = keys[i];
        if (key == uint32_t(SDLK_ESCAPE))
            screen.SelectEngine(app->m_pScreenWorld);
        else if (key == uint32_t(SDLK_PRINTSCREEN))
            ScreensRequestScreenshot();
        else
            ScreensRunPanelBinding(screen, key, ctrl, buttons);
    }
}

void ScreensRestButtonClick()
{
    CVasGame* game = GameGetGame();
    if (game == nullptr)
        return;
    uint32_t reason = 0;
    if (!game->IsPartyGathered(reason, 0)) {
        // The reason goes to Lua before the menu is pushed, so the popup finds it when it opens.
        GameLuaSetNumber("TEXT_popup_info", double(reason));
        uiPushMenu("POPUP_INFO");
        return;
    }
    if (!game->m_options.m_bOverConfirmEverything) {
        game->RestParty(255, 1, 0, 1, 0);
        return;
    }
    CString chunk;
    // Gives popup2Button(15729567,'REST_BUTTON',Vastrium_OnRest): the second argument is a Lua
    // string, the third a bare name that Lua resolves to a value. On this path the function itself
    // starts no rest.
    chunk.Format("popup2Button(%d,%s,%s)", int(kJournalRestQuestion), "'REST_BUTTON'", "Vastrium_OnRest");
    GameLuaRun(chunk.GetString());
}

void CScreenJournal::OnActivate()
{
    CScreenWorld* world = JournalWorld();
    if (!GameInSession() && world != nullptr) {
        // Remembered before the toggle, which changes the very flag that is read here.
        m_bPausedBefore = world->m_bPaused;
        if (!m_bPausedBefore)
            world->TogglePauseGame(0, 1, 0, 0);
    }
    UpdateCursorShape(0);
    if (CGameCursor* cursor = GameCursorGet())
        cursor->SetCursor(0, false, -1);
    CVasGame* game = GameGetGame();
    if (world != nullptr && game != nullptr)
        if (CGameSprite* leader = game->ResolveCreature(game->GetPartyLeaderId()))
            world->SetDialogTokens(leader);
    uiPushMenu(kMenu);
}

void CScreenJournal::OnDeactivate()
{
    CScreenWorld* world = JournalWorld();
    // The world's flag is tested again because the call toggles: a world that is already running
    // would otherwise be paused on leaving.
    if (!GameInSession() && world != nullptr && !m_bPausedBefore && world->m_bPaused)
        world->TogglePauseGame(0, 1, 0, 0);
    uiResetInputState();
    uiPopMenu(kMenu);
}

void CScreenJournal::OnUpdate()
{
    CTarvonEngine::OnUpdate();
    UpdateCursorShape(0);
    if (CGameCursor* cursor = GameCursorGet())
        cursor->Update();
}

void CScreenJournal::OnRender()
{
    ScreensRenderCoveredWorld();
}

void CScreenJournal::OnPortraitSelect(int32_t index)
{
    const CVasGame* game = GameGetGame();
    if (game != nullptr && index >= 0 && index < game->m_nCharacters)
        m_nSelectedCharacter = index;
}

void CScreenJournal::OnRestButtonClick()
{
    ScreensRestButtonClick();
}

void CScreenJournal::OnKeyDown(int32_t count)
{
    ScreensPanelKeyDown(*this, count, m_bCtrlKey != 0, kJournalBindingButtons);
}

void CScreenJournal::OnLeftButtonDown(CPoint)
{
    ScreensSetPointerPressed(true);
}

void CScreenJournal::OnLeftButtonUp(CPoint)
{
    ScreensSetPointerPressed(false);
}

void CScreenJournal::OnRightButtonDown(CPoint)
{
    ScreensSetPointerPressed(true);
}

void CScreenJournal::OnRightButtonUp(CPoint)
{
    ScreensSetPointerPressed(false);
}
