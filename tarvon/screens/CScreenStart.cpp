#include "tarvon/screens/CScreenStart.h"

#include "tarvon/ui/MenuRegistry.h"

void CScreenStart::OnActivate()
{
    uiPushMenu(kStartMenu);
}

void CScreenStart::OnDeactivate()
{
    uiPopMenu(kStartMenu);
}
