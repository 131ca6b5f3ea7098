/*
 * Moves message entries between a slot's two queues, the session layer and the network object's
 * pool. An entry has one holder at a time, a queue, m_pLastSent or the pool, because its single
 * link can serve just one chain. Flush empties the outgoing queue towards the layer and Deliver
 * fills the incoming one, while Reset saves for the host what may not have arrived.
 */
#include "tarvon/network/CNetworkWindow.h"

#include "tarvon/network/CNetwork.h"

void CNetworkWindowQueue::AddTail(cnetworkwindow_queueentry_st* entry)
{
    entry->m_pNext = nullptr;
    if (m_pTail)
        m_pTail->m_pNext = entry;
    else
        m_pHead = entry;
    m_pTail = entry;
    ++m_nCount;
}

// The queue must not be empty, as RemoveAfter reads the entry; callers here test IsEmpty first.
cnetworkwindow_queueentry_st* CNetworkWindowQueue::RemoveHead()
{
    cnetworkwindow_queueentry_st* entry = m_pHead;
    RemoveAfter(nullptr, entry);
    return entry;
}

void CNetworkWindowQueue::RemoveAfter(cnetworkwindow_queueentry_st* prev, cnetworkwindow_queueentry_st* entry)
{
    (prev ? prev->m_pNext : m_pHead) = entry->m_pNext;
    // Taking the last entry moves the tail back to prev; for a sole entry that is null, like the
    // head.
    if (m_pTail == entry)
        m_pTail = prev;
    entry->m_pNext = nullptr;
    --m_nCount;
}

void CNetworkWindow::Init(CNetwork& network, uint8_t slot)
{
    if (m_bOpen)
        Clear(network);
    m_nAcknowledged = 0;
    m_nSent = 0;
    m_nSlot = slot;
    m_bOpen = 1;
}

void CNetworkWindow::Clear(CNetwork& network)
{
    network.ReleaseEntry(m_pLastSent);
    m_pLastSent = nullptr;
    network.ReleaseQueue(m_incoming);
    network.ReleaseQueue(m_outgoing);
    m_bOpen = 0;
}

void CNetworkWindow::Reset(CNetwork& network)
{
    // Differing counters mean the last frame is unacknowledged and worth offering.
    cnetworkwindow_queueentry_st* last = m_nSent != m_nAcknowledged ? m_pLastSent : nullptr;
    if (last == nullptr)
        network.ReleaseEntry(m_pLastSent);
    // Forgotten before Clear, which would otherwise release an entry already handed on.
    m_pLastSent = nullptr;
    m_nAcknowledged = m_nSent;
    // The host's own window keeps nothing of itself: what it would queue to
    // itself is cleared with it.
    CNetworkWindow* host = network.HostWindow();
    if (host == this)
        host = nullptr;
    const int32_t hostId = host ? network.WindowPlayerId(*host) : 0;
    auto offer = [&](cnetworkwindow_queueentry_st* entry) {
        if (host != nullptr && network.KeepForHost(entry)) {
            entry->m_nSender = network.m_nLocalPlayerId;
            entry->m_nReceiver = hostId;
            network.PushEntry(host->m_outgoing, entry);
        } else {
            network.ReleaseEntry(entry);
        }
    };
    // The sent frame goes before the unsent ones, so the host's queue keeps their order.
    if (last != nullptr)
        offer(last);
    while (!m_outgoing.IsEmpty())
        offer(m_outgoing.RemoveHead());
    Clear(network);
    Init(network, m_nSlot);
}

void CNetworkWindow::Flush(CNetwork& network)
{
    // The slot's player, let in or not: what was queued to a player not let
    // in yet (sent with NETWORK_SEND_INACTIVE, the host's greeting among
    // them) is meant to reach it.
    const int32_t player = m_nSlot < CNetwork::kMaxPlayers ? int32_t(network.GetSlotPlayerID(m_nSlot)) : 0;
    while (!m_outgoing.IsEmpty()) {
        cnetworkwindow_queueentry_st* entry = m_outgoing.RemoveHead();
        if (player == network.m_nLocalPlayerId) {
            // A message to oneself is delivered here.
            network.PushEntry(m_incoming, entry);
            continue;
        }
        // Just the newest frame is retained; the one before returns to the pool.
        network.ReleaseEntry(m_pLastSent);
        m_pLastSent = entry;
        network.m_cDPWrapper.Send(network.m_nLocalPlayerId, player, entry->m_nFlags, entry->m_pBytes,
                                  entry->m_nLength);
        ++m_nSent;
    }
}

void CNetworkWindow::Deliver(CNetwork& network, cnetworkwindow_queueentry_st* entry)
{
    entry->m_nSender = network.WindowPlayerId(*this);
    entry->m_nReceiver = network.m_nLocalPlayerId;
    network.PushEntry(m_incoming, entry);
}
