#include "tarvon/network/MucRoomTasks.h"

namespace buzz {

namespace {

void AddField(xmpp_stanza_t* form, const char* var, const char* type, const std::string& value)
{
    xmpp_stanza_t* field = AddChild(form, NewElement("field", nullptr));
    xmpp_stanza_set_attribute(field, "var", var);
    xmpp_stanza_set_attribute(field, "type", type);
    AddText(AddChild(field, NewElement("value", nullptr)), value);
}

StanzaPtr ConfigForm(const std::string& name, const std::string& description, const std::string& password,
                     int maxUsers, bool membersOnly)
{
    StanzaPtr query = NewElement("query", NS_MUC_OWNER);
    xmpp_stanza_t* form = AddChild(query.get(), NewElement("x", NS_XDATA));
    xmpp_stanza_set_attribute(form, "type", "submit");
    AddField(form, "muc#roomconfig_roomname", "text-single", name);
    AddField(form, "muc#roomconfig_roomdesc", "text-single", description);
    AddField(form, "muc#roomconfig_maxusers", "text-single", std::to_string(maxUsers));
    AddField(form, "muc#roomconfig_publicroom", "boolean", membersOnly ? "false" : "true");
    AddField(form, "muc#roomconfig_membersonly", "boolean", membersOnly ? "true" : "false");
    if (!password.empty())
        AddField(form, "muc#roomconfig_roomsecret", "text-private", password);
    AddField(form, "muc#roomconfig_passwordprotectedroom", "boolean", password.empty() ? "0" : "1");
    return query;
}

StanzaPtr MemberItem(const Jid& user)
{
    StanzaPtr query = NewElement("query", NS_MUC_ADMIN);
    xmpp_stanza_t* item = AddChild(query.get(), NewElement("item", NS_MUC));
    xmpp_stanza_set_attribute(item, "affiliation", "member");
    xmpp_stanza_set_attribute(item, "jid", user.BareJid().Str().c_str());
    return query;
}

}  // namespace

MucRoomConfigTask::MucRoomConfigTask(XmppClient* parent, const Jid& room, const std::string& name,
                                     const std::string& description, const std::string& password, int maxUsers,
                                     bool membersOnly)
    : IqTask(parent, "set", room, ConfigForm(name, description, password, maxUsers, membersOnly))
{
}

void MucRoomConfigTask::HandleResult(xmpp_stanza_t* answer)
{
    (void)answer;
    SignalResult(this);
}

MucGrantMembershipTask::MucGrantMembershipTask(XmppClient* parent, const Jid& room, const Jid& user)
    : IqTask(parent, "set", room, MemberItem(user))
{
}

void MucGrantMembershipTask::HandleResult(xmpp_stanza_t* answer)
{
    (void)answer;
}

}  // namespace buzz
