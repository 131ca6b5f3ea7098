#include "tarvon/screens/CScreenStart.h"

#include "tarvon/ui/MenuDraw.h"
#include "tarvon/ui/MenuInput.h"
#include "tarvon/ui/MenuRegistry.h"

void CScreenStart::OnActivate()
{
    // Coming back to the screen (after a game) must not stack a second copy.
    if (!uiIsMenuOnStack(kStartMenu))
        uiPushMenu(kStartMenu);
}

bool CScreenStart::PreFilterEvent(SDL_Event& event)
{
    return uiHandleEvent(&event);
}

void CScreenStart::OnRender()
{
    uiRender();
}
