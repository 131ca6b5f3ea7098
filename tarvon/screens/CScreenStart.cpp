/*
 * Drives the front screen as a small state machine stepped by OnUpdate. OnActivate either leaves a
 * command-line session start for OnUpdate to carry on, or sets up the pointer and the start menu.
 * The first update goes to RunFirstStart, which plays the logo, prepares the stored campaign and
 * sets m_bMenuPending; the update after it pushes the menus. Credits, splash and quit arrive as
 * flags: OnUpdate acts on the first two, OnRender on the last. The last save's name is kept in the
 * settings under a key the game supplies.
 */
#include "tarvon/screens/CScreenStart.h"

#include "pellix/app/CTarvonPellix.h"
#include "pellix/base/PellixRandom.h"
#include "pellix/lua/PellixLua.h"
#include "pellix/settings/PellixSettings.h"
#include "pellix/sound/CSoundMixer.h"
#include "pellix/sound/SoundServices.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/game/GameLua.h"
#include "tarvon/screens/CScreenAI.h"
#include "tarvon/screens/CScreenChapter.h"
#include "tarvon/screens/CScreenSave.h"
#include "tarvon/screens/CTarvonProjector.h"
#include "tarvon/ui/CGameCursor.h"
#include "tarvon/ui/MenuInput.h"
#include "tarvon/ui/MenuRegistry.h"

#include <SDL_keycode.h>
#include <lua.hpp>

namespace {

CVasGame* StartGame() { return g_pTarvonPellix ? g_pTarvonPellix->m_pGame : nullptr; }

// Showing also sets the cursor back to 0; hiding leaves the current one in place. Does nothing
// while there is no cursor.
void StartShowPointer(bool shown)
{
    if (CGameCursor* cursor = GameCursorGet()) {
        if (shown)
            cursor->SetCursor(0, false, -1);
        cursor->m_bShown = shown ? 1 : 0;
    }
}

} // namespace

bool CScreenStart::UsingCampaignMenu()
{
    lua_State* L = PellixGetLua();
    if (L == nullptr)
        return false;
    lua_getglobal(L, "usingWEMStartMenu");
    const bool defined = !lua_isnil(L, -1);
    // lua_getglobal pushes a value even for an undefined name, so the pop is needed on both
    // outcomes. OnUpdate asks on nearly every pass, and a value left behind would grow the Lua
    // stack each time.
    lua_pop(L, 1);
    return defined;
}

void CScreenStart::OnActivate()
{
    m_font.SetResRef("STONESML");
    if (CSoundMixer* mixer = SoundGetMixer())
        mixer->SetMusicDimmed(0);
    CTarvonPellix* app = g_pTarvonPellix;
    if (app && app->m_bCommandLineStart) {
        const PellixStartRequest& request = app->m_startRequest;
        // The connection screen carries a start into a session on; any
        // other start begins from the provider record's default.
        if (!request.host && !request.connect)
            app->m_network.ResetServiceProviderRecord();
        // Returning here keeps m_bCommandLineStart set, which OnUpdate needs to go on to the
        // connection screen. With m_bFirstRun cleared, later updates do not run the logo and intro
        // sequence.
        if (request.host || request.connect) {
            m_bFirstRun = 0;
            return;
        }
    }
    if (app)
        app->m_bCommandLineStart = 0;
    if (m_bFirstRun) {
        StartShowPointer(false);
    } else {
        StartShowPointer(true);
        // Coming back to the screen (after a game) must not stack a second
        // copy.
        if (!uiIsMenuOnStack(kStartMenu))
            uiPushMenu(kStartMenu);
    }
    if (CVasGame* game = StartGame())
        game->ReadGameOptions();
}

void CScreenStart::OnDeactivate()
{
    uiResetInputState();
    uiPopMenu(kStartMenu);
}

void CScreenStart::OnKeyDown(int32_t count)
{
    const uint32_t* keys = GetKeyBuffer();
    for (int32_t i = 0; keys && i < count; ++i)
        if (keys[i] == uint32_t(SDLK_PRINTSCREEN))
            ScreensRequestScreenshot();
}

void CScreenStart::RunFirstStart(bool campaignMenu)
{
    PellixSeedRandFromTime();
    PellixRand();
    m_bFirstRun = 0;
    m_bMenuPending = 1;
    if (CGameCursor* cursor = GameCursorGet()) {
        cursor->SetCursor(0, false, -1);
        cursor->SetCursor(kCursorScrollArrow, false, -1);
        cursor->m_bShown = 0;
        cursor->Update();
    }
    CTarvonPellix* app = g_pTarvonPellix;
    CTarvonProjector* projector = app ? app->m_pProjector : nullptr;
    if (projector)
        projector->PlayMovie(CResRef("LOGO"));
    CVasGame* game = StartGame();
    if (campaignMenu && game) {
        CSoundMixer* mixer = SoundGetMixer();
        // The movie is queued here behind the logo, so the button handlers get false; true would
        // start an intro a second time through PlayMovie. With a stored campaign of 1, "karsdell"
        // is queued and OnQESButtonClick(false) only sets the flags and start tables. A value
        // other than 0, 1 or 2 prepares nothing.
        switch (game->m_options.m_nActiveCampaign) {
        case 2: {
            if (mixer)
                mixer->StartSong(-1, 5, 0);
            const CString movie = game->m_ruleTables.m_tabCAMPAIGN.GetAt("INTRO_MOVIE", "WEM");
            if (projector)
                projector->QueueMovie(CResRef(movie));
            OnCampaignButtonClick("WEM", false);
            break;
        }
        case 1:
            if (mixer)
                mixer->StartSong(-1, 5, 0);
            if (projector)
                projector->QueueMovie(CResRef("karsdell"));
            OnQESButtonClick(false);
            break;
        case 0:
            if (projector)
                projector->QueueMovie(CResRef("INTRO"));
            OnPylButtonClick(false);
            break;
        default:
            break;
        }
    }
    // The default of 1 means a missing entry shows no popup; it takes an explicit 0 in the
    // settings. Writing 1 first keeps it from coming back.
    if (GetPrivateProfileInt("Game Options", "One Time Popup", 1) == 0) {
        WritePrivateProfileString("Game Options", "One Time Popup", "1");
        GameLuaSetNumber("TEXT_popup_info", double(kOneTimePopupText));
        uiPushMenu("POPUP_INFO");
    }
}

void CScreenStart::OnUpdate()
{
    CTarvonPellix* app = g_pTarvonPellix;
    // A start into a session asked for at start-up goes on where the
    // multiplayer button leads: the connection screen carries it out.
    if (app && app->m_bCommandLineStart && (app->m_startRequest.host || app->m_startRequest.connect)
        && app->m_pScreenConnection && app->GetActiveEngine() == this) {
        OnMultiPlayerButtonClick();
        return;
    }
    // The request stays set until the chapter screen exists, whereas the splash request below is
    // dropped even when there is no screen to show it.
    if (m_bEndCreditsRequested && app && app->m_pScreenChapter) {
        CScreenChapter* chapter = app->m_pScreenChapter;
        chapter->StartTextScreen(CString(kCreditsText));
        SelectEngine(chapter);
        m_bEndCreditsRequested = 0;
    }
    if (m_bSplashRequested) {
        m_bSplashRequested = 0;
        if (app && app->m_pScreenAI)
            SelectEngine(app->m_pScreenAI);
    }
    const bool campaignMenu = UsingCampaignMenu();
    if (m_bFirstRun) {
        RunFirstStart(campaignMenu);
        return;
    }
    // Reached one update after RunFirstStart at the earliest, because that path returns above. The
    // campaign choice is pushed after the start menu so that it lies on top of it.
    if (m_bMenuPending) {
        m_bMenuPending = 0;
        StartShowPointer(true);
        if (!uiIsMenuOnStack(kStartMenu))
            uiPushMenu(kStartMenu);
        const CVasGame* game = StartGame();
        if (campaignMenu && game && !game->m_options.m_bNeverShowNuisanceWem)
            uiPushMenu(kCampaignMenu);
    }
    UpdateCursorShape(0);
    if (CGameCursor* cursor = GameCursorGet())
        cursor->Update();
}

void CScreenStart::OnRender()
{
    // OnQuitButtonClick only raises the flag, so its handler can return before the program ends
    // here.
    if (m_bQuitRequested && g_pTarvonPellix)
        g_pTarvonPellix->FatalExit(-1, nullptr, nullptr);
}

CString CScreenStart::GetLastSaveName()
{
    const CVasGame* game = StartGame();
    // Without a game the main campaign's key stands.
    const CString key = game != nullptr ? game->GetLastSaveKey() : CString("Last Save");
    // Room for 256 characters and the terminator.
    char name[257] = {};
    GetPrivateProfileString("Game Options", key.GetString(), "", name, sizeof name);
    return CString(name);
}

void CScreenStart::ClearLastSaveName()
{
    // Must pick the same key as GetLastSaveName, or the record of another campaign would be
    // cleared.
    const CVasGame* game = StartGame();
    const CString key = game != nullptr ? game->GetLastSaveKey() : CString("Last Save");
    WritePrivateProfileString("Game Options", key.GetString(), "");
}
