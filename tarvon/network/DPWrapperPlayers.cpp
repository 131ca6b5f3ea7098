// The session layer's players and messages: ids handed out on the host,
// the local player announced by a client, players destroyed, and game
// messages sent in their envelope and taken out of the received queue.
#include "tarvon/network/DPWrapper.h"

#include "pellix/base/PellixLog.h"
#include "tarvon/network/DPSessionTable.h"
#include "tarvon/network/DPWire.h"

#include <cstring>

namespace {

// Cuts the text at DP_CONTROL_TEXT_SIZE characters and always ends it with a zero. The array
// reference lets the compiler enforce the buffer's size. The text must not be null, which is why
// CreatePlayer passes "" in that case.
void CopyControlText(char (&out)[DP_CONTROL_TEXT_SIZE + 1], const char* text)
{
    const size_t length = strnlen(text, DP_CONTROL_TEXT_SIZE);
    memcpy(out, text, length);
    out[length] = '\0';
}

} // namespace

// On a host this hands out an id and adds a record. On a client it announces the local player
// under the id the host assigned and records it at once, without waiting for the acknowledgement.
int32_t DPWrapper::CreatePlayer(int32_t* id, const char* name, IDPPeer* peer, uint64_t user, int32_t flags)
{
    if (m_bHosting) {
        // Indexed by id, with slot 0 unused. The lowest free id wins: with 1, 2 and 4 taken the
        // new player gets 3, so ids of departed players are used again.
        bool used[kMaxPlayers + 1] = {};
        for (const DPPlayerInfo* record : m_players)
            if (record->m_nId >= 1 && record->m_nId <= kMaxPlayers)
                used[record->m_nId] = true;
        int32_t newId = 0;
        for (int32_t candidate = 1; candidate <= kMaxPlayers && newId == 0; ++candidate)
            if (!used[candidate])
                newId = candidate;
        *id = newId;
        // Still returns DP_OK; callers recognise a full table by the id 0.
        if (newId == 0) {
            PellixLog("DPWrapper: no player id is left for \"%s\": all %d are taken", name ? name : "", kMaxPlayers);
            return DP_OK;
        }
        auto* record = new DPPlayerInfo;
        record->m_nId = newId;
        DPCopyRecordText(record->m_name, name);
        record->m_nSessionIndex = m_nSessionIndex;
        record->m_nFlags = flags;
        record->m_nUserValue = user;
        record->m_pPeer = peer ? peer : m_pHostConnection;
        m_players.push_back(record);
        DPSessionSetInt(m_nSessionIndex, "players", int32_t(m_players.size()));
        // HandleDataPacket compares receivers with this id to decide between keeping and relaying
        // a message.
        if (flags & DPPlayerInfo::kHostPlayer)
            m_nLocalPlayerId = newId;
        return DP_OK;
    }
    if (m_pHostConnection == nullptr) {
        PellixLog("Invalid create player settings");
        return DP_NO_CONNECTION;
    }
    DPControlFields fields;
    fields.m_nType = DP_CONTROL_SET_PLAYER_INFO;
    fields.m_nValue = m_nAssignedId;
    CopyControlText(fields.m_first, name ? name : "");
    m_pHostConnection->GetName(fields.m_second, sizeof fields.m_second);
    fields.m_nTail = flags;
    m_pHostConnection->Send(DPWriteControl(fields), DP_CHANNEL_CONTROL);
    // The host sends its player list before JOIN_ACCEPTED, so a record with this id may already
    // exist; it is then filled in rather than duplicated.
    DPPlayerInfo* record = FindPlayer(m_nAssignedId);
    if (record == nullptr) {
        record = new DPPlayerInfo;
        record->m_nId = m_nAssignedId;
        m_players.push_back(record);
    }
    DPCopyRecordText(record->m_name, name);
    record->m_nSessionIndex = m_nSessionIndex;
    record->m_nFlags = flags;
    record->m_nUserValue = user;
    record->m_pPeer = m_pHostConnection;
    *id = m_nAssignedId;
    if (flags & DPPlayerInfo::kHostPlayer)
        m_nLocalPlayerId = m_nAssignedId;
    return DP_OK;
}

// Removes the player first and then notifies the remaining connections, so the departed one gets
// no notice.
int32_t DPWrapper::DestroyPlayer(int32_t id)
{
    bool removed = false;
    for (size_t i = 0; i < m_players.size();) {
        DPPlayerInfo* record = m_players[i];
        if (record->m_nId != id) {
            ++i;
            continue;
        }
        // Only a host disconnects. On a client the record's peer is the connection to the host,
        // which the other records share, and closing it would end the whole session. The call must
        // come before the delete, which takes the pointer away.
        if (m_bHosting && record->m_pPeer != nullptr)
            record->m_pPeer->Disconnect();
        delete record;
        // The index stays put, because the next record has moved into this slot.
        m_players.erase(m_players.begin() + long(i));
        removed = true;
        DPSessionSetInt(m_nSessionIndex, "players", int32_t(m_players.size()));
    }
    // An id without a record sends nothing. This is what stops the notices between host and
    // clients from echoing forever.
    if (!removed)
        return DP_OK;
    DPControlFields fields;
    fields.m_nType = DP_CONTROL_PLAYER_DESTROYED;
    fields.m_nValue = id;
    // Writes a new packet for each connection, because Send takes the one it is given.
    for (const DPPlayerInfo* record : m_players)
        if (record->m_pPeer != nullptr) {
            PellixLog("Send player destory packet\n");
            record->m_pPeer->Send(DPWriteControl(fields), DP_CHANNEL_CONTROL);
        }
    return DP_OK;
}

// Players without a name, such as joiners that have not announced themselves yet, are skipped. The
// callback must not add or remove players, since that would invalidate the running loop.
int32_t DPWrapper::EnumPlayers(PlayerCallback callback, void* user)
{
    for (const DPPlayerInfo* record : m_players)
        if (record->m_name[0] != '\0')
            callback(record->m_nId, 1, record->m_name, record->m_nFlags, user);
    return DP_OK;
}

// Returns 0 whether or not the message went out; a missing connection shows only in the log. The
// size is added up in 64 bits, so a large length cannot wrap.
int32_t DPWrapper::Send(int32_t from, int32_t to, uint32_t flags, const uint8_t* bytes, uint32_t length)
{
    IDPPeer* connection = ConnectionTo(to);
    if (connection == nullptr)
        return 0;
    auto* packet = new DPPacket(uint64_t(DP_ENVELOPE_SIZE) + length, flags);
    uint8_t envelope[DP_ENVELOPE_SIZE];
    DPWriteEnvelope(envelope, from, to);
    packet->Append(envelope, sizeof envelope);
    packet->Append(bytes, length);
    connection->Send(packet, DP_CHANNEL_DATA);
    return 0;
}

// On a client the other players' records lead to the host, so a message for any of them goes there
// and HandleDataPacket on the host passes it on.
IDPPeer* DPWrapper::ConnectionTo(int32_t id) const
{
    const DPPlayerInfo* record = FindPlayer(id);
    if (record == nullptr) {
        PellixLog("ATTEMPT TO SEND TO UNKNOWN ID: %d\n", int(id));
        return nullptr;
    }
    if (record->m_pPeer == nullptr)
        PellixLog("DPWrapper: player %d is this machine's own; the message to it is dropped", int(id));
    return record->m_pPeer;
}

// The length holds the buffer's capacity going in and the message size coming out. A 100-byte
// message for a 64-byte buffer returns DP_BUFFER_TOO_SMALL with length 100 and stays queued, so
// the caller can retry with more room.
int32_t DPWrapper::Receive(int32_t* from, int32_t* to, uint8_t* buffer, uint32_t* length)
{
    const DPPacket* packet = m_received.Front();
    if (packet == nullptr) {
        *from = 0;
        *to = 0;
        *length = 0;
        return DP_NO_MESSAGE;
    }
    // Queued packets hold at least their envelope (checked on arrival).
    const uint32_t size = uint32_t(packet->m_nSize - DP_ENVELOPE_SIZE);
    if (size > *length) {
        *length = size;
        return DP_BUFFER_TOO_SMALL;
    }
    *from = DPReadInt32(packet->m_pBytes);
    *to = DPReadInt32(packet->m_pBytes + 4);
    if (size > 0)
        memcpy(buffer, packet->m_pBytes + DP_ENVELOPE_SIZE, size);
    *length = size;
    delete m_received.Pop();
    return DP_OK;
}

DPPlayerInfo* DPWrapper::FindPlayer(int32_t id) const
{
    for (DPPlayerInfo* record : m_players)
        if (record->m_nId == id)
            return record;
    return nullptr;
}

// Returns the first match. A null peer finds a record without a connection, and on a client
// several records can share one peer.
DPPlayerInfo* DPWrapper::FindPlayerByPeer(const IDPPeer* peer) const
{
    for (DPPlayerInfo* record : m_players)
        if (record->m_pPeer == peer)
            return record;
    return nullptr;
}

// Frees the records without notices or disconnects, and leaves the session's player count alone.
void DPWrapper::ClearPlayers()
{
    for (DPPlayerInfo* record : m_players)
        delete record;
    m_players.clear();
}

// The caller has checked the id's range and that no record has it yet. The session's player count
// is not raised here; it arrives with SESSION_INFO.
void DPWrapper::AddRemotePlayer(const DPControlFields& fields, IDPPeer* peer)
{
    auto* record = new DPPlayerInfo;
    record->m_nId = fields.m_nValue;
    DPCopyRecordText(record->m_name, fields.m_first);
    DPCopyRecordText(record->m_address, fields.m_second);
    record->m_nSessionIndex = m_nSessionIndex;
    record->m_nFlags = fields.m_nTail;
    record->m_pPeer = peer;
    m_players.push_back(record);
}
