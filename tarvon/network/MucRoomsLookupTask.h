#pragma once
// The conference service's rooms: one items request, one `SignalResult`
// per listed room with its JID and its name without the trailing
// parenthesised part.

#include "tarvon/network/XmppIqTask.h"

#include <string>

namespace buzz {

struct MucRoomsInfo {
    Jid jid;
    std::string name;
};

// The listed name without its last "(" and the byte before it, when that
// "(" is not the first byte.
std::string ListedRoomName(const std::string& listed);

class MucRoomsLookupTask : public IqTask {
public:
    MucRoomsLookupTask(XmppClient* parent, const Jid& service);

    void HandleResult(xmpp_stanza_t* answer) override;

    Signal<MucRoomsLookupTask*, const MucRoomsInfo&> SignalResult;
};

}  // namespace buzz
