/*
 * Sends one request stanza and waits for its answer. ProcessStart makes the id and records the
 * send time, HandleStanza picks the matching answer out of the incoming stanzas and queues it, and
 * ProcessResponse takes it from the queue and ends the task.
 */
#include "tarvon/network/XmppIqTask.h"

#include "pellix/base/PellixClock.h"
#include "pellix/base/PellixLog.h"
#include "tarvon/network/XmppClient.h"

namespace buzz {

IqTask::IqTask(XmppClient* parent, const char* verb, const Jid& to, StanzaPtr request)
    : XmppTask(parent, HL_SINGLE), m_verb(verb), m_to(to), m_request(std::move(request))
{
}

int IqTask::ProcessStart()
{
    m_id = client()->NextId();
    StanzaPtr iq = NewElement("iq", nullptr);
    xmpp_stanza_set_type(iq.get(), m_verb.c_str());
    xmpp_stanza_set_id(iq.get(), m_id.c_str());
    xmpp_stanza_set_to(iq.get(), m_to.Str().c_str());
    // The last argument 1 adds another reference, so m_request stays valid for request() after
    // `iq` is released.
    xmpp_stanza_add_child_ex(iq.get(), m_request.get(), 1);
    if (!SendStanza(iq.get())) {
        SignalError(this, nullptr);
        return STATE_ERROR;
    }
    m_sent = true;
    m_sentAt = PellixGetRealTicks();
    return STATE_RESPONSE;
}

bool IqTask::HandleStanza(xmpp_stanza_t* stanza)
{
    // Before the send m_id is empty and would equal the "" that Attribute gives for an iq without
    // an id; m_sent rules that match out.
    if (!m_sent || !IsElement(stanza, "iq", NS_CLIENT) || Attribute(stanza, "id") != m_id)
        return false;
    std::string type = Attribute(stanza, "type");
    if (type != "result" && type != "error")
        return false;
    // Only the addressee answers a request.
    if (Jid(Attribute(stanza, "from")) != m_to) {
        PellixLog("XMPP: answer to request %s from %s refused (sent to %s)", m_id.c_str(),
                  Attribute(stanza, "from").c_str(), m_to.Str().c_str());
        return true;
    }
    QueueStanza(stanza);
    return true;
}

int IqTask::ProcessResponse()
{
    StanzaPtr answer = NextStanza();
    if (!answer)
        return STATE_BLOCKED;
    if (Attribute(answer.get(), "type") == "result") {
        HandleResult(answer.get());
        return STATE_DONE;
    }
    SignalError(this, Child(answer.get(), "error", NS_CLIENT));
    return STATE_ERROR;
}

void IqTask::CheckTimeout(uint32_t now)
{
    // A pass's time can be a little older than the send it ran.
    if (GetState() != STATE_RESPONSE || static_cast<int32_t>(now - m_sentAt) < static_cast<int32_t>(kTimeoutMs))
        return;
    PellixLog("XMPP: request %s to %s timed out", m_id.c_str(), m_to.Str().c_str());
    SignalError(this, nullptr);
    Finish(STATE_ERROR);
}

}  // namespace buzz
