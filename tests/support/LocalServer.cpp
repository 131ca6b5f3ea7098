/*
 * Checks whether a loopback TCP port is taken, and runs a child process that serves on one. A
 * caller waits with AwaitLocalPortFree, forks through StartLocalServer, hands the pid to
 * AwaitLocalServer until the port answers, and ends with StopLocalServer. The last two take the
 * pid by reference and set it to -1 once the child is gone, so a repeated stop does nothing.
 */
#include "tests/support/LocalServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/prctl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <grp.h>
#include <sstream>
#include <thread>

namespace {

constexpr uid_t kServerUser = 65534;
constexpr gid_t kServerGroup = 65534;

// Test programs of other checkouts on this computer that use the lobby's
// fixed ports: one holds this lock for as long as it runs, so their servers
// and clients never meet another run's.
constexpr const char* kFixedPortsLock = "/tmp/tarvon-fixed-ports.lock";
constexpr int kFixedPortsLockSeconds = 900;

// Taken once per process and kept until it exits (close-on-exec: the
// servers it starts do not hold it).
void HoldFixedPortsLock()
{
    static bool held = false;
    if (held)
        return;
    // Set before the attempt, so after a failure or a timeout later calls return at once instead
    // of waiting another 900 seconds.
    held = true;
    const int fd = open(kFixedPortsLock, O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) {
        std::fprintf(stderr, "LocalServer: %s cannot be opened (errno %d); the fixed ports are used unlocked\n",
                     kFixedPortsLock, errno);
        return;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kFixedPortsLockSeconds);
    // LOCK_NB lets the loop keep its own deadline. On success the descriptor stays open on
    // purpose, as closing it would release the lock.
    while (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            std::fprintf(stderr, "LocalServer: another run held %s for %d s; the fixed ports are used unlocked\n",
                         kFixedPortsLock, kFixedPortsLockSeconds);
            close(fd);
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
}

}  // namespace

bool LocalPortAnswers(uint16_t port)
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    const bool connected = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return connected;
}

bool AwaitLocalPortFree(uint16_t port, int seconds)
{
    HoldFixedPortsLock();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (LocalPortAnswers(port)) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    return true;
}

pid_t StartLocalServer(const char* const* argv, const std::string& outputPath, bool dropToNobody)
{
    // The parent leaves just below with the pid or -1. The rest runs in the child, which must end
    // in execvp or _exit and never return into the test's code.
    const pid_t pid = fork();
    if (pid != 0)
        return pid;
    if (FILE* f = std::freopen(outputPath.c_str(), "w", stdout))
        (void)f;
    dup2(STDOUT_FILENO, STDERR_FILENO);
    // Groups go first, because setuid gives up the right to change them. The death signal is
    // requested after this, since Linux clears it when credentials change.
    if (dropToNobody && (setgroups(0, nullptr) != 0 || setgid(kServerGroup) != 0 || setuid(kServerUser) != 0))
        _exit(126);
    // A test that dies leaves no server behind.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    execvp(argv[0], const_cast<char* const*>(argv));
    _exit(127);
}

std::string AwaitLocalServer(pid_t& pid, uint16_t port, const std::string& name, const std::string& outputPath)
{
    if (pid < 0)
        return "fork failed";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
        if (LocalPortAnswers(port))
            return "";
        int status = 0;
        // A child that ended early is reaped and reported with its output without waiting out the
        // deadline. The status is the raw waitpid value: exit code 127 reads as 32512.
        if (waitpid(pid, &status, WNOHANG) == pid) {
            pid = -1;
            std::ifstream in(outputPath);
            std::ostringstream out;
            out << in.rdbuf();
            return name + " ended at start (status " + std::to_string(status) + "): " + out.str();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // The child still runs here and pid is unchanged, so the caller still has to stop it.
    return name + " did not answer within 20 seconds";
}

void StopLocalServer(pid_t& pid)
{
    // To kill, 0 means the caller's process group and -1 every process it may signal.
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // Zero only if the child is still running; if the loop reaped it, this returns -1 and SIGKILL
    // is skipped.
    if (waitpid(pid, &status, WNOHANG) == 0) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
    pid = -1;
}
