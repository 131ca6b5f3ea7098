/*
 * Serves a single client on a background thread: the constructor opens the listener and starts it,
 * Serve accepts and walks the steps, and ReadUntil gathers bytes until a step's marker shows. A
 * position handed from step to step keeps text matched by one marker from satisfying the next. The
 * received text is shared with the calling thread under a lock, while stop, finished and
 * peer-closed are atomic flags. The destructor raises stop and joins the thread before it closes
 * the listener.
 */
#include "tests/support/ScriptedXmppServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>

namespace {
// Limit for one ReadUntil call; a step whose marker has not come by then ends the script.
constexpr int kStepTimeoutMs = 5000;
}

ScriptedXmppServer::ScriptedXmppServer(std::vector<ServerStep> steps, bool closeAfter)
{
    m_listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    // The zeroed address leaves port 0, so the system picks a free port and getsockname below
    // reads back which.
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    listen(m_listener, 1);
    socklen_t length = sizeof(address);
    getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length);
    m_port = ntohs(address.sin_port);
    // Started last, since Serve uses m_listener at once. The socket already listens, so a client
    // may connect before accept runs.
    m_thread = std::thread([this, steps = std::move(steps), closeAfter] { Serve(steps, closeAfter); });
}

ScriptedXmppServer::~ScriptedXmppServer()
{
    m_stop = true;
    // Serve's waits poll in 20 ms slices and test m_stop, so the join is short unless a step's
    // pause still has to be slept out.
    m_thread.join();
    close(m_listener);
}

std::string ScriptedXmppServer::Received()
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_received;
}

bool ScriptedXmppServer::ReceivedHolds(const std::string& text)
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_received.find(text) != std::string::npos;
}

bool ScriptedXmppServer::ReadUntil(int fd, const std::string& marker, size_t* from)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStepTimeoutMs);
    // Each pass looks only at what came since the last (a marker may
    // straddle the two), so megabytes of a client's writes are read in
    // linear time.
    size_t searchFrom = *from;
    while (!m_stop && std::chrono::steady_clock::now() < deadline) {
        {
            // Held for the search only, so Received can get in while the thread waits in poll.
            std::lock_guard<std::mutex> lock(m_lock);
            size_t at = m_received.find(marker, searchFrom);
            if (at != std::string::npos) {
                *from = at + marker.size();
                return true;
            }
            // Keeps the last marker.size() - 1 bytes in view: with 100 bytes and a 5-byte marker
            // the next search starts at 96. The size test stops the unsigned subtraction from
            // wrapping, and max never steps back into text an earlier step used.
            if (m_received.size() >= marker.size())
                searchFrom = std::max(searchFrom, m_received.size() - marker.size() + 1);
        }
        pollfd wait{fd, POLLIN, 0};
        if (poll(&wait, 1, 20) <= 0)
            continue;
        char buffer[65536];
        ssize_t count = recv(fd, buffer, sizeof(buffer), 0);
        // Zero is the client's orderly close, a negative count an error; both also end Serve's
        // closing loop.
        if (count <= 0) {
            m_peerClosed = true;
            return false;
        }
        std::lock_guard<std::mutex> lock(m_lock);
        m_received.append(buffer, size_t(count));
    }
    return false;
}

// Takes either quote character. For <iq id="b7"> at offset 0, id is 4, the quote sits at 7, the
// value starts at 8 and ends before 10, giving "b7". Without an iq or a complete id the result is
// empty.
std::string ScriptedXmppServer::LastIqId(size_t before)
{
    std::lock_guard<std::mutex> lock(m_lock);
    size_t iq = m_received.rfind("<iq", before);
    if (iq == std::string::npos)
        return "";
    size_t id = m_received.find("id=", iq);
    if (id == std::string::npos || id + 4 > m_received.size())
        return "";
    char quote = m_received[id + 3];
    size_t end = m_received.find(quote, id + 4);
    return end == std::string::npos ? "" : m_received.substr(id + 4, end - id - 4);
}

void ScriptedXmppServer::Serve(std::vector<ServerStep> steps, bool closeAfter)
{
    pollfd wait{m_listener, POLLIN, 0};
    int fd = -1;
    while (!m_stop && fd < 0) {
        if (poll(&wait, 1, 20) > 0)
            fd = accept(m_listener, nullptr, nullptr);
    }
    if (fd < 0)
        return;
    size_t from = 0;
    for (const ServerStep& step : steps) {
        if (!ReadUntil(fd, step.waitFor, &from)) {
            // Leaves m_finished false, which is how a test sees that a marker never came.
            close(fd);
            return;
        }
        std::string reply = step.reply;
        size_t mark = reply.find("{id}");
        if (mark != std::string::npos)
            reply.replace(mark, 4, LastIqId(from));
        // MSG_NOSIGNAL: a client that has already closed must not end the test process with
        // SIGPIPE.
        send(fd, reply.data(), reply.size(), MSG_NOSIGNAL);
        if (step.pauseMs > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(step.pauseMs));
    }
    m_finished = true;
    if (closeAfter) {
        const char end[] = "</stream:stream>";
        send(fd, end, sizeof(end) - 1, MSG_NOSIGNAL);
        close(fd);
        return;
    }
    // XML text holds no NUL, so this marker makes ReadUntil a plain reader; its timeout merely
    // starts another round.
    while (!m_stop && !m_peerClosed)
        ReadUntil(fd, std::string(1, '\0'), &from);
    close(fd);
}

std::string ScriptedXmppServer::StreamHeader()
{
    return "<?xml version='1.0'?><stream:stream xmlns='jabber:client' xmlns:stream='http://etherx.jabber.org/streams'"
           " id='s1' from='lobby.test' version='1.0'>";
}

std::string ScriptedXmppServer::MechanismFeatures(const std::vector<std::string>& mechanisms)
{
    std::string features = "<stream:features><mechanisms xmlns='urn:ietf:params:xml:ns:xmpp-sasl'>";
    for (const std::string& mechanism : mechanisms)
        features += "<mechanism>" + mechanism + "</mechanism>";
    return features + "</mechanisms></stream:features>";
}

std::string ScriptedXmppServer::BindFeatures()
{
    return "<stream:features><bind xmlns='urn:ietf:params:xml:ns:xmpp-bind'/></stream:features>";
}

std::vector<ServerStep> ScriptedXmppServer::AnonymousLogin(const std::string& boundJid)
{
    // The client opens its stream anew after the SASL success, so the first marker is awaited
    // twice. The last step waits for the closing tag, by when the request's id has arrived to
    // replace {id}.
    return {
        {"<stream:stream", StreamHeader() + MechanismFeatures({"PLAIN", "ANONYMOUS"})},
        {"mechanism=\"ANONYMOUS\"", "<success xmlns='urn:ietf:params:xml:ns:xmpp-sasl'/>"},
        {"<stream:stream", StreamHeader() + BindFeatures()},
        {"</iq>", "<iq type='result' id='{id}'><bind xmlns='urn:ietf:params:xml:ns:xmpp-bind'><jid>" + boundJid +
                      "</jid></bind></iq>"},
    };
}
