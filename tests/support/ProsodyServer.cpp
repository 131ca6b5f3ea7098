/*
 * Starts a prosody process for a test and waits until it answers on a loopback port. The
 * constructor does the work through Start, which settles the port, fills the temporary folder,
 * hands it to an unprivileged user when run by root, and launches the server. A step that reports
 * failure leaves its reason in m_problem and the object not ready, so a test checks that before it
 * connects. The destructor stops the process.
 */
#include "tests/support/ProsodyServer.h"

#include "tests/support/LocalServer.h"
#include "tests/support/ShaderFolder.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <grp.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <vector>

namespace {

constexpr uid_t kNobody = 65534;
constexpr gid_t kNoGroup = 65534;

// A port nobody listens on now (the kernel's choice for a socket bound to 0).
uint16_t FreePort()
{
    // Binding to port 0 lets the kernel choose, and getsockname reads the choice back. The result
    // is 0 when any step fails, which Start reports as "no free port".
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return 0;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    uint16_t port = 0;
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    close(fd);
    return port;
}

std::string Configuration(const std::string& folder, uint16_t port, const std::string& modules)
{
    std::ostringstream c;
    // The empty port lists keep prosody off its default ports for those services, which another
    // server on this computer may hold; clients get the one port passed in.
    c << "pidfile = \"" << folder << "/prosody.pid\"\n"
      << "data_path = \"" << folder << "/data\"\n"
      << "certificates = \"" << folder << "/certs\"\n"
      << "log = { { levels = { min = \"info\" }, to = \"file\", filename = \"" << folder << "/prosody.log\" } }\n"
      << "plugin_paths = { \"" << modules << "\" }\n"
      << "c2s_ports = { " << port << " }\n"
      << "c2s_interfaces = { \"127.0.0.1\" }\n"
      << "s2s_ports = { }\nc2s_direct_tls_ports = { }\nlegacy_ssl_ports = { }\ncomponent_ports = { }\n"
      << "http_ports = { }\nhttps_ports = { }\n"
      << "c2s_require_encryption = false\nallow_unencrypted_plain_auth = true\n"
      << "modules_enabled = { \"saslauth\", \"disco\", \"ping\" }\n"
      << "modules_disabled = { \"s2s\", \"offline\", \"c2s_bidi\" }\n"
      << "VirtualHost \"" << ProsodyServer::Domain() << "\"\n"
      << "  authentication = \"anonymous\"\n"
      << "Component \"" << ProsodyServer::Conference() << "\" \"muc\"\n"
      << "  modules_enabled = { \"lobby_room_options\" }\n"
      << "  restrict_room_creation = false\n"
      << "  muc_room_locking = false\n";
    return c.str();
}

} // namespace

ProsodyServer::ProsodyServer(uint16_t port) : m_port(port)
{
    m_ready = Start();
}

ProsodyServer::~ProsodyServer()
{
    StopLocalServer(m_pid);
}

std::string ProsodyServer::Log() const
{
    // A log that does not exist yet gives an empty string.
    std::ifstream in(m_folder / "prosody.log");
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

bool ProsodyServer::Start()
{
    if (m_port == 0)
        m_port = FreePort();
    else if (!AwaitLocalPortFree(m_port, kPortWaitSeconds)) {
        m_problem = "port " + std::to_string(m_port) + " is in use";
        return false;
    }
    if (m_port == 0) {
        m_problem = "no free port";
        return false;
    }
    const std::string folder = m_folder.Path();
    // The place-holder files make both folders exist before the configuration names them and root
    // hands them over.
    m_folder.WriteFile("data/.keep", "");
    m_folder.WriteFile("certs/.keep", "");
    // The server gets its own copy of our module: run as nobody, it cannot
    // read a checkout inside a private folder (as a fresh clone in a
    // temporary folder is).
    const char kModule[] = "mod_lobby_room_options.lua";
    std::ifstream module(SourceTreeRoot() + "/tests/support/prosody/" + kModule, std::ios::binary);
    std::ostringstream moduleText;
    moduleText << module.rdbuf();
    // An unreadable module fails the stream and an empty one gives no text; either ends the start
    // here, before a process is launched.
    if (!module || moduleText.str().empty()) {
        m_problem = std::string("cannot read tests/support/prosody/") + kModule;
        return false;
    }
    m_folder.WriteFile(std::string("modules/") + kModule, moduleText.str());
    m_folder.WriteFile("prosody.cfg.lua", Configuration(folder, m_port, folder + "/modules"));
    const bool root = geteuid() == 0;
    if (root) {
        // chown does not descend into folders, so each folder and file is listed, the empty name
        // being the temporary folder itself. A file newly written above needs an entry here to
        // change hands too.
        const std::vector<std::string> owned = {"", "/data", "/certs", "/modules", "/modules/" + std::string(kModule),
                                                "/prosody.cfg.lua", "/data/.keep", "/certs/.keep"};
        for (const std::string& name : owned)
            if (chown((folder + name).c_str(), kNobody, kNoGroup) != 0) {
                m_problem = "cannot hand " + folder + name + " to nobody";
                return false;
            }
    }
    const std::string config = folder + "/prosody.cfg.lua";
    const std::string output = folder + "/prosody.out";
    // -F keeps prosody in the foreground, so m_pid stays the server's own process, the one the
    // destructor stops.
    const char* argv[] = {"prosody", "--config", config.c_str(), "-F", nullptr};
    m_pid = StartLocalServer(argv, output, root);
    // An empty text means the server answers; any other is the reason it does not.
    m_problem = AwaitLocalServer(m_pid, m_port, "prosody", output);
    return m_problem.empty();
}
