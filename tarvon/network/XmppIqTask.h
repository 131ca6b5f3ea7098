#pragma once
// A request task: when started it sends one `iq` of its type to its JID
// with a fresh id and the request element as only child. The matching
// answer from that JID goes to `HandleResult` ("result") or raises
// `SignalError` with its `error` child ("error"); no answer within 15
// seconds raises `SignalError` without an element. Then the task is done.

#include "tarvon/network/XmppJid.h"
#include "tarvon/network/XmppSignal.h"
#include "tarvon/network/XmppTask.h"

#include <string>

namespace buzz {

class IqTask : public XmppTask {
public:
    static constexpr uint32_t kTimeoutMs = 15000;

    IqTask(XmppClient* parent, const char* verb, const Jid& to, StanzaPtr request);

    bool HandleStanza(xmpp_stanza_t* stanza) override;
    void CheckTimeout(uint32_t now) override;

    // The answer of type "result" (the whole stanza).
    virtual void HandleResult(xmpp_stanza_t* answer) = 0;

    // The request element the task sends.
    xmpp_stanza_t* request() const { return m_request.get(); }
    const Jid& to() const { return m_to; }

    Signal<IqTask*, xmpp_stanza_t*> SignalError;

protected:
    int ProcessStart() override;
    int ProcessResponse() override;

private:
    std::string m_verb;
    Jid m_to;
    StanzaPtr m_request;
    std::string m_id;
    uint32_t m_sentAt = 0;
    bool m_sent = false;
};

}  // namespace buzz
