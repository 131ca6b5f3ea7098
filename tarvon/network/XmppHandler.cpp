/*
 * Logs in to the lobby anonymously, then creates, joins, lists and watches chat rooms. Calls from
 * the main thread are wrapped by Request and run later on the XMPP thread, where they start tasks;
 * the signals of those tasks come back to the handler there. Results for the main thread leave
 * through Post and its locked queue. Room state needs no lock because it stays on the XMPP thread,
 * while the two JID texts read by the getters have their own. Init has to succeed first, since
 * Request drops work until then.
 */
#include "tarvon/network/XmppHandler.h"

#include "pellix/base/PellixLog.h"
#include "tarvon/network/DPProviderJingle.h"
#include "tarvon/network/LobbyRoomNames.h"
#include "tarvon/network/MucRoomDiscoveryTask.h"
#include "tarvon/network/MucRoomTasks.h"
#include "tarvon/network/MucRoomsLookupTask.h"
#include "tarvon/network/TunnelTasks.h"

#include <arpa/inet.h>
#include <glib.h>
#include <sys/socket.h>

#include <cstdio>
#include <cstdlib>

namespace {

// The address family of "a.b.c.d:port" or "[v6]:port" text.
int AddressFamily(const std::string& address)
{
    // The last colon separates the port, because an IPv6 host holds colons itself: "[::1]:5222"
    // gives "[::1]", then "::1" without brackets, which parses as AF_INET6. Text that is not IPv6,
    // even an empty address, counts as AF_INET.
    const size_t colon = address.rfind(':');
    std::string host = address.substr(0, colon);
    if (!host.empty() && host.front() == '[' && host.back() == ']')
        host = host.substr(1, host.size() - 2);
    in6_addr v6{};
    return inet_pton(AF_INET6, host.c_str(), &v6) == 1 ? AF_INET6 : AF_INET;
}

}  // namespace

XmppHandler::XmppHandler() : m_pTunnelContext(g_main_context_new())
{
    m_thread.SetPassWork([this] { RunTunnels(); });
}

XmppHandler::~XmppHandler()
{
    // The thread stops first so that no pass iterates the context or uses a tunnel during
    // teardown. The tunnels go next, while the context they were made with is still held.
    m_thread.Stop();
    m_tunnels.clear();
    g_main_context_unref(m_pTunnelContext);
}

std::string XmppHandler::GetOwnJid()
{
    // The copy is made under the lock, as the XMPP thread may replace the text at the same time.
    std::lock_guard<std::mutex> lock(m_ownJidLock);
    return m_ownJid;
}

std::string XmppHandler::GetRoomJid()
{
    std::lock_guard<std::mutex> lock(m_ownJidLock);
    return m_roomJidText;
}

void XmppHandler::Init(DPProviderJingle* provider, const LobbySettings& settings)
{
    m_pProvider = provider;
    m_settings = settings;
    const buzz::Jid user("anonymous@" + settings.lobbyHost);
    // Checking the node as well catches a host text that makes the JID split differently. On this
    // return m_bStarted stays false, so later requests are dropped.
    if (!user.IsValid() || user.node() != "anonymous") {
        std::printf("Invalid JID. JIDs should be in the form user@domain\n");
        std::fflush(stdout);
        return;
    }
    // The user field stays empty, which selects the anonymous login; the "anonymous" node serves
    // only this check and the own presence.
    buzz::XmppClientSettings login;
    login.host = user.domain();
    login.resource = "dpwrapper";
    login.server_host = settings.lobbyServer.empty() ? settings.lobbyHost : settings.lobbyServer;
    login.server_port = kServerPort;
    // The family of the server address as written, before any lookup.
    in6_addr v6{};
    PellixLog("Family: %d", inet_pton(AF_INET6, settings.lobbyHost.c_str(), &v6) == 1 ? AF_INET6 : AF_INET);
    m_ownPresence.jid = user;
    m_ownPresence.available = true;
    m_ownPresence.show = buzz::PresenceStatus::SHOW_ONLINE;
    // The state handler, the provider and the settings are all in place before the thread starts,
    // so the first state change can already use them.
    m_thread.SetStateHandler([this](int state) { OnStateChange(state); });
    m_thread.Start();
    m_thread.Login(login);
    m_bStarted = true;
}

void XmppHandler::Request(std::function<void(buzz::XmppClient*)> work)
{
    // Without a login nothing would run the work.
    if (m_bStarted)
        m_thread.Invoke(std::move(work));
}

void XmppHandler::OnStateChange(int state)
{
    // The state is stored before the provider is told, so a GetState call made from its callback
    // sees the new value.
    m_nState = state;
    if (state == buzz::STATE_CLOSED)
        m_pProvider->OnClosed();
    else if (state == buzz::STATE_OPEN)
        OnLoggedIn(m_thread.client());
}

void XmppHandler::OnLoggedIn(buzz::XmppClient* client)
{
    // The prefix follows the address family really connected to; it goes into the names of created
    // rooms and filters the room list.
    m_prefix = LobbyAddressPrefix(AddressFamily(client->serverAddress()));
    auto* presence = new buzz::PresencePushTaskMuc(client, &m_rooms);
    // The slots are connected before Start, so that no early presence goes unheard.
    presence->SignalStatusUpdate.connect([this](const buzz::PresenceStatus& status) { OnStatusUpdate(status); });
    presence->SignalMucJoined.connect([this](const buzz::Jid& room) { OnMucJoined(room); });
    presence->SignalMucLeft.connect([this](const buzz::Jid& room, int code) { OnMucLeft(room, code); });
    presence->SignalMucStatusUpdate.connect(
        [this](const buzz::Jid& room, const buzz::MucPresenceStatus& status) { OnMucStatusUpdate(room, status); });
    presence->Start();
    auto* offers = new buzz::IncomingTunnelTask(client);
    offers->SignalOffer.connect([this](const buzz::Jid& from, const std::string& id, xmpp_stanza_t* stanza) {
        OnIncomingTunnel(from, id, stanza);
    });
    offers->Start();
    {
        const char* bound = client->connection() ? xmpp_conn_get_bound_jid(client->connection()) : nullptr;
        std::lock_guard<std::mutex> lock(m_ownJidLock);
        m_ownJid = bound ? bound : "";
    }
    // The JID lock is released by now. The mutex is not recursive, so a provider that calls
    // GetOwnJid from here would otherwise deadlock.
    m_pProvider->OnLoggedIn();
}

void XmppHandler::SendJoin(buzz::XmppClient* client, const buzz::Jid& to, const std::string* password)
{
    auto* task = new buzz::PresenceOutTaskMuc(client);
    if (password != nullptr && !password->empty())
        task->SendJoinWithPassword(to, *password);
    else
        task->SendJoin(to);
    task->Start();
}

void XmppHandler::CreateRoom(const std::string& name, const std::string& description, const std::string& lobby,
                             const std::string& password, const std::string& nickname)
{
    // The arguments are captured by value because the work runs after this call has returned.
    Request([=, this](buzz::XmppClient* client) {
        m_roomName = name;
        m_roomPassword = password;
        m_roomDescription = description;
        m_bAcceptJoins = true;
        m_bOwner = true;
        m_lobby = lobby;
        // The own node is the one the server gave the anonymous login.
        const char* bound = client->connection() ? xmpp_conn_get_bound_jid(client->connection()) : nullptr;
        const buzz::Jid own(bound ? bound : "");
        const std::string node = LobbyRoomNode(m_prefix, lobby, own.node());
        // With node "n", conference "c" and nickname "Bob" the current room is "n@c/Bob", while
        // its record is keyed by the bare "n@c".
        m_currentRoom = buzz::Jid(node + "@" + m_settings.conference + "/" + nickname);
        buzz::MucRoomRecord& record = m_rooms[m_currentRoom.BareJid()];
        record = {buzz::MUC_JOINING, m_currentRoom.BareJid(), m_currentRoom};
        // The join goes first because a chat room comes into being when its first occupant enters.
        // It carries no password, as the room gets its own from the configuration that follows.
        SendJoin(client, m_currentRoom, nullptr);
        ConfigureRoom(client);
    });
}

// Sends the whole configuration from the stored fields each time, so a change of one setting
// repeats the others unchanged. The last argument is the inverse of accepting joins.
void XmppHandler::ConfigureRoom(buzz::XmppClient* client)
{
    if (!m_currentRoom.IsValid())
        return;
    auto* task = new buzz::MucRoomConfigTask(client, m_currentRoom.BareJid(), m_roomName, m_roomDescription,
                                              m_roomPassword, kMaxRoomUsers, !m_bAcceptJoins);
    task->SignalResult.connect([](buzz::MucRoomConfigTask*) { PellixLog("Muc config"); });
    task->Start();
}

void XmppHandler::SetAcceptJoins(bool accept)
{
    Request([=, this](buzz::XmppClient* client) {
        // Without a current room the flag is left alone; CreateRoom sets it to true itself.
        if (!m_currentRoom.IsValid())
            return;
        m_bAcceptJoins = accept;
        ConfigureRoom(client);
    });
}

void XmppHandler::JoinRoom(const buzz::Jid& room, const std::string& nickname, const std::string& password)
{
    Request([=, this](buzz::XmppClient* client) {
        // Not being the owner is what lets OnMucStatusUpdate open a tunnel to the room's owner.
        m_bOwner = false;
        const buzz::Jid bare = room.BareJid();
        const buzz::Jid local(bare.Str() + "/" + nickname);
        m_rooms[bare] = {buzz::MUC_JOINING, bare, local};
        // Occupants left from an earlier stay would make the owner's presence look like an update,
        // and no tunnel would be opened for it.
        m_members[bare].clear();
        m_joinPassword = password;
        SendJoin(client, local, &password);
    });
}

void XmppHandler::RequestRoomList(const std::string& lobby)
{
    Request([this, lobby](buzz::XmppClient* client) {
        auto* task = new buzz::MucRoomsLookupTask(client, buzz::Jid(m_settings.conference));
        task->SignalResult.connect([this, lobby](buzz::MucRoomsLookupTask*, const buzz::MucRoomsInfo& room) {
            OnRoomFound(room.jid, room.name, lobby);
        });
        task->Start();
    });
}

void XmppHandler::OnRoomFound(const buzz::Jid& room, const std::string& name, const std::string& lobby)
{
    // The conference service lists the rooms of every lobby, so the filter works on the node,
    // where CreateRoom put the prefix and the lobby.
    if (!LobbyRoomMatches(room.node(), lobby, m_prefix))
        return;
    auto message = std::make_unique<LobbyMessage>();
    message->id = LobbyMessage::kRoomData;
    message->room = room;
    message->name = name;
    Post(std::move(message));
}

void XmppHandler::RequestRoomDetails(const buzz::Jid& room)
{
    Request([this, room](buzz::XmppClient* client) {
        auto* task = new buzz::MucRoomDiscoveryTask(client, room);
        task->SignalResult.connect([this](buzz::MucRoomDiscoveryTask*, bool, const std::string&, const buzz::Jid& jid,
                                          const std::set<std::string>& features,
                                          const std::map<std::string, std::string>& fields) {
            auto message = std::make_unique<LobbyMessage>();
            message->id = LobbyMessage::kRoomDetails;
            message->room = jid;
            // A field the room does not report leaves the message's default: an empty description
            // or a count of 0. Occupant text that is no number also gives 0.
            if (auto found = fields.find("muc#roominfo_description"); found != fields.end())
                message->description = found->second;
            if (auto found = fields.find("muc#roominfo_occupants"); found != fields.end())
                message->count = int32_t(std::strtol(found->second.c_str(), nullptr, 10));
            message->passwordProtected = features.count("muc_passwordprotected") != 0;
            Post(std::move(message));
        });
        task->Start();
    });
}

void XmppHandler::OnStatusUpdate(const buzz::PresenceStatus& status)
{
    if (status.show == buzz::PresenceStatus::SHOW_NONE)
        EndPeerOf(status.jid);
}

void XmppHandler::EndPeerOf(const buzz::Jid& member)
{
    // The peer is not ended on this thread: a message is queued, and the provider is told when the
    // main thread drains it. A member without a peer is ignored.
    if (DPPeerJingle* peer = m_pProvider->FindPeer(member))
        PostPeerDisconnect(peer);
}

void XmppHandler::OnMucJoined(const buzz::Jid& room)
{
    // The recorded local JID carries the nickname in use, including one changed by a retry in
    // OnMucLeft. The count check keeps the lookup from inserting an empty record.
    m_currentRoom = m_rooms.count(room) ? m_rooms[room].m_localJid : room;
    {
        std::lock_guard<std::mutex> lock(m_ownJidLock);
        m_roomJidText = room.Str();
    }
    m_pProvider->OnInRoom();
}

void XmppHandler::OnMucLeft(const buzz::Jid& room, int code)
{
    auto found = m_rooms.find(room);
    // The nickname is copied before the erase below destroys the record it comes from.
    const std::string nickname = found != m_rooms.end() ? found->second.m_localJid.resource() : "";
    m_rooms.erase(room);
    m_members.erase(room);
    // Each conflict adds another digit: "Bob" is retried as "Bob1", then as "Bob11". The new
    // record must exist before the join, so that OnMucJoined finds the changed nickname.
    if (code == 409 && !nickname.empty()) {
        // The nickname is taken: the same room again with "1" appended.
        const buzz::Jid local(room.Str() + "/" + nickname + "1");
        m_rooms[room] = {buzz::MUC_JOINING, room, local};
        SendJoin(m_thread.client(), local, &m_joinPassword);
        return;
    }
    // Code 401 is queued as 7, 503 as 8 and the rest as 9, including a 409 for a room without a
    // known nickname.
    m_pProvider->QueueRoomRefusal(code == 401 ? 7 : code == 503 ? 8 : 9);
}

// Compares the presence with the occupants known so far. A known occupant is updated or, when
// unavailable, removed and its peer ended; a new available one is added. An unavailable unknown
// one changes nothing, yet the room size is posted in each case.
void XmppHandler::OnMucStatusUpdate(const buzz::Jid& room, const buzz::MucPresenceStatus& status)
{
    auto& members = m_members[room];
    const std::string key = status.jid.Str();
    auto found = members.find(key);
    if (found != members.end()) {
        if (status.available) {
            found->second = status;
        } else {
            EndPeerOf(status.jid);
            members.erase(found);
        }
    } else if (status.available) {
        members[key] = status;
        // Only the first presence of an occupant gets here, so later updates from the owner open
        // no second tunnel. The host itself skips this and waits for offers.
        if (status.affiliation == 1 && !m_bOwner)
            OpenTunnelToOwner(status.jid);
        else
            PellixLog("Client connecting: %s", key.c_str());
    }
    auto message = std::make_unique<LobbyMessage>();
    message->id = LobbyMessage::kPeerRoomSize;
    message->room = room;
    message->count = int32_t(members.size());
    Post(std::move(message));
}

void XmppHandler::Post(std::unique_ptr<LobbyMessage> message)
{
    std::lock_guard<std::mutex> lock(m_queueLock);
    // Ownership passes to the queue, and the message is released after the main thread has handled
    // it.
    m_queue.push_back(std::move(message));
}
