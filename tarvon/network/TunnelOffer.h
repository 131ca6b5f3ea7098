#pragma once
// How two lobby machines agree on a tunnel: the joiner sends the room
// owner's occupant JID, through the room, an `iq` "set" holding a `tunnel`
// element of our own namespace with the tunnel's description
// ("dpwrapper"), its ICE user fragment and password, and one `candidate`
// child per local candidate (its SDP line as text). The owner answers with
// a "result" holding the same element for its side, or with an error.

#include "tarvon/network/XmppStanza.h"

#include <string>
#include <vector>

inline constexpr const char* NS_LOBBY_TUNNEL = "urn:tarvon:lobby:tunnel:0";
inline constexpr const char* kTunnelDescription = "dpwrapper";

struct TunnelOffer {
    std::string description;
    std::string ufrag;
    std::string password;
    std::vector<std::string> candidates;

    static constexpr size_t kMaxCandidates = 32;
    static constexpr size_t kMaxCandidateBytes = 256;
    static constexpr size_t kMaxCredentialBytes = 256;
};

// The `tunnel` element of an offer or answer.
buzz::StanzaPtr MakeTunnelElement(const TunnelOffer& offer);
// Reads the `tunnel` child of a stanza: false, with why in `problem`, when
// there is none, its description is not "dpwrapper", a credential is
// missing or over 256 bytes, or it has more than 32 candidates or one
// empty or over 256 bytes.
bool ReadTunnelOffer(xmpp_stanza_t* stanza, TunnelOffer* offer, std::string* problem);
