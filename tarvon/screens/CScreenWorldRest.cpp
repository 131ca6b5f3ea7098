// The host's rests of a session: a rest waits while the game is busy and
// is started by the next update; a started rest keeps joiners out while it
// runs, pauses the game and rests the party for everybody.

#include "tarvon/screens/CScreenWorld.h"

#include "pellix/app/CTarvonPellix.h"
#include "pellix/res/CStringTable.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/network/CNetwork.h"

namespace {
constexpr uint32_t kRestingText = 0xF0050E;
constexpr int32_t kDialogMaskLead = 0x502;
constexpr int32_t kDialogMaskFollow = 0x182;
} // namespace

void CScreenWorld::RequestRest(int32_t hitPointsPerRound, int32_t inn, int32_t showMovie, int32_t roomPrice)
{
    m_bRestPending = 1;
    m_pendingRest[0] = hitPointsPerRound;
    m_pendingRest[1] = inn;
    m_pendingRest[2] = showMovie;
    m_pendingRest[3] = roomPrice;
}

int32_t CScreenWorld::StartRest(int32_t hitPointsPerRound, int32_t inn, int32_t showMovie, int32_t roomPrice)
{
    CVasGame* game = GameGetGame();
    if (!game)
        return 0;
    CNetwork* network = GameGetNetwork();
    if (network)
        network->SetAcceptJoins(0);
    m_bResting = 1;
    if (!m_bPaused)
        TogglePauseGame(0, 1, 0, 0, 0);
    if (showMovie && g_pTarvonPellix) {
        CStringTableEntry entry;
        g_pTarvonPellix->m_stringTable.Fetch(kRestingText, entry);
        DisplayText(CString(), entry.m_text, -1);
    }
    const int32_t result = game->DoRest(255, hitPointsPerRound, inn, showMovie, roomPrice);
    m_bResting = 0;
    if (m_bPaused)
        TogglePauseGame(0, 1, 0, 0, 0);
    // The rest has run to its end here (movies only record their name), so
    // joiners are let in again at once.
    if (network)
        network->SetAcceptJoins(game->m_multiplayerSettings.m_acceptJoins);
    return result;
}

void CScreenWorld::CarryOutPendingRest()
{
    CVasGame* game = GameGetGame();
    if (!m_bRestPending || !game || m_bResting || game->m_nGameInputState == kDialogMaskLead
        || game->m_nGameInputState == kDialogMaskFollow)
        return;
    m_bRestPending = 0;
    StartRest(m_pendingRest[0], m_pendingRest[1], m_pendingRest[2], m_pendingRest[3]);
}
