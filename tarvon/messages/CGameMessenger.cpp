#include "tarvon/messages/CGameMessenger.h"

#include "tarvon/network/CNetwork.h"

void CGameMessenger::KickPlayer(const CString& name)
{
    if (!m_pNetwork || name.IsEmpty() || !m_pNetwork->IsHosting())
        return;
    for (int slot = 0; slot < CNetwork::kMaxPlayers; ++slot) {
        CString player;
        m_pNetwork->GetPlayerName(slot, player);
        if (slot != m_pNetwork->m_nLocalSlot && player == name) {
            m_pNetwork->RemovePlayer(slot);
            return;
        }
    }
}

bool CGameMessenger::AddDepartedPlayer(uint32_t nPlayerId)
{
    for (uint32_t& entry : m_departedPlayers)
        if (entry == 0) {
            entry = nPlayerId;
            break;
        }
    m_bDepartedChanged = 1;
    return true;
}
