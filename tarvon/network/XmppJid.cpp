/*
 * Splits address text into node, domain and resource, and joins them again in Str.
 */
#include "tarvon/network/XmppJid.h"

namespace buzz {

namespace {
constexpr size_t kMaxPart = 1023;
}

Jid::Jid(const std::string& text)
{
    std::string address = text;
    // The resource is cut off first, so an '@' inside it is not taken for the node's:
    // "room@host/a@b" gives node "room", domain "host" and resource "a@b".
    size_t slash = address.find('/');
    std::string resource;
    if (slash != std::string::npos) {
        resource = address.substr(slash + 1);
        address.resize(slash);
    }
    size_t at = address.find('@');
    std::string node;
    if (at != std::string::npos) {
        node = address.substr(0, at);
        address.erase(0, at + 1);
    }
    bool emptyPart = (at != std::string::npos && node.empty()) || (slash != std::string::npos && resource.empty());
    // Returning here leaves all three members empty, which is what IsValid reports. Both "@host"
    // and "host/" end here: a separator needs a part beside it.
    if (address.empty() || emptyPart || address.size() > kMaxPart || node.size() > kMaxPart || resource.size() > kMaxPart)
        return;
    m_node = node;
    m_domain = address;
    m_resource = resource;
}

Jid Jid::BareJid() const
{
    Jid bare = *this;
    bare.m_resource.clear();
    return bare;
}

std::string Jid::Str() const
{
    if (!IsValid())
        return "";
    std::string text;
    if (!m_node.empty())
        text = m_node + "@";
    text += m_domain;
    if (!m_resource.empty())
        text += "/" + m_resource;
    return text;
}

}  // namespace buzz
