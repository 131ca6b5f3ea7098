#pragma once
// The host's requests on its room: the owner's configuration form and the
// grant of membership to a joining player.

#include "tarvon/network/XmppIqTask.h"

#include <string>

namespace buzz {

class MucRoomConfigTask : public IqTask {
public:
    MucRoomConfigTask(XmppClient* parent, const Jid& room, const std::string& name, const std::string& description,
                      const std::string& password, int maxUsers, bool membersOnly);

    void HandleResult(xmpp_stanza_t* answer) override;

    Signal<MucRoomConfigTask*> SignalResult;
};

class MucGrantMembershipTask : public IqTask {
public:
    MucGrantMembershipTask(XmppClient* parent, const Jid& room, const Jid& user);

    void HandleResult(xmpp_stanza_t* answer) override;
};

}  // namespace buzz
