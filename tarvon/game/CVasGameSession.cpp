// What the session step asks of the game: whether it can be saved now, and
// the save it asks for when the session is lost.
#include "tarvon/game/CVasGame.h"

int32_t CVasGame::CanSaveGame(CString&, int32_t, int32_t, int32_t) const
{
    return m_nGameInputState == 0x182 || m_nGameInputState == 0x502 ? 0 : 1;
}

void CVasGame::SaveGame(int32_t, int32_t, int32_t, int32_t)
{
    ++m_nSaveRequests;
}
