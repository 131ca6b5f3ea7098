#include "tarvon/network/MucRoomDiscoveryTask.h"

namespace buzz {

MucRoomDiscoveryTask::MucRoomDiscoveryTask(XmppClient* parent, const Jid& room)
    : IqTask(parent, "get", room, NewElement("query", NS_DISCO_INFO))
{
}

void MucRoomDiscoveryTask::HandleResult(xmpp_stanza_t* answer)
{
    xmpp_stanza_t* query = Child(answer, "query", NS_DISCO_INFO);
    std::string name;
    std::set<std::string> features;
    std::map<std::string, std::string> fields;
    for (xmpp_stanza_t* child = query ? xmpp_stanza_get_children(query) : nullptr; child;
         child = xmpp_stanza_get_next(child)) {
        if (IsElement(child, "identity", NS_DISCO_INFO) && name.empty())
            name = Attribute(child, "name");
        else if (IsElement(child, "feature", NS_DISCO_INFO) && features.size() < kMaxEntries)
            features.insert(Attribute(child, "var"));
        else if (IsElement(child, "x", NS_XDATA))
            for (xmpp_stanza_t* field = xmpp_stanza_get_children(child); field; field = xmpp_stanza_get_next(field))
                if (IsElement(field, "field", NS_XDATA) && fields.size() < kMaxEntries)
                    fields[Attribute(field, "var")] = Text(Child(field, "value", NS_XDATA));
    }
    SignalResult(this, query != nullptr, name, to(), features, fields);
}

}  // namespace buzz
