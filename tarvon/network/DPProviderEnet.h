#pragma once
// The direct provider: sessions over reliable UDP with ENet. A host listens
// on mp_sessions[n].port for up to mp_sessions[n].max_players connections; a
// client connects to the address in mp_sessions[n].name ("host[:port]").
// Every connection has two channels. Constructing the provider lists the
// direct entry in mp_sessions.
//
// The provider owns its peers. A peer whose connection ended, or that a
// client's connect event replaced, lives on until the next poll, so that the
// event naming it can still be handled; a close keeps its peers until then
// too, or until the provider is deleted.

#include "tarvon/network/DPPeerEnet.h"

#include <map>
#include <vector>

class DPProviderEnet : public IDPProvider {
public:
    // How long a close goes on serving ENet after its last event.
    static constexpr uint32_t kCloseQuietMs = 1000;

    DPProviderEnet();
    ~DPProviderEnet() override;
    DPProviderEnet(const DPProviderEnet&) = delete;
    DPProviderEnet& operator=(const DPProviderEnet&) = delete;

    // A client host of one peer connecting to mp_sessions[index].name.
    void Connect(int32_t index, const char* name) override;
    bool IsActive() override { return m_pHostConnection != nullptr || m_pHost != nullptr; }
    // A listening host on mp_sessions[index].port; nothing when the port or
    // mp_sessions[index].max_players is 0 (or cannot be used).
    void Host(int32_t index, const char* name) override;
    // Serves ENet once without waiting and reports what it gave.
    bool Poll(DPEvent* event) override;
    // Closes every connection and serves ENet, without waiting and resting
    // 1 ms between, until it has been quiet for kCloseQuietMs or nothing is
    // left to close; received packets are dropped; then the host goes.
    void Close() override;
    void RequestSessionDetails(int32_t) override {}
    void SetAcceptJoins(bool accept) override { m_bAcceptJoins = accept; }
    void SetLobbyName(const char*) override {}
    bool IsReady() override { return true; }

    DPPeerEnet* GetHostConnection() const { return m_pHostConnection; }

private:
    DPPeerEnet* FindPeer(ENetPeer* peer) const;
    void Retire(DPPeerEnet* peer);
    void ReportConnect(ENetPeer* peer, DPEvent* event);
    void ReportDisconnect(ENetPeer* peer, DPEvent* event);
    void ReportReceive(const ENetEvent& received, DPEvent* event);
    bool HasOpenConnections() const;

    std::map<ENetPeer*, DPPeerEnet*> m_peers;
    DPPeerEnet* m_pHostConnection = nullptr;
    bool m_bHosting = false;
    ENetHost* m_pHost = nullptr;
    bool m_bAcceptJoins = true;
    // A client's connection that could not start: reported as its end at
    // the next poll.
    bool m_bConnectFailed = false;
    std::vector<DPPeerEnet*> m_retired;
    bool m_bInitialised = false;
};
