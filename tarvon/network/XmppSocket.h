#pragma once
// The byte stream of the lobby's XMPP client, over the library's
// connection, which owns the socket, its send queue and the stream: plain
// TCP, TLS never started. Connected once the stream is open, with the
// server's remote address; a close only when open; a close by the server
// or by an error reported closed (the client then closes too).

#include "tarvon/network/XmppSignal.h"

#include <strophe.h>

#include <cstdint>
#include <string>

namespace buzz {

class XmppSocket {
public:
    enum State { STATE_CLOSED = 0, STATE_CLOSING = 1, STATE_CONNECTING = 2, STATE_OPEN = 3 };
    enum Error { ERROR_NONE = 0 };

    XmppSocket() = default;
    ~XmppSocket();
    XmppSocket(const XmppSocket&) = delete;
    XmppSocket& operator=(const XmppSocket&) = delete;

    int state() const { return m_state; }
    int error() const { return ERROR_NONE; }
    int GetError() const { return 0; }

    // Starts the connection to host:port with TLS off; false when it fails
    // at once (the state stays closed).
    bool Connect(xmpp_conn_t* connection, const std::string& host, uint16_t port, xmpp_conn_handler handler,
                 void* context);
    // The library's events on the connection.
    void OnOpened();
    void OnClosedByStream(int error);

    bool Close();
    bool StartTls(const std::string& domain) { (void)domain; return false; }

    // The remote address ("a.b.c.d:port") of the open connection.
    const std::string& remoteAddress() const { return m_remoteAddress; }

    Signal<const std::string&> SignalConnected;
    Signal<> SignalClosed;
    Signal<int> SignalCloseEvent;

private:
    static int CaptureSocket(xmpp_conn_t* connection, void* socket);

    xmpp_conn_t* m_connection = nullptr;
    int m_state = STATE_CLOSED;
    int m_fd = -1;
    std::string m_remoteAddress;
};

}  // namespace buzz
