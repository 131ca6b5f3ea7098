#pragma once
// The XMPP side of a tunnel's negotiation: the joiner's offer to the room
// owner's occupant JID (an `iq` "set" carrying a `tunnel` element), and the
// owner's task that takes such offers and answers them.

#include "tarvon/network/TunnelOffer.h"
#include "tarvon/network/XmppIqTask.h"

#include <string>

namespace buzz {

class TunnelOfferTask : public IqTask {
public:
    TunnelOfferTask(XmppClient* parent, const Jid& owner, const TunnelOffer& offer);

    // The answer's offer; a reply without a readable one raises
    // SignalError.
    void HandleResult(xmpp_stanza_t* answer) override;

    Signal<TunnelOfferTask*, const TunnelOffer&> SignalAnswer;
};

// Every `iq` "set" holding a `tunnel` element of the lobby's namespace:
// handed on with its sender and id (the task answers nothing itself).
class IncomingTunnelTask : public XmppTask {
public:
    explicit IncomingTunnelTask(XmppClient* parent) : XmppTask(parent, HL_TYPE) {}

    bool HandleStanza(xmpp_stanza_t* stanza) override;

    // sender, request id, the whole stanza
    Signal<const Jid&, const std::string&, xmpp_stanza_t*> SignalOffer;

    // The answer to an offer: a "result" with the own offer, or an error
    // ("not-acceptable" for a malformed offer, "forbidden" otherwise).
    static bool SendAnswer(XmppClient* client, const Jid& to, const std::string& id, const TunnelOffer& offer);
    static bool SendRefusal(XmppClient* client, const Jid& to, const std::string& id, const char* condition);

protected:
    int ProcessStart() override { return STATE_BLOCKED; }
};

}  // namespace buzz
