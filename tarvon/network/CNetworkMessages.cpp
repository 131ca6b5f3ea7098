// The network object's messages: framed and queued to players' windows,
// flushed to the session layer, received into the senders' windows and
// fetched in arrival order or by type; and the pump that moves them.
#include "tarvon/network/CNetwork.h"

#include "pellix/app/CPellix.h"
#include "pellix/base/PellixClock.h"
#include "pellix/base/PellixLog.h"

#include <cstring>

namespace {

// Turns messages into frames, queues them per receiver and moves them to and from the session
// layer. A send copies its bytes into the outgoing queue of each receiver's window and logs them
// once; nothing travels until a flush. PumpMessages has to run regularly: it polls the layer,
// flushes the outgoing queues, files what arrived under its sender's slot and then updates the
// session. The fetch methods take entries out of the incoming queues and give the caller an array
// to free.
constexpr uint8_t kFrameMark = 0xFF;
constexpr uint32_t kFrameHeader = 3;
constexpr uint32_t kFirstReceiveBuffer = 128;
// Events one pump takes from the session layer at most: a peer that floods
// it cannot hold the frame.
constexpr int kMaxPollsPerPump = 65536;

// The length is tested first, so a raw message of one or two bytes is not read past its end. A
// message without the mark matches no type.
bool IsFrameOf(const cnetworkwindow_queueentry_st* entry, uint8_t major, uint8_t minor)
{
    return entry->m_nLength >= kFrameHeader && entry->m_pBytes[0] == kFrameMark && entry->m_pBytes[1] == major &&
           entry->m_pBytes[2] == minor;
}

} // namespace

// A window numbered past the six slots belongs to no player and gives 0.
int32_t CNetwork::WindowPlayerId(const CNetworkWindow& window) const
{
    if (window.m_nSlot >= kMaxPlayers)
        return 0;
    return int32_t(GetPlayerID(window.m_nSlot));
}

CNetworkWindow* CNetwork::HostWindow()
{
    const int host = GetHostSlot();
    return host >= 0 ? &m_windows[host] : nullptr;
}

// IsMessageQueued gets the bytes without their length, so anything shorter than a frame header is
// turned away before the call.
bool CNetwork::KeepForHost(const CEntry* entry)
{
    return m_pApplication != nullptr && entry->m_nLength >= kFrameHeader &&
           m_pApplication->IsMessageQueued(entry->m_pBytes) != 0;
}

bool CNetwork::SendMessage(const CString& name, uint32_t flags, uint8_t major, uint8_t minor, const uint8_t* payload,
                           uint32_t length)
{
    // Frames up to 256 bytes, a payload of 253, are built on the stack; a payload of 254 makes 257
    // bytes and goes to the heap. QueueTo copies the frame, so it can be freed as soon as the send
    // returns. The payload may be null when the length is 0.
    uint8_t stack[256];
    const uint32_t size = kFrameHeader + length;
    uint8_t* frame = size <= sizeof stack ? stack : new uint8_t[size];
    frame[0] = kFrameMark;
    frame[1] = major;
    frame[2] = minor;
    if (length)
        memcpy(frame + kFrameHeader, payload, length);
    const bool sent = SendRawMessage(name, flags | NETWORK_SEND_RELIABLE, frame, size);
    if (frame != stack)
        delete[] frame;
    return sent;
}

bool CNetwork::SendRawMessage(const CString& name, uint32_t flags, const uint8_t* bytes, uint32_t length)
{
    const bool inactiveToo = (flags & NETWORK_SEND_INACTIVE) != 0;
    if (flags & NETWORK_SEND_ALL) {
        // Each receiver gets its own entry, while the log takes one record under id 0: with three
        // other active players, three entries are queued and m_nMessagesSent rises by 1. The
        // result is true even when nobody matched.
        for (const CSlot& slot : m_slots)
            if (slot.m_nId != 0 && (slot.m_bActive || inactiveToo) && slot.m_nId != uint32_t(m_nLocalPlayerId))
                QueueTo(slot.m_nId, flags, bytes, length);
        Record(0, flags, bytes, length);
        return true;
    }
    // The empty name and an unknown one give 0, so both fail here, as does a message to oneself.
    // Nothing is logged in that case.
    const uint32_t receiver = FindPlayerIdByName(name, inactiveToo);
    if (receiver == 0 || receiver == uint32_t(m_nLocalPlayerId))
        return false;
    QueueTo(receiver, flags, bytes, length);
    Record(receiver, flags, bytes, length);
    return true;
}

bool CNetwork::SendPacket(uint32_t toPlayerId, uint8_t major, uint8_t minor, const uint8_t* payload, uint32_t length)
{
    if (toPlayerId == 0)
        return SendMessage(CString(), NETWORK_SEND_ALL | NETWORK_SEND_RELIABLE, major, minor, payload, length);
    // Only an active player is accepted. The id is turned into the slot's name, which
    // SendRawMessage resolves to an id again.
    const int slot = FindPlayerSlot(toPlayerId, false);
    if (slot < 0)
        return false;
    return SendMessage(m_slots[slot].m_sName, NETWORK_SEND_RELIABLE, major, minor, payload, length);
}

bool CNetwork::SendLastFrame(const CString& name, uint8_t major, uint8_t minor)
{
    // Inactive players are found too, since a player may be dropped before being activated.
    const int slot = FindPlayerSlotByName(name, true);
    if (slot < 0 || m_slots[slot].m_nId == uint32_t(m_nLocalPlayerId))
        return false;
    const uint8_t frame[kFrameHeader] = {kFrameMark, major, minor};
    QueueTo(m_slots[slot].m_nId, NETWORK_SEND_RELIABLE, frame, kFrameHeader);
    Record(m_slots[slot].m_nId, NETWORK_SEND_RELIABLE, frame, kFrameHeader);
    // Flushed here and not by the next pump, because the caller may remove the player before that.
    // The frame was appended last, so whatever already waited goes ahead of it.
    m_windows[slot].Flush(*this);
    return true;
}

// An id without a slot is dropped silently. A full queue loses its oldest entry to make room.
void CNetwork::QueueTo(uint32_t id, uint32_t flags, const uint8_t* bytes, uint32_t length)
{
    const int slot = FindPlayerSlot(id, true);
    if (slot < 0)
        return;
    PushEntry(m_windows[slot].m_outgoing, NewEntry(m_nLocalPlayerId, int32_t(id), bytes, length, flags));
}

// Looks in the same order as FetchNextMessage: the system window, then slots 0 to 5. Outside a
// session it gives false, even with frames waiting.
bool CNetwork::HasMessage()
{
    if (!IsMultiplayer())
        return false;
    if (m_systemWindow.m_bOpen && !m_systemWindow.m_incoming.IsEmpty())
        return true;
    for (int slot = 0; slot < kMaxPlayers; ++slot)
        if (m_slots[slot].m_nId != 0 && m_windows[slot].m_bOpen && !m_windows[slot].m_incoming.IsEmpty()) {
            // The time stored is that of this look, so a caller that stops asking also stops
            // renewing it. A system message returns earlier and stamps nobody.
            m_lastHeard[slot] = PellixGetRealTicks();
            return true;
        }
    return false;
}

uint8_t* CNetwork::FetchNextMessage(int* slot, int* localSlot, uint32_t* length)
{
    CNetworkWindow* window = nullptr;
    int sender = kSystemSlot;
    if (m_systemWindow.m_bOpen && !m_systemWindow.m_incoming.IsEmpty())
        window = &m_systemWindow;
    // The lowest occupied slot wins, so order of arrival holds within one player but not between
    // players: with two frames in slot 1 and one in slot 4, both of slot 1 come out first.
    for (int i = 0; window == nullptr && i < kMaxPlayers; ++i)
        if (m_slots[i].m_nId != 0 && m_windows[i].m_bOpen && !m_windows[i].m_incoming.IsEmpty()) {
            window = &m_windows[i];
            sender = i;
        }
    if (window == nullptr)
        return nullptr;
    CEntry* entry = window->m_incoming.RemoveHead();
    *slot = sender;
    // May be null, unlike the other two outputs. None of the three is written when there is no
    // message.
    if (localSlot)
        *localSlot = m_nLocalSlot;
    *length = entry->m_nLength;
    // The length is read before this call, which releases the entry.
    return TakeBytes(entry);
}

uint8_t* CNetwork::FetchSpecificMessage(const CString& name, uint8_t major, uint8_t minor, uint32_t* length)
{
    const int slot = FindPlayerSlotByName(name, false);
    if (slot < 0 || !m_windows[slot].m_bOpen)
        return nullptr;
    CNetworkWindowQueue& queue = m_windows[slot].m_incoming;
    // The list is linked one way, so prev trails the walk to let RemoveAfter unlink the match; it
    // is null when the head matches. From frames A, B, A a fetch of B leaves A, A.
    for (CEntry *prev = nullptr, *entry = queue.GetHead(); entry; prev = entry, entry = entry->m_pNext)
        if (IsFrameOf(entry, major, minor)) {
            queue.RemoveAfter(prev, entry);
            *length = entry->m_nLength;
            return TakeBytes(entry);
        }
    return nullptr;
}

// Walks the queue as FetchSpecificMessage does, but takes nothing out, so a true result can be
// followed by that fetch.
bool CNetwork::PeekSpecificMessage(const CString& name, uint8_t major, uint8_t minor) const
{
    const int slot = FindPlayerSlotByName(name, false);
    if (slot < 0 || !m_windows[slot].m_bOpen)
        return false;
    for (const CEntry* entry = m_windows[slot].m_incoming.GetHead(); entry; entry = entry->m_pNext)
        if (IsFrameOf(entry, major, minor))
            return true;
    return false;
}

void CNetwork::FlushSendWindows()
{
    // Until this machine's player exists what it queues waits: sent
    // earlier it would carry no sender, and the host refuses it.
    if (!IsMultiplayer() || !m_bLocalPlayerCreated)
        return;
    // Inactive players' windows are included; an occupied slot whose window is closed keeps its
    // queue.
    for (int slot = 0; slot < kMaxPlayers; ++slot)
        if (m_slots[slot].m_nId != 0 && m_windows[slot].m_bOpen)
            m_windows[slot].Flush(*this);
}

void CNetwork::ReceiveIntoWindows()
{
    if (m_pReceiveBuffer == nullptr) {
        m_pReceiveBuffer = new uint8_t[kFirstReceiveBuffer];
        m_nReceiveBufferSize = kFirstReceiveBuffer;
    }
    for (;;) {
        int32_t from = 0;
        int32_t to = 0;
        // Set again in each round, because Receive takes the buffer's size in this variable and
        // puts the message's length there.
        uint32_t length = m_nReceiveBufferSize;
        int32_t result = m_cDPWrapper.Receive(&from, &to, m_pReceiveBuffer, &length);
        // A message of 300 bytes against the first buffer of 128 comes here: the buffer becomes
        // 300 bytes, the message is read again, and later ones up to 300 fit at once.
        if (result == DP_BUFFER_TOO_SMALL) {
            // Grown to the size the layer holds (it has the message whole).
            delete[] m_pReceiveBuffer;
            m_pReceiveBuffer = new uint8_t[length];
            m_nReceiveBufferSize = length;
            result = m_cDPWrapper.Receive(&from, &to, m_pReceiveBuffer, &length);
        }
        if (result != DP_OK)
            return;
        // This number is kept for the notices made on this machine, which PostPlayerLeftNotice
        // puts straight into the system window.
        if (from == kNoticeSender)
            continue;
        // Inactive senders count as well, so what a player sends before being activated is filed
        // and not discarded.
        const int slot = FindPlayerSlot(uint32_t(from), true);
        if (slot < 0 || !m_windows[slot].m_bOpen) {
            PellixLog("Network: a message of %u bytes from player %d, who holds no slot here, was discarded",
                      unsigned(length), int(from));
            continue;
        }
        // NewEntry copies the bytes, as the next round overwrites the buffer.
        m_windows[slot].Deliver(*this, NewEntry(from, to, m_pReceiveBuffer, length, 0));
    }
}

void CNetwork::PumpMessages()
{
    // Reports what was dropped since the previous pump in one line, where a line per frame would
    // flood the log.
    if (m_nDroppedFrames) {
        PellixLog("Network windows full: %u of the oldest frames were dropped", m_nDroppedFrames);
        m_nDroppedFrames = 0;
    }
    int polls = 0;
    while (m_cDPWrapper.Poll() != 0)
        if (++polls == kMaxPollsPerPump) {
            PellixLog("Network: %d events in one pump; the rest waits for the next", kMaxPollsPerPump);
            break;
        }
    // Polling comes first, so the steps below work on what it brought in. UpdateSession runs last,
    // after the arrivals are filed, as it may close the session; the state is therefore tested
    // again afterwards. A session entered at the end gets its first flush in the next pump.
    if (IsMultiplayer()) {
        FlushSendWindows();
        ReceiveIntoWindows();
        UpdateSession(1);
    }
    // A provider that connected puts the object into the session.
    if (!IsMultiplayer())
        m_nSessionState = m_cDPWrapper.IsProviderActive() ? 1 : 0;
}

// Unlike HasMessage it asks neither for a running session nor for an occupied slot, and stamps no
// time.
bool CNetwork::HasUnreadFrames() const
{
    if (m_systemWindow.m_bOpen && !m_systemWindow.m_incoming.IsEmpty())
        return true;
    for (const CNetworkWindow& window : m_windows)
        if (window.m_bOpen && !window.m_incoming.IsEmpty())
            return true;
    return false;
}

// The system window is out of reach here: -1, like other numbers outside 0 to 5, gives 0.
int CNetwork::GetOutgoingCount(int slot) const
{
    return slot >= 0 && slot < kMaxPlayers ? m_windows[slot].m_outgoing.GetCount() : 0;
}

int CNetwork::GetIncomingCount(int slot) const
{
    return slot >= 0 && slot < kMaxPlayers ? m_windows[slot].m_incoming.GetCount() : 0;
}

void CNetwork::Record(uint32_t toPlayerId, uint32_t flags, const uint8_t* frame, uint32_t length)
{
    ++m_nMessagesSent;
    // A marked frame is logged without its three header bytes, which go into m_major and m_minor.
    // Other bytes are kept whole, with both fields 0.
    const bool framed = length >= kFrameHeader && frame[0] == kFrameMark;
    if (framed && frame[1] == 'C')
        m_nLastSentSubtype = frame[2];
    const uint32_t skip = framed ? kFrameHeader : 0;
    const uint32_t payload = length - skip;
    const uint32_t capacity = payload ? payload : 1;
    CPacket* packet = nullptr;
    // At 32 packets the oldest leaves the list and is refilled for the new one, so the log stays
    // at 32 without a new packet each time.
    if (m_sentPackets.GetCount() >= kKeptPackets)
        packet = static_cast<CPacket*>(m_sentPackets.RemoveHead());
    // A recycled buffer of 100 bytes serves a payload of 40 and stays counted as 100; for a
    // payload of 200 it is freed and replaced below.
    if (packet && packet->m_nCapacity < capacity) {
        delete[] packet->m_pData;
        packet->m_pData = nullptr;
    }
    if (!packet)
        packet = new CPacket{0, 0, 0, 0, nullptr, 0, 0};
    // Null for a new packet as well as for one whose buffer was too small.
    if (!packet->m_pData) {
        packet->m_pData = new uint8_t[capacity];
        packet->m_nCapacity = capacity;
    }
    packet->m_nToPlayerId = toPlayerId;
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
    // The list holds plain pointers, so each packet's buffer and then the packet have to be
    // deleted by hand.
    while (!m_sentPackets.IsEmpty()) {
        auto* packet = static_cast<CPacket*>(m_sentPackets.RemoveHead());
        delete[] packet->m_pData;
        delete packet;
    }
}
