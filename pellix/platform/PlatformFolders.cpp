/*
 * Finds the home root from an override or the environment, and creates, enters and removes folders
 * with POSIX calls. GetLibraryDirectory works the path out anew on each call, so a changed
 * override or variable takes effect at once. The other home root functions go through it.
 */
#include "pellix/platform/PlatformFolders.h"

#include <cerrno>
#include <cstdlib>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>

namespace {

const char kProgramFolder[] = "tarvon";

std::string g_override;
std::string g_library;

bool IsAbsolute(const char* path)
{
    return path && path[0] == '/';
}

std::string UserHome()
{
    const char* home = std::getenv("HOME");
    if (IsAbsolute(home))
        return home;
    // Used when HOME is missing or relative; /tmp is the last resort.
    if (const passwd* pw = getpwuid(getuid()); pw && IsAbsolute(pw->pw_dir))
        return pw->pw_dir;
    return "/tmp";
}

std::string StripTrailingSlashes(std::string path)
{
    // Keeps the root itself: "/a//" becomes "/a", but "/" stays.
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

bool IsDirectory(const char* path)
{
    struct stat st;
    return ::stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

} // namespace

const char* GetLibraryDirectory()
{
    if (!g_override.empty()) {
        g_library = g_override;
    } else if (const char* home = std::getenv("TARVON_HOME"); home && *home) {
        // Unlike XDG_DATA_HOME, this variable may hold a relative path.
        g_library = home;
    } else if (const char* data = std::getenv("XDG_DATA_HOME"); IsAbsolute(data)) {
        g_library = StripTrailingSlashes(data) + "/" + kProgramFolder;
    } else {
        g_library = UserHome() + "/.local/share/" + kProgramFolder;
    }
    g_library = StripTrailingSlashes(g_library);
    // The pointer refers to g_library and may become invalid on the next call, so longer use needs
    // a copy.
    return g_library.c_str();
}

void PlatformSetLibraryDirectory(const char* path)
{
    g_override = path ? path : "";
}

bool PlatformEnsureLibraryDirectory()
{
    std::string path = GetLibraryDirectory();
    // For "/a/b/c" this makes "/a" and "/a/b". Failures are ignored here because the last call
    // fails if a parent is missing.
    for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1))
        PlatformMakeDirectory(path.substr(0, slash).c_str());
    return PlatformMakeDirectory(path.c_str());
}

bool ChdirToLibraryIfKeyFile()
{
    std::string library = GetLibraryDirectory();
    std::string key = library + "/pellix.key";
    if (::access(key.c_str(), F_OK) != 0)
        return false;
    return ::chdir(library.c_str()) == 0;
}

std::string GetCurrentDirectory()
{
    char buffer[PATH_MAX];
    if (!::getcwd(buffer, sizeof(buffer)))
        return std::string();
    return buffer;
}

std::string GetWorkingDirectory()
{
    return GetCurrentDirectory();
}

bool PlatformMakeDirectory(const char* path)
{
    if (!path || !*path)
        return false;
    if (::mkdir(path, 0777) == 0)
        return true;
    // EEXIST is also reported for a plain file, hence the second test.
    return errno == EEXIST && IsDirectory(path);
}

bool PlatformRemoveDirectory(const char* path)
{
    return path && ::rmdir(path) == 0;
}
