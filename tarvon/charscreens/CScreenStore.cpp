// Renting a room in a store's inn.
#include "tarvon/charscreens/CScreenStore.h"

#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"

int32_t CScreenStore::RestParty(int32_t roomKind, int32_t price)
{
    CVasGame* game = GameGetGame();
    if (game == nullptr || price < 0 || game->m_nPartyGold < uint32_t(price))
        return 0;
    return game->RestParty(255, roomKind, 1, 1, price);
}
