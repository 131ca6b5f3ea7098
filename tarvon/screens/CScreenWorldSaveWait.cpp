// The host's save in a session waits for every player: the session is
// closed to joiners, the game paused and the world screen blocked until
// each player has answered the signal request with 'S','1'.

#include "tarvon/screens/CScreenWorld.h"

#include "pellix/app/CTarvonPellix.h"
#include "pellix/res/CStringTable.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CGameMessenger.h"
#include "tarvon/network/CNetwork.h"

namespace {
constexpr uint32_t kSavingText = 0xF0050F;
} // namespace

void CScreenWorld::BeginSaveWait()
{
    CVasGame* game = GameGetGame();
    CNetwork* network = GameGetNetwork();
    m_nSaveWaitJoins = game ? game->m_multiplayerSettings.m_acceptJoins : 1;
    if (network)
        network->SetAcceptJoins(0);
    m_bSaveWaitPaused = 0;
    if (!m_bPaused) {
        TogglePauseGame(0, 1, 0, 0, 0);
        m_bSaveWaitPaused = m_bPaused ? 1 : 0;
        if (g_pTarvonPellix) {
            CStringTableEntry entry;
            g_pTarvonPellix->m_stringTable.Fetch(kSavingText, entry);
            DisplayText(CString(), entry.m_text, -1);
        }
    }
    // An answer left from an earlier wait must not count for this one.
    if (CGameMessenger* messenger = GameGetMessenger())
        messenger->ForgetSignals('S', '1');
    m_bSaveWait = 1;
    m_bBlockingWait = 1;
}

bool CScreenWorld::CheckSaveWait()
{
    if (!m_bSaveWait)
        return true;
    CGameMessenger* messenger = GameGetMessenger();
    if (messenger && messenger->WaitForSignal('S', '1') == 0)
        return false;
    m_bSaveWait = 0;
    m_bBlockingWait = 0;
    if (m_bSaveWaitPaused && m_bPaused)
        TogglePauseGame(0, 1, 0, 0, 0);
    m_bSaveWaitPaused = 0;
    if (CNetwork* network = GameGetNetwork())
        network->SetAcceptJoins(m_nSaveWaitJoins);
    return true;
}
