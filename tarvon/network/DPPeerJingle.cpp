/*
 * Moves packets between the session layer and a tunnel's byte stream through four queues, each
 * with its own lock. Send queues a packet and posts a write event; TakeOutgoing later turns the
 * queued packets into framed bytes. In the other direction Assemble cuts incoming bytes into
 * packets, and Deliver queues them until Front or TakeControl hands them out. Every packet has one
 * owner at a time: a queue, the assembly, or whoever popped it.
 */
#include "tarvon/network/DPPeerJingle.h"

#include "pellix/base/DataBudgets.h"
#include "pellix/base/PellixLog.h"

#include <algorithm>
#include <cstring>
#include <mutex>

DPPeerJingle::~DPPeerJingle()
{
    // A packet still being assembled is on no queue yet, so the queues' destructors do not reach
    // it.
    delete m_pAssembling;
}

void DPPeerJingle::Send(DPPacket* packet, uint8_t channel)
{
    if (m_pStream == nullptr) {
        delete packet;
        return;
    }
    if (channel == DP_CHANNEL_DATA) {
        std::lock_guard<LobbySpinLock> lock(m_sendDataLock);
        m_sendData.Push(packet);
    } else {
        std::lock_guard<LobbySpinLock> lock(m_sendControlLock);
        m_sendControl.Push(packet);
    }
    // Posted after the push and outside the lock, so that a thread woken by the event finds the
    // packet and need not wait for the lock.
    m_pStream->PostStreamEvent(LobbyStream::kEventWrite);
}

DPPacket* DPPeerJingle::PopLocked(DPPacketQueue& queue, LobbySpinLock& lock)
{
    std::lock_guard<LobbySpinLock> guard(lock);
    return queue.Pop();
}

DPPacket* DPPeerJingle::Front()
{
    return PopLocked(m_receivedData, m_receivedDataLock);
}

DPPacket* DPPeerJingle::TakeControl()
{
    return PopLocked(m_receivedControl, m_receivedControlLock);
}

uint64_t DPPeerJingle::FrontSize()
{
    std::lock_guard<LobbySpinLock> lock(m_receivedDataLock);
    // 0 can stand for an empty queue because Assemble delivers no empty packets.
    return m_receivedData.IsEmpty() ? 0 : m_receivedData.Front()->m_nSize;
}

void DPPeerJingle::Disconnect()
{
    if (m_pStream != nullptr)
        m_pStream->PostStreamEvent(LobbyStream::kEventClose);
}

void DPPeerJingle::GetName(char* buffer, uint32_t length)
{
    if (buffer == nullptr || length == 0)
        return;
    static constexpr char kName[] = "jingle";
    // A length of 4 gives a count of 3: "jin" and its terminator.
    const size_t count = std::min<size_t>(length - 1, sizeof kName - 1);
    memcpy(buffer, kName, count);
    buffer[count] = '\0';
}

bool DPPeerJingle::Connect(const char* address)
{
    (void)address;
    return false;
}

void DPPeerJingle::Deliver(DPPacket* packet, uint8_t channel)
{
    if (channel == DP_CHANNEL_DATA) {
        std::lock_guard<LobbySpinLock> lock(m_receivedDataLock);
        m_receivedData.Push(packet);
    } else {
        std::lock_guard<LobbySpinLock> lock(m_receivedControlLock);
        m_receivedControl.Push(packet);
    }
}

// The stream may cut header and body anywhere, so m_nHeaderBytes and m_pAssembling carry the
// progress from call to call. A body of 10 bytes that arrives as 4 and 6 leaves m_nFilled at 4
// after the first call; the second takes min(6, 10 - 4) = 6 and delivers it. One call may also
// finish several packets.
bool DPPeerJingle::Assemble(const uint8_t* bytes, size_t length)
{
    if (m_bRefused)
        return false;
    while (length > 0) {
        if (m_pAssembling == nullptr) {
            const size_t take = std::min<size_t>(length, kTunnelHeaderSize - m_nHeaderBytes);
            memcpy(m_header + m_nHeaderBytes, bytes, take);
            m_nHeaderBytes += uint32_t(take);
            bytes += take;
            length -= take;
            if (m_nHeaderBytes < kTunnelHeaderSize)
                return true;
            m_nHeaderBytes = 0;
            const uint32_t size = TunnelHeaderLength(m_header);
            if (size > kMaxSessionPacketBytes) {
                PellixLog("DPPeerJingle: a packet of %u bytes from %s is over the limit of %u; the tunnel closes",
                          unsigned(size), m_remote.Str().c_str(), unsigned(kMaxSessionPacketBytes));
                m_bRefused = true;
                return false;
            }
            if (size == 0) {
                PellixLog("DPPeerJingle: an empty packet from %s is dropped", m_remote.Str().c_str());
                // The header count is already back at 0, so the next byte begins a new header.
                continue;
            }
            m_pAssembling = new DPPacket(size, DP_PACKET_RELIABLE);
            m_nAssemblingChannel = TunnelHeaderChannel(m_header);
        }
        const size_t take = std::min<uint64_t>(length, m_pAssembling->m_nSize - m_pAssembling->m_nFilled);
        m_pAssembling->Append(bytes, take);
        bytes += take;
        length -= take;
        if (m_pAssembling->IsComplete()) {
            Deliver(m_pAssembling, m_nAssemblingChannel);
            m_pAssembling = nullptr;
        }
    }
    return true;
}

void DPPeerJingle::AppendFramed(DPPacketQueue& queue, LobbySpinLock& lock, uint8_t channel,
                                std::vector<uint8_t>& out)
{
    // The lock is held for each pop alone, not for the copying, so senders are not held up by a
    // large packet; what they push meanwhile is taken too.
    while (DPPacket* packet = PopLocked(queue, lock)) {
        if (packet->m_nFilled > kMaxSessionPacketBytes) {
            PellixLog("DPPeerJingle: a packet of %llu bytes to %s is over the limit of %u; not sent",
                      static_cast<unsigned long long>(packet->m_nFilled), m_remote.Str().c_str(),
                      unsigned(kMaxSessionPacketBytes));
            delete packet;
            continue;
        }
        const uint32_t size = uint32_t(packet->m_nFilled);
        const size_t at = out.size();
        out.resize(at + kTunnelHeaderSize + size);
        WriteTunnelHeader(out.data() + at, size, channel);
        if (size)
            memcpy(out.data() + at + kTunnelHeaderSize, packet->m_pBytes, size);
        delete packet;
    }
}

void DPPeerJingle::TakeOutgoing(std::vector<uint8_t>& out)
{
    AppendFramed(m_sendControl, m_sendControlLock, DP_CHANNEL_CONTROL, out);
    AppendFramed(m_sendData, m_sendDataLock, DP_CHANNEL_DATA, out);
}
