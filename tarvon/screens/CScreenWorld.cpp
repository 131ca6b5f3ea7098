/*
 * Switches the global GUI-hidden state both ways; calls that would change nothing are skipped.
 */
#include "tarvon/screens/CScreenWorld.h"

#include "pellix/resman/ResTable.h"
#include "tarvon/ui/MenuItems.h"
#include "tarvon/ui/MenuRegistry.h"

void CScreenWorld::HideInterface()
{
    if (!uiIsGuiHidden())
        uiSetGuiHidden(1);
}

void CScreenWorld::ShowInterface()
{
    if (uiIsGuiHidden())
        uiSetGuiHidden(0);
}
