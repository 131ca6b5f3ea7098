#pragma once
// The test's own TURN relay: coturn started on 127.0.0.1 at port 3478 (the
// lobby's fixed relay port; the lobby tests share one resource lock for
// it) with a configuration written into a temporary folder: a small range
// of relay ports, one long-term user with a generated name and password,
// loopback peers allowed, no TLS, no DTLS, no command line. The server
// stops with the object.

#include "tests/support/TempDir.h"

#include <cstdint>
#include <string>
#include <sys/types.h>

class CoturnServer {
public:
    static constexpr uint16_t kPort = 3478;

    CoturnServer();
    ~CoturnServer();
    CoturnServer(const CoturnServer&) = delete;
    CoturnServer& operator=(const CoturnServer&) = delete;

    bool Ready() const { return m_ready; }
    const std::string& Problem() const { return m_problem; }
    const std::string& User() const { return m_user; }
    const std::string& Password() const { return m_password; }
    // The number of relay allocations the server's log reports so far.
    size_t Allocations() const;
    std::string Log() const;

private:
    bool Start();

    TempDir m_folder;
    std::string m_user;
    std::string m_password;
    pid_t m_pid = -1;
    bool m_ready = false;
    std::string m_problem;
};
