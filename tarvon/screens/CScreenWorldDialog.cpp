// What the dialog runtime asks of the world screen: the lines it shows with
// their markers, the end of dialog mode, the view move onto a speaker, the
// participants to release and the Lua globals of the dialog panel.
#include "tarvon/screens/CScreenWorld.h"

#include "pellix/lua/PellixLua.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/game/GameLua.h"
#include "tarvon/messages/CMessageDialogState.h"
#include "tarvon/messages/CMessageRouter.h"
#include "tarvon/script/CGameDialog.h"

#include <algorithm>
#include <lua.hpp>

namespace {

// The font layer's colour mark around a text.
CString Colored(const CString& text, uint32_t color)
{
    CString out;
    out.Format("^%#010x%s^-", color | 0xFF000000u, text.GetString());
    return out;
}

// Appends {marker = marker, text = line} to "worldPlayerDialogChoices",
// making the table when a menu script removed it.
void AppendChoice(int32_t marker, const CString& line)
{
    lua_State* L = PellixGetLua();
    if (L == nullptr)
        return;
    lua_getglobal(L, "worldPlayerDialogChoices");
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        lua_newtable(L);
        lua_pushvalue(L, -1);
        lua_setglobal(L, "worldPlayerDialogChoices");
    }
    const lua_Integer next = lua_Integer(lua_rawlen(L, -1)) + 1;
    lua_newtable(L);
    lua_pushinteger(L, marker);
    lua_setfield(L, -2, "marker");
    lua_pushstring(L, line.GetString());
    lua_setfield(L, -2, "text");
    lua_rawseti(L, -2, int(next));
    lua_pop(L, 1);
}

} // namespace

void* CScreenWorld::DisplayColoredText(const CString& name, const CString& text, uint32_t nameColor,
                                       uint32_t textColor, int32_t marker)
{
    if (marker == -1 && !(name.IsEmpty() && text.IsEmpty()))
        DisplayColoredText(name, text, nameColor, textColor);
    m_dialogLines.push_back({name, text, nameColor, textColor, marker});
    if (m_dialogLines.size() > kDialogLinesKept)
        m_dialogLines.pop_front();
    if (marker != -1 && !(name.IsEmpty() && text.IsEmpty())) {
        CString line = name.IsEmpty() ? CString() : Colored(name, nameColor) + ": ";
        if (!text.IsEmpty())
            line += Colored(text, textColor);
        AppendChoice(marker, line);
    }
    ++m_nDialogLineSerial;
    return reinterpret_cast<void*>(uintptr_t(m_nDialogLineSerial));
}

void CScreenWorld::EndDialog(int32_t flag1, int32_t flag2)
{
    (void)flag1, (void)flag2;
    ++m_nDialogEnds;
    m_bDialogMode = 0;
    m_nChosenLine = -1;
    if (m_pDialog != nullptr)
        m_pDialog->ResetChoice();
    if (CVasGame* game = GameGetGame())
        game->SetGameInputState(CVasGame::kInputNormal);
    GameLuaSetNewTable("worldPlayerDialogChoices");
}

void CScreenWorld::StartViewScroll(const CPoint& point, int16_t speed)
{
    m_lastViewScroll = point;
    m_nLastViewScrollSpeed = speed;
    CVasGame* game = GameGetGame();
    CGameArea* area = game != nullptr ? game->GetVisibleArea() : nullptr;
    if (area == nullptr)
        return;
    if (speed == 0) {
        const CRect& rect = area->m_view.m_viewRect;
        area->m_view.SetViewPosition(point.x - rect.Width() / 2, point.y - rect.Height() / 2, false);
    } else {
        area->m_view.SetScrollDestination(point);
    }
}

void CScreenWorld::AddDialogParticipant(int32_t id)
{
    if (std::find(m_dialogParticipants.begin(), m_dialogParticipants.end(), id) == m_dialogParticipants.end())
        m_dialogParticipants.push_back(id);
}

void CScreenWorld::ReleaseDialogParticipants(int32_t keepId)
{
    CMessageRouter* router = GameGetRouter();
    for (int32_t id : m_dialogParticipants)
        if (id != keepId && router != nullptr)
            router->PostMessage(new CMessageSetInDialog(0, 1, id, id), 0);
    m_dialogParticipants.clear();
}

void CScreenWorld::SetDialogPortrait(const CString& name)
{
    lua_State* L = PellixGetLua();
    if (L == nullptr)
        return;
    lua_pushstring(L, name.GetString());
    lua_setglobal(L, "worldNPCDialogPortrait");
}
