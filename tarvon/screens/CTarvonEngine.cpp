#include "tarvon/screens/CTarvonEngine.h"

#include "pellix/app/CPellix.h"
#include "tarvon/ui/CGameCursor.h"
#include "tarvon/ui/MenuDraw.h"
#include "tarvon/ui/MenuEngineWiring.h"
#include "tarvon/ui/MenuRegistry.h"

#include <initializer_list>

void CTarvonEngine::SelectEngine(CWarp* engine)
{
    if (CGameCursor* cursor = GameCursorGet())
        cursor->SetCursor(0, false, -1);
    // The new screen never shows a popup of the old one.
    for (const char* popup : {"POPUP_INFO", "POPUP_TWOBUTTON", "POPUP_THREEBUTTON", "POPUP_FOURBUTTON"})
        if (uiIsMenuOnStack(popup))
            uiPopMenu(popup);
    CWarp::SelectEngine(engine);
}

bool CTarvonEngine::PreFilterEvent(SDL_Event& event)
{
    return uiScreenPreFilter(&event);
}

void CTarvonEngine::AfterRender()
{
    uiRender();
}

bool CTarvonEngine::IsActive() const
{
    return g_pPellix && g_pPellix->GetActiveEngine() == this;
}

void CTarvonEngine::UpdateCursorShape(int pointer)
{
    if (CGameCursor* cursor = GameCursorGet())
        cursor->SetCursor(pointer, false, -1);
}
