/*
 * Runs a task as a small state machine: Start arms it, Step advances it until it blocks or ends,
 * and a queued stanza arms it again for the client's next step.
 */
#include "tarvon/network/XmppTask.h"

#include "tarvon/network/XmppClient.h"

namespace buzz {

XmppTask::XmppTask(XmppClient* parent, HandlerLevel level) : m_client(parent), m_level(level)
{
    m_client->AddTask(this);
}

void XmppTask::Start()
{
    if (m_state != STATE_INIT)
        return;
    m_state = STATE_START;
    m_ready = true;
}

void XmppTask::Step()
{
    while (m_ready && !IsDone()) {
        // Cleared before the step runs, so that a stanza queued or a Wake during it survives a
        // blocked return.
        m_ready = false;
        int next = m_state == STATE_RESPONSE ? ProcessResponse() : ProcessStart();
        if (next == STATE_BLOCKED)
            return;
        m_state = next;
        m_ready = true;
    }
}

void XmppTask::QueueStanza(xmpp_stanza_t* stanza)
{
    m_stanzas.push_back(StanzaPtr(xmpp_stanza_copy(stanza)));
    m_ready = true;
}

StanzaPtr XmppTask::NextStanza()
{
    if (m_stanzas.empty())
        return nullptr;
    StanzaPtr next = std::move(m_stanzas.front());
    m_stanzas.pop_front();
    return next;
}

bool XmppTask::SendStanza(xmpp_stanza_t* stanza)
{
    return m_client->Send(stanza);
}

}  // namespace buzz
