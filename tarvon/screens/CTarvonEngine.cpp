#include "tarvon/screens/CTarvonEngine.h"

#include "pellix/app/CPellix.h"
#include "tarvon/ui/CGameCursor.h"
#include "tarvon/ui/MenuDraw.h"
#include "tarvon/ui/MenuEngineWiring.h"

void CTarvonEngine::SelectEngine(CWarp* engine)
{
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
