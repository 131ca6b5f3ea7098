#pragma once
// A peer outside the program: a TCP listener on 127.0.0.1 that plays a
// written part of an XMPP server. Each step waits until the client's bytes
// hold a marker (after the previous one), then writes its reply; after the
// last step it keeps reading, or closes the connection when asked.
// Everything the client sent is kept.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct ServerStep {
    std::string waitFor;
    std::string reply;
    // After the reply, read nothing for this long.
    int pauseMs = 0;
};

class ScriptedXmppServer {
public:
    ScriptedXmppServer(std::vector<ServerStep> steps, bool closeAfter);
    ~ScriptedXmppServer();

    uint16_t port() const { return m_port; }
    std::string Received();
    // Whether what the client sent holds the text (without a copy).
    bool ReceivedHolds(const std::string& text);
    // Whether every step ran.
    bool Finished() const { return m_finished; }

    // The stream header and the features a server sends: SASL mechanisms
    // before authentication, the resource binding after it.
    static std::string StreamHeader();
    static std::string MechanismFeatures(const std::vector<std::string>& mechanisms);
    static std::string BindFeatures();
    // The steps of an anonymous login that binds the resource and ends open.
    static std::vector<ServerStep> AnonymousLogin(const std::string& boundJid);

private:
    void Serve(std::vector<ServerStep> steps, bool closeAfter);
    bool ReadUntil(int fd, const std::string& marker, size_t* from);
    // The id of the client's last `iq` before that position; a reply's
    // "{id}" becomes it.
    std::string LastIqId(size_t before);

    int m_listener = -1;
    uint16_t m_port = 0;
    std::mutex m_lock;
    std::string m_received;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_finished{false};
    std::atomic<bool> m_peerClosed{false};
    std::thread m_thread;
};
