#include "tarvon/network/XmppAuth.h"

#include <algorithm>

namespace buzz {

StanzaPtr SaslAnonymousMechanism::StartSaslAuth() const
{
    StanzaPtr auth = NewElement("auth", NS_SASL);
    xmpp_stanza_set_attribute(auth.get(), "mechanism", "ANONYMOUS");
    return auth;
}

StanzaPtr SaslPlainMechanism::StartSaslAuth() const
{
    StanzaPtr auth = NewElement("auth", NS_SASL);
    xmpp_stanza_set_attribute(auth.get(), "mechanism", "PLAIN");
    std::string message;
    message.push_back('\0');
    message += m_user.node();
    message.push_back('\0');
    message += m_password;
    char* encoded = xmpp_base64_encode(XmppSharedContext(), reinterpret_cast<const unsigned char*>(message.data()),
                                       message.size());
    AddText(auth.get(), encoded ? encoded : "");
    xmpp_free(XmppSharedContext(), encoded);
    return auth;
}

void XmppAuth::StartPreXmppAuth(const Jid& jid, const std::string& server, const std::string& password,
                                const std::string& mechanism, const std::string& token)
{
    (void)server;
    m_jid = jid;
    m_password = password;
    m_mechanism = mechanism;
    m_token = token;
    m_done = true;
    SignalAuthDone();
}

std::string XmppAuth::ChooseBestSaslMechanism(const std::vector<std::string>& offered, bool encrypted) const
{
    (void)encrypted;
    auto offers = [&](const char* name) { return std::find(offered.begin(), offered.end(), name) != offered.end(); };
    if (offers("ANONYMOUS"))
        return "ANONYMOUS";
    if (offers("PLAIN"))
        return "PLAIN";
    return "";
}

std::unique_ptr<SaslMechanism> XmppAuth::CreateSaslMechanism(const std::string& mechanism) const
{
    if (mechanism == "ANONYMOUS")
        return std::make_unique<SaslAnonymousMechanism>();
    if (mechanism == "PLAIN")
        return std::make_unique<SaslPlainMechanism>(m_jid, m_password);
    return nullptr;
}

std::vector<std::string> OfferedMechanisms(xmpp_stanza_t* features)
{
    std::vector<std::string> names;
    xmpp_stanza_t* list = Child(features, "mechanisms", NS_SASL);
    for (xmpp_stanza_t* child = list ? xmpp_stanza_get_children(list) : nullptr; child;
         child = xmpp_stanza_get_next(child)) {
        if (IsElement(child, "mechanism", NS_SASL))
            names.push_back(Text(child));
    }
    return names;
}

}  // namespace buzz
