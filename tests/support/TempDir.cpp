#include "tests/support/TempDir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The folders this process made and has not removed yet. A process that
// ends through exit() (a death test's child, the program's own shut-down
// under test) runs no destructor of its fixtures: its folders go at exit.
// A forked child shares its parent's list but removes only what it made
// itself, since the parent still uses the rest.
struct LiveFolder {
    std::string path;
    pid_t owner;
};

struct LiveFolders {
    std::mutex mutex;
    std::vector<LiveFolder> folders;
};

LiveFolders& Live()
{
    // Never destroyed: the exit handler reads it after static destructors
    // may have run.
    static auto* live = new LiveFolders;
    return *live;
}

void RemoveOwnFoldersAtExit()
{
    const pid_t self = getpid();
    LiveFolders& live = Live();
    std::lock_guard<std::mutex> lock(live.mutex);
    for (const LiveFolder& folder : live.folders) {
        if (folder.owner != self)
            continue;
        std::error_code ec;
        fs::remove_all(folder.path, ec);
    }
    live.folders.clear();
}

void Track(const std::string& path)
{
    static const bool registered = std::atexit(RemoveOwnFoldersAtExit) == 0;
    (void)registered;
    LiveFolders& live = Live();
    std::lock_guard<std::mutex> lock(live.mutex);
    live.folders.push_back({path, getpid()});
}

void Untrack(const std::string& path)
{
    LiveFolders& live = Live();
    std::lock_guard<std::mutex> lock(live.mutex);
    std::vector<LiveFolder>& folders = live.folders;
    for (auto it = folders.begin(); it != folders.end(); ++it)
        if (it->path == path) {
            folders.erase(it);
            return;
        }
}

} // namespace

TempDir::TempDir()
{
    std::string pattern = (fs::temp_directory_path() / "tarvon-test-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    m_path = pattern;
    Track(m_path);
}

TempDir::~TempDir()
{
    std::error_code ec;
    fs::remove_all(m_path, ec);
    Untrack(m_path);
}

std::string TempDir::WriteFile(const std::string& name, const std::string& bytes) const
{
    fs::path p = fs::path(m_path) / name;
    fs::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return p.string();
}

std::string TempDir::ReadFile(const std::string& name) const
{
    std::ifstream in(fs::path(m_path) / name, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}
