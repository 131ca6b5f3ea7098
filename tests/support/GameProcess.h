#pragma once
// Runs the built game as a child process on an install root, with its own
// home folder, its output (stdout and stderr) written to a log file. Used
// by the end-to-end tests and the start-up benchmark (header only, so the
// benchmark needs no test library).

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

class GameProcess {
public:
    struct Options {
        std::string program;      // the tarvon executable
        std::string installRoot;  // working folder
        std::string home;         // TARVON_HOME
        std::string logPath;
        std::vector<std::string> arguments;
        std::vector<std::string> environment;  // extra NAME=value
    };

    // The build folder: from the test environment, else two levels above
    // the running program (build/tests/x, build/bench/x).
    static std::string BuildFolder()
    {
        if (const char* binary = std::getenv("TARVON_TEST_BINARY_DIR"))
            return binary;
        char self[4096] = {};
        const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
        std::string path(self, n > 0 ? size_t(n) : 0);
        for (int up = 0; up < 2 && path.rfind('/') != std::string::npos; ++up)
            path.erase(path.rfind('/'));
        return path.empty() ? "." : path;
    }
    // The game and the sample install root built in that folder.
    static std::string BuiltProgram() { return BuildFolder() + "/tarvon/tarvon"; }
    static std::string SampleInstallRoot() { return BuildFolder() + "/sample/install"; }

    explicit GameProcess(const Options& options) : m_options(options) {}
    ~GameProcess()
    {
        if (m_pid > 0) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
    }
    GameProcess(const GameProcess&) = delete;
    GameProcess& operator=(const GameProcess&) = delete;

    bool Start()
    {
        const int log = open(m_options.logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (log < 0)
            return false;
        m_pid = fork();
        if (m_pid == 0) {
            dup2(log, 1);
            dup2(log, 2);
            if (chdir(m_options.installRoot.c_str()) != 0)
                _exit(126);
            setenv("TARVON_HOME", m_options.home.c_str(), 1);
            for (const std::string& assignment : m_options.environment)
                putenv(const_cast<char*>(assignment.c_str()));
            std::vector<char*> argv;
            argv.push_back(const_cast<char*>(m_options.program.c_str()));
            for (const std::string& a : m_options.arguments)
                argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            execv(m_options.program.c_str(), argv.data());
            _exit(127);
        }
        close(log);
        return m_pid > 0;
    }

    std::string Log() const
    {
        std::ifstream in(m_options.logPath);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }

    // Waits until the log holds the text, or the process ended, or the time
    // ran out.
    bool WaitForLog(const std::string& text, int timeoutMs)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (std::chrono::steady_clock::now() < end) {
            if (Log().find(text) != std::string::npos)
                return true;
            if (Finished())
                return Log().find(text) != std::string::npos;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

    // A quit request, as the window system sends one.
    void RequestQuit() { Signal(SIGTERM); }
    // A signal to the running game (a service manager's stop, a Ctrl-C).
    void Signal(int signal)
    {
        if (m_pid > 0)
            kill(m_pid, signal);
    }

    // The exit status; -1 for a signal or when the time ran out (then the
    // process is killed).
    int Wait(int timeoutMs)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (!Finished() && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (!Finished()) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, &m_status, 0);
            m_pid = -1;
            return -1;
        }
        return WIFEXITED(m_status) ? WEXITSTATUS(m_status) : -1;
    }

    // Lines of the log that contain the text.
    std::vector<std::string> LinesWith(const std::string& text) const
    {
        std::vector<std::string> lines;
        std::istringstream in(Log());
        std::string line;
        while (std::getline(in, line))
            if (line.find(text) != std::string::npos)
                lines.push_back(line);
        return lines;
    }

private:
    bool Finished()
    {
        if (m_pid <= 0)
            return true;
        if (waitpid(m_pid, &m_status, WNOHANG) == m_pid) {
            m_pid = -1;
            return true;
        }
        return false;
    }

    Options m_options;
    pid_t m_pid = -1;
    int m_status = 0;
};
