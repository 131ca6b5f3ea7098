#pragma once
// The online lobby's XMPP side: an anonymous login on the XMPP thread, one
// chat room per hosted game on the lobby's conference service, the room
// list through the lobby filter and each room's details. Everything the
// main thread needs comes back as messages on one locked queue, which the
// provider drains during its poll (DrainMessages, the only place that
// touches Lua). Requests of the main thread that start tasks are posted to
// the XMPP thread: only that thread runs the client's tasks.

#include "tarvon/network/LobbyTunnel.h"
#include "tarvon/network/MucRoomRecord.h"
#include "tarvon/network/XmppJid.h"
#include "tarvon/network/XmppPresence.h"
#include "tarvon/network/XmppThread.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>

class DPPeerJingle;
class DPProviderJingle;
typedef struct _GMainContext GMainContext;

// The lobby's settings ("Multiplayer" section), read on the main thread.
struct LobbySettings {
    std::string lobbyHost;
    std::string conference;
    std::string relayHost;
    std::string relayUser;
    std::string relayPassword;
    // Where the XMPP server is reached (the lobby host when empty).
    std::string lobbyServer;
    bool forceRelay = false;
};

// What the XMPP thread hands the main thread.
struct LobbyMessage {
    enum : int { kRoomData = 0, kRoomDetails = 1, kPeerDisconnect = 2, kPeerRoomSize = 3 };
    int id = kRoomData;
    buzz::Jid room;
    std::string name;
    std::string description;
    int32_t count = 0;
    bool passwordProtected = false;
    DPPeerJingle* peer = nullptr;
};

class XmppHandler : public LobbyTunnelListener {
public:
    static constexpr uint16_t kServerPort = 5222;
    static constexpr int kMaxRoomUsers = 6;

    XmppHandler();
    ~XmppHandler();
    XmppHandler(const XmppHandler&) = delete;
    XmppHandler& operator=(const XmppHandler&) = delete;

    // Starts the XMPP thread and the anonymous login at the lobby host;
    // an invalid login JID stops here with a message on standard output.
    void Init(DPProviderJingle* provider, const LobbySettings& settings);

    void CreateRoom(const std::string& name, const std::string& description, const std::string& lobby,
                    const std::string& password, const std::string& nickname);
    void JoinRoom(const buzz::Jid& room, const std::string& nickname, const std::string& password);
    void SetAcceptJoins(bool accept);
    // The rooms of the conference service that pass the filter for `lobby`.
    void RequestRoomList(const std::string& lobby);
    void RequestRoomDetails(const buzz::Jid& room);
    // Main thread: every queued message handled by its id (Lua written,
    // the provider told), each released. From any other thread nothing is
    // drained (a line says so).
    void DrainMessages();
    bool OnMainThread() const { return std::this_thread::get_id() == m_mainThread; }
    // Any thread: a message for the main thread.
    void Post(std::unique_ptr<LobbyMessage> message);

    // The client's state as last signalled (XmppEngineState).
    int GetState() const { return m_nState; }
    // Whether Init started the thread and the login.
    bool IsStarted() const { return m_bStarted; }
    buzz::XmppThread& Thread() { return m_thread; }
    const LobbySettings& Settings() const { return m_settings; }
    // The JID the server bound for the login (empty before it), and the
    // bare JID of the room created or last joined (empty before one).
    std::string GetOwnJid();
    std::string GetRoomJid();

    // LobbyTunnelListener, XMPP thread.
    void OnTunnelGathered(LobbyTunnel* tunnel) override;
    void OnTunnelOpen(LobbyTunnel* tunnel) override;
    void OnTunnelClosed(LobbyTunnel* tunnel) override;

private:
    // Posts the work to the XMPP thread (nothing before a login started).
    void Request(std::function<void(buzz::XmppClient*)> work);
    // XMPP thread.
    void OnStateChange(int state);
    void OnLoggedIn(buzz::XmppClient* client);
    void ConfigureRoom(buzz::XmppClient* client);
    void OnRoomFound(const buzz::Jid& room, const std::string& name, const std::string& lobby);
    void OnStatusUpdate(const buzz::PresenceStatus& status);
    void OnMucJoined(const buzz::Jid& room);
    void OnMucLeft(const buzz::Jid& room, int code);
    void OnMucStatusUpdate(const buzz::Jid& room, const buzz::MucPresenceStatus& status);
    void SendJoin(buzz::XmppClient* client, const buzz::Jid& to, const std::string* password);
    // Tunnels.
    LobbyRelay Relay() const;
    LobbyTunnel* NewTunnel(const buzz::Jid& remote, bool controlling);
    void OpenTunnelToOwner(const buzz::Jid& owner);
    void OnIncomingTunnel(const buzz::Jid& from, const std::string& id, xmpp_stanza_t* stanza);
    void PostPeerDisconnect(DPPeerJingle* peer);
    // The member's peer, if any, ends.
    void EndPeerOf(const buzz::Jid& member);
    void RunTunnels();

    // Main thread.
    void HandleRoomData(const LobbyMessage& message);
    void HandleRoomDetails(const LobbyMessage& message);
    void HandleRoomSize(const LobbyMessage& message);

    std::atomic<int> m_nState{0};
    // The thread that made the handler: the only one that may touch Lua.
    std::thread::id m_mainThread = std::this_thread::get_id();
    bool m_bStarted = false;
    buzz::XmppThread m_thread;
    std::mutex m_queueLock;
    std::deque<std::unique_ptr<LobbyMessage>> m_queue;
    LobbySettings m_settings;
    DPProviderJingle* m_pProvider = nullptr;

    // XMPP thread only from here on.
    buzz::PresenceStatus m_ownPresence;
    buzz::MucRoomMap m_rooms;
    // Occupants of each room as their presence reported them.
    std::map<buzz::Jid, std::map<std::string, buzz::MucPresenceStatus>> m_members;
    buzz::Jid m_currentRoom;
    std::string m_roomName;
    std::string m_roomDescription;
    std::string m_roomPassword;
    // The password of the room last joined, for a join again.
    std::string m_joinPassword;
    bool m_bAcceptJoins = false;
    bool m_bOwner = false;
    std::string m_prefix = "ipv4";
    std::string m_lobby;
    std::mutex m_ownJidLock;
    std::string m_ownJid;
    std::string m_roomJidText;

    // The tunnels' main context, iterated by the XMPP thread each pass.
    GMainContext* m_pTunnelContext = nullptr;
    struct TunnelRecord {
        std::unique_ptr<LobbyTunnel> tunnel;
        // The owner's answer waiting for gathering: to whom, for which
        // request; a joiner's record notes "offered" once its offer went.
        buzz::Jid answerTo;
        std::string answerId;
    };
    // Every tunnel made, kept until the handler goes.
    std::map<LobbyTunnel*, TunnelRecord> m_tunnels;
    std::map<buzz::Jid, LobbyTunnel*> m_tunnelByJid;
};
