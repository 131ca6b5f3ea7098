// What the dialog runtime asks of the world screen besides its lines: the
// end of dialog mode, the view move onto a speaker, the participants to
// release and the Lua globals of the dialog panel.
#include "tarvon/screens/CScreenWorld.h"

#include "pellix/app/FrameRate.h"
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
    // An interface the player had hidden, shown for the dialog, hides again.
    if (m_nInterfaceHideCount > 0) {
        --m_nInterfaceHideCount;
        HideInterface();
    }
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
        // A speed per update at 24 updates a second, kept at the same pace
        // at the frame rate in force; a negative speed is a fraction of the
        // distance and needs no scaling.
        int32_t scaled = speed;
        if (speed > 0)
            scaled = int32_t(speed) * int32_t(PellixGetFrameRate()) / 24;
        area->m_view.SetScrollDestination(point);
        area->m_view.m_nScrollSpeed = int16_t(scaled);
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
