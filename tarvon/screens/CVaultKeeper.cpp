/*
 * Loads the pointer's images at start-up and turns an activation into a switch to the start
 * screen, doing nothing when the objects it needs do not exist.
 */
#include "tarvon/screens/CVaultKeeper.h"

#include "pellix/app/CTarvonPellix.h"
#include "tarvon/screens/CScreenStart.h"
#include "tarvon/ui/CGameCursor.h"

const CString CVaultKeeper::kTokenServerVersion("SERVERVERSION");
const CString CVaultKeeper::kTokenClientVersion("CLIENTVERSION");
const CString CVaultKeeper::kTokenSpellLevel("SPELLLEVEL");
const CString CVaultKeeper::kTokenWeaponName("WEAPONNAME");

void CVaultKeeper::OnInit()
{
    // Loading the scroll-arrow and pointer cells also sets the pointer's
    // always-shown flag.
    if (g_pTarvonPellix && g_pTarvonPellix->m_pCursor)
        g_pTarvonPellix->m_pCursor->LoadCursors();
}

void CVaultKeeper::OnActivate()
{
    if (g_pTarvonPellix && g_pTarvonPellix->m_pScreenStart) {
        // Set before the switch, so the start screen is already in state 3 when it is selected.
        g_pTarvonPellix->m_pScreenStart->SetEngineState(3);
        SelectEngine(g_pTarvonPellix->m_pScreenStart);
    }
}
