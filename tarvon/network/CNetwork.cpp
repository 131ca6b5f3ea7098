#include "tarvon/network/CNetwork.h"

#include "tarvon/messages/CMessage.h"

#include <cstring>

int CNetwork::FindPlayerSlot(uint32_t nPlayerId, bool bIncludeInactive) const
{
    for (int slot = 0; slot < kMaxPlayers; ++slot) {
        if (m_playerIds[slot] != nPlayerId || nPlayerId == 0)
            continue;
        if (bIncludeInactive || !m_playerNames[slot].IsEmpty())
            return slot;
    }
    return -1;
}

uint32_t CNetwork::FindPlayerIdByName(const CString& name, bool bIncludeInactive) const
{
    if (name.IsEmpty())
        return 0;
    for (int slot = 0; slot < kMaxPlayers; ++slot)
        if (m_playerNames[slot] == name && (bIncludeInactive || m_playerIds[slot] != 0))
            return m_playerIds[slot];
    return 0;
}

void CNetwork::GetPlayerName(int nSlot, CString& name) const
{
    if (nSlot < 0 || nSlot >= kMaxPlayers)
        name.Empty();
    else
        name = m_playerNames[nSlot];
}

void CNetwork::SetPlayer(int nSlot, uint32_t nPlayerId, const char* szName)
{
    if (nSlot < 0 || nSlot >= kMaxPlayers)
        return;
    m_playerIds[nSlot] = nPlayerId;
    m_playerNames[nSlot] = szName ? szName : "";
}

void CNetwork::RemovePlayer(int nSlot)
{
    SetPlayer(nSlot, 0, "");
}

void CNetwork::LeaveSession(int nReason)
{
    m_nSessionState = 0;
    m_bHosting = 0;
    for (int slot = 0; slot < kMaxPlayers; ++slot)
        RemovePlayer(slot);
    m_nLastLeaveReason = nReason;
}

void CNetwork::SendMessage(CMessage* pMessage)
{
    if (!pMessage)
        return;
    ++m_nMessagesSent;
    m_nLastSentSubtype = pMessage->GetSubtype();
    delete pMessage;
}

CNetwork::~CNetwork()
{
    ClearSentPackets();
}

bool CNetwork::SendPacket(uint32_t nToPlayerId, uint8_t major, uint8_t minor, const uint8_t* payload, uint32_t length)
{
    if (nToPlayerId != 0 && (nToPlayerId == GetLocalPlayerID() || FindPlayerSlot(nToPlayerId, false) < 0))
        return false;
    ++m_nMessagesSent;
    if (major == 'C')
        m_nLastSentSubtype = minor;
    if (m_sentPackets.GetCount() >= kKeptPackets) {
        auto* oldest = static_cast<CPacket*>(m_sentPackets.RemoveHead());
        delete[] oldest->m_pData;
        delete oldest;
    }
    auto* packet = new CPacket{nToPlayerId, major, minor, length, new uint8_t[length ? length : 1]};
    if (length)
        memcpy(packet->m_pData, payload, length);
    m_sentPackets.AddTail(packet);
    return true;
}

void CNetwork::ClearSentPackets()
{
    while (!m_sentPackets.IsEmpty()) {
        auto* packet = static_cast<CPacket*>(m_sentPackets.RemoveHead());
        delete[] packet->m_pData;
        delete packet;
    }
}
