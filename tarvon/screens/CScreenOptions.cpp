/*
 * Runs the options screen and its ways out: back to the world, to the save and load lists, or out
 * of the game. OnActivate and OnDeactivate form a pair around the visit, sharing m_bPauseHeld so
 * that the world gets back the pause state it had, and the second one also stores the options and
 * closes leftover menus. Keys pass through FindBinding and end in the same handlers as the
 * buttons. Resting and saving first ask the game whether they are allowed and show its reason if
 * not. Loading in a session and quitting destroy the running game.
 */
#include "tarvon/screens/CScreenOptions.h"

#include "pellix/app/CTarvonPellix.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/game/GameLua.h"
#include "tarvon/messages/CGameMessenger.h"
#include "tarvon/network/CNetwork.h"
#include "tarvon/screens/CScreenConnection.h"
#include "tarvon/screens/CScreenLoad.h"
#include "tarvon/screens/CScreenMultiPlayer.h"
#include "tarvon/screens/CScreenSave.h"
#include "tarvon/screens/CScreenStart.h"
#include "tarvon/screens/CScreenWorld.h"
#include "tarvon/ui/CGameCursor.h"
#include "tarvon/ui/MenuRegistry.h"

#include <SDL_keycode.h>

namespace {

constexpr uint32_t kRestQuestion = 0xF0039F;
// The option menus the screen may stand behind; each goes when it closes.
constexpr const char* kOptionMenus[] = {"OPTIONS_AUTOPAUSE", "OPTIONS_GRAPHICS",    "OPTIONS_SOUND",
                                        "OPTIONS_FEEDBACK",  "OPTIONS_KEYBINDINGS", "OPTIONS_LANGUAGE",
                                        "OPTIONS_GAMEPLAY"};
// Bindings 0-8 press these left-panel buttons; 8 only in a session.
constexpr int32_t kBindingButtons[] = {
    CTarvonEngine::kButtonInventory,  CTarvonEngine::kButtonCharacter,  CTarvonEngine::kButtonWorld,
    CTarvonEngine::kButtonJournal,    CTarvonEngine::kButtonAreaMap,    CTarvonEngine::kButtonMageBook,
    CTarvonEngine::kButtonPriestBook, CTarvonEngine::kButtonWorld,      CTarvonEngine::kButtonMultiplayer,
};
// Also the last index of kBindingButtons, so the range check in OnKeyDown keeps the lookup inside
// the table. The two have to grow together.
constexpr int kBindingMultiplayer = 8;
constexpr int kBindingRest = 31;
constexpr int kBindingFirstPortrait = 55;
constexpr int kBindingLastPortrait = 60;
constexpr int32_t kStartStateTutorial = 3;

void ShowPopupInfo(uint32_t strref)
{
    GameLuaSetNumber("TEXT_popup_info", double(strref));
    uiPushMenu("POPUP_INFO");
}

// The pause is the player's while an area shows outside a session.
bool OwnsPause()
{
    // A true result also means that the app and its world screen exist, so callers use both
    // without checking them again.
    CVasGame* game = GameGetGame();
    return game && game->GetVisibleArea() && !GameInSession() && g_pTarvonPellix && g_pTarvonPellix->m_pScreenWorld;
}

} // namespace

void CScreenOptions::OnInit()
{
    m_nSelectedCharacter = 0;
    m_bOpenedFromStart = 0;
}

void CScreenOptions::OnActivate()
{
    if (OwnsPause()) {
        CScreenWorld* world = g_pTarvonPellix->m_pScreenWorld;
        // Remembers a pause that was there before the screen opened. In that case neither this
        // method nor OnDeactivate toggles, and the game is still paused on return.
        m_bPauseHeld = world->m_bPaused;
        if (!m_bPauseHeld)
            world->TogglePauseGame(0, 1, 0, 0, 0);
    }
    m_titleFont.SetResRef("TOLVEN");
    m_smallFont.SetResRef("STONESML");
    UpdateCursorShape(0);
    if (CGameCursor* cursor = GameCursorGet())
        cursor->SetCursor(0, false, -1);
    if (CVasGame* game = GameGetGame())
        game->LoadBindings();
    if (m_nEngineState == 0)
        uiPushMenu(kEscapeMenu);
}

void CScreenOptions::OnDeactivate()
{
    // The call is a toggle, so the world must still be paused here; otherwise leaving the screen
    // would pause a running game.
    if (OwnsPause() && !m_bPauseHeld && g_pTarvonPellix->m_pScreenWorld->m_bPaused)
        g_pTarvonPellix->m_pScreenWorld->TogglePauseGame(0, 1, 0, 0, 0);
    if (CVasGame* game = GameGetGame())
        game->SaveGameOptions();
    if (g_pTarvonPellix)
        g_pTarvonPellix->SaveOptions();
    if (m_nEngineState == 0)
        uiPopMenu(kEscapeMenu);
    for (const char* menu : kOptionMenus)
        if (uiIsMenuOnStack(menu))
            uiPopMenu(menu);
}

// Gives the index of the first binding that matches, or -1. The array holds the key codes in its
// first half and the matching Ctrl marks kKeyBindingCount places further on.
int CScreenOptions::FindBinding(uint32_t key) const
{
    const CVasGame* game = GameGetGame();
    if (!game)
        return -1;
    for (int i = 0; i < CVasGame::kKeyBindingCount; ++i) {
        const int32_t code = game->m_keyBindings[i];
        if (code == 0 || uint32_t(code) != key)
            continue;
        // A key with the wrong Ctrl state does not end the search, so one key can serve two
        // bindings, one with Ctrl and one without.
        if ((game->m_keyBindings[CVasGame::kKeyBindingCount + i] != 0) == (m_bCtrlKey != 0))
            return i;
    }
    return -1;
}

void CScreenOptions::OnKeyDown(int32_t count)
{
    const uint32_t* keys = GetKeyBuffer();
    CTarvonPellix* app = g_pTarvonPellix;
    for (int32_t i = 0; keys && app && i < count; ++i) {
        const uint32_t key = keys[i];
        if (key == uint32_t(SDLK_RETURN))
            continue;
        if (key == uint32_t(SDLK_ESCAPE)) {
            SelectEngine(app->m_pScreenWorld);
            continue;
        }
        if (key == uint32_t(SDLK_PRINTSCREEN)) {
            ScreensRequestScreenshot();
            continue;
        }
        // Escape and the screenshot key are handled above and work in every state; the bindings
        // work only in state 0.
        if (m_nEngineState != 0)
            continue;
        const int binding = FindBinding(key);
        if (binding >= 0 && binding <= kBindingMultiplayer) {
            if (binding != kBindingMultiplayer || app->IsMultiplayer())
                OnLeftPanelButtonClick(kBindingButtons[binding]);
        } else if (binding >= kBindingFirstPortrait && binding <= kBindingLastPortrait) {
            // Bindings 55 to 60 become portraits 0 to 5. OnPortraitSelect ignores an index beyond
            // the party's size.
            OnPortraitSelect(binding - kBindingFirstPortrait);
        } else if (binding == kBindingRest) {
            OnRestButtonClick();
        }
    }
}

void CScreenOptions::OnPortraitSelect(int32_t index)
{
    const CVasGame* game = GameGetGame();
    if (!game || index < 0 || index >= game->m_nCharacters)
        return;
    m_nSelectedCharacter = index;
    UpdateCursorShape(0);
}

void CScreenOptions::OnUpdate()
{
    CTarvonEngine::OnUpdate();
    UpdateCursorShape(0);
    if (CGameCursor* cursor = GameCursorGet())
        cursor->Update();
}

void CScreenOptions::OnRender()
{
    if (CVasGame* game = GameGetGame())
        game->CapturePendingSaveImages();
}

void CScreenOptions::OnRestButtonClick()
{
    CVasGame* game = GameGetGame();
    if (!game)
        return;
    uint32_t reason = 0;
    // On refusal the reason holds the text reference that the popup shows.
    if (!game->IsPartyGathered(reason, 0)) {
        ShowPopupInfo(reason);
        return;
    }
    if (!game->m_options.m_bOverConfirmEverything) {
        game->RestParty(255, 1, 0, 1, 0);
        return;
    }
    CString chunk;
    // Builds popup2Button(15729567,'REST_BUTTON',Vastrium_OnRest). The button name carries its own
    // quotes and reaches Lua as a string, while the bare last name is looked up as a variable. The
    // rest itself is not started here.
    chunk.Format("popup2Button(%d,%s,%s)", int(kRestQuestion), "'REST_BUTTON'", "Vastrium_OnRest");
    GameLuaRun(chunk.GetString());
}

void CScreenOptions::SaveGame(int32_t mode)
{
    CTarvonPellix* app = g_pTarvonPellix;
    CVasGame* game = GameGetGame();
    if (!app || !game || !app->m_pScreenSave)
        return;
    uint32_t reason = 0;
    if (!game->CanSaveGame(reason, false, false, true)) {
        ShowPopupInfo(reason);
        return;
    }
    app->m_pScreenSave->SetMode(mode);
    SelectEngine(app->m_pScreenSave);
}

void CScreenOptions::LoadGame()
{
    CTarvonPellix* app = g_pTarvonPellix;
    CVasGame* game = GameGetGame();
    if (!app || !game || !app->m_pScreenLoad)
        return;
    int32_t mode = CScreenLoad::kModeSingleGame;
    if (GameInSession()) {
        mode = CScreenLoad::kModeSessionGame;
        CSessionSettings& settings = game->m_multiplayerSettings;
        CGameMessenger* messenger = GameGetMessenger();
        // Skipped when the session is already marked as coming from a game. It has to run before
        // DestroyGame below, since the character ids are read from the running game.
        if (!settings.m_fromInGame) {
            // The party's characters stay with this machine until the
            // session's next game is loaded.
            for (int slot = 0; slot < CSessionSettings::kSlotCount && messenger; ++slot)
                if (game->GetCharacterSlotId(slot) != -1)
                    messenger->TakeObjectControl(game->GetCharacterSlotId(slot));
            // The host tells everybody whose objects they are now.
            if (messenger)
                messenger->SendObjectControlChanges();
            settings.SetLobbyFlag(0);
            settings.SetMultiplayerFromInGame(1);
        }
    }
    // A game played alone stays until a saved game is picked (the load
    // replaces it then), so that cancelling the list goes back to it with
    // its music; a session's game leaves at once, as every player's does,
    // and the host tells the other machines to forget its objects.
    if (mode == CScreenLoad::kModeSessionGame) {
        ScreensStopMusic(0);
        game->DestroyGame(1, 0);
        if (GameIsHost())
            if (CGameMessenger* messenger = GameGetMessenger())
                messenger->SendObjectPurge();
    }
    app->m_pScreenLoad->RefreshForMode(mode);
    SelectEngine(app->m_pScreenLoad);
}

void CScreenOptions::QuitGame()
{
    CTarvonPellix* app = g_pTarvonPellix;
    CVasGame* game = GameGetGame();
    if (!app || !game)
        return;
    ScreensStopMusic(1);
    m_bOpenedFromStart = 0;
    // In a session this is only the first stop: the connection screen, if there is one, is
    // selected over it further down.
    if (app->m_pScreenStart) {
        // Out of the tutorial the start menus open in their tutorial state.
        app->m_pScreenStart->m_nEngineState = game->m_bMissionPack ? kStartStateTutorial : 0;
        SelectEngine(app->m_pScreenStart);
    }
    if (GameInSession()) {
        if (CScreenMultiPlayer* lobby = app->m_pScreenMultiPlayer) {
            lobby->Logout();
            lobby->m_nScreenState = 0;
            lobby->NotifySessionState(0);
        }
        if (app->m_pScreenConnection) {
            SelectEngine(app->m_pScreenConnection);
            app->m_pScreenConnection->ShowDisconnectReason(1);
        }
        app->m_network.LeaveSession(1);
        // The session step must not end the session a second time.
        if (CGameMessenger* messenger = GameGetMessenger())
            messenger->m_bSessionClosed = 0;
    }
    // Comes last because the tutorial check above still reads the game's m_bMissionPack.
    game->DestroyGame(1, 0);
}

// Left and right button share one pressed state, and the position is not used.
void CScreenOptions::OnLeftButtonDown(CPoint) { ScreensSetPointerPressed(true); }
void CScreenOptions::OnLeftButtonUp(CPoint) { ScreensSetPointerPressed(false); }
void CScreenOptions::OnRightButtonDown(CPoint) { ScreensSetPointerPressed(true); }
void CScreenOptions::OnRightButtonUp(CPoint) { ScreensSetPointerPressed(false); }
