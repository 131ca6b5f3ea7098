#pragma once
// A chat room the lobby is in or entering, as the presence tasks read it:
// the join state, the room's JID and the own occupant's JID (the room
// with the own nickname as resource). The lobby handler keeps the map.

#include "tarvon/network/XmppJid.h"

#include <map>

namespace buzz {

enum MucJoinState { MUC_JOINING = 0, MUC_JOINED = 1 };

struct MucRoomRecord {
    int m_joinState = MUC_JOINING;
    Jid m_roomJid;
    Jid m_localJid;
};

// Keyed by the room's bare JID.
using MucRoomMap = std::map<Jid, MucRoomRecord>;

}  // namespace buzz
