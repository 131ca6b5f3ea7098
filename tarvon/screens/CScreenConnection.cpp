#include "tarvon/screens/CScreenConnection.h"

#include "tarvon/ui/MenuRegistry.h"

void CScreenConnection::ShowDisconnectReason(int32_t nReason)
{
    m_nDisconnectReason = nReason;
    uiPushMenu(kInfoPopup);
}
