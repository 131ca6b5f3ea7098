#include "tarvon/network/TunnelOffer.h"

buzz::StanzaPtr MakeTunnelElement(const TunnelOffer& offer)
{
    buzz::StanzaPtr tunnel = buzz::NewElement("tunnel", NS_LOBBY_TUNNEL);
    xmpp_stanza_set_attribute(tunnel.get(), "description", offer.description.c_str());
    xmpp_stanza_set_attribute(tunnel.get(), "ufrag", offer.ufrag.c_str());
    xmpp_stanza_set_attribute(tunnel.get(), "pwd", offer.password.c_str());
    for (const std::string& line : offer.candidates) {
        xmpp_stanza_t* candidate = buzz::AddChild(tunnel.get(), buzz::NewElement("candidate", nullptr));
        buzz::AddText(candidate, line);
    }
    return tunnel;
}

namespace {

bool Credential(xmpp_stanza_t* tunnel, const char* name, std::string* value, std::string* problem)
{
    *value = buzz::Attribute(tunnel, name);
    if (value->empty()) {
        *problem = std::string("no ") + name;
        return false;
    }
    if (value->size() > TunnelOffer::kMaxCredentialBytes) {
        *problem = std::string("a ") + name + " of " + std::to_string(value->size()) + " bytes";
        return false;
    }
    return true;
}

}  // namespace

bool ReadTunnelOffer(xmpp_stanza_t* stanza, TunnelOffer* offer, std::string* problem)
{
    xmpp_stanza_t* tunnel = buzz::Child(stanza, "tunnel", NS_LOBBY_TUNNEL);
    if (tunnel == nullptr) {
        *problem = "no tunnel element";
        return false;
    }
    offer->description = buzz::Attribute(tunnel, "description");
    if (offer->description != kTunnelDescription) {
        *problem = "the description \"" + offer->description.substr(0, 64) + "\"";
        return false;
    }
    if (!Credential(tunnel, "ufrag", &offer->ufrag, problem) || !Credential(tunnel, "pwd", &offer->password, problem))
        return false;
    offer->candidates.clear();
    for (xmpp_stanza_t* child = xmpp_stanza_get_children(tunnel); child; child = xmpp_stanza_get_next(child)) {
        if (!xmpp_stanza_is_tag(child) || std::string(xmpp_stanza_get_name(child)) != "candidate")
            continue;
        if (offer->candidates.size() == TunnelOffer::kMaxCandidates) {
            *problem = "more than " + std::to_string(TunnelOffer::kMaxCandidates) + " candidates";
            return false;
        }
        std::string line = buzz::Text(child);
        if (line.empty() || line.size() > TunnelOffer::kMaxCandidateBytes) {
            *problem = "a candidate of " + std::to_string(line.size()) + " bytes";
            return false;
        }
        offer->candidates.push_back(std::move(line));
    }
    return true;
}
