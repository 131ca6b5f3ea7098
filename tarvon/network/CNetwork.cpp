#include "tarvon/network/CNetwork.h"

#include "pellix/app/CPellix.h"
#include "pellix/base/PellixClock.h"
#include "pellix/base/PellixLog.h"
#include "tarvon/messages/CMessage.h"
#include "tarvon/network/CNetworkTransport.h"

#include <cstring>

namespace {

constexpr uint8_t kFrameMark = 0xFF;
constexpr uint32_t kFrameHeader = 3;

} // namespace

CNetwork::~CNetwork()
{
    ClearSentPackets();
    for (int slot = 0; slot < kMaxPlayers; ++slot) {
        FreeQueue(m_outgoing[slot]);
        FreeQueue(m_incoming[slot]);
    }
    FreeQueue(m_systemQueue);
    while (m_nSpareFrames > 0)
        delete m_spareFrames[--m_nSpareFrames];
}

void CNetwork::CFrameQueue::AddTail(CFrame* frame)
{
    frame->m_pNext = nullptr;
    if (m_pTail)
        m_pTail->m_pNext = frame;
    else
        m_pHead = frame;
    m_pTail = frame;
    ++m_nCount;
}

CNetwork::CFrame* CNetwork::CFrameQueue::RemoveHead()
{
    CFrame* frame = m_pHead;
    RemoveAfter(nullptr, frame);
    return frame;
}

void CNetwork::CFrameQueue::RemoveAfter(CFrame* prev, CFrame* frame)
{
    (prev ? prev->m_pNext : m_pHead) = frame->m_pNext;
    if (m_pTail == frame)
        m_pTail = prev;
    frame->m_pNext = nullptr;
    --m_nCount;
}

CNetwork::CFrame* CNetwork::NewFrame(uint8_t* data, uint32_t length)
{
    CFrame* frame = m_nSpareFrames == 0 ? new CFrame : m_spareFrames[--m_nSpareFrames];
    frame->m_pData = data;
    frame->m_nLength = length;
    frame->m_pNext = nullptr;
    return frame;
}

void CNetwork::ReleaseFrame(CFrame* frame)
{
    if (frame->m_pData != frame->m_inline)
        delete[] frame->m_pData;
    frame->m_pData = nullptr;
    if (m_nSpareFrames < kSpareFrames)
        m_spareFrames[m_nSpareFrames++] = frame;
    else
        delete frame;
}

uint8_t* CNetwork::TakeData(CFrame* frame)
{
    uint8_t* data = frame->m_pData;
    if (data == frame->m_inline) {
        data = new uint8_t[frame->m_nLength];
        memcpy(data, frame->m_inline, frame->m_nLength);
    }
    frame->m_pData = nullptr;
    ReleaseFrame(frame);
    return data;
}

int CNetwork::FindPlayerSlot(uint32_t nPlayerId, bool bIncludeInactive) const
{
    if (nPlayerId == 0)
        return -1;
    for (int slot = 0; slot < kMaxPlayers; ++slot)
        if (m_playerIds[slot] == nPlayerId && (bIncludeInactive || m_bActive[slot]))
            return slot;
    return -1;
}

int CNetwork::FindPlayerSlotByName(const CString& name, bool bIncludeInactive) const
{
    if (name.IsEmpty())
        return -1;
    for (int slot = 0; slot < kMaxPlayers; ++slot)
        if (m_playerIds[slot] != 0 && m_playerNames[slot] == name && (bIncludeInactive || m_bActive[slot]))
            return slot;
    return -1;
}

uint32_t CNetwork::FindPlayerIdByName(const CString& name, bool bIncludeInactive) const
{
    return GetPlayerID(FindPlayerSlotByName(name, bIncludeInactive));
}

void CNetwork::GetPlayerName(int nSlot, CString& name) const
{
    if (IsActive(nSlot))
        name = m_playerNames[nSlot];
    else
        name.Empty();
}

void CNetwork::GetStoredPlayerName(int nSlot, CString& name) const
{
    if (nSlot >= 0 && nSlot < kMaxPlayers)
        name = m_playerNames[nSlot];
    else
        name.Empty();
}

int CNetwork::GetHostSlot() const
{
    return IsActive(m_nHostSlot) && m_playerIds[m_nHostSlot] != 0 ? m_nHostSlot : -1;
}

void CNetwork::SetPlayer(int nSlot, uint32_t nPlayerId, const char* szName)
{
    AddPlayerToSlot(nSlot, nPlayerId, szName, nPlayerId != 0);
}

void CNetwork::AddPlayerToSlot(int nSlot, uint32_t nPlayerId, const char* szName, bool bActive)
{
    if (nSlot < 0 || nSlot >= kMaxPlayers)
        return;
    m_playerIds[nSlot] = nPlayerId;
    // Names longer than the session layer's field are cut, as it does.
    CString name = szName ? szName : "";
    if (name.GetLength() > kMaxNameLength - 1)
        name = name.Left(kMaxNameLength - 1);
    m_playerNames[nSlot] = name;
    m_bActive[nSlot] = bActive && nPlayerId != 0 ? 1 : 0;
    if (nPlayerId == 0) {
        FreeQueue(m_outgoing[nSlot]);
        FreeQueue(m_incoming[nSlot]);
    } else if (m_pApplication) {
        m_pApplication->OnPlayerAdded(nSlot);
    }
}

void CNetwork::ActivatePlayer(int nSlot)
{
    if (nSlot >= 0 && nSlot < kMaxPlayers && m_playerIds[nSlot] != 0)
        m_bActive[nSlot] = 1;
}

void CNetwork::RemovePlayer(int nSlot)
{
    AddPlayerToSlot(nSlot, 0, "", false);
}

void CNetwork::RemovePlayer(uint32_t nPlayerId, int nReason)
{
    const int slot = FindPlayerSlot(nPlayerId, true);
    if (slot < 0)
        return;
    if (slot == m_nHostSlot) {
        LeaveSession(nReason);
        return;
    }
    if (m_pApplication)
        m_pApplication->OnPlayerLeft(nPlayerId);
    // Commands the player's objects were to get go to the host, which takes
    // those objects over; everything else for the player is dropped.
    const int host = GetHostSlot();
    while (!m_outgoing[slot].IsEmpty()) {
        auto* frame = m_outgoing[slot].RemoveHead();
        if (host >= 0 && host != slot && frame->m_nLength >= kFrameHeader && m_pApplication
            && m_pApplication->IsMessageQueued(frame->m_pData)) {
            // On the host itself the command arrives as if the host had
            // been sent it.
            (host == m_nLocalSlot ? m_incoming[host] : m_outgoing[host]).AddTail(frame);
            continue;
        }
        ReleaseFrame(frame);
    }
    RemovePlayer(slot);
}

void CNetwork::KickPlayer(uint32_t nPlayerId)
{
    const int slot = FindPlayerSlot(nPlayerId, true);
    if (slot < 0 || slot == m_nLocalSlot)
        return;
    CString name;
    GetStoredPlayerName(slot, name);
    PellixLog("Player %s left the session", name.GetString());
    RemovePlayer(nPlayerId, 0);
}

void CNetwork::LeaveSession(int nReason)
{
    m_nSessionState = 0;
    m_bHosting = 0;
    for (int slot = 0; slot < kMaxPlayers; ++slot)
        RemovePlayer(slot);
    FreeQueue(m_systemQueue);
    m_bSessionOpen = 0;
    m_nLastLeaveReason = nReason;
}

void CNetwork::CloseSession()
{
    LeaveSession(0);
}

void CNetwork::SendMessage(CMessage* pMessage)
{
    if (!pMessage)
        return;
    ++m_nMessagesSent;
    m_nLastSentSubtype = pMessage->GetSubtype();
    delete pMessage;
}

bool CNetwork::SendMessage(const CString& name, uint32_t flags, uint8_t major, uint8_t minor, const uint8_t* payload,
                           uint32_t length)
{
    uint8_t stack[256];
    const uint32_t size = kFrameHeader + length;
    uint8_t* frame = size <= sizeof stack ? stack : new uint8_t[size];
    frame[0] = kFrameMark;
    frame[1] = major;
    frame[2] = minor;
    if (length)
        memcpy(frame + kFrameHeader, payload, length);
    const bool sent = SendFrame(name, flags, frame, size);
    if (frame != stack)
        delete[] frame;
    return sent;
}

bool CNetwork::SendLastFrame(const CString& name, uint8_t major, uint8_t minor)
{
    const int slot = FindPlayerSlotByName(name, true);
    if (slot < 0 || slot == m_nLocalSlot)
        return false;
    const uint8_t frame[kFrameHeader] = {kFrameMark, major, minor};
    Record(m_playerIds[slot], NETWORK_SEND_RELIABLE, frame, kFrameHeader);
    if (m_pTransport)
        m_pTransport->Send(m_playerIds[slot], frame, kFrameHeader);
    return true;
}

bool CNetwork::SendRawMessage(const CString& name, uint32_t flags, const uint8_t* data, uint32_t length)
{
    return length != 0 && SendFrame(name, flags, data, length);
}

bool CNetwork::SendFrame(const CString& name, uint32_t flags, const uint8_t* frame, uint32_t length)
{
    flags |= NETWORK_SEND_RELIABLE;
    const bool inactiveToo = (flags & NETWORK_SEND_INACTIVE) != 0;
    if (flags & NETWORK_SEND_ALL) {
        for (int slot = 0; slot < kMaxPlayers; ++slot)
            if (slot != m_nLocalSlot && m_playerIds[slot] != 0 && (m_bActive[slot] || inactiveToo))
                QueueTo(slot, frame, length);
        Record(0, flags, frame, length);
        return true;
    }
    const int slot = FindPlayerSlotByName(name, inactiveToo);
    if (slot < 0 || slot == m_nLocalSlot)
        return false;
    QueueTo(slot, frame, length);
    Record(m_playerIds[slot], flags, frame, length);
    return true;
}

bool CNetwork::SendPacket(uint32_t nToPlayerId, uint8_t major, uint8_t minor, const uint8_t* payload, uint32_t length)
{
    if (nToPlayerId == 0)
        return SendMessage(CString(), NETWORK_SEND_ALL | NETWORK_SEND_RELIABLE, major, minor, payload, length);
    const int slot = FindPlayerSlot(nToPlayerId, false);
    if (slot < 0)
        return false;
    return SendMessage(m_playerNames[slot], NETWORK_SEND_RELIABLE, major, minor, payload, length);
}

bool CNetwork::QueueTo(int nSlot, const uint8_t* frame, uint32_t length)
{
    CFrame* entry = NewFrame(nullptr, length);
    entry->m_pData = length <= kInlineFrame ? entry->m_inline : new uint8_t[length];
    memcpy(entry->m_pData, frame, length);
    PushFrame(m_outgoing[nSlot], entry);
    return true;
}

void CNetwork::Push(CFrameQueue& queue, uint8_t* data, uint32_t length)
{
    PushFrame(queue, NewFrame(data, length));
}

void CNetwork::PushFrame(CFrameQueue& queue, CFrame* frame)
{
    if (queue.GetCount() >= kMaxQueuedFrames) {
        ReleaseFrame(queue.RemoveHead());
        ++m_nDroppedFrames;
    }
    queue.AddTail(frame);
}

void CNetwork::FreeQueue(CFrameQueue& queue)
{
    while (!queue.IsEmpty())
        ReleaseFrame(queue.RemoveHead());
}

void CNetwork::Record(uint32_t nToPlayerId, uint32_t flags, const uint8_t* frame, uint32_t length)
{
    ++m_nMessagesSent;
    const bool framed = length >= kFrameHeader && frame[0] == kFrameMark;
    if (framed && frame[1] == 'C')
        m_nLastSentSubtype = frame[2];
    const uint32_t skip = framed ? kFrameHeader : 0;
    const uint32_t payload = length - skip;
    const uint32_t capacity = payload ? payload : 1;
    CPacket* packet = nullptr;
    if (m_sentPackets.GetCount() >= kKeptPackets)
        packet = static_cast<CPacket*>(m_sentPackets.RemoveHead());
    if (packet && packet->m_nCapacity < capacity) {
        delete[] packet->m_pData;
        packet->m_pData = nullptr;
    }
    if (!packet)
        packet = new CPacket{0, 0, 0, 0, nullptr, 0, 0};
    if (!packet->m_pData) {
        packet->m_pData = new uint8_t[capacity];
        packet->m_nCapacity = capacity;
    }
    packet->m_nToPlayerId = nToPlayerId;
    packet->m_major = framed ? frame[1] : uint8_t(0);
    packet->m_minor = framed ? frame[2] : uint8_t(0);
    packet->m_nLength = payload;
    packet->m_nFlags = flags;
    if (payload)
        memcpy(packet->m_pData, frame + skip, payload);
    m_sentPackets.AddTail(packet);
}

void CNetwork::ClearSentPackets()
{
    while (!m_sentPackets.IsEmpty()) {
        auto* packet = static_cast<CPacket*>(m_sentPackets.RemoveHead());
        delete[] packet->m_pData;
        delete packet;
    }
}

void CNetwork::PumpMessages()
{
    if (m_nDroppedFrames) {
        PellixLog("Network windows full: %u of the oldest frames were dropped", m_nDroppedFrames);
        m_nDroppedFrames = 0;
    }
    if (m_pTransport)
        m_pTransport->Poll();
    for (int slot = 0; slot < kMaxPlayers; ++slot) {
        while (!m_outgoing[slot].IsEmpty()) {
            auto* frame = m_outgoing[slot].RemoveHead();
            if (m_pTransport && m_playerIds[slot] != 0)
                m_pTransport->Send(m_playerIds[slot], frame->m_pData, frame->m_nLength);
            ReleaseFrame(frame);
        }
    }
    if (!m_pTransport)
        return;
    uint32_t from = 0;
    uint32_t length = 0;
    while (uint8_t* data = m_pTransport->Receive(&from, &length)) {
        if (length == 0) {
            delete[] data;
            continue;
        }
        const int slot = FindPlayerSlot(from, true);
        Push(slot >= 0 ? m_incoming[slot] : m_systemQueue, data, length);
    }
}

int CNetwork::HasMessage()
{
    if (!IsMultiplayer())
        return 0;
    if (!m_systemQueue.IsEmpty())
        return 1;
    for (int slot = 0; slot < kMaxPlayers; ++slot)
        if (m_bActive[slot] && !m_incoming[slot].IsEmpty()) {
            m_lastHeard[slot] = PellixGetTicks();
            return 1;
        }
    return 0;
}

uint8_t* CNetwork::FetchNextMessage(int* pSenderSlot, uint32_t* pLength)
{
    CFrameQueue* queue = nullptr;
    int sender = kSystemSlot;
    if (!m_systemQueue.IsEmpty())
        queue = &m_systemQueue;
    for (int slot = 0; !queue && slot < kMaxPlayers; ++slot)
        if (m_bActive[slot] && !m_incoming[slot].IsEmpty()) {
            queue = &m_incoming[slot];
            sender = slot;
        }
    if (!queue)
        return nullptr;
    CFrame* frame = queue->RemoveHead();
    *pSenderSlot = sender;
    *pLength = frame->m_nLength;
    return TakeData(frame);
}

uint8_t* CNetwork::FetchSpecificMessage(int nSlot, uint8_t major, uint8_t minor, uint32_t* pLength)
{
    if (nSlot < 0 || nSlot >= kMaxPlayers)
        return nullptr;
    CFrameQueue& queue = m_incoming[nSlot];
    for (CFrame *prev = nullptr, *frame = queue.GetHead(); frame; prev = frame, frame = frame->m_pNext) {
        if (frame->m_nLength >= kFrameHeader && frame->m_pData[0] == kFrameMark && frame->m_pData[1] == major
            && frame->m_pData[2] == minor) {
            queue.RemoveAfter(prev, frame);
            *pLength = frame->m_nLength;
            return TakeData(frame);
        }
    }
    return nullptr;
}

int CNetwork::PeekSpecificMessage(const CString& name, uint8_t major, uint8_t minor) const
{
    const int slot = FindPlayerSlotByName(name, false);
    if (slot < 0)
        return 0;
    for (const CFrame* frame = m_incoming[slot].GetHead(); frame; frame = frame->m_pNext) {
        if (frame->m_nLength >= kFrameHeader && frame->m_pData[0] == kFrameMark && frame->m_pData[1] == major
            && frame->m_pData[2] == minor)
            return 1;
    }
    return 0;
}

int CNetwork::GetOutgoingCount(int nSlot) const
{
    return nSlot >= 0 && nSlot < kMaxPlayers ? m_outgoing[nSlot].GetCount() : 0;
}

int CNetwork::GetIncomingCount(int nSlot) const
{
    return nSlot >= 0 && nSlot < kMaxPlayers ? m_incoming[nSlot].GetCount() : 0;
}
