#pragma once
// Stanza trees for comparison: a stanza written as text by the library's
// serializer, parsed again, and described as name{namespace}[attributes]
// (text) with its children, the `xmlns` attributes left out, so that two
// trees equal when their elements, namespaces as parsed, attributes and
// texts do, wherever the namespaces were declared.

#include "tarvon/network/XmppStanza.h"
#include "tools/datakit/XmppStanzaWriter.h"

#include <string>

std::string TreeOf(xmpp_stanza_t* stanza);
// The tree of the stanza after the serializer wrote it and it was parsed again.
std::string SentTreeOf(xmpp_stanza_t* stanza);
// The tree of the element the data kit wrote.
std::string TreeOf(const datakit::XmlElement& element);
// The data kit's element parsed (never null in a test).
buzz::StanzaPtr Parsed(const datakit::XmlElement& element);
