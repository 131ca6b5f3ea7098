#include "tarvon/screens/CVaultKeeper.h"

#include "pellix/app/CTarvonPellix.h"
#include "tarvon/screens/CScreenStart.h"
#include "tarvon/ui/CGameCursor.h"

void CVaultKeeper::OnInit()
{
    if (g_pTarvonPellix && g_pTarvonPellix->m_pCursor)
        g_pTarvonPellix->m_pCursor->LoadCursors();
}

void CVaultKeeper::OnActivate()
{
    if (g_pTarvonPellix && g_pTarvonPellix->m_pScreenStart)
        SelectEngine(g_pTarvonPellix->m_pScreenStart);
}
