/*
 * Builds small XmlElement trees for XMPP stanzas and turns them into text. The element functions
 * only fill in names, attributes and children; XmlText then writes any such tree recursively.
 * Escaping happens there alone, so callers pass plain, unescaped strings.
 */
#include "tools/datakit/XmppStanzaWriter.h"

namespace datakit {

namespace {

// Works one character at a time, so the ampersands it adds are not escaped again: a<b becomes
// a&lt;b.
std::string Escaped(const std::string& text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '&': out += "&amp;"; break;
        case '\'': out += "&apos;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

}  // namespace

// Element names and attribute keys are written as given, so they must be valid XML names.
// Attributes keep the order they were added in, and a key added twice appears twice.
std::string XmlText(const XmlElement& element)
{
    std::string out = "<" + element.name;
    for (const auto& [key, value] : element.attributes)
        out += " " + key + "=\"" + Escaped(value) + "\"";
    if (element.children.empty() && element.text.empty())
        return out + "/>";
    // Text comes before all children, whichever was set first.
    out += ">" + Escaped(element.text);
    for (const XmlElement& child : element.children)
        out += XmlText(child);
    return out + "</" + element.name + ">";
}

XmlElement PresenceElement(const std::string& from, const std::string& type)
{
    XmlElement presence{"presence"};
    presence.Attr("xmlns", "jabber:client");
    if (!from.empty())
        presence.Attr("from", from);
    if (!type.empty())
        presence.Attr("type", type);
    return presence;
}

// The item is added even without an affiliation.
XmlElement MucUserItem(const std::string& affiliation)
{
    XmlElement item{"item"};
    if (!affiliation.empty())
        item.Attr("affiliation", affiliation);
    XmlElement x{"x"};
    x.Attr("xmlns", "http://jabber.org/protocol/muc#user").Add(item);
    return x;
}

XmlElement StanzaError(const std::string& code, const std::string& condition)
{
    XmlElement error{"error"};
    if (!code.empty())
        error.Attr("code", code);
    error.Attr("type", "auth");
    if (!condition.empty()) {
        // The condition becomes an element name, so it has to be one.
        XmlElement reason{condition};
        reason.Attr("xmlns", "urn:ietf:params:xml:ns:xmpp-stanzas");
        // Add takes a copy, so the attributes must be set before this.
        error.Add(reason);
    }
    return error;
}

// Unlike PresenceElement, this writes empty values as empty attributes.
XmlElement IqAnswer(const std::string& from, const std::string& id, const std::string& type)
{
    XmlElement iq{"iq"};
    iq.Attr("xmlns", "jabber:client").Attr("from", from).Attr("id", id).Attr("type", type);
    return iq;
}

// No rooms gives a query without children, which XmlText closes as a single tag.
XmlElement RoomItems(const std::vector<std::pair<std::string, std::string>>& rooms)
{
    XmlElement query{"query"};
    query.Attr("xmlns", "http://jabber.org/protocol/disco#items");
    for (const auto& [jid, name] : rooms) {
        XmlElement item{"item"};
        if (!jid.empty())
            item.Attr("jid", jid);
        item.Attr("name", name);
        query.Add(item);
    }
    return query;
}

XmlElement TunnelOfferElement(const std::string& description, const std::string& ufrag, const std::string& password,
                              const std::vector<std::string>& candidates)
{
    XmlElement tunnel("tunnel");
    tunnel.Attr("xmlns", "urn:tarvon:lobby:tunnel:0")
        .Attr("description", description)
        .Attr("ufrag", ufrag)
        .Attr("pwd", password);
    // Each line becomes the text of its own child, in the order given.
    for (const std::string& line : candidates) {
        XmlElement candidate("candidate");
        candidate.text = line;
        tunnel.Add(std::move(candidate));
    }
    return tunnel;
}

}  // namespace datakit
