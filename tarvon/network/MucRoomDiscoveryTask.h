#pragma once
// A room's details: one service-discovery info request to the room. The
// answer gives whether the room exists, its name (the identity's), its
// features and the fields of its room-info form.

#include "tarvon/network/XmppIqTask.h"

#include <map>
#include <set>
#include <string>

namespace buzz {

inline constexpr const char* NS_DISCO_INFO = "http://jabber.org/protocol/disco#info";

class MucRoomDiscoveryTask : public IqTask {
public:
    // Fields and features kept from one answer at most.
    static constexpr size_t kMaxEntries = 256;

    MucRoomDiscoveryTask(XmppClient* parent, const Jid& room);

    void HandleResult(xmpp_stanza_t* answer) override;

    // task, exists, name, room, features, fields
    Signal<MucRoomDiscoveryTask*, bool, const std::string&, const Jid&, const std::set<std::string>&,
           const std::map<std::string, std::string>&>
        SignalResult;
};

}  // namespace buzz
