/*
 * Turns a stanza into one string by recursion over its children, so that trees can be compared as
 * text. Data-kit elements are parsed first, and SentTreeOf passes a stanza through the serializer
 * and the parser before describing it.
 */
#include "tests/support/XmppTrees.h"

#include <algorithm>
#include <cstring>
#include <vector>

std::string TreeOf(xmpp_stanza_t* stanza)
{
    if (!stanza)
        return "(none)";
    if (!xmpp_stanza_is_tag(stanza))
        return "\"" + buzz::Text(stanza) + "\"";
    const char* ns = xmpp_stanza_get_ns(stanza);
    std::string out = std::string(xmpp_stanza_get_name(stanza)) + "{" + (ns ? ns : "") + "}";
    int count = xmpp_stanza_get_attribute_count(stanza);
    // The library fills names and values alternately, hence two slots per attribute.
    std::vector<const char*> pairs(static_cast<size_t>(count) * 2);
    xmpp_stanza_get_attributes(stanza, pairs.data(), static_cast<int>(pairs.size()));
    std::vector<std::string> attributes;
    for (size_t i = 0; i + 1 < pairs.size(); i += 2) {
        if (std::strcmp(pairs[i], "xmlns") != 0)
            attributes.push_back(std::string(pairs[i]) + "=" + pairs[i + 1]);
    }
    // Sorted, so attribute order makes no difference: b=2 then a=1 reads [a=1;b=2;].
    std::sort(attributes.begin(), attributes.end());
    out += "[";
    for (const std::string& attribute : attributes)
        out += attribute + ";";
    out += "](";
    for (xmpp_stanza_t* child = xmpp_stanza_get_children(stanza); child; child = xmpp_stanza_get_next(child))
        out += TreeOf(child);
    return out + ")";
}

std::string SentTreeOf(xmpp_stanza_t* stanza)
{
    char* text = nullptr;
    size_t length = 0;
    if (xmpp_stanza_to_text(stanza, &text, &length) != XMPP_EOK)
        return "(unwritable)";
    std::string written(text, length);
    // The serializer allocated the text, so it goes back through xmpp_free once copied.
    xmpp_free(buzz::XmppSharedContext(), text);
    buzz::StanzaPtr again = buzz::ParseStanza(written);
    return TreeOf(again.get());
}

buzz::StanzaPtr Parsed(const datakit::XmlElement& element)
{
    return buzz::ParseStanza(datakit::XmlText(element));
}

std::string TreeOf(const datakit::XmlElement& element)
{
    // The temporary pointer holds the stanza until TreeOf has returned.
    return TreeOf(Parsed(element).get());
}
