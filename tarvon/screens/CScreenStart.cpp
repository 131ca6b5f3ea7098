#include "tarvon/screens/CScreenStart.h"

#include "pellix/settings/PellixSettings.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "pellix/app/CTarvonPellix.h"
#include "tarvon/screens/CScreenChapter.h"

#include "tarvon/ui/CGameCursor.h"
#include "tarvon/ui/MenuRegistry.h"

void CScreenStart::OnActivate()
{
    // Coming back to the screen (after a game) must not stack a second copy.
    if (!uiIsMenuOnStack(kStartMenu))
        uiPushMenu(kStartMenu);
}

void CScreenStart::OnDeactivate()
{
    uiPopMenu(kStartMenu);
}

void CScreenStart::OnUpdate()
{
    UpdateCursorShape(0);
    if (CGameCursor* cursor = GameCursorGet())
        cursor->Update();
    if (m_bStartCreditsText && g_pTarvonPellix && g_pTarvonPellix->m_pScreenChapter) {
        m_bStartCreditsText = 0;
        CScreenChapter* chapter = g_pTarvonPellix->m_pScreenChapter;
        chapter->StartTextScreen(CString(kCreditsText));
        SelectEngine(chapter);
    }
}

namespace {

// Without a game the main campaign's key stands.
CString StartLastSaveKey()
{
    const CVasGame* game = GameGetGame();
    return game != nullptr ? game->GetLastSaveKey() : CString("Last Save");
}

} // namespace

void CScreenStart::ClearLastSaveName()
{
    WritePrivateProfileString("Game Options", StartLastSaveKey().GetString(), "");
}
