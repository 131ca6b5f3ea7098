#include "tarvon/screens/CScreenStart.h"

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
}
