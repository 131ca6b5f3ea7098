#pragma once
// The test's own XMPP server: prosody started on 127.0.0.1 at a free port
// (or the lobby's fixed 5222, under the lobby tests' resource lock),
// with a configuration written into a temporary folder: the anonymous
// virtual host "lobby.test", unencrypted streams allowed, and the
// conference component "conference.lobby.test" with the room options of
// tests/support/prosody. It never runs as root: started by root it runs as
// "nobody". The server stops with the object.

#include "tests/support/TempDir.h"

#include <cstdint>
#include <string>
#include <sys/types.h>

class ProsodyServer {
public:
    // On `port`, or a free one for 0.
    explicit ProsodyServer(uint16_t port = 0);
    ~ProsodyServer();
    ProsodyServer(const ProsodyServer&) = delete;
    ProsodyServer& operator=(const ProsodyServer&) = delete;

    // Whether the server answers on its port; else why not.
    bool Ready() const { return m_ready; }
    const std::string& Problem() const { return m_problem; }
    uint16_t port() const { return m_port; }
    static const char* Domain() { return "lobby.test"; }
    static const char* Conference() { return "conference.lobby.test"; }
    // The server's log so far.
    std::string Log() const;

private:
    bool Start();

    TempDir m_folder;
    uint16_t m_port = 0;
    pid_t m_pid = -1;
    bool m_ready = false;
    std::string m_problem;
};
