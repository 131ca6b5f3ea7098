#include "tarvon/network/TunnelTasks.h"

#include "pellix/base/PellixLog.h"
#include "tarvon/network/XmppClient.h"

namespace buzz {

TunnelOfferTask::TunnelOfferTask(XmppClient* parent, const Jid& owner, const TunnelOffer& offer)
    : IqTask(parent, "set", owner, MakeTunnelElement(offer))
{
}

void TunnelOfferTask::HandleResult(xmpp_stanza_t* answer)
{
    TunnelOffer offer;
    std::string problem;
    if (!ReadTunnelOffer(answer, &offer, &problem)) {
        PellixLog("XmppHandler: the tunnel answer of %s is refused: %s", to().Str().c_str(), problem.c_str());
        SignalError(this, nullptr);
        return;
    }
    SignalAnswer(this, offer);
}

bool IncomingTunnelTask::HandleStanza(xmpp_stanza_t* stanza)
{
    if (!IsElement(stanza, "iq", NS_CLIENT) || Attribute(stanza, "type") != "set" ||
        Child(stanza, "tunnel", NS_LOBBY_TUNNEL) == nullptr)
        return false;
    SignalOffer(Jid(Attribute(stanza, "from")), Attribute(stanza, "id"), stanza);
    return true;
}

namespace {

StanzaPtr Answer(const Jid& to, const std::string& id, const char* type)
{
    StanzaPtr iq = NewElement("iq", nullptr);
    xmpp_stanza_set_type(iq.get(), type);
    xmpp_stanza_set_id(iq.get(), id.c_str());
    xmpp_stanza_set_to(iq.get(), to.Str().c_str());
    return iq;
}

}  // namespace

bool IncomingTunnelTask::SendAnswer(XmppClient* client, const Jid& to, const std::string& id, const TunnelOffer& offer)
{
    StanzaPtr iq = Answer(to, id, "result");
    AddChild(iq.get(), MakeTunnelElement(offer));
    return client->Send(iq.get());
}

bool IncomingTunnelTask::SendRefusal(XmppClient* client, const Jid& to, const std::string& id, const char* condition)
{
    StanzaPtr iq = Answer(to, id, "error");
    xmpp_stanza_t* error = AddChild(iq.get(), NewElement("error", nullptr));
    xmpp_stanza_set_attribute(error, "type", "cancel");
    AddChild(error, NewElement(condition, NS_STANZAS));
    return client->Send(iq.get());
}

}  // namespace buzz
