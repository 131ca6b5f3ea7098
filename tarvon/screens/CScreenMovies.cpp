/*
 * Shows the movies already seen and plays a chosen one or the credits. Activation rebuilds the
 * list and publishes it to Lua before the menu is pushed; deactivation drops the list and pops the
 * menu. A picked row only stores its code, which the play button then checks against the list held
 * here. Playing goes through the projector, credits through the projector or the chapter screen,
 * and leaving selects the options screen.
 */
#include "tarvon/screens/CScreenMovies.h"

#include "pellix/app/CTarvonPellix.h"
#include "pellix/app/EngineIdentity.h"
#include "pellix/lua/PellixLua.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/screens/CScreenChapter.h"
#include "tarvon/screens/CScreenOptions.h"
#include "tarvon/screens/CScreenSave.h"
#include "tarvon/screens/CTarvonProjector.h"
#include "tarvon/ui/CGameCursor.h"
#include "tarvon/ui/MenuInput.h"
#include "tarvon/ui/MenuRegistry.h"

#include <SDL_keycode.h>
#include <cstdlib>
#include <lua.hpp>

void CScreenMovies::OnActivate()
{
    if (CGameCursor* cursor = GameCursorGet()) {
        cursor->SetCursor(0, false, -1);
        cursor->m_bShown = 1;
    }
    if (g_pTarvonPellix)
        g_pTarvonPellix->CheckGUISong();
    RefreshMovieList(0);
    uiPushMenu(kMenu);
}

void CScreenMovies::OnDeactivate()
{
    uiResetInputState();
    m_pSeenList.reset();
    uiPopMenu(kMenu);
}

void CScreenMovies::RefreshMovieList(int32_t mode)
{
    m_nListMode = mode;
    // The screen owns this list until the next refresh or deactivation. Without the application an
    // empty list stands in, so the count below has an object to ask.
    m_pSeenList.reset(g_pTarvonPellix ? g_pTarvonPellix->GetSeenMovieList() : new CStringList(10));
    m_nSelectedIndex = -1;
    lua_State* L = PellixGetLua();
    const CVasGame* game = GameGetGame();
    if (L == nullptr)
        return;
    const int seen = m_pSeenList->GetCount();
    lua_createtable(L, seen, 0);
    int entries = 0;
    const C2DATable* table = game ? &game->m_ruleTables.m_tabMoviDesc : nullptr;
    // Walking the rule table outside and the seen names inside gives table order. The walk stops
    // early once there are as many entries as seen names.
    for (int row = 0; table && row < table->GetRowCount() && entries < seen; ++row) {
        const CString& label = table->GetRowLabel(row);
        for (POSITION position = m_pSeenList->GetHeadPosition(); position != nullptr;) {
            CString name = m_pSeenList->GetNext(position);
            name.MakeUpper();
            if (name != label)
                continue;
            const CString description =
                FetchString(uint32_t(std::strtoul(table->GetAt("DESCRIPTION", label.GetString()).GetString(), nullptr, 10)));
            // The index grows only for a row that is published, so a movie without a description
            // leaves no gap in the Lua array.
            if (!description.IsEmpty()) {
                lua_createtable(L, 0, 2);
                lua_pushstring(L, description.GetString());
                lua_setfield(L, -2, "description");
                lua_pushstring(L, name.GetString());
                lua_setfield(L, -2, "movieCode");
                lua_rawseti(L, -2, ++entries);
            }
            // One match is enough: a name seen twice still gives a single row.
            break;
        }
    }
    // Set even when nothing matched, so an earlier list is replaced by an empty table.
    lua_setglobal(L, kListName);
}

void CScreenMovies::OnMovieItemSelect(const CString& code)
{
    if (code != m_sSelectedCode)
        m_sSelectedCode = code;
}

bool CScreenMovies::IsPlayButtonClickable() const
{
    // The list is null after deactivation, until the next refresh.
    if (!m_pSeenList)
        return false;
    for (POSITION position = m_pSeenList->GetHeadPosition(); position != nullptr;)
        if (m_pSeenList->GetNext(position) == m_sSelectedCode)
            return true;
    return false;
}

void CScreenMovies::OnPlayButtonClick()
{
    if (IsPlayButtonClickable() && g_pTarvonPellix && g_pTarvonPellix->m_pProjector)
        g_pTarvonPellix->m_pProjector->PlayMovie(CResRef(m_sSelectedCode));
}

void CScreenMovies::OnCreditsButtonClick()
{
    CTarvonPellix* app = g_pTarvonPellix;
    const CVasGame* game = GameGetGame();
    if (app == nullptr)
        return;
    // The text credits need all four conditions; if one fails, the projector plays a movie
    // instead.
    if (g_engineIdentity.engineMode != 2 && game && game->m_bMissionPack25 && app->m_pScreenChapter) {
        app->m_pScreenChapter->StartTextScreen(CString("25ecredNORM"));
        SelectEngine(app->m_pScreenChapter);
        return;
    }
    if (app->m_pProjector)
        app->m_pProjector->PlayMovie(CResRef(g_engineIdentity.engineMode == 2 ? "CREDITS" : "ENDCRDIT"));
}

void CScreenMovies::OnDoneButtonClick()
{
    CTarvonPellix* app = g_pTarvonPellix;
    if (app == nullptr || app->m_pScreenOptions == nullptr)
        return;
    // The flag and the game's options are set before the switch, so the options screen starts with
    // both.
    app->m_pScreenOptions->m_bOpenedFromStart = 1;
    if (CVasGame* game = GameGetGame())
        game->ReadGameOptions();
    SelectEngine(app->m_pScreenOptions);
}

void CScreenMovies::OnKeyDown(int32_t count)
{
    const uint32_t* keys = GetKeyBuffer();
    for (int32_t i = 0; keys && i < count; ++i) {
        switch (keys[i]) {
        case SDLK_RETURN:
        case SDLK_ESCAPE:
            OnDoneButtonClick();
            // The engine may have changed by now, so the remaining keys are dropped.
            return;
        case SDLK_PRINTSCREEN:
            ScreensRequestScreenshot();
            break;
        default:
            break;
        }
    }
}

void CScreenMovies::OnLeftButtonDown(CPoint) { ScreensSetPointerPressed(true); }
void CScreenMovies::OnLeftButtonUp(CPoint) { ScreensSetPointerPressed(false); }

void CScreenMovies::OnUpdate()
{
    UpdateCursorShape(0);
    if (CGameCursor* cursor = GameCursorGet())
        cursor->Update();
}
