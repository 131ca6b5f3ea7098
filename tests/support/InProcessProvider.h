#pragma once
// Connections between the machines of one process, in the direct
// provider's place (CNetworkTransport): each machine's session layer gets
// a CInProcessProvider, and packets travel from a connection to its other
// end as events of the other machine's provider, in the order sent. A
// machine that connects reaches the machine that hosts; both ends learn of
// the connection at their next poll, and a disconnect reaches both. A
// held machine's packets wait, in order, until it is released.
//
// What the network carries can be watched (Watch), and what a machine's
// provider is polled for can be answered (OnPoll): the session harness
// (SessionHarness.h) records the game frames and runs the machines' turns
// there.

#include "tarvon/network/CNetworkTransport.h"
#include "tarvon/network/DPPacket.h"

#include <cstdio>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CInProcessNetwork;
class CInProcessProvider;

class CInProcessPeer : public IDPPeer {
public:
    CInProcessPeer(CInProcessProvider* owner, int remoteMachine) : m_pOwner(owner), m_nRemoteMachine(remoteMachine) {}
    void Send(DPPacket* packet, uint8_t channel) override;
    DPPacket* Front() override { return nullptr; }
    uint64_t FrontSize() override { return 0; }
    void Disconnect() override;
    void GetName(char* buffer, uint32_t length) override
    {
        if (length > 0)
            snprintf(buffer, length, "machine %d", m_nRemoteMachine);
    }
    bool Connect(const char*) override { return false; }

    CInProcessProvider* m_pOwner;
    // The other end, null once the connection is closed.
    CInProcessPeer* m_pRemote = nullptr;
    int m_nRemoteMachine;
};

class CInProcessProvider : public CNetworkTransport {
public:
    CInProcessProvider(CInProcessNetwork& network, int machine) : m_network(network), m_nMachine(machine) {}
    ~CInProcessProvider() override { DropEvents(); }

    void Connect(int32_t index, const char* name) override;
    bool IsActive() override
    {
        if (m_bHosting)
            return true;
        for (const auto& peer : m_peers)
            if (peer->m_pRemote != nullptr)
                return true;
        return false;
    }
    void Host(int32_t, const char*) override;
    bool Poll(DPEvent* event) override;
    void Close() override;
    void RequestSessionDetails(int32_t) override {}
    void SetAcceptJoins(bool accept) override { m_bAcceptJoins = accept; }
    void SetLobbyName(const char*) override {}
    bool IsReady() override { return true; }

    // An event for this machine, its packet now the provider's.
    void Push(const DPEvent& event) { m_events.push_back(event); }
    bool HasEvents() const { return m_nFirstEvent < m_events.size(); }
    CInProcessPeer* NewPeer(int remoteMachine)
    {
        m_peers.push_back(std::make_unique<CInProcessPeer>(this, remoteMachine));
        return m_peers.back().get();
    }
    int Machine() const { return m_nMachine; }
    // The open connection to the machine, null when none.
    CInProcessPeer* PeerTo(int machine) const
    {
        for (const auto& peer : m_peers)
            if (peer->m_pRemote != nullptr && peer->m_nRemoteMachine == machine)
                return peer.get();
        return nullptr;
    }
    bool AcceptsJoins() const { return m_bAcceptJoins; }

    CInProcessNetwork& m_network;

private:
    void DropEvents()
    {
        for (size_t i = m_nFirstEvent; i < m_events.size(); ++i)
            delete m_events[i].m_pPacket;
        m_events.clear();
        m_nFirstEvent = 0;
    }

    int m_nMachine;
    bool m_bHosting = false;
    bool m_bAcceptJoins = true;
    // The events not polled yet are those from m_nFirstEvent on; the list
    // starts over (keeping its room) once all are polled.
    std::vector<DPEvent> m_events;
    size_t m_nFirstEvent = 0;
    // The provider owns its connections; closed ones stay until it goes.
    std::vector<std::unique_ptr<CInProcessPeer>> m_peers;
    // A pump's polls after the first (the first of each pump runs the
    // turn answer with `first` set).
    bool m_bPolling = false;
};

class CInProcessNetwork {
public:
    explicit CInProcessNetwork(int machines)
    {
        for (int i = 0; i < machines; ++i)
            m_providers.push_back(std::make_unique<CInProcessProvider>(*this, i));
        m_held.resize(size_t(machines));
        m_bHeld.assign(size_t(machines), false);
    }
    CInProcessNetwork(const CInProcessNetwork&) = delete;
    CInProcessNetwork& operator=(const CInProcessNetwork&) = delete;

    int Count() const { return int(m_providers.size()); }
    CInProcessProvider& Provider(int machine) { return *m_providers[size_t(machine)]; }
    // The machine that hosts, -1 while none does.
    int Host() const { return m_nHost; }

    // Every packet a machine sends, before it travels (the packet is read,
    // not taken).
    using Watcher = std::function<void(int from, int to, const DPPacket& packet, uint8_t channel)>;
    void Watch(Watcher watcher) { m_watcher = std::move(watcher); }
    // Runs on each poll of a machine's provider: `first` for the first poll
    // of a pump (one that follows a poll that found nothing).
    using PollAnswer = std::function<void(int machine, bool first)>;
    void OnPoll(PollAnswer answer) { m_pollAnswer = std::move(answer); }
    // Runs after an event reached a machine's provider.
    using Arrival = std::function<void(int machine)>;
    void OnArrival(Arrival arrival) { m_arrival = std::move(arrival); }

    void Hold(int machine, bool held)
    {
        m_bHeld[size_t(machine)] = held;
        if (held)
            return;
        std::deque<Parked> waiting;
        waiting.swap(m_held[size_t(machine)]);
        for (Parked& parked : waiting)
            Deliver(parked.to, parked.packet, parked.channel);
    }

    // What a connection's Send does: to the other end's provider, or parked
    // while the sender is held.
    void Carry(CInProcessPeer* from, DPPacket* packet, uint8_t channel)
    {
        CInProcessPeer* to = from->m_pRemote;
        if (to == nullptr) {
            delete packet;
            return;
        }
        const int sender = from->m_pOwner->Machine();
        if (m_watcher)
            m_watcher(sender, to->m_pOwner->Machine(), *packet, channel);
        if (m_bHeld[size_t(sender)]) {
            m_held[size_t(sender)].push_back({to, packet, channel});
            return;
        }
        Deliver(to, packet, channel);
    }

    void Connect(CInProcessProvider& client)
    {
        CInProcessPeer* mine = client.NewPeer(m_nHost);
        if (m_nHost < 0 || !Provider(m_nHost).AcceptsJoins()) {
            // Nobody to take the connection: it is over before it began.
            client.Push({DP_EVENT_DISCONNECTED, mine, DP_CHANNEL_CONTROL, nullptr});
            Arrived(client.Machine());
            return;
        }
        CInProcessProvider& host = Provider(m_nHost);
        CInProcessPeer* theirs = host.NewPeer(client.Machine());
        mine->m_pRemote = theirs;
        theirs->m_pRemote = mine;
        client.Push({DP_EVENT_CONNECTED, mine, DP_CHANNEL_CONTROL, nullptr});
        host.Push({DP_EVENT_CONNECTED, theirs, DP_CHANNEL_CONTROL, nullptr});
        Arrived(m_nHost);
        Arrived(client.Machine());
    }
    void Disconnect(CInProcessPeer* peer)
    {
        CInProcessPeer* other = peer->m_pRemote;
        if (other == nullptr)
            return;
        peer->m_pRemote = nullptr;
        other->m_pRemote = nullptr;
        // Both ends hear of it, as over a real connection.
        peer->m_pOwner->Push({DP_EVENT_DISCONNECTED, peer, DP_CHANNEL_CONTROL, nullptr});
        other->m_pOwner->Push({DP_EVENT_DISCONNECTED, other, DP_CHANNEL_CONTROL, nullptr});
        Arrived(other->m_pOwner->Machine());
    }
    void SetHost(int machine) { m_nHost = machine; }
    void Polled(int machine, bool first)
    {
        if (m_pollAnswer)
            m_pollAnswer(machine, first);
    }

private:
    struct Parked {
        CInProcessPeer* to;
        DPPacket* packet;
        uint8_t channel;
    };
    void Deliver(CInProcessPeer* to, DPPacket* packet, uint8_t channel)
    {
        // A connection closed while the packet was held takes nothing.
        if (to->m_pRemote == nullptr) {
            delete packet;
            return;
        }
        to->m_pOwner->Push({DP_EVENT_RECEIVED, to, channel, packet});
        Arrived(to->m_pOwner->Machine());
    }
    void Arrived(int machine)
    {
        if (m_arrival)
            m_arrival(machine);
    }

    std::vector<std::unique_ptr<CInProcessProvider>> m_providers;
    std::vector<std::deque<Parked>> m_held;
    std::vector<bool> m_bHeld;
    int m_nHost = -1;
    Watcher m_watcher;
    PollAnswer m_pollAnswer;
    Arrival m_arrival;
};

inline void CInProcessPeer::Send(DPPacket* packet, uint8_t channel)
{
    m_pOwner->m_network.Carry(this, packet, channel);
}

inline void CInProcessPeer::Disconnect()
{
    m_pOwner->m_network.Disconnect(this);
}

inline void CInProcessProvider::Connect(int32_t, const char*)
{
    m_network.Connect(*this);
}

inline void CInProcessProvider::Host(int32_t, const char*)
{
    m_bHosting = true;
    m_network.SetHost(m_nMachine);
}

inline bool CInProcessProvider::Poll(DPEvent* event)
{
    const bool first = !m_bPolling;
    m_network.Polled(m_nMachine, first);
    *event = DPEvent{};
    if (!HasEvents()) {
        m_bPolling = false;
        return false;
    }
    *event = m_events[m_nFirstEvent++];
    if (!HasEvents()) {
        m_events.clear();
        m_nFirstEvent = 0;
    }
    m_bPolling = true;
    return HasEvents();
}

inline void CInProcessProvider::Close()
{
    for (auto& peer : m_peers)
        if (peer->m_pRemote != nullptr)
            m_network.Disconnect(peer.get());
    DropEvents();
    m_bPolling = false;
    if (m_bHosting && m_network.Host() == m_nMachine)
        m_network.SetHost(-1);
    m_bHosting = false;
}
