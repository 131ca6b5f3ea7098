/*
 * Maps "install:/" and "home:/" paths onto two process-wide root strings and does the file work
 * that depends on them. Resolve does the mapping for the checks, creation, deletion and opening
 * alike, so the roots must be set before paths are used; until then both are the working folder
 * ".". dimmOpenInstallFile goes further and tries a list of places built from the current language
 * and the content archives. Apart from dimmResolvePath, the functions here need a non-null path.
 */
#include "pellix/resman/ResRoots.h"

#include "pellix/base/EngineUtils.h"
#include "pellix/platform/PlatformFolders.h"
#include "pellix/resman/CMappedFile.h"
#include "pellix/resman/ContentArchives.h"
#include "pellix/resman/ResLanguages.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fnmatch.h>
#include <string>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string g_installRoot = ".";
std::string g_homeRoot = ".";

const char kInstall[] = "install:/";
const char kHome[] = "home:/";

// The sizeof of a prefix counts its closing zero, hence the "- 1": nine characters are skipped for
// "install:/". With the root ".", "install:/a.txt" gives "./a.txt". The comparison heeds case, so
// "Install:/a.txt" comes back unchanged.
std::string Resolve(const char* szPath)
{
    if (strncmp(szPath, kInstall, sizeof kInstall - 1) == 0)
        return g_installRoot + "/" + (szPath + sizeof kInstall - 1);
    if (strncmp(szPath, kHome, sizeof kHome - 1) == 0)
        return g_homeRoot + "/" + (szPath + sizeof kHome - 1);
    return szPath;
}

// Whether any entry of the folder matches the pattern and is (or is not) a
// folder; "." and ".." never match.
bool AnyMatch(const char* szPath, bool bWantFolder)
{
    const std::string path = Resolve(szPath);
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash);
    // Only the last part is a pattern; wildcards in the folder part are taken literally. A path
    // ending in '/' leaves an empty pattern, which matches no entry.
    const std::string pattern = slash == std::string::npos ? path : path.substr(slash + 1);
    DIR* dir = opendir(folder.empty() ? "/" : folder.c_str());
    if (dir == nullptr)
        return false;
    bool found = false;
    while (dirent* e = readdir(dir)) {
        if (strcmp(e->d_name, ".") == 0 || strcmp(e->d_name, "..") == 0)
            continue;
        if (fnmatch(pattern.c_str(), e->d_name, 0) != 0)
            continue;
        struct stat st;
        // stat follows links, so a link counts as what it points to, and one with no target is
        // skipped.
        if (stat((folder + "/" + e->d_name).c_str(), &st) != 0)
            continue;
        if (S_ISDIR(st.st_mode) == bWantFolder) {
            found = true;
            break;
        }
    }
    closedir(dir);
    return found;
}

bool OpenMember(const std::string& memberPath, CMappedFile& file)
{
    // A member that is found but cannot be opened also gives false, so the caller's search goes on
    // to its next place.
    const CArchiveMember* m = dimmFindArchiveMember(memberPath.c_str());
    return m != nullptr && dimmOpenArchiveMember(*m, file);
}

bool OpenPlain(const std::string& path, CMappedFile& file)
{
    const std::string resolved = Resolve(path.c_str());
    if (file.OpenFile(resolved.c_str()))
        return true;
    // Closing after a failed open lets the caller pass the same object to its next candidate.
    file.Close();
    return false;
}

} // namespace

void dimmSetRoots()
{
    // The working folder is stored as an absolute path, so a later change of folder does not move
    // the install root.
    char cwd[4096];
    dimmSetRootPaths(getcwd(cwd, sizeof cwd) != nullptr ? cwd : ".", GetLibraryDirectory());
}

void dimmSetRootPaths(const char* szInstallRoot, const char* szHomeRoot)
{
    g_installRoot = szInstallRoot;
    g_homeRoot = szHomeRoot;
}

const char* dimmGetInstallRoot()
{
    // The pointer refers to the stored string and holds only until the roots are set again.
    return g_installRoot.c_str();
}

const char* dimmGetHomeRoot()
{
    return g_homeRoot.c_str();
}

const char* dimmResolvePath(const char* szPath)
{
    if (szPath == nullptr)
        return nullptr;
    // The path is passed as an argument, not as the format, so a percent sign in it stays as it
    // is.
    return FormatTempString("%s", Resolve(szPath).c_str());
}

bool dimmFileExists(const char* szPath)
{
    return AnyMatch(szPath, false);
}

bool dimmDirectoryExists(const char* szPath)
{
    return AnyMatch(szPath, true);
}

bool dimmCreateDirectories(const char* szPath)
{
    std::string path = Resolve(szPath);
    for (char& c : path)
        if (c == '\\')
            c = '/';
    // Makes each leading part in turn: "/x/y" tries "/x" at i = 2 and "/x/y" at i = 4. Starting at
    // 1 keeps a leading '/' from producing an empty part.
    for (size_t i = 1; i <= path.size(); ++i) {
        if (i < path.size() && path[i] != '/')
            continue;
        const std::string part = path.substr(0, i);
        if (mkdir(part.c_str(), 0777) == 0)
            continue;
        struct stat st;
        // errno has to be tested before stat runs, since stat may overwrite it. An existing entry
        // that is not a folder counts as failure.
        if (errno != EEXIST || stat(part.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
            return false;
    }
    return true;
}

bool dimmDeleteFile(const char* szPath)
{
    return unlink(Resolve(szPath).c_str()) == 0 || errno == ENOENT;
}

bool dimmDeleteDirectory(const char* szPath)
{
    const std::string path = Resolve(szPath);
    if (DIR* dir = opendir(path.c_str())) {
        bool ok = true;
        while (dirent* e = readdir(dir)) {
            const std::string child = path + "/" + e->d_name;
            struct stat st;
            // The folder test also passes over "." and "..". A sub-folder stays, so the rmdir
            // below then fails although the files are already gone.
            if (stat(child.c_str(), &st) == 0 && !S_ISDIR(st.st_mode) && unlink(child.c_str()) != 0) {
                ok = false;
                break;
            }
        }
        closedir(dir);
        if (!ok)
            return false;
    }
    return rmdir(path.c_str()) == 0;
}

FILE* dimmOpenFileNoCase(const char* szPath, const char* szMode)
{
    const std::string path = Resolve(szPath);
    if (FILE* f = fopen(path.c_str(), szMode))
        return f;
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // A resource name is cut to eight characters when registered, so a
    // registered file with a longer name is found by its first eight.
    const size_t dot = name.rfind('.');
    const std::string stem = dot == std::string::npos ? name : name.substr(0, dot);
    const std::string ext = dot == std::string::npos ? "" : name.substr(dot);
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr)
        return nullptr;
    std::string match;
    while (dirent* e = readdir(dir)) {
        if (strcasecmp(e->d_name, name.c_str()) == 0) {
            match = e->d_name;
            break;
        }
        // Keeps the first long name as a fallback while the search for a full match continues:
        // "abcdefgh.wav" accepts "ABCDEFGHIJ.WAV", whose dot is at 10. A full match found later
        // replaces it.
        if (stem.size() == 8 && match.empty()) {
            const std::string other = e->d_name;
            const size_t odot = other.rfind('.');
            if (odot != std::string::npos && odot > 8 && strncasecmp(other.c_str(), stem.c_str(), 8) == 0
                && strcasecmp(other.c_str() + odot, ext.c_str()) == 0)
                match = other;
        }
    }
    closedir(dir);
    return match.empty() ? nullptr : fopen((folder + "/" + match).c_str(), szMode);
}

bool dimmOpenInstallFile(const char* szPath, CMappedFile& file)
{
    // The prefix is accepted in any case here; the candidates below are rebuilt with the
    // lower-case form that Resolve recognises.
    if (strncasecmp(szPath, kInstall, sizeof kInstall - 1) != 0)
        return OpenPlain(szPath, file);
    const std::string rest = szPath + sizeof kInstall - 1;
    const std::string lang = dimmGetLanguage();
    // The order is the precedence, and || stops at the first success. An en_US archive member
    // therefore wins over a loose file of the chosen language, and unlocalised data comes last:
    // archive member, then home dlc folder, then install folder.
    return OpenMember("lang/" + lang + "/" + rest, file)
        || OpenMember("lang/en_US/" + rest, file)
        || OpenPlain("home:/lang/" + lang + "/" + rest, file)
        || OpenPlain("install:/lang/" + lang + "/" + rest, file)
        || OpenPlain("install:/lang/en_US/" + rest, file)
        || OpenMember(rest, file)
        || OpenPlain("home:/dlc/" + rest, file)
        || OpenPlain(std::string(kInstall) + rest, file);
}
