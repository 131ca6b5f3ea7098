/*
 * Wraps the library's stanza calls so that missing elements, attributes and text come back as null
 * or "" and lookups can be nested without checks. Built and parsed stanzas share one context and
 * are owned by StanzaPtr until AddChild hands them to a parent.
 */
#include "tarvon/network/XmppStanza.h"

#include "pellix/base/PellixLog.h"

#include <cstring>

namespace buzz {

xmpp_ctx_t* XmppSharedContext()
{
    // A static local is initialised once even if threads race here, and xmpp_initialize runs
    // before the context is made.
    static xmpp_ctx_t* context = [] {
        xmpp_initialize();
        return xmpp_ctx_new(nullptr, nullptr);
    }();
    return context;
}

StanzaPtr ParseStanza(const std::string& text)
{
    if (text.size() > kMaxStanzaText) {
        PellixLog("XMPP: stanza text of %zu bytes refused (more than %zu)", text.size(), kMaxStanzaText);
        return nullptr;
    }
    // The parser gets a C string and would see only the part before the NUL.
    if (text.find('\0') != std::string::npos) {
        PellixLog("XMPP: stanza text with a NUL byte refused");
        return nullptr;
    }
    StanzaPtr stanza(xmpp_stanza_new_from_string(XmppSharedContext(), text.c_str()));
    if (!stanza)
        PellixLog("XMPP: stanza text refused: no well-formed element");
    return stanza;
}

std::string Attribute(xmpp_stanza_t* stanza, const char* name)
{
    // Missing and empty attributes both give ""; HasAttribute tells them apart.
    const char* value = stanza ? xmpp_stanza_get_attribute(stanza, name) : nullptr;
    return value ? value : "";
}

bool HasAttribute(xmpp_stanza_t* stanza, const char* name)
{
    return stanza && xmpp_stanza_get_attribute(stanza, name) != nullptr;
}

bool IsElement(xmpp_stanza_t* stanza, const char* name, const char* ns)
{
    if (!stanza || !xmpp_stanza_is_tag(stanza))
        return false;
    const char* own = xmpp_stanza_get_name(stanza);
    const char* space = xmpp_stanza_get_ns(stanza);
    // An element without a namespace matches nothing, which includes one fresh from NewElement
    // with a null `ns`.
    return own && std::strcmp(own, name) == 0 && space && std::strcmp(space, ns) == 0;
}

xmpp_stanza_t* Child(xmpp_stanza_t* stanza, const char* name, const char* ns)
{
    if (!stanza)
        return nullptr;
    for (xmpp_stanza_t* child = xmpp_stanza_get_children(stanza); child; child = xmpp_stanza_get_next(child)) {
        if (IsElement(child, name, ns))
            return child;
    }
    return nullptr;
}

std::string Text(xmpp_stanza_t* stanza)
{
    if (!stanza)
        return "";
    char* text = xmpp_stanza_get_text(stanza);
    if (!text)
        return "";
    std::string copy = text;
    // The library allocates the text for the caller, so it is copied and then freed.
    xmpp_free(XmppSharedContext(), text);
    return copy;
}

StanzaPtr NewElement(const char* name, const char* ns)
{
    StanzaPtr element(xmpp_stanza_new(XmppSharedContext()));
    xmpp_stanza_set_name(element.get(), name);
    if (ns)
        xmpp_stanza_set_ns(element.get(), ns);
    return element;
}

xmpp_stanza_t* AddChild(xmpp_stanza_t* parent, StanzaPtr child)
{
    xmpp_stanza_t* raw = child.release();
    // The 0 makes the parent take over the reference given up by release(); with 1 it would add
    // its own and this one would leak.
    xmpp_stanza_add_child_ex(parent, raw, 0);
    return raw;
}

void AddText(xmpp_stanza_t* parent, const std::string& text)
{
    // Text needs a node of its own, since a library stanza is either a tag or text.
    StanzaPtr node(xmpp_stanza_new(XmppSharedContext()));
    xmpp_stanza_set_text(node.get(), text.c_str());
    AddChild(parent, std::move(node));
}

}  // namespace buzz
