/*
 * Wraps a library connection with a small state machine that raises a signal when the stream opens
 * or closes. Connect registers the object in a global map, through which CaptureSocket stores the
 * descriptor that OnOpened later uses to find the server's address.
 */
#include "tarvon/network/XmppSocket.h"

#include "pellix/base/PellixLog.h"

#include <arpa/inet.h>
#include <map>
#include <mutex>
#include <netinet/in.h>
#include <sys/socket.h>

namespace buzz {

namespace {

std::string PeerAddress(int fd)
{
    sockaddr_storage address{};
    socklen_t length = sizeof(address);
    if (fd < 0 || getpeername(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return "";
    char host[INET6_ADDRSTRLEN] = {};
    uint16_t port = 0;
    if (address.ss_family == AF_INET) {
        auto* v4 = reinterpret_cast<sockaddr_in*>(&address);
        inet_ntop(AF_INET, &v4->sin_addr, host, sizeof(host));
        port = ntohs(v4->sin_port);
    } else if (address.ss_family == AF_INET6) {
        auto* v6 = reinterpret_cast<sockaddr_in6*>(&address);
        inet_ntop(AF_INET6, &v6->sin6_addr, host, sizeof(host));
        port = ntohs(v6->sin6_port);
    }
    // An IPv6 address gets no brackets, so the port is what follows the last colon.
    return std::string(host) + ":" + std::to_string(port);
}

// The library's socket callback carries no context: the connection names
// its socket object here.
std::mutex g_socketsLock;
// The pointers are not owned; each object takes its entry out in its destructor.
std::map<xmpp_conn_t*, XmppSocket*> g_sockets;

}  // namespace

XmppSocket::~XmppSocket()
{
    std::lock_guard<std::mutex> lock(g_socketsLock);
    // The entry is removed only if it still names this object, as a later Connect on the same
    // connection replaces it.
    if (m_connection && g_sockets[m_connection] == this)
        g_sockets.erase(m_connection);
}

int XmppSocket::CaptureSocket(xmpp_conn_t* connection, void* socket)
{
    std::lock_guard<std::mutex> lock(g_socketsLock);
    auto found = g_sockets.find(connection);
    if (found != g_sockets.end())
        found->second->m_fd = *static_cast<int*>(socket);
    return 0;
}

bool XmppSocket::Connect(xmpp_conn_t* connection, const std::string& host, uint16_t port, xmpp_conn_handler handler,
                         void* context)
{
    m_connection = connection;
    {
        // Registered before connecting, because the library calls CaptureSocket while it sets up
        // the socket. The inner block frees the lock first: CaptureSocket takes the same
        // non-recursive mutex and would deadlock.
        std::lock_guard<std::mutex> lock(g_socketsLock);
        g_sockets[connection] = this;
    }
    xmpp_conn_set_flags(connection, XMPP_CONN_FLAG_DISABLE_TLS);
    xmpp_conn_set_sockopt_callback(connection, CaptureSocket);
    if (xmpp_connect_client(connection, host.c_str(), port, handler, context) != XMPP_EOK) {
        PellixLog("XMPP: connecting to %s:%u failed at once", host.c_str(), unsigned(port));
        return false;
    }
    m_state = STATE_CONNECTING;
    return true;
}

void XmppSocket::OnOpened()
{
    m_state = STATE_OPEN;
    // State and address are set before the signal, so slots can read both.
    m_remoteAddress = PeerAddress(m_fd);
    SignalConnected(m_remoteAddress);
}

void XmppSocket::OnClosedByStream(int error)
{
    // Raised for each such event, even after Close; SignalClosed below is skipped if the state is
    // already closed.
    SignalCloseEvent(error);
    // A lost stream is reported closed, so that the client is told.
    if (m_state == STATE_CLOSED)
        return;
    m_state = STATE_CLOSED;
    SignalClosed();
}

bool XmppSocket::Close()
{
    if (m_state != STATE_OPEN)
        return false;
    xmpp_disconnect(m_connection);
    m_state = STATE_CLOSED;
    SignalClosed();
    return true;
}

}  // namespace buzz
