// The weather word the world screen keeps for a saved game.

#include "tarvon/screens/CScreenWorld.h"

#include "tarvon/area/CGameArea.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"

uint16_t CScreenWorld::GetWeatherState() const
{
    // The weather in force follows the master area; before one is loaded
    // (or after a load that has not reached it yet) the kept word stands.
    CVasGame* game = GameGetGame();
    if (game && game->m_pMasterArea && !m_bWeatherStatePending)
        return game->m_pMasterArea->m_weather.GetState();
    return m_nWeatherState;
}
