// The start menu's new game.

#include "pellix/app/CTarvonPellix.h"
#include "pellix/base/PellixLog.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/screens/CScreenStart.h"
#include "tarvon/ui/MenuInput.h"

void CScreenStart::OnNewGameButtonClick()
{
    uiResetInputState();
    CVasGame* game = g_pTarvonPellix ? g_pTarvonPellix->m_pGame : nullptr;
    if (!game)
        return;
    // Character creation is not built: the start game file brings the
    // party, and the game's own start places it in the start area and
    // makes the world screen active (which takes the start menu away).
    if (!game->StartNewGame())
        PellixLog("New game: the party stands in no area after the start");
}
