#pragma once
// Writes XMPP stanzas as XML text, as a server sends them in its stream:
// an element with attributes in order, child elements and text, the
// characters XML reserves escaped. Namespaces are plain `xmlns`
// attributes, so a test states exactly where each one is declared.

#include <string>
#include <utility>
#include <vector>

namespace datakit {

struct XmlElement {
    explicit XmlElement(std::string elementName) : name(std::move(elementName)) {}

    std::string name;
    std::vector<std::pair<std::string, std::string>> attributes;
    std::vector<XmlElement> children;
    std::string text;

    XmlElement& Attr(const std::string& key, const std::string& value)
    {
        attributes.emplace_back(key, value);
        return *this;
    }
    XmlElement& Add(XmlElement child)
    {
        children.push_back(std::move(child));
        return *this;
    }
};

std::string XmlText(const XmlElement& element);

// A `presence` in `jabber:client` from `from`; `type` left out when empty.
XmlElement PresenceElement(const std::string& from, const std::string& type = "");
// The chat user `x` with one `item` of that affiliation (none when empty).
XmlElement MucUserItem(const std::string& affiliation);
// An `error` child: the legacy `code` when not empty, and a condition
// element of the stanza-error namespace when not empty.
XmlElement StanzaError(const std::string& code, const std::string& condition);

// An `iq` answer of `type` with that id from `from`.
XmlElement IqAnswer(const std::string& from, const std::string& id, const std::string& type);
// A service's rooms: `query` in the items namespace with one `item` per
// (jid, name) pair; an empty jid leaves the attribute out.
XmlElement RoomItems(const std::vector<std::pair<std::string, std::string>>& rooms);

// A lobby tunnel's offer or answer: `tunnel` in the lobby's tunnel
// namespace with the description, user fragment and password, and one
// `candidate` child per line.
XmlElement TunnelOfferElement(const std::string& description, const std::string& ufrag, const std::string& password,
                              const std::vector<std::string>& candidates);

}  // namespace datakit
