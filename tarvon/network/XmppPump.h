#pragma once
// The task runner of the lobby's XMPP client: it owns the client and the
// library's connection of a login, runs the library's events and the
// client's tasks, and reports the states it starts and ends (the start of
// a login, the close after a disconnect) to its notify target, each once
// in a row. It lives on the XMPP thread.

#include "tarvon/network/XmppAuth.h"
#include "tarvon/network/XmppClient.h"
#include "tarvon/network/XmppClientSettings.h"
#include "tarvon/network/XmppSocket.h"

#include <cstdint>
#include <memory>

namespace buzz {

class XmppPumpNotify {
public:
    virtual ~XmppPumpNotify() = default;
    virtual void OnStateChange(int state) = 0;
};

class XmppPump {
public:
    explicit XmppPump(XmppPumpNotify* notify);
    ~XmppPump();
    XmppPump(const XmppPump&) = delete;
    XmppPump& operator=(const XmppPump&) = delete;

    XmppClient* client() { return &m_client; }

    void DoLogin(const XmppClientSettings& settings, std::unique_ptr<XmppSocket> socket,
                 std::unique_ptr<XmppAuth> auth);
    void DoDisconnect();
    // The change rule: a state equal to the last reported one reports nothing.
    void OnStateChange(int state);
    // Runs the library's events for at most `waitMs`, then the ready tasks.
    void WakeTasks(unsigned long waitMs);
    uint32_t CurrentTime() const;

private:
    static void OnConnectionEvent(xmpp_conn_t* connection, xmpp_conn_event_t event, int error,
                                  xmpp_stream_error_t* streamError, void* self);
    static int OnStanza(xmpp_conn_t* connection, xmpp_stanza_t* stanza, void* self);
    void ReleaseConnection();

    XmppClient m_client;
    int m_lastState = STATE_NONE;
    XmppPumpNotify* m_notify;
    xmpp_ctx_t* m_context = nullptr;
    xmpp_conn_t* m_connection = nullptr;
    std::unique_ptr<XmppSocket> m_socket;
    std::unique_ptr<XmppAuth> m_auth;
    bool m_openingPending = false;
    bool m_releasing = false;
};

}  // namespace buzz
