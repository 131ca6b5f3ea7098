#pragma once
// The transport provider of the online lobby: hosted games are chat rooms
// on the lobby's conference service, found through the room list, and each
// joining player reaches the room's owner through a tunnel (DPPeerJingle).
// The XMPP work runs on the handler's thread; this provider turns its
// results into events for the session layer and keeps the menus' session
// list fresh while browsing. Lua is touched only on the main thread.

#include "tarvon/network/DPPeerJingle.h"
#include "tarvon/network/IDPProvider.h"
#include "tarvon/network/XmppHandler.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <vector>

class DPProviderJingle : public IDPProvider {
public:
    static constexpr uint32_t kRoomListIntervalMs = 5000;
    static constexpr uint32_t kSessionLifetimeMs = 15000;
    // How long Close waits for the XMPP client to report its close.
    static constexpr uint32_t kCloseWaitMs = 5000;
    // How long Host waits for the new room to take its owner.
    static constexpr uint32_t kHostWaitMs = 5000;

    // The lobby's settings from the "Multiplayer" section; the login starts.
    DPProviderJingle();
    explicit DPProviderJingle(const LobbySettings& settings);
    ~DPProviderJingle() override;

    void Connect(int32_t index, const char* name) override;
    bool IsActive() override { return m_bInRoom; }
    void Host(int32_t index, const char* name) override;
    bool Poll(DPEvent* event) override;
    void Close() override;
    void RequestSessionDetails(int32_t index) override;
    void SetAcceptJoins(bool accept) override;
    void SetLobbyName(const char* text) override;
    bool IsReady() override { return m_bLoggedIn; }

    // The settings a provider made now would use.
    static LobbySettings ReadSettings();

    // From the handler, XMPP thread.
    void OnLoggedIn() { m_bLoggedIn = true; }
    void OnInRoom() { m_bInRoom = true; }
    void OnClosed() { m_bInRoom = false; }
    // The room refused the join (type 7, 8 or 9): a control packet without
    // a peer for the session layer.
    void QueueRoomRefusal(uint16_t type);
    // A tunnel opened: a peer for it, and a connected event.
    DPPeerJingle* OnPeerOpened(LobbyStream* stream, const buzz::Jid& remote);
    // The peer of a member's tunnel (null when none); any thread.
    DPPeerJingle* FindPeer(const buzz::Jid& member);
    // From the handler, main thread: the peer's tunnel or member is gone.
    void OnPeerDisconnected(DPPeerJingle* peer);

    XmppHandler& Handler() { return m_cHandler; }
    // Peers whose tunnel is open.
    size_t PeerCount()
    {
        std::lock_guard<std::mutex> lock(m_peersLock);
        return m_peersByStream.size();
    }
    const std::string& GetNickname() const { return m_nickname; }
    const std::string& GetLobbyName() const { return m_lobbyName; }

private:
    void QueueEvent(const DPEvent& event);
    // The packets the peer's tunnel delivered so far become received
    // events (control first).
    void QueueReceived(DPPeerJingle* peer);
    std::string MakeNickname() const;

    XmppHandler m_cHandler;
    // Guarded by m_peersLock: both threads change them.
    std::map<LobbyStream*, DPPeerJingle*> m_peersByStream;
    std::map<buzz::Jid, DPPeerJingle*> m_peersByJid;
    // Every peer made, released with the provider.
    std::vector<DPPeerJingle*> m_allPeers;
    std::mutex m_peersLock;
    int32_t m_nSessionIndex = -1;
    std::string m_nickname;
    std::string m_lobbyName;
    std::atomic<bool> m_bInRoom{false};
    bool m_bJoining = false;
    std::atomic<bool> m_bLoggedIn{false};
    std::deque<DPEvent> m_events;
    std::mutex m_eventsLock;
    uint32_t m_nNextRoomList = 0;
};
