#pragma once
// Small helpers over the XMPP library's stanzas: owning pointers, the
// namespaces the lobby speaks, child and attribute lookups, building.

#include <strophe.h>

#include <memory>
#include <string>

namespace buzz {

inline constexpr const char* NS_CLIENT = "jabber:client";
inline constexpr const char* NS_MUC = "http://jabber.org/protocol/muc";
inline constexpr const char* NS_MUC_USER = "http://jabber.org/protocol/muc#user";
inline constexpr const char* NS_MUC_OWNER = "http://jabber.org/protocol/muc#owner";
inline constexpr const char* NS_MUC_ADMIN = "http://jabber.org/protocol/muc#admin";
inline constexpr const char* NS_DISCO_ITEMS = "http://jabber.org/protocol/disco#items";
inline constexpr const char* NS_XDATA = "jabber:x:data";
inline constexpr const char* NS_SASL = "urn:ietf:params:xml:ns:xmpp-sasl";
inline constexpr const char* NS_STANZAS = "urn:ietf:params:xml:ns:xmpp-stanzas";

struct StanzaRelease {
    void operator()(xmpp_stanza_t* stanza) const { xmpp_stanza_release(stanza); }
};
using StanzaPtr = std::unique_ptr<xmpp_stanza_t, StanzaRelease>;

// One library context for the whole process: stanzas built or parsed
// outside a connection (requests, tests) belong to it.
xmpp_ctx_t* XmppSharedContext();

// A stanza parsed from XML text; null (with a log line) when it is no
// well-formed element or longer than `kMaxStanzaText` bytes.
inline constexpr size_t kMaxStanzaText = 256 * 1024;
StanzaPtr ParseStanza(const std::string& text);

// The attribute's value, or "" when missing.
std::string Attribute(xmpp_stanza_t* stanza, const char* name);
bool HasAttribute(xmpp_stanza_t* stanza, const char* name);
// The first child element of that name whose namespace is `ns`.
xmpp_stanza_t* Child(xmpp_stanza_t* stanza, const char* name, const char* ns);
// Whether the element is named `name` in the namespace `ns`.
bool IsElement(xmpp_stanza_t* stanza, const char* name, const char* ns);
// The element's text content ("" when none).
std::string Text(xmpp_stanza_t* stanza);

// A new element; `ns` (may be null) is declared on it.
StanzaPtr NewElement(const char* name, const char* ns);
// Appends a child the parent then owns.
xmpp_stanza_t* AddChild(xmpp_stanza_t* parent, StanzaPtr child);
// Appends a text node.
void AddText(xmpp_stanza_t* parent, const std::string& text);

}  // namespace buzz
