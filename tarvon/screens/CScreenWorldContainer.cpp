// The world screen's container panel: opened on the container the game
// records as open, for the creature that looks into it.
#include "tarvon/screens/CScreenWorld.h"

#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"

void CScreenWorld::StartContainer()
{
    const CVasGame* game = GameGetGame();
    if (game == nullptr || game->m_nContainerId == -1)
        return;
    m_bContainerPanelOpen = 1;
}

void CScreenWorld::OnContainerChanged(int32_t containerId, int32_t index)
{
    m_nChangedContainerId = containerId;
    m_nChangedContainerIndex = index;
    ++m_nContainerChanges;
}
