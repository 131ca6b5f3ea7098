/*
 * Drives one login from connecting to closing, passing events between the library, the socket
 * object and the client. Library callbacks arrive with the pump as context: connection events go
 * to the socket, whose signals set the client's state, and stanzas go straight to the client.
 * States from the client and from the pump itself leave through one filter that drops repeats.
 * WakeTasks has to be called repeatedly, since the library's events run only inside it.
 */
#include "tarvon/network/XmppPump.h"

#include "pellix/base/PellixClock.h"
#include "pellix/base/PellixLog.h"

#include <chrono>
#include <thread>

namespace buzz {

XmppPump::XmppPump(XmppPumpNotify* notify) : m_notify(notify)
{
    m_client.SignalStateChange.connect([this](int state) { OnStateChange(state); });
}

XmppPump::~XmppPump()
{
    // The connection goes before the context it was created in.
    ReleaseConnection();
    if (m_context)
        xmpp_ctx_free(m_context);
}

void XmppPump::ReleaseConnection()
{
    if (!m_connection)
        return;
    // The client drops its pointer first, so it doesn't hold a released connection.
    m_client.SetConnection(nullptr);
    // The library reports the release as a disconnect: nobody is told.
    m_releasing = true;
    xmpp_conn_release(m_connection);
    m_connection = nullptr;
}

void XmppPump::OnStateChange(int state)
{
    if (state == m_lastState)
        return;
    // Stored before the notify call, so a target that causes the same state again from inside its
    // handler gets no second report.
    m_lastState = state;
    if (m_notify)
        m_notify->OnStateChange(state);
}

void XmppPump::DoLogin(const XmppClientSettings& settings, std::unique_ptr<XmppSocket> socket,
                       std::unique_ptr<XmppAuth> auth)
{
    OnStateChange(STATE_START);
    if (m_client.IsFinished())
        return;
    if (m_connection) {
        PellixLog("XMPP: a login while one runs is ignored");
        return;
    }
    if (!m_context)
        m_context = xmpp_ctx_new(nullptr, nullptr);
    m_socket = std::move(socket);
    m_auth = std::move(auth);
    // User "u", host "h" and resource "r" give "u@h/r"; without a user it is "h/r".
    Jid jid(settings.user.empty() ? settings.host : settings.user + "@" + settings.host);
    if (!settings.resource.empty())
        jid = Jid(jid.Str() + "/" + settings.resource);
    m_auth->StartPreXmppAuth(jid, settings.server_host, settings.password, settings.auth_mechanism,
                             settings.auth_token);

    m_connection = xmpp_conn_new(m_context);
    // A JID without a node is the anonymous login; a named one authenticates
    // with its password.
    xmpp_conn_set_jid(m_connection, jid.Str().c_str());
    if (!settings.user.empty())
        xmpp_conn_set_pass(m_connection, settings.password.c_str());
    xmpp_handler_add(m_connection, OnStanza, nullptr, nullptr, nullptr, this);
    m_socket->SignalConnected.connect([this](const std::string& address) {
        m_client.SetServerAddress(address);
        // The connection is set before the open state, so whatever reacts to that state finds it
        // in place.
        m_client.SetConnection(m_connection);
        m_client.SetState(STATE_OPEN);
    });
    m_socket->SignalClosed.connect([this] {
        m_client.SetConnection(nullptr);
        m_client.SetState(STATE_CLOSED);
    });
    m_openingPending = true;
    // server_host changes only where the socket connects; the JID keeps `host` as its domain.
    const std::string& server = settings.server_host.empty() ? settings.host : settings.server_host;
    if (!m_socket->Connect(m_connection, server, settings.server_port, OnConnectionEvent, this)) {
        m_openingPending = false;
        m_client.SetState(STATE_CLOSED);
    }
}

void XmppPump::DoDisconnect()
{
    if (!m_client.IsFinished()) {
        // Close acts only on an open stream. While still connecting it returns false, and the
        // library is told to disconnect directly.
        if (m_socket && !m_socket->Close() && m_connection)
            xmpp_disconnect(m_connection);
        m_client.SetConnection(nullptr);
        m_openingPending = false;
        m_client.SetState(STATE_CLOSED);
    }
    // Also covers a client that had already finished. If SetState has just reported the close, the
    // filter in OnStateChange swallows this one.
    OnStateChange(STATE_CLOSED);
}

void XmppPump::OnConnectionEvent(xmpp_conn_t* connection, xmpp_conn_event_t event, int error,
                                 xmpp_stream_error_t* streamError, void* self)
{
    (void)connection;
    (void)streamError;
    auto* pump = static_cast<XmppPump*>(self);
    if (!pump->m_socket || pump->m_releasing)
        return;
    if (event == XMPP_CONN_CONNECT)
        pump->m_socket->OnOpened();
    else if (event == XMPP_CONN_DISCONNECT || event == XMPP_CONN_FAIL)
        pump->m_socket->OnClosedByStream(error);
}

int XmppPump::OnStanza(xmpp_conn_t* connection, xmpp_stanza_t* stanza, void* self)
{
    (void)connection;
    auto* pump = static_cast<XmppPump*>(self);
    pump->m_client.Dispatch(stanza);
    // Tasks run after each stanza, so one that queued it can work on it before the next arrives.
    pump->m_client.RunTasks(pump->CurrentTime());
    // A nonzero result keeps the handler installed; 0 would remove it after the first stanza.
    return 1;
}

void XmppPump::WakeTasks(unsigned long waitMs)
{
    // The stream opens in the library's events: reported on their first pass.
    if (m_openingPending && !m_client.IsFinished()) {
        m_openingPending = false;
        m_client.SetState(STATE_OPENING);
    }
    // Before the first login there is no context to wait in, so the sleep keeps a calling loop
    // from spinning.
    if (m_context)
        xmpp_run_once(m_context, waitMs);
    else if (waitMs > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(waitMs));
    m_client.RunTasks(CurrentTime());
}

uint32_t XmppPump::CurrentTime() const
{
    return PellixGetRealTicks();
}

}  // namespace buzz
