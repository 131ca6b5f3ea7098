/*
 * Keeps the ordered list of override folders and binds the resource files found in them. Folders
 * are sorted by rising priority and scanned in that order, and a later registration replaces an
 * earlier one, so the highest folder holding a file wins. Resources remember their folder by its
 * index in g_folders, so adding or sorting folders must be followed by a full scan. Scans can be
 * held back and are then made up for by one full scan on release.
 */
#include "pellix/resman/ResOverrides.h"

#include "pellix/base/PellixLog.h"
#include "pellix/resman/CRes.h"
#include "pellix/resman/ContentArchives.h"
#include "pellix/resman/ResNames.h"
#include "pellix/resman/ResRoots.h"
#include "pellix/resman/ResSettings.h"
#include "pellix/resman/ResTable.h"
#include "pellix/resman/ResTypes.h"

#include <algorithm>
#include <cstring>
#include <dirent.h>
#include <fnmatch.h>
#include <strings.h>
#include <sys/stat.h>
#include <vector>

namespace {

std::vector<COverridePath> g_folders;
int g_saveSetIndex = -1;
// While scans are held, a request only sets g_bScanDue, however many there are.
bool g_bScansHeld = false;
bool g_bScanDue = false;

void ScanFolder(int nIndex, const std::string& resolved, const char* szName, const char* szExtension,
                bool bOnlyThisFolder = false)
{
    DIR* dir = opendir(resolved.c_str());
    if (dir == nullptr)
        return;  // a missing folder contributes nothing
    // Every name that can register has a dot, so the start-up pattern "*.*"
    // needs no matching.
    const std::string pattern = std::string(szName) + "." + szExtension;
    const bool bAll = pattern == "*.*";
    std::string path = resolved + "/";
    const size_t folderLength = path.size();
    while (dirent* e = readdir(dir)) {
        const char* file = e->d_name;
        if (strcmp(file, ".") == 0 || strcmp(file, "..") == 0)
            continue;
        if (!bAll && fnmatch(pattern.c_str(), file, FNM_CASEFOLD) != 0)
            continue;
        // Splits at the last dot, so "a.b.wav" gives the name "a.b". Files without a dot or with
        // an extension that has no resource type are passed over.
        const char* dot = strrchr(file, '.');
        if (dot == nullptr || dimmExtensionToType(dot + 1) == 0)
            continue;
        // The entry's type from the folder listing spares a stat per file;
        // links and file systems that do not report it are asked.
        if (e->d_type == DT_DIR)
            continue;
        if (e->d_type != DT_REG) {
            struct stat st;
            // Cuts the previous file name off again, so one buffer serves the whole folder.
            path.resize(folderLength);
            path += file;
            if (stat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode))
                continue;
        }
        const std::string name(file, size_t(dot - file));
        if (bOnlyThisFolder) {
            // A full scan would bind a later (higher) scanned folder's copy
            // after this one: that binding stays.
            const CRes* bound = dimmGetResByName(name.c_str(), dimmExtensionToType(dot + 1), 0);
            // With folder 4 being rescanned, a resource bound to folder 9 stays there. A slot with
            // an empty path does not hold on to its binding, since a full scan would skip it.
            if (bound != nullptr && bound->m_nFolderIndex > nIndex && size_t(bound->m_nFolderIndex) < g_folders.size()
                && !g_folders[size_t(bound->m_nFolderIndex)].m_path.empty())
                continue;
        }
        dimmRegisterFile(name.c_str(), dot + 1, nIndex, -1);
    }
    closedir(dir);
}

void ScanMembers(int nIndex, const char* szFolder, const char* szName, const char* szExtension)
{
    int first = 0, last = 0;
    dimmFindArchiveMemberRange(szFolder, szName, szExtension, first, last);
    for (int j = first; j < last; ++j) {
        // The range serves to narrow the search; folder, name and extension are compared again
        // here, without regard to case.
        const CArchiveMember* m = dimmArchiveMemberAt(j);
        if (strcasecmp(m->m_pFolder, szFolder) != 0 || dimmExtensionToType(m->m_pExtension) == 0)
            continue;
        if ((strcmp(szName, "*") != 0 && strcasecmp(szName, m->m_pName) != 0)
            || (strcmp(szExtension, "*") != 0 && strcasecmp(szExtension, m->m_pExtension) != 0))
            continue;
        dimmRegisterFile(m->m_pName, m->m_pExtension, nIndex, j);
    }
}

} // namespace

void dimmClearOverrides()
{
    g_folders.clear();
    g_saveSetIndex = -1;
    g_bScansHeld = false;
    g_bScanDue = false;
}

void dimmAddOverride(const char* szPath, int nPriority)
{
    g_folders.push_back({szPath != nullptr ? szPath : "", nPriority});
}

// Must run after folders are added, since scans rely on rising order. The sort is stable, so of
// two folders with equal priority the one added later is scanned later and wins. The save-set
// index ends up at the last folder whose priority is not negative.
void dimmSortOverrides()
{
    std::stable_sort(g_folders.begin(), g_folders.end(),
                     [](const COverridePath& a, const COverridePath& b) { return a.m_nPriority < b.m_nPriority; });
    g_saveSetIndex = -1;
    for (size_t i = 0; i < g_folders.size(); ++i)
        if (g_folders[i].m_nPriority >= 0)
            g_saveSetIndex = int(i);
}

int dimmOverrideCount()
{
    return int(g_folders.size());
}

// Returns a copy, so changing it does not affect the list; a bad index gives an empty path with
// priority -1.
COverridePath GetResourceDirectory(int nIndex)
{
    if (nIndex < 0 || size_t(nIndex) >= g_folders.size())
        return {"", -1};
    return g_folders[size_t(nIndex)];
}

// The pointer is the entry's own text and holds only until the list or that path changes.
const char* dimmGetOverridePath(int nIndex)
{
    return nIndex >= 0 && size_t(nIndex) < g_folders.size() ? g_folders[size_t(nIndex)].m_path.c_str() : "";
}

// Position and priority stay the same, so resources that stored this index remain tied to the
// slot. Nothing is rescanned here.
void dimmSetOverridePath(int nIndex, const char* szPath)
{
    if (nIndex >= 0 && size_t(nIndex) < g_folders.size())
        g_folders[size_t(nIndex)].m_path = szPath;
}

int dimmGetSaveSetIndex()
{
    return g_saveSetIndex;
}

void dimmHoldOverrideScans()
{
    g_bScansHeld = true;
}

void dimmReleaseOverrideScans()
{
    // Cleared before the scan, which would otherwise only mark itself as due again.
    g_bScansHeld = false;
    if (g_bScanDue) {
        g_bScanDue = false;
        dimmScanOverrides("*", "*");
    }
}

void dimmScanOverrides(const char* szName, const char* szExtension)
{
    if (g_bScansHeld) {
        // A full scan binds what any narrower one would.
        g_bScanDue = true;
        return;
    }
    CResNameBatch batch;
    for (size_t i = 0; i < g_folders.size(); ++i) {
        const COverridePath& entry = g_folders[i];
        if (entry.m_nPriority >= 0)
            g_saveSetIndex = int(i);
        if (entry.m_path.empty())
            continue;
        const std::string resolved = dimmResolvePath(entry.m_path.c_str());
        PellixLog("scanning:(%d) %s\n", int(i), resolved.c_str());
        ScanFolder(int(i), resolved, szName, szExtension);
        // Members are registered after the loose files of the same folder, so an archive member
        // replaces a loose file of the same name and type. The 9 is the length of "install:/":
        // "install:/override" is looked up as "override".
        if (strncasecmp(entry.m_path.c_str(), "install:/", 9) == 0)
            ScanMembers(int(i), entry.m_path.c_str() + 9, szName, szExtension);
    }
}

// Reads one folder again after files in it changed, without touching the rest of the list. Folders
// are compared by resolved path without trailing slashes, so "home:/override/" finds the entry
// "home:/override". Archive members are not visited.
void dimmRescanFolder(const char* szFolder, const char* szName, const char* szExtension)
{
    if (szFolder == nullptr)
        return;
    if (g_bScansHeld) {
        g_bScanDue = true;
        return;
    }
    const auto trimmed = [](std::string path) {
        while (path.size() > 1 && path.back() == '/')
            path.pop_back();
        return path;
    };
    const char* resolvedFolder = dimmResolvePath(szFolder);
    const std::string written = trimmed(resolvedFolder != nullptr ? resolvedFolder : szFolder);
    CResNameBatch batch;
    for (size_t i = 0; i < g_folders.size(); ++i) {
        const COverridePath& entry = g_folders[i];
        if (entry.m_path.empty())
            continue;
        const std::string resolved = dimmResolvePath(entry.m_path.c_str());
        if (trimmed(resolved) != written)
            continue;
        PellixLog("scanning:(%d) %s\n", int(i), resolved.c_str());
        ScanFolder(int(i), resolved, szName, szExtension, true);
    }
}

// An unchanged binding returns early and so keeps data that is already loaded. Otherwise the old
// data is dropped before the indexes move to the new place. A member index of -1 stands for a
// loose file.
CRes* dimmRegisterFile(const char* szName, const char* szExtension, int nFolderIndex, int nMemberIndex)
{
    CRes* pRes = dimmGetResByName(szName, dimmExtensionToType(szExtension), DIMM_CREATE);
    if (pRes->m_nFolderIndex == nFolderIndex && pRes->m_nMemberIndex == nMemberIndex)
        return pRes;
    pRes->DropData();
    pRes->m_nFolderIndex = nFolderIndex;
    pRes->m_nMemberIndex = nMemberIndex;
    return pRes;
}

const char* dimmMoviesFolder()
{
    // The draw layer always has shader programs, so the full-size movies apply.
    return "movies";
}

// Lists the fixed folders, then those from the settings, and sorts but does not scan. Priorities
// 1, 4, 6 and 11 are left free for the language folders.
void dimmBuildOverrideList()
{
    const std::string movies = dimmMoviesFolder();
    dimmClearOverrides();
    // The empty path makes scans skip this entry, while its priority sorts it behind the other
    // fixed folders, which makes it the save-set slot.
    dimmAddOverride("", 999);
    dimmAddOverride("home:/movies", 17);
    dimmAddOverride("home:/characters", 16);
    dimmAddOverride("home:/portraits", 15);
    dimmAddOverride("home:/sounds", 14);
    dimmAddOverride("home:/scripts", 13);
    dimmAddOverride("home:/override", 12);
    dimmAddOverride(("install:/lang/en_US/" + movies).c_str(), 10);
    dimmAddOverride(("install:/" + movies).c_str(), 9);
    dimmAddOverride("install:/characters", 8);
    dimmAddOverride("install:/portraits", 7);
    dimmAddOverride("install:/lang/en_US/sounds", 5);
    dimmAddOverride("install:/sounds", 3);
    dimmAddOverride("install:/scripts", 2);
    dimmAddOverride("install:/override", 0);
    // Starts above the fixed folders' 17, so folders from the settings win over them, and a later
    // setting wins over an earlier one.
    int priority = 20;
    for (auto& [key, value] : dimmSettingSection("OVERRIDES")) {
        std::string path = value;
        while (!path.empty() && (path.back() == '/' || path.back() == '\\'))
            path.pop_back();
        // A value made up only of slashes is empty by now and is skipped without using up a
        // priority.
        if (path.empty())
            continue;
        dimmAddOverride(path.c_str(), priority++);
    }
    g_folders.shrink_to_fit();
    dimmSortOverrides();
}
