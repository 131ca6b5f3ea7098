// What the session step asks of the game: whether it can be saved now and
// where the party stands.
#include "tarvon/area/CGameArea.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/objects/CGameObject.h"

int32_t CVasGame::CanSaveGame(CString&, int32_t, int32_t, int32_t) const
{
    return m_nGameInputState == 0x182 || m_nGameInputState == 0x502 ? 0 : 1;
}

void CVasGame::SaveGame(int32_t, int32_t, int32_t, int32_t)
{
    ++m_nSaveRequests;
}
