#include "tarvon/screens/CScreenWorld.h"

#include "pellix/resman/ResTable.h"
#include "tarvon/ui/MenuItems.h"
#include "tarvon/ui/MenuRegistry.h"

bool CScreenWorld::StartMovie(const CResRef& name, int32_t flag1, int32_t flag2)
{
    (void)flag1, (void)flag2;
    m_pendingMovie = name;
    if (name == "DEATHAND")
        m_bDeathState = 1;
    return dimmGetResByName(name.GetResRefStr().GetString(), 1023, 0) != nullptr;
}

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
