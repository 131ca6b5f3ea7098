// Synchronisation points of scripts: the host asks every player for
// signal '5'; once all sent it, the clients that asked are released.

#include "tarvon/messages/CGameMessenger.h"
#include "tarvon/network/CNetwork.h"

namespace {

constexpr uint8_t kSyncPointSignal = '5';

} // namespace

bool CGameMessenger::RequestSyncPoint()
{
    if (!IsClientOfSession())
        return false;
    return m_pNetwork->SendPacket(m_pNetwork->GetHostPlayerID(), 's', 'R', nullptr, 0);
}

// A request while a point runs joins it: the release then goes to every
// player that asked, so that no asking action waits for ever.
bool CGameMessenger::OnSyncPointRequest(int senderSlot, const uint8_t* frame, uint32_t length)
{
    (void)frame;
    (void)length;
    bool listed = false;
    for (uint8_t i = 0; i < m_nSyncRequesters; ++i)
        listed = listed || m_syncRequesters[i] == uint8_t(senderSlot);
    if (!listed && m_nSyncRequesters < CNetwork::kMaxPlayers)
        m_syncRequesters[m_nSyncRequesters++] = uint8_t(senderSlot);
    m_bSyncRequested = 0;
    // One question per point: asking again would leave a second signal of
    // every player behind, which the next point would count.
    if (m_bSyncPointActive)
        return true;
    m_bSyncPointActive = 1;
    m_bSyncAllSignalled = 0;
    SendSignalRequest(kSyncPointSignal);
    return true;
}

bool CGameMessenger::SendSyncPointRelease()
{
    if (!IsHostOfSession() || m_nSyncRequesters == 0)
        return false;
    for (uint8_t i = 0; i < m_nSyncRequesters; ++i) {
        CString name;
        m_pNetwork->GetPlayerName(m_syncRequesters[i], name);
        if (!name.IsEmpty())
            m_pNetwork->SendPacket(m_pNetwork->GetPlayerID(m_syncRequesters[i]), 's', 'P', nullptr, 0);
        m_syncRequesters[i] = 255;
    }
    m_nSyncRequesters = 0;
    m_bSyncPointActive = 0;
    m_bSyncAllSignalled = 0;
    return true;
}

bool CGameMessenger::OnSyncPointRelease(int senderSlot, const uint8_t* frame, uint32_t length)
{
    (void)senderSlot;
    (void)frame;
    (void)length;
    m_bSyncReleased = 1;
    return true;
}

void CGameMessenger::ClearSyncPoint()
{
    m_bSyncRequested = m_bSyncReleased = m_bSyncPointActive = m_bSyncAllSignalled = 0;
    m_bSyncHostWaiting = 0;
}

void CGameMessenger::ResetSessionRecords()
{
    ClearSyncPoint();
    for (uint8_t& requester : m_syncRequesters)
        requester = 255;
    m_nSyncRequesters = 0;
    ResetAreaReleaseVote();
    ResetSessionCloseVote();
    m_bCloseReceived = 0;
    m_bLeaveWaitStarted = 0;
}
