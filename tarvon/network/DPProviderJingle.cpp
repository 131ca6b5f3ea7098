/*
 * Runs sessions as lobby rooms, with one peer for each tunnel, on top of a handler that has an
 * XMPP thread of its own. What happens in the lobby becomes events in m_events, and Poll gives
 * them out one at a time in the order they were queued. Poll also moves the packets the peers have
 * received into that queue and renews the room list while no session is chosen. m_peersLock guards
 * the peer tables and m_eventsLock the queue; the code here takes them one after the other, not
 * nested. Peers stay allocated until the destructor, so an event or a caller may still name one
 * whose tunnel is gone.
 */
#include "tarvon/network/DPProviderJingle.h"

#include "pellix/base/PellixClock.h"
#include "pellix/base/PellixLog.h"
#include "pellix/base/PellixRandom.h"
#include "pellix/lua/PellixLua.h"
#include "pellix/settings/PellixSettings.h"
#include "tarvon/network/DPSessionTable.h"
#include "tarvon/network/DPWire.h"

#include <lua.hpp>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <thread>

namespace {

std::string Setting(const char* key)
{
    // A missing key reads as an empty text; std::string must not be built from null.
    const char* value = GetPrivateProfileValue("Multiplayer", key);
    return value ? value : "";
}

}  // namespace

LobbySettings DPProviderJingle::ReadSettings()
{
    LobbySettings settings;
    settings.lobbyHost = Setting("Lobby Host");
    settings.conference = Setting("Lobby Conference");
    settings.relayHost = Setting("Relay Host");
    settings.relayUser = Setting("Relay User");
    settings.relayPassword = Setting("Relay Password");
    settings.lobbyServer = Setting("Lobby Server");
    settings.forceRelay = GetPrivateProfileInt("Multiplayer", "Relay Only", 0) != 0;
    return settings;
}

DPProviderJingle::DPProviderJingle() : DPProviderJingle(ReadSettings()) {}

DPProviderJingle::DPProviderJingle(const LobbySettings& settings)
{
    // The room list's times follow the lobby server's time (the real tick):
    // on an automated play's frame clock the engine tick passes many times
    // faster than the server answers, and rooms would be dropped from the
    // list before their details arrived.
    m_nNextRoomList = PellixGetRealTicks();
    m_cHandler.Init(this, settings);
}

DPProviderJingle::~DPProviderJingle()
{
    Close();
    // Close skips its own stop when the client was not started or is already closed, so the thread
    // is stopped here before the events and peers it might use are freed.
    m_cHandler.Thread().Stop();
    // Events that no poll has taken still own their packets.
    for (DPEvent& event : m_events)
        delete event.m_pPacket;
    for (DPPeerJingle* peer : m_allPeers)
        delete peer;
}

std::string DPProviderJingle::MakeNickname() const
{
    // Rolled in order: the arguments of one call are evaluated in none.
    unsigned rolls[4];
    for (unsigned& roll : rolls)
        roll = unsigned(PellixRand());
    // %04x sets a least width, not a greatest: a roll may print up to 8 digits, hence the buffer.
    // Rolls 0x1a2b, 3, 4 and 5 give "1a2b000300040005"; longer ones are cut to 16 characters.
    char text[4 * 8 + 1];
    std::snprintf(text, sizeof text, "%04x%04x%04x%04x", rolls[0], rolls[1], rolls[2], rolls[3]);
    return std::string(text).substr(0, 16);
}

void DPProviderJingle::Connect(int32_t index, const char* name)
{
    (void)name;
    m_nickname = MakeNickname();
    if (m_bJoining)
        return;
    CString jid, password;
    if (!DPSessionGetString(index, "jid", jid) || !DPSessionGetString(index, "password", password))
        return;
    m_bJoining = true;
    // Any index other than -1 also stops Poll from asking for the room list.
    m_nSessionIndex = index;
    m_cHandler.JoinRoom(buzz::Jid(std::string(jid)).BareJid(), m_nickname, std::string(password));
}

void DPProviderJingle::Host(int32_t index, const char* name)
{
    m_nSessionIndex = index;
    m_nickname = name ? name : "";
    CString roomName, password, description;
    if (!DPSessionGetString(index, "name", roomName) || !DPSessionGetString(index, "password", password) ||
        !DPSessionGetString(index, "description", description))
        return;
    m_cHandler.CreateRoom(std::string(roomName), std::string(description), m_lobbyName, std::string(password),
                          m_nickname);
    // The session layer counts a host only once it is reachable: wait a
    // bounded time for the room to take the owner.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kHostWaitMs);
    while (!m_bInRoom && m_bLoggedIn && std::chrono::steady_clock::now() < deadline) {
        {
            std::lock_guard<std::mutex> lock(m_eventsLock);
            // Any queued event ends the wait early, since a refusal of the room arrives as an
            // event too. The lock is let go before the sleep so that events can be queued
            // meanwhile.
            if (!m_events.empty())
                break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (!m_bInRoom)
        PellixLog("DPProviderJingle: the room \"%s\" could not be entered", std::string(roomName).c_str());
}

void DPProviderJingle::QueueEvent(const DPEvent& event)
{
    std::lock_guard<std::mutex> lock(m_eventsLock);
    m_events.push_back(event);
}

void DPProviderJingle::QueueReceived(DPPeerJingle* peer)
{
    // Control packets go ahead of data packets waiting at the same moment. In the data loop Front
    // removes the packet it returns, which is what brings FrontSize down to 0.
    while (DPPacket* packet = peer->TakeControl())
        QueueEvent({DP_EVENT_RECEIVED, peer, DP_CHANNEL_CONTROL, packet});
    while (peer->FrontSize() != 0)
        QueueEvent({DP_EVENT_RECEIVED, peer, DP_CHANNEL_DATA, peer->Front()});
}

void DPProviderJingle::QueueRoomRefusal(uint16_t type)
{
    DPEvent event;
    event.m_nKind = DP_EVENT_RECEIVED;
    event.m_nChannel = DP_CHANNEL_CONTROL;
    event.m_pPacket = new DPPacket(2, DP_PACKET_RELIABLE);
    // The type travels low byte first, so 0x0102 becomes 02 01. The refusal takes the form of a
    // received control packet that names no peer.
    const uint8_t bytes[2] = {uint8_t(type), uint8_t(type >> 8)};
    event.m_pPacket->Append(bytes, 2);
    QueueEvent(event);
}

DPPeerJingle* DPProviderJingle::OnPeerOpened(LobbyStream* stream, const buzz::Jid& remote)
{
    auto* peer = new DPPeerJingle(stream, remote);
    {
        // The peer enters the tables before its event is queued, so whoever handles the event can
        // already find it. A second tunnel from the same member replaces the first under its Jid,
        // while m_allPeers keeps both for the destructor.
        std::lock_guard<std::mutex> lock(m_peersLock);
        m_peersByStream[stream] = peer;
        m_peersByJid[remote] = peer;
        m_allPeers.push_back(peer);
    }
    DPEvent event;
    event.m_nKind = DP_EVENT_CONNECTED;
    event.m_pPeer = peer;
    event.m_nChannel = DP_CHANNEL_CONTROL;
    QueueEvent(event);
    return peer;
}

DPPeerJingle* DPProviderJingle::FindPeer(const buzz::Jid& member)
{
    std::lock_guard<std::mutex> lock(m_peersLock);
    auto found = m_peersByJid.find(member);
    return found == m_peersByJid.end() ? nullptr : found->second;
}

void DPProviderJingle::OnPeerDisconnected(DPPeerJingle* peer)
{
    {
        // A peer reported twice (its tunnel closed after its member left)
        // ends once.
        std::lock_guard<std::mutex> lock(m_peersLock);
        // m_peersByStream decides whether the peer still counts: it is erased from there further
        // down, so a later report returns here.
        bool known = false;
        for (const auto& entry : m_peersByStream)
            known = known || entry.second == peer;
        if (!known)
            return;
    }
    // What its tunnel delivered before it closed (the leaving player's last
    // messages, the packets before a refused header) reaches the session
    // layer before the disconnect: once the peer leaves the tables, no poll
    // takes its packets any more.
    QueueReceived(peer);
    DPEvent event;
    event.m_nKind = DP_EVENT_DISCONNECTED;
    event.m_pPeer = peer;
    event.m_nChannel = DP_CHANNEL_CONTROL;
    QueueEvent(event);
    std::vector<LobbyStream*> streams;
    {
        std::lock_guard<std::mutex> lock(m_peersLock);
        // The tables are keyed by stream and by Jid, not by peer, so both are searched by value.
        // erase returns the next entry, which keeps the loop valid.
        for (auto it = m_peersByStream.begin(); it != m_peersByStream.end();)
            if (it->second == peer) {
                streams.push_back(it->first);
                it = m_peersByStream.erase(it);
            } else {
                ++it;
            }
        for (auto it = m_peersByJid.begin(); it != m_peersByJid.end();)
            it = it->second == peer ? m_peersByJid.erase(it) : std::next(it);
    }
    // The closes are posted once m_peersLock is free, so a stream's reaction may take that lock
    // itself.
    for (LobbyStream* stream : streams)
        stream->PostStreamEvent(LobbyStream::kEventClose);
}

bool DPProviderJingle::Poll(DPEvent* event)
{
    // Messages are drained first so that the events they cause can be given out in this same call.
    m_cHandler.DrainMessages();
    std::vector<DPPeerJingle*> peers;
    {
        std::lock_guard<std::mutex> lock(m_peersLock);
        for (const auto& entry : m_peersByStream)
            peers.push_back(entry.second);
    }
    for (DPPeerJingle* peer : peers)
        QueueReceived(peer);
    *event = DPEvent{};
    bool more = false;
    {
        std::lock_guard<std::mutex> lock(m_eventsLock);
        if (!m_events.empty()) {
            *event = m_events.front();
            m_events.pop_front();
        }
        // The result says whether more events wait behind this one. With a single event queued,
        // *event is filled and the result is false, so a caller has to look at the event in either
        // case.
        more = !m_events.empty();
    }
    const uint32_t now = PellixGetRealTicks();
    // The signed difference tells early from due: due at 5000, a tick of 4990 gives -10 and waits.
    // A lobby name is needed as well.
    if (m_nNextRoomList > 0 && int32_t(now - m_nNextRoomList) >= 0 && m_nSessionIndex == -1 &&
        !m_lobbyName.empty()) {
        m_cHandler.RequestRoomList(m_lobbyName);
        m_nNextRoomList = now + kRoomListIntervalMs;
        // Before one lifetime has passed, the subtraction below would wrap round to a huge time.
        if (now > kSessionLifetimeMs)
            if (lua_State* L = PellixGetLua()) {
                lua_getglobal(L, "clearSessionsBefore");
                if (lua_isfunction(L, -1)) {
                    lua_pushinteger(L, lua_Integer(now - kSessionLifetimeMs));
                    // lua_pcall removes the function and its argument, and on failure leaves one
                    // message. Each path pops what is left, so the Lua stack does not grow from
                    // poll to poll.
                    if (lua_pcall(L, 1, 0, 0) != LUA_OK) {
                        PellixLog("DPProviderJingle: clearSessionsBefore failed: %s", lua_tostring(L, -1));
                        lua_pop(L, 1);
                    }
                } else {
                    lua_pop(L, 1);
                }
            }
    }
    return more;
}

void DPProviderJingle::Close()
{
    if (m_cHandler.IsStarted() && m_cHandler.GetState() != buzz::STATE_CLOSED) {
        m_cHandler.Thread().Disconnect();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kCloseWaitMs);
        // Messages are drained while waiting, so the handler's go on being handled during the
        // shutdown. After kCloseWaitMs the wait is given up and the thread is stopped anyway.
        while (m_cHandler.GetState() != buzz::STATE_CLOSED) {
            m_cHandler.DrainMessages();
            if (std::chrono::steady_clock::now() > deadline) {
                PellixLog("DPProviderJingle: the XMPP client did not close within %u ms", unsigned(kCloseWaitMs));
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        m_cHandler.Thread().Stop();
    }
    m_bInRoom = false;
}

void DPProviderJingle::RequestSessionDetails(int32_t index)
{
    CString jid;
    if (DPSessionGetString(index, "jid", jid))
        m_cHandler.RequestRoomDetails(buzz::Jid(std::string(jid)));
}

void DPProviderJingle::SetAcceptJoins(bool accept)
{
    m_cHandler.SetAcceptJoins(accept);
}

void DPProviderJingle::SetLobbyName(const char* text)
{
    m_lobbyName = text ? text : "";
    // tolower is undefined for negative values, which a plain char above 127 can have, hence the
    // cast.
    for (char& c : m_lobbyName)
        c = char(std::tolower(static_cast<unsigned char>(c)));
}
