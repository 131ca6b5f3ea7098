#include "tarvon/network/MucRoomsLookupTask.h"

#include "pellix/base/PellixLog.h"

namespace buzz {

std::string ListedRoomName(const std::string& listed)
{
    size_t open = listed.rfind('(');
    if (open == std::string::npos || open == 0)
        return listed;
    return listed.substr(0, open - 1);
}

MucRoomsLookupTask::MucRoomsLookupTask(XmppClient* parent, const Jid& service)
    : IqTask(parent, "get", service, NewElement("query", NS_DISCO_ITEMS))
{
}

void MucRoomsLookupTask::HandleResult(xmpp_stanza_t* answer)
{
    xmpp_stanza_t* query = Child(answer, "query", NS_DISCO_ITEMS);
    if (!query) {
        PellixLog("XMPP: room list without an items query");
        SignalError(this, nullptr);
        return;
    }
    for (xmpp_stanza_t* item = xmpp_stanza_get_children(query); item; item = xmpp_stanza_get_next(item)) {
        if (!IsElement(item, "item", NS_DISCO_ITEMS))
            continue;
        MucRoomsInfo room;
        room.jid = Jid(Attribute(item, "jid"));
        if (!room.jid.IsValid()) {
            PellixLog("XMPP: room list item with the invalid JID \"%.64s\" ends the list", Attribute(item, "jid").c_str());
            SignalError(this, nullptr);
            return;
        }
        room.name = ListedRoomName(Attribute(item, "name"));
        SignalResult(this, room);
    }
}

}  // namespace buzz
