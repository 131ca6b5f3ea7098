// The world map opened for a journey in a session: only the host opens it
// for everybody; a client asks.

#include "tarvon/messages/CGameMessenger.h"

#include "tarvon/network/CNetwork.h"

#include <cstring>

bool CGameMessenger::SendWorldMapStatus(uint8_t open, int32_t playerId, int32_t direction)
{
    if (!m_pNetwork || !m_pNetwork->IsMultiplayer() || !m_pNetwork->IsHosting())
        return false;
    uint8_t payload[9] = {open};
    std::memcpy(payload + 1, &playerId, 4);
    std::memcpy(payload + 5, &direction, 4);
    return m_pNetwork->SendPacket(0, 'm', 's', payload, sizeof payload);
}

bool CGameMessenger::SendWorldMapRequest(int32_t direction)
{
    if (!m_pNetwork || !m_pNetwork->IsMultiplayer() || m_pNetwork->IsHosting())
        return false;
    CString hostName;
    m_pNetwork->GetPlayerName(m_pNetwork->GetHostSlot(), hostName);
    if (hostName.IsEmpty())
        return false;
    uint8_t payload[4] = {};
    std::memcpy(payload, &direction, 4);
    return m_pNetwork->SendPacket(m_pNetwork->GetHostPlayerID(), 'm', 'r', payload, sizeof payload);
}
