// What arrives from the provider: connections made and lost, game messages
// kept or relayed, and the control packets of the join handshake, each
// checked for its length and its sender before it changes anything.
#include "tarvon/network/DPWrapper.h"

#include "pellix/base/PellixClock.h"
#include "pellix/base/PellixLog.h"
#include "tarvon/network/DPSessionTable.h"
#include "tarvon/network/DPWire.h"

#include <cstdio>
#include <cstring>

namespace {

// Types only a host (or a lobby provider on a client) sends.
bool IsSentByHostOnly(uint16_t type)
{
    // HandleControlPacket asks this only while hosting. JOIN_REQUEST, SET_PLAYER_INFO and
    // PLAYER_DESTROYED are left out because both sides handle them. A new host-only type has to be
    // listed here, or a host would merely log it as unknown instead of refusing it.
    switch (type) {
    case DP_CONTROL_SESSION_INFO:
    case DP_CONTROL_PLAYER_INFO:
    case DP_CONTROL_PLAYER_INFO_STORED:
    case DP_CONTROL_JOIN_ACCEPTED:
    case DP_CONTROL_JOIN_REJECTED:
    case DP_CONTROL_ROOM_UNAVAILABLE:
    case DP_CONTROL_ROOM_LEFT:
        return true;
    default:
        return false;
    }
}

// The peer takes the written packet and frees it; the fields stay with the caller, which lets
// SendPlayerInfos reuse one set for many sends.
void SendControl(IDPPeer* peer, const DPControlFields& fields)
{
    peer->Send(DPWriteControl(fields), DP_CHANNEL_CONTROL);
}

} // namespace

void DPWrapper::HandleEvent(DPEvent* event)
{
    switch (event->m_nKind) {
    case DP_EVENT_RECEIVED:
        if (event->m_pPacket == nullptr)
            return;
        if (event->m_nChannel == DP_CHANNEL_DATA)
            HandleDataPacket(event);
        else if (event->m_nChannel == DP_CHANNEL_CONTROL)
            HandleControlPacket(event);
        else
            Refuse(event, "it came on a channel the session layer does not use");
        // By now the packet has been queued, relayed, deleted or refused, so the event must not
        // keep a pointer to it.
        event->m_pPacket = nullptr;
        break;
    case DP_EVENT_DISCONNECTED:
        if (m_bHosting) {
            // A connection the provider refused had no player.
            if (event->m_pPeer == nullptr)
                return;
            // A connection that never joined, or whose player is already destroyed, has no record,
            // and its loss changes nothing.
            if (const DPPlayerInfo* record = FindPlayerByPeer(event->m_pPeer))
                DestroyPlayer(record->m_nId);
            return;
        }
        if (m_pProvider != nullptr)
            m_pProvider->Close();
        // Leaving kJoinRequested also ends the wait in OnConnectedToHost. The players go through
        // ClearPlayers, not DestroyPlayer, because the latter would send notices over connections
        // that Close has just dropped.
        m_nJoinState = kConnectionLost;
        ClearPlayers();
        m_nSessionIndex = -1;
        // The provider's connections are gone.
        m_pHostConnection = nullptr;
        break;
    // A client may stay in OnConnectedToHost until its join is answered. A host sends its players
    // and session details at once, before the newcomer has asked to join.
    case DP_EVENT_CONNECTED:
        if (!m_bHosting)
            OnConnectedToHost(event);
        else if (event->m_pPeer != nullptr)
            SendSessionInfo(event->m_pPeer);
        break;
    default:
        break;
    }
}

// Takes over the packet: it ends in the received queue, with another peer, or deleted.
void DPWrapper::HandleDataPacket(DPEvent* event)
{
    DPPacket* packet = event->m_pPacket;
    if (packet->m_nSize < DP_ENVELOPE_SIZE) {
        Refuse(event, "it is shorter than its envelope");
        return;
    }
    // The envelope starts with the sender's id at offset 0 and the receiver's at offset 4; reading
    // them relies on the size check above.
    const int32_t sender = DPReadInt32(packet->m_pBytes);
    const int32_t receiver = DPReadInt32(packet->m_pBytes + 4);
    // On a host the claimed sender must match the connection: if the connection belongs to player
    // 2, an envelope from player 3 is refused. A client checks only that the host delivered the
    // message, since the host relays for other players and the sender can then be one of them.
    if (m_bHosting) {
        const DPPlayerInfo* record = event->m_pPeer ? FindPlayerByPeer(event->m_pPeer) : nullptr;
        if (record == nullptr) {
            Refuse(event, "its connection has no player");
            return;
        }
        if (record->m_nId != sender) {
            Refuse(event, "its sender is not the player of its connection");
            return;
        }
    } else if (event->m_pPeer == nullptr || event->m_pPeer != m_pHostConnection) {
        Refuse(event, "it did not come from the host");
        return;
    }
    // While there is no local player (-1), accepted messages are kept here whatever receiver they
    // name. The queue holds the packet until Receive pops and deletes it.
    if (receiver == m_nLocalPlayerId || m_nLocalPlayerId == -1) {
        m_received.Push(packet);
        return;
    }
    // Relayed unchanged, reliable, over the receiver's own connection.
    IDPPeer* connection = ConnectionTo(receiver);
    // ConnectionTo has already logged the reason, but the packet still belongs to this method.
    if (connection == nullptr) {
        delete packet;
        return;
    }
    packet->m_nFlags |= DP_PACKET_RELIABLE;
    // Send hands the packet over, so nothing may touch it after this call.
    connection->Send(packet, DP_CHANNEL_DATA);
}

// Decodes the packet into fields once, checks who may send that type, and passes the fields to the
// handler for this side. The handlers never free the packet: it is deleted either at the end here
// or by Refuse.
void DPWrapper::HandleControlPacket(DPEvent* event)
{
    DPPacket* packet = event->m_pPacket;
    DPControlFields fields;
    if (!DPReadControl(packet->m_pBytes, packet->m_nSize, &fields)) {
        Refuse(event, "it is shorter than its type's layout");
        return;
    }
    if (m_bHosting) {
        if (event->m_pPeer == nullptr) {
            Refuse(event, "it came without a connection");
            return;
        }
        if (IsSentByHostOnly(fields.m_nType)) {
            Refuse(event, "only a host sends it");
            return;
        }
        // A null result means the packet was dealt with, even if its type was unknown; a text is
        // the reason to log. Refuse deletes the packet, so the return must come before the delete
        // at the end.
        if (const char* refused = HandleHostControl(event, fields)) {
            Refuse(event, refused);
            return;
        }
    } else {
        // Packets without a connection are the provider's own.
        const bool fromHost = event->m_pPeer == nullptr || event->m_pPeer == m_pHostConnection ||
                              (m_pHostConnection == nullptr && fields.m_nType == DP_CONTROL_SESSION_INFO);
        // Until a host connection is known, SESSION_INFO is the one type taken from any
        // connection, because HandleClientControl learns the host connection from it.
        if (!fromHost) {
            Refuse(event, "it did not come from the host");
            return;
        }
        if (const char* refused = HandleClientControl(event, fields)) {
            Refuse(event, refused);
            return;
        }
    }
    delete packet;
}

// Relies on the caller having ruled out a null peer: FindPlayerByPeer(nullptr) would return a
// record without a connection instead of finding nothing.
const char* DPWrapper::HandleHostControl(DPEvent* event, const DPControlFields& fields)
{
    IDPPeer* peer = event->m_pPeer;
    switch (fields.m_nType) {
    case DP_CONTROL_JOIN_REQUEST: {
        // Keeps one player per connection; a repeated request would otherwise use up a second id.
        if (FindPlayerByPeer(peer) != nullptr)
            return "its connection already has a player";
        char password[DP_CONTROL_TEXT_SIZE + 1];
        if (!DPSessionGetText(m_nSessionIndex, "password", password, sizeof password))
            return "the session has no password text to check it against";
        // The password counts only if the session's flags hold DP_SESSION_PASSWORD. A mismatch is
        // an answer rather than a refusal: JOIN_REJECTED goes out and the method still returns
        // null.
        const bool checked = (DPSessionGetInt(m_nSessionIndex, "flags") & DP_SESSION_PASSWORD) != 0;
        if (checked && strncmp(fields.m_second, password, DP_CONTROL_TEXT_SIZE) != 0)
            RejectJoin(event);
        else
            AcceptJoin(event);
        return nullptr;
    }
    case DP_CONTROL_SET_PLAYER_INFO: {
        // The record is found by connection, not by the id in the packet, so a client changes its
        // own player only. The new name then goes out to everyone connected.
        DPPlayerInfo* record = FindPlayerByPeer(peer);
        if (record == nullptr)
            return "its connection has no player";
        StorePlayerInfo(record, fields, peer);
        SendSessionInfo(nullptr);
        return nullptr;
    }
    // A client's DestroyPlayer reports back over the connection of each record it has left, so one
    // removal can bring several echoes. The test for a missing player must therefore come before
    // the ownership test, or the echoes would be refused.
    case DP_CONTROL_PLAYER_DESTROYED: {
        // A player already gone (the echo of a client) needs nothing.
        if (FindPlayer(fields.m_nValue) == nullptr)
            return nullptr;
        const DPPlayerInfo* record = FindPlayerByPeer(peer);
        if (record == nullptr || record->m_nId != fields.m_nValue)
            return "it names another player than its connection's";
        DestroyPlayer(fields.m_nValue);
        return nullptr;
    }
    default:
        PellixLog("UNKNOWN PACKET: %d\n", int(fields.m_nType));
        return nullptr;
    }
}

// The caller has checked that the packet came from the host or from the provider itself; in the
// second case the peer is null.
const char* DPWrapper::HandleClientControl(DPEvent* event, const DPControlFields& fields)
{
    IDPPeer* peer = event->m_pPeer;
    switch (fields.m_nType) {
    case DP_CONTROL_SESSION_INFO:
        // The first SESSION_INFO with a connection fixes the host connection; later ones just
        // update the player count.
        if (m_pHostConnection == nullptr)
            m_pHostConnection = peer;
        DPSessionSetInt(m_nSessionIndex, "players", fields.m_nTail);
        return nullptr;
    case DP_CONTROL_JOIN_REQUEST:
        if (peer != nullptr)
            peer->Send(DPWriteBareControl(DP_CONTROL_JOIN_REQUEST), DP_CHANNEL_CONTROL);
        return nullptr;
    case DP_CONTROL_PLAYER_INFO: {
        // Ids are checked before a record is touched, and a known id is updated in place, so
        // repeated infos make no duplicates and add at most six records.
        if (fields.m_nValue < 1 || fields.m_nValue > kMaxPlayers)
            return "its player id is not one of 1 to 6";
        DPPlayerInfo* record = FindPlayer(fields.m_nValue);
        if (record == nullptr) {
            AddRemotePlayer(fields, peer);
            return nullptr;
        }
        // The record's user value is left as it was, because the packet does not carry it.
        DPCopyRecordText(record->m_name, fields.m_first);
        DPCopyRecordText(record->m_address, fields.m_second);
        record->m_nFlags = fields.m_nTail;
        record->m_pPeer = peer;
        return nullptr;
    }
    case DP_CONTROL_SET_PLAYER_INFO: {
        DPPlayerInfo* record = FindPlayerByPeer(peer);
        // The peer is tested too, since a null one can match a record without a connection and
        // StorePlayerInfo has to answer over it.
        if (record != nullptr && peer != nullptr)
            StorePlayerInfo(record, fields, peer);
        return nullptr;
    }
    // This acknowledges a SET_PLAYER_INFO; CreatePlayer does not wait for it, so there is nothing
    // to do.
    case DP_CONTROL_PLAYER_INFO_STORED:
        return nullptr;
    case DP_CONTROL_JOIN_ACCEPTED:
        // CreatePlayer later uses this id to announce the local player. The change to kJoined ends
        // the wait in OnConnectedToHost.
        m_nAssignedId = fields.m_nValue;
        m_nJoinState = kJoined;
        return nullptr;
    case DP_CONTROL_JOIN_REJECTED:
        m_nJoinState = kRejected;
        return nullptr;
    case DP_CONTROL_ROOM_UNAVAILABLE:
        m_nJoinState = kRoomUnavailable;
        return nullptr;
    case DP_CONTROL_ROOM_LEFT:
        m_nJoinState = kRoomLeft;
        return nullptr;
    case DP_CONTROL_PLAYER_DESTROYED:
        DestroyPlayer(fields.m_nValue);
        return nullptr;
    default:
        PellixLog("UNKNOWN PACKET: %d\n", int(fields.m_nType));
        return nullptr;
    }
}

void DPWrapper::StorePlayerInfo(DPPlayerInfo* record, const DPControlFields& fields, IDPPeer* peer)
{
    DPCopyRecordText(record->m_name, fields.m_first);
    // Only the host's own player is the host's.
    record->m_nFlags = fields.m_nTail & ~DPPlayerInfo::kHostPlayer;
    DPControlFields stored;
    stored.m_nType = DP_CONTROL_PLAYER_INFO_STORED;
    SendControl(peer, stored);
}

// Creates the record first, so the list sent to the joiner includes its own entry, still nameless.
// JOIN_ACCEPTED goes last because it ends the client's wait; the players and session details have
// been sent by then.
void DPWrapper::AcceptJoin(DPEvent* event)
{
    IDPPeer* peer = event->m_pPeer;
    int32_t id = 0;
    // CreatePlayer returns DP_OK even when the table is full, so the id is what tells success from
    // failure.
    CreatePlayer(&id, "", peer, 0, 0);
    // A full table has no id to give: the joiner is turned away.
    if (id == 0) {
        RejectJoin(event);
        return;
    }
    SendPlayerInfos(peer);
    SendSessionInfo(peer);
    DPControlFields accepted;
    accepted.m_nType = DP_CONTROL_JOIN_ACCEPTED;
    accepted.m_nValue = id;
    SendControl(peer, accepted);
}

// Makes no record and leaves the connection open.
void DPWrapper::RejectJoin(DPEvent* event)
{
    DPControlFields rejected;
    rejected.m_nType = DP_CONTROL_JOIN_REJECTED;
    SendControl(event->m_pPeer, rejected);
}

// Sends one packet per record. Value, both texts and tail are overwritten in each pass, so nothing
// carries over from the record before.
void DPWrapper::SendPlayerInfos(IDPPeer* peer)
{
    DPControlFields info;
    info.m_nType = DP_CONTROL_PLAYER_INFO;
    for (const DPPlayerInfo* record : m_players) {
        PellixLog("PLAYER: %d %s\n", int(record->m_nId), record->m_name);
        info.m_nValue = record->m_nId;
        // Copies kTextSize bytes whatever the text's length, so the control fields must stay at
        // least as large as the record's texts.
        memcpy(info.m_first, record->m_name, DPPlayerInfo::kTextSize);
        memcpy(info.m_second, record->m_address, DPPlayerInfo::kTextSize);
        info.m_nTail = record->m_nFlags;
        SendControl(peer, info);
    }
}

// A null peer means every player that has a connection. With the host's own player and two joined
// ones, both connections get three player infos and one session info, eight packets in total.
void DPWrapper::SendSessionInfo(IDPPeer* peer)
{
    const int32_t players = DPSessionGetInt(m_nSessionIndex, "players");
    if (peer != nullptr) {
        SendPlayerInfos(peer);
        SendSessionInfoPacket(peer, players);
        return;
    }
    for (size_t i = 0; i < m_players.size(); ++i)
        if (IDPPeer* each = m_players[i]->m_pPeer) {
            SendPlayerInfos(each);
            SendSessionInfoPacket(each, players);
        }
}

void DPWrapper::SendSessionInfoPacket(IDPPeer* peer, int32_t players)
{
    PellixLog("Send metadata packet\n");
    DPControlFields info;
    info.m_nType = DP_CONTROL_SESSION_INFO;
    // The count travels in the tail, where the client's SESSION_INFO case reads it.
    info.m_nTail = players;
    SendControl(peer, info);
}

void DPWrapper::SendJoinRequest(IDPPeer* peer)
{
    DPControlFields request;
    request.m_nType = DP_CONTROL_JOIN_REQUEST;
    // The index belongs to this machine's session table; the host's handler does not read it and
    // looks only at the password.
    request.m_nValue = m_nSessionIndex;
    DPSessionGetText(m_nSessionIndex, "name", request.m_first, sizeof request.m_first);
    DPSessionGetText(m_nSessionIndex, "password", request.m_second, sizeof request.m_second);
    SendControl(peer, request);
}

void DPWrapper::OnConnectedToHost(DPEvent* event)
{
    // The connection this client made leads to its host.
    if (m_pHostConnection == nullptr)
        m_pHostConnection = event->m_pPeer;
    if (m_nJoinState == kConnecting && event->m_pPeer != nullptr && DPSessionHasText(m_nSessionIndex, "name") &&
        DPSessionHasText(m_nSessionIndex, "password")) {
        SendJoinRequest(event->m_pPeer);
        // Must be set before the loop below, which runs only in this state.
        m_nJoinState = kJoinRequested;
    }
    // Until the host answers, the connection drops, a lobby says the room
    // is full or left, or the join time-out passes.
    const uint32_t start = PellixGetTicks();
    while (m_nJoinState == kJoinRequested) {
        // A time-out leaves the state at kJoinRequested, so an answer that arrives later can still
        // change it.
        if (PellixGetTicks() - start >= kJoinWaitMs) {
            PellixLog("DPWrapper: the host has not answered the join request in %u ms; the wait ends",
                      unsigned(kJoinWaitMs));
            return;
        }
        // Sleeps only after a poll that returned 0, so waiting events are worked through without
        // pauses.
        if (Poll() == 0)
            PellixSleep(1);
    }
}

// Logs the reason with what is known of the sender, then frees the packet. The connection and the
// session's state stay as they are, and callers must return without using the packet again.
void DPWrapper::Refuse(DPEvent* event, const char* reason)
{
    const DPPacket* packet = event->m_pPacket;
    char name[48] = "";
    if (event->m_pPeer != nullptr)
        event->m_pPeer->GetName(name, sizeof name);
    char peer[80] = "no connection";
    if (event->m_pPeer != nullptr) {
        // Looked up on a host only: a client's records share the host connection, so a match there
        // would not tell which player is meant.
        const DPPlayerInfo* record = m_bHosting ? FindPlayerByPeer(event->m_pPeer) : nullptr;
        if (record != nullptr)
            snprintf(peer, sizeof peer, "%s (player %d)", name[0] ? name : "a connection", int(record->m_nId));
        else
            snprintf(peer, sizeof peer, "%s", name[0] ? name : "a connection");
    }
    const uint64_t size = packet ? packet->m_nSize : 0;
    const unsigned length = unsigned(size);
    // The type is put together low byte first: bytes 0x02 0x01 give 258, and a lone byte 0x02
    // gives 2.
    if (event->m_nChannel == DP_CHANNEL_CONTROL && size > 0) {
        // As much of the type as arrived.
        const int type = packet->m_pBytes[0] | (size >= 2 ? packet->m_pBytes[1] << 8 : 0);
        PellixLog("DPWrapper: refused a control packet of type %d (%u bytes) from %s: %s", type, length, peer, reason);
    } else if (event->m_nChannel == DP_CHANNEL_CONTROL) {
        PellixLog("DPWrapper: refused a control packet of 0 bytes from %s: %s", peer, reason);
    } else if (event->m_nChannel == DP_CHANNEL_DATA) {
        PellixLog("DPWrapper: refused a data packet of %u bytes from %s: %s", length, peer, reason);
    } else {
        PellixLog("DPWrapper: refused a packet of %u bytes on channel %d from %s: %s", length,
                  int(event->m_nChannel), peer, reason);
    }
    delete packet;
    event->m_pPacket = nullptr;
}
