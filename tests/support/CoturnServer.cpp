/*
 * Runs a private coturn relay on loopback for as long as the object lives. The constructor writes
 * a configuration with fresh random credentials into the object's own folder, starts the server
 * and waits for it; a failure is kept as text in m_problem, and an empty text means success. Tests
 * can then count the relay's allocations from its log.
 */
#include "tests/support/CoturnServer.h"

#include "tests/support/LocalServer.h"

#include <random>
#include <sstream>

namespace {

std::string RandomLetters(size_t count)
{
    std::random_device source;
    std::string text;
    for (size_t i = 0; i < count; ++i)
        text += char('a' + source() % 26);
    return text;
}

}  // namespace

CoturnServer::CoturnServer()
{
    m_ready = Start();
}

CoturnServer::~CoturnServer()
{
    StopLocalServer(m_pid);
}

std::string CoturnServer::Log() const
{
    return m_folder.ReadFile("turn.log");
}

size_t CoturnServer::Allocations() const
{
    const std::string log = Log();
    size_t count = 0;
    // Counts successes since the server started, so an allocation that has ended still counts.
    for (size_t at = log.find("ALLOCATE processed, success"); at != std::string::npos;
         at = log.find("ALLOCATE processed, success", at + 1))
        ++count;
    return count;
}

bool CoturnServer::Start()
{
    // Checked before starting, since another server already on the port could be mistaken for this
    // one.
    if (!AwaitLocalPortFree(kPort, kPortWaitSeconds)) {
        m_problem = "port 3478 is in use";
        return false;
    }
    m_user = "relay" + RandomLetters(6) + "@lobby.test";
    m_password = RandomLetters(7);
    const std::string folder = m_folder.Path();
    std::ostringstream c;
    c << "listening-ip=127.0.0.1\nrelay-ip=127.0.0.1\nlistening-port=" << kPort << "\n"
      << "min-port=49400\nmax-port=49460\n"
      << "lt-cred-mech\nfingerprint\nrealm=lobby.test\n"
      << "user=" << m_user << ":" << m_password << "\n"
      << "userdb=" << folder << "/turndb\n"
      << "allow-loopback-peers\nno-tls\nno-dtls\nno-cli\nno-multicast-peers\n"
      << "pidfile=" << folder << "/turn.pid\n"
      << "log-file=" << folder << "/turn.log\nsimple-log\nverbose\n";
    m_folder.WriteFile("turnserver.conf", c.str());
    const std::string config = folder + "/turnserver.conf";
    const std::string output = folder + "/turn.out";
    // The array only borrows the text of `config`, which must therefore live until the server has
    // been started.
    const char* argv[] = {"turnserver", "-c", config.c_str(), nullptr};
    m_pid = StartLocalServer(argv, output, false);
    m_problem = AwaitLocalServer(m_pid, kPort, "coturn", output);
    return m_problem.empty();
}
