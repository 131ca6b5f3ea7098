#pragma once
// A task of the lobby's XMPP client: started once, stepped by the client
// on the XMPP thread while it has work, handed incoming stanzas at its
// handler level, finished in the done or the error state. The client owns
// its tasks and deletes finished ones after their step.

#include "tarvon/network/XmppStanza.h"

#include <cstdint>
#include <deque>

namespace buzz {

class XmppClient;

enum XmppReturnStatus { XMPP_RETURN_OK = 0, XMPP_RETURN_BADARGUMENT = 1, XMPP_RETURN_BADSTATE = 2 };

// Levels at which a task takes incoming stanzas, asked in this order.
enum HandlerLevel { HL_NONE = 0, HL_PEEK, HL_SINGLE, HL_SENDER, HL_TYPE, HL_ALL, HL_COUNT };

class XmppTask {
public:
    enum State { STATE_INIT = 0, STATE_START, STATE_RESPONSE, STATE_DONE, STATE_ERROR, STATE_BLOCKED };

    XmppTask(XmppClient* parent, HandlerLevel level);
    virtual ~XmppTask() = default;
    XmppTask(const XmppTask&) = delete;
    XmppTask& operator=(const XmppTask&) = delete;

    void Start();
    int GetState() const { return m_state; }
    bool IsDone() const { return m_state == STATE_DONE || m_state == STATE_ERROR; }
    HandlerLevel level() const { return m_level; }

    // An incoming stanza: true when this task takes it (it keeps a copy).
    virtual bool HandleStanza(xmpp_stanza_t* stanza) { (void)stanza; return false; }

    // Run by the client while the task is ready; steps until it blocks.
    void Step();
    // Run by the client each pass with its clock: a task past its time-out
    // reports it and finishes.
    virtual void CheckTimeout(uint32_t now) { (void)now; }

protected:
    virtual int ProcessStart() = 0;
    virtual int ProcessResponse() { return STATE_DONE; }
    // Ends the task from outside its step (a time-out).
    void Finish(int state) { m_state = state; }

    void QueueStanza(xmpp_stanza_t* stanza);
    StanzaPtr NextStanza();
    bool SendStanza(xmpp_stanza_t* stanza);
    void Wake() { m_ready = true; }

    XmppClient* client() const { return m_client; }

private:
    friend class XmppClient;
    XmppClient* m_client;
    HandlerLevel m_level;
    int m_state = STATE_INIT;
    bool m_ready = false;
    std::deque<StanzaPtr> m_stanzas;
};

}  // namespace buzz
