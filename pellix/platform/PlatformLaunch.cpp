/*
 * Opens web addresses and local files through a replaceable opener, falling back to a copy in the
 * hand-over folder when a file cannot be opened. PlatformLaunchURL chooses the route: web text
 * goes to the opener unchanged, a path first passes through FileUrl. The opener and folder
 * overrides are globals that affect later calls.
 */
#include "pellix/platform/PlatformLaunch.h"

#include "pellix/base/PellixLog.h"
#include "pellix/platform/PlatformFolders.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

PlatformUrlOpener g_opener = nullptr;
std::string g_handOverFolder;

int OpenUrl(const char* url)
{
    return g_opener ? g_opener(url) : SDL_OpenURL(url);
}

// Characters that may stand in a file URL's path as they are.
bool IsUrlSafe(unsigned char c)
{
    // strchr also matches the terminator, so a zero byte would count as allowed; the C-string
    // paths given to FileUrl contain none.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           std::strchr("/-._~", c) != nullptr;
}

std::string FileUrl(const char* path)
{
    std::string absolute = path;
    if (absolute.empty() || absolute[0] != '/')
        absolute = GetWorkingDirectory() + "/" + absolute;
    std::string url = "file://";
    char escape[4];
    // Unsigned bytes keep each escape at two digits, which with "%" and the terminator exactly
    // fill the buffer.
    for (unsigned char c : absolute) {
        if (IsUrlSafe(c)) {
            url += static_cast<char>(c);
        } else {
            std::snprintf(escape, sizeof(escape), "%%%02X", c);
            url += escape;
        }
    }
    return url;
}

const char* BaseName(const char* path)
{
    const char* slash = std::strrchr(path, '/');
    return slash ? slash + 1 : path;
}

} // namespace

bool PlatformLaunchURL(const char* text, int, int, int, int)
{
    if (!text || !*text)
        return true;
    if (std::strncmp(text, "http", 4) == 0) {
        if (OpenUrl(text) != 0)
            PellixLog("Unable to open URL %s", text);
        return true;
    }
    if (OpenUrl(FileUrl(text).c_str()) != 0)
        PlatformHandOverFile(text);
    return true;
}

std::string PlatformGetHandOverFolder()
{
    if (!g_handOverFolder.empty())
        return g_handOverFolder;
    return std::string(GetLibraryDirectory()) + "/handover";
}

void PlatformSetHandOverFolder(const char* folder)
{
    g_handOverFolder = folder ? folder : "";
}

void PlatformSetUrlOpener(PlatformUrlOpener opener)
{
    g_opener = opener;
}

bool PlatformHandOverFile(const char* path)
{
    // A path ending in "/" has an empty base name and is refused.
    if (!path || !*BaseName(path))
        return false;
    std::string folder = PlatformGetHandOverFolder();
    // Makes only the last folder of the path; its parent must already exist.
    if (!PlatformMakeDirectory(folder.c_str())) {
        PellixLog("Unable to create %s", folder.c_str());
        return false;
    }
    // The source is opened first, so a missing one does not create or empty the target.
    FILE* in = std::fopen(path, "rb");
    if (!in) {
        PellixLog("Unable to hand over %s", path);
        return false;
    }
    std::string target = folder + "/" + BaseName(path);
    FILE* out = std::fopen(target.c_str(), "wb");
    if (!out) {
        std::fclose(in);
        PellixLog("Unable to write %s", target.c_str());
        return false;
    }
    char buffer[65536];
    bool ok = true;
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof(buffer), in)) > 0) {
        if (std::fwrite(buffer, 1, n, out) != n) {
            ok = false;
            break;
        }
    }
    ok = ok && !std::ferror(in);
    std::fclose(in);
    // Closing flushes buffered data and can fail, for example on a full disk. It stands before ok
    // so that it runs even after an earlier failure.
    ok = (std::fclose(out) == 0) && ok;
    if (!ok) {
        // Removes the partial copy, so that it is not taken for a complete file.
        std::remove(target.c_str());
        PellixLog("Unable to write %s", target.c_str());
    }
    return ok;
}
