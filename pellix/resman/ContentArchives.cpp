/*
 * Builds one table of the members of every mounted zip and serves their bytes straight from the
 * archive files. Mounting walks a zip, adds its usable entries to g_members and keeps the open
 * file in g_archives, where each member's archive number leads back to it. A sort then orders the
 * table for binary search and fixes the member indexes. Lookups return members, which are opened
 * as windows on the archive's descriptor or mapped, with a checksum test on the first successful
 * mapping.
 */
#include "pellix/resman/ContentArchives.h"

#include "pellix/base/PellixLog.h"
#include "pellix/base/SafeNames.h"
#include "pellix/resman/CMappedFile.h"
#include "pellix/resman/KeyFile.h"
#include "pellix/resman/ResNames.h"
#include "pellix/resman/ResOverrides.h"
#include "pellix/resman/ResRoots.h"
#include "pellix/resman/ResSettings.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <dirent.h>
#include <fnmatch.h>
#include <memory>
#include <strings.h>
#include <sys/stat.h>
#include <vector>

#include <minizip/unzip.h>
#include <zlib.h>

namespace {

// The position of a record in g_archives is the m_nArchive of its members, so records must not be
// removed or reordered one by one.
struct MountedArchive {
    const char* m_pName;
    std::unique_ptr<CMappedFile> m_file;
};

// CRes::m_nMemberIndex is a position in this vector, so adding members and sorting again, or
// clearing it, makes stored indexes and member pointers stale.
std::vector<CArchiveMember> g_members;
bool g_membersSorted = true;
std::deque<MountedArchive> g_archives;
std::string g_archiveBaseName;
DimmWorkshopHooks g_workshop;

// The sort and the binary search must share this order. Folder has to be compared first because
// dimmFindArchiveMemberRange relies on each folder's members lying together.
int CompareMember(const char* fa, const char* na, const char* ea, const char* fb, const char* nb, const char* eb)
{
    if (int c = strcasecmp(fa, fb))
        return c;
    if (int c = strcasecmp(na, nb))
        return c;
    return strcasecmp(ea, eb);
}

// Only a pattern that is exactly "*" is a wildcard; "AB*" is compared as plain text.
bool Matches(const char* szPattern, const char* szValue)
{
    return strcmp(szPattern, "*") == 0 || strcasecmp(szPattern, szValue) == 0;
}

struct ZipEntry {
    std::string m_name;
    uint64_t m_nOffset;
    uint64_t m_nSize;
    uint32_t m_nCrc;
    int m_nMethod;
};

constexpr int kZipStored = 0;
constexpr int kZipDeflated = 8;

// Walks the central directory; false when the archive is not a readable zip.
bool WalkZip(const char* szResolvedPath, std::vector<ZipEntry>& entries)
{
    unzFile zip = unzOpen64(szResolvedPath);
    if (zip == nullptr)
        return false;
    bool ok = true;
    for (int rc = unzGoToFirstFile(zip); rc != UNZ_END_OF_LIST_OF_FILE; rc = unzGoToNextFile(zip)) {
        if (rc != UNZ_OK) {
            ok = false;
            break;
        }
        unz_file_info64 info;
        char name[1024];
        if (unzGetCurrentFileInfo64(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK) {
            ok = false;
            break;
        }
        // minizip terminates the name only when it fits together with its NUL, so a name of 1024
        // bytes is already too long and is left out of the log line.
        if (info.size_filename >= sizeof name) {
            PellixLog("archive %s: entry name too long, skipped\n", szResolvedPath);
            continue;
        }
        if (name[0] == '\0')
            continue;
        // The data offset comes from the local header itself: its extra
        // field may differ in length from the central directory's copy.
        int method = 0, level = 0;
        // The last argument asks for raw mode: nothing is inflated, because only the position of
        // the data is wanted.
        if (unzOpenCurrentFile2(zip, &method, &level, 1) != UNZ_OK) {
            PellixLog("archive %s: entry %s unreadable, skipped\n", szResolvedPath, name);
            continue;
        }
        // The position can be read only while the entry is open, so this must come before the
        // close.
        const uint64_t offset = unzGetCurrentFileZStreamPos64(zip);
        unzCloseCurrentFile(zip);
        entries.push_back({name, offset, info.compressed_size, uint32_t(info.crc), int(info.compression_method)});
    }
    unzClose(zip);
    return ok;
}

// Archive file names matching a pattern such as "install:/dlc/*.zip",
// sorted by byte order.
std::vector<std::string> ListArchives(const char* szPattern)
{
    std::vector<std::string> names;
    const std::string pattern = szPattern;
    const size_t slash = pattern.rfind('/');
    const std::string folder = pattern.substr(0, slash + 1);
    const std::string mask = pattern.substr(slash + 1);
    const std::string resolved = dimmResolvePath(folder.c_str());
    DIR* dir = opendir(resolved.c_str());
    if (dir == nullptr)
        return names;
    while (dirent* e = readdir(dir)) {
        if (e->d_name[0] == '.' && (e->d_name[1] == '\0' || (e->d_name[1] == '.' && e->d_name[2] == '\0')))
            continue;
        // With no flags fnmatch is case-sensitive, so "*.zip" does not pick up a file ending in
        // ".ZIP".
        if (fnmatch(mask.c_str(), e->d_name, 0) != 0)
            continue;
        struct stat st;
        if (stat((resolved + "/" + e->d_name).c_str(), &st) != 0 || S_ISDIR(st.st_mode))
            continue;
        names.push_back(e->d_name);
    }
    closedir(dir);
    // readdir returns names in no fixed order. Mount order decides which of two equal members is
    // found, so it must not vary between runs.
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

// "x/y.zar" gives folder "x", name "y" and extension "zar". Without a dot the result is false and
// all three strings are left empty.
bool SplitResPath(const char* szPath, std::string& folder, std::string& name, std::string& extension)
{
    folder.clear();
    name.clear();
    extension.clear();
    const std::string path = szPath != nullptr ? szPath : "";
    const size_t dot = path.rfind('.');
    if (dot == std::string::npos)
        return false;
    const size_t slash = path.rfind('/');
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    if (slash != std::string::npos)
        folder = path.substr(0, slash);
    if (dot >= nameStart)
        name = path.substr(nameStart, dot - nameStart);
    extension = path.substr(dot + 1);
    return true;
}

bool dimmAddArchiveMember(int nArchive, const char* szEntryName, uint64_t nOffset, uint64_t nSize)
{
    std::string entry = szEntryName;
    // The search restarts from the front after each cut, because a cut can join a new match:
    // "assassets/ets/" first becomes "assets/" and then nothing.
    for (size_t at; (at = entry.find("assets/")) != std::string::npos;)
        entry.erase(at, 7);
    // Checked once "assets/" is gone: the name that is used must stay inside.
    if (!IsSafeRelativeName(entry.c_str())) {
        PellixLog("archive member refused: %s (its name leaves the archive's folders)\n", szEntryName);
        return false;
    }
    std::string folder, name, extension;
    if (!SplitResPath(entry.c_str(), folder, name, extension))
        return false;
    // Data archives of a downloadable pack live under the pack's own folder
    // so that two packs can ship archives of the same name.
    if (strcasecmp(extension.c_str(), "zar") == 0 && !g_archiveBaseName.empty() && g_archiveBaseName.find("dlc") != std::string::npos)
        folder = folder.empty() ? g_archiveBaseName : g_archiveBaseName + "/" + folder;
    // The closing 0 and true stand for no checksum and nothing left to check. dimmMountArchive
    // replaces both for members that come from a zip.
    g_members.push_back({nArchive, dimmInternName(folder.c_str()), dimmInternName(name.c_str()),
                         dimmInternName(extension.c_str()), nOffset, nSize, 0, true});
    g_membersSorted = false;
    return true;
}

void dimmMountArchive(const char* szArchivePath, const char* szFileName, bool bRememberBaseName)
{
    if (bRememberBaseName) {
        g_archiveBaseName = szFileName;
        // Cut at the first dot, so "dlc1.v2.zip" is remembered as "dlc1". The name stays in force
        // for later additions until another mount replaces it or a reset clears it.
        g_archiveBaseName = g_archiveBaseName.substr(0, g_archiveBaseName.find('.'));
    }
    const std::string resolved = dimmResolvePath(szArchivePath);
    std::vector<ZipEntry> entries;
    if (!WalkZip(resolved.c_str(), entries))
        return;  // not a zip: skipped
    // The number is taken before the record exists. Nothing below may return early, or the members
    // added in the loop would point at the next archive mounted.
    const int archive = int(g_archives.size());
    const ZipEntry* modKey = nullptr;
    for (const ZipEntry& e : entries) {
        // The whole entry name is compared, so a mod.key inside a folder is not taken as the key.
        // The pointer stays valid because entries is not changed after the walk.
        const bool isKey = strcasecmp(e.m_name.c_str(), "mod.key") == 0;
        if (isKey)
            modKey = &e;
        // Members are served in place, so only stored ones can be used; the
        // key is read whole through the zip reader and may be deflated.
        if (e.m_nMethod != kZipStored && !(isKey && e.m_nMethod == kZipDeflated)) {
            PellixLog("archive %s: member %s refused: compression method %d (members must be stored)\n", szFileName,
                      e.m_name.c_str(), e.m_nMethod);
            continue;
        }
        if (dimmAddArchiveMember(archive, e.m_name.c_str(), e.m_nOffset, e.m_nSize)) {
            // A true result means a member was just appended, so back() is that member.
            g_members.back().m_nCrc = e.m_nCrc;
            g_members.back().m_bCrcChecked = false;
        }
    }
    PellixLog("mounting archive: %s\n", szFileName);
    MountedArchive record{dimmInternName(szFileName), std::make_unique<CMappedFile>()};
    if (!dimmOpenInstallFile(szArchivePath, *record.m_file)) {
        // Kept as a closed record so member indexes stay aligned; its members
        // demand as missing.
        record.m_file->Close();
        record.m_file->m_nDescriptor = 0;
    }
    if (modKey != nullptr) {
        std::string bytes;
        if (dimmReadZipMember(szArchivePath, modKey->m_name.c_str(), bytes))
            dimmAppendKeyFile(bytes.data(), bytes.size(), szFileName);
    }
    g_archives.push_back(std::move(record));
}

void dimmSortArchiveMembers()
{
    // The stable sort keeps equal members in mount order, and the lookup returns the first of
    // them. The archive mounted earliest therefore wins, with or without sorting.
    std::stable_sort(g_members.begin(), g_members.end(), [](const CArchiveMember& a, const CArchiveMember& b) {
        return CompareMember(a.m_pFolder, a.m_pName, a.m_pExtension, b.m_pFolder, b.m_pName, b.m_pExtension) < 0;
    });
    g_membersSorted = true;
}

void dimmMountContentArchives()
{
    if (g_workshop.pSync != nullptr)
        g_workshop.pSync();
    // Without a callback runner the loop has no way to move the sync forward, so it gives up
    // waiting and mounts what is there.
    while (g_workshop.pIsSyncDone != nullptr && !g_workshop.pIsSyncDone()) {
        if (g_workshop.pRunCallbacks == nullptr)
            break;
        g_workshop.pRunCallbacks();
    }
    // The order is also the precedence for members with equal paths: home, then install, then dlc,
    // then workshop.
    static const char* const kPatterns[] = {"home:/*.zip", "install:/*.zip", "install:/dlc/*.zip", "install:/workshop/*.mod"};
    for (const char* pattern : kPatterns) {
        const bool workshop = strcmp(pattern, "install:/workshop/*.mod") == 0;
        const std::string folder = std::string(pattern).substr(0, std::string(pattern).rfind('/') + 1);
        for (const std::string& file : ListArchives(pattern)) {
            if (workshop) {
                const std::string stem = file.substr(0, file.rfind('.'));
                // The default of 1 means that a workshop file without a setting is mounted.
                if (dimmSettingInt("Workshop Enabled", stem.c_str(), 1) == 0)
                    continue;
            }
            dimmMountArchive((folder + file).c_str(), file.c_str(), true);
        }
    }
    // Sorting moves members to new indexes, so it has to come before any step that stores one.
    dimmSortArchiveMembers();
    dimmScanOverrides("*", "*");
}

const CArchiveMember* dimmFindArchiveMember(const char* szPath)
{
    std::string folder, name, extension;
    SplitResPath(szPath, folder, name, extension);
    // Between an addition and the next sort a binary search could miss members, so the table is
    // scanned from front to back.
    if (!g_membersSorted) {
        for (const CArchiveMember& m : g_members)
            if (CompareMember(m.m_pFolder, m.m_pName, m.m_pExtension, folder.c_str(), name.c_str(), extension.c_str()) == 0)
                return &m;
        return nullptr;
    }
    // The 0 is only a placeholder that lower_bound requires; the comparison ignores it and uses
    // the captured path parts.
    auto it = std::lower_bound(g_members.begin(), g_members.end(), 0, [&](const CArchiveMember& m, int) {
        return CompareMember(m.m_pFolder, m.m_pName, m.m_pExtension, folder.c_str(), name.c_str(), extension.c_str()) < 0;
    });
    // lower_bound returns the first member that is not smaller, which may be a different one, so
    // equality still has to be checked.
    if (it != g_members.end()
        && CompareMember(it->m_pFolder, it->m_pName, it->m_pExtension, folder.c_str(), name.c_str(), extension.c_str()) == 0)
        return &*it;
    return nullptr;
}

int dimmArchiveMemberCount()
{
    return int(g_members.size());
}

const CArchiveMember* dimmArchiveMemberAt(int nIndex)
{
    return nIndex >= 0 && size_t(nIndex) < g_members.size() ? &g_members[size_t(nIndex)] : nullptr;
}

// Needs a sorted table and yields the half-open range [nFirst, nLast), with both ends equal when
// nothing matches. The folder is always literal, even "*".
void dimmFindArchiveMemberRange(const char* szFolder, const char* szName, const char* szExtension, int& nFirst, int& nLast)
{
    nFirst = nLast = 0;
    auto first = std::partition_point(g_members.begin(), g_members.end(),
                                      [&](const CArchiveMember& m) { return strcasecmp(m.m_pFolder, szFolder) < 0; });
    auto last = std::partition_point(first, g_members.end(),
                                     [&](const CArchiveMember& m) { return strcasecmp(m.m_pFolder, szFolder) == 0; });
    // Narrow to the name and extension when they are not wildcards.
    while (first != last && !(Matches(szName, first->m_pName) && Matches(szExtension, first->m_pExtension)))
        ++first;
    while (last != first && !(Matches(szName, (last - 1)->m_pName) && Matches(szExtension, (last - 1)->m_pExtension)))
        --last;
    nFirst = int(first - g_members.begin());
    nLast = int(last - g_members.begin());
}

int dimmMountedArchiveCount()
{
    return int(g_archives.size());
}

const char* dimmMountedArchiveName(int nIndex)
{
    return nIndex >= 0 && size_t(nIndex) < g_archives.size() ? g_archives[size_t(nIndex)].m_pName : nullptr;
}

bool dimmOpenArchiveMember(const CArchiveMember& member, CMappedFile& file)
{
    if (member.m_nArchive < 0 || size_t(member.m_nArchive) >= g_archives.size())
        return false;
    const CMappedFile& archive = *g_archives[size_t(member.m_nArchive)].m_file;
    // Both values are cast to signed 64-bit below, so anything above INT64_MAX is refused first
    // rather than turning negative.
    if (!archive.IsOpen() || member.m_nOffset > uint64_t(INT64_MAX) || member.m_nSize > uint64_t(INT64_MAX))
        return false;
    // The window borrows the archive's descriptor, so it must not be used after
    // dimmResetContentArchives has destroyed that archive.
    if (!file.OpenWindow(archive.m_nDescriptor, archive.m_nFileSize, int64_t(member.m_nOffset), int64_t(member.m_nSize))) {
        PellixLog("archive %s: member %s.%s lies outside the file\n", g_archives[size_t(member.m_nArchive)].m_pName,
                  member.m_pName, member.m_pExtension);
        return false;
    }
    return true;
}

bool dimmMapArchiveMember(int nIndex, CResView& view)
{
    view = CResView{};
    const CArchiveMember* m = dimmArchiveMemberAt(nIndex);
    if (m == nullptr)
        return false;
    CMappedFile window;
    if (!dimmOpenArchiveMember(*m, window))
        return false;
    bool ok = window.MapRange(0, 0, view);
    // The mapping belongs to the caller's view, not to the window, so it outlasts this close. The
    // archive's descriptor stays open as well.
    window.Close();
    if (ok && !m->m_bCrcChecked) {
        const uInt length = uInt(std::min<uint64_t>(view.m_nSize, UINT32_MAX));
        const Bytef* bytes = static_cast<const Bytef*>(view.m_pMapping) + view.m_nOffset;
        // A zip checksum covers the uncompressed bytes, and the mapping holds exactly those only
        // for stored members.
        if (length != view.m_nSize || crc32(0, bytes, length) != m->m_nCrc) {
            PellixLog("archive %s: member %s.%s refused: its checksum does not match\n", dimmMountedArchiveName(m->m_nArchive),
                      m->m_pName, m->m_pExtension);
            CMappedFile::Unmap(view);
            view = CResView{};
            return false;
        }
        // Set only after a match, so later mappings skip the pass over the bytes while a refused
        // member is tested again on each attempt.
        m->m_bCrcChecked = true;
    }
    return ok;
}

bool dimmReadZipMember(const char* szArchivePath, const char* szMemberName, std::string& out)
{
    out.clear();
    const std::string resolved = dimmResolvePath(szArchivePath);
    unzFile zip = unzOpen64(resolved.c_str());
    if (zip == nullptr)
        return false;
    bool ok = false;
    unz_file_info64 info;
    // Bounded: a key file never comes near this size.
    const uint64_t kMaxMember = 256u << 20;
    // The 2 makes minizip compare names without regard to case.
    if (unzLocateFile(zip, szMemberName, 2) == UNZ_OK
        && unzGetCurrentFileInfo64(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) == UNZ_OK
        && info.uncompressed_size <= kMaxMember
        // More than deflate can make of the stored bytes is not allocated.
        && info.uncompressed_size <= info.compressed_size * 1032 + 64 && unzOpenCurrentFile(zip) == UNZ_OK) {
        out.resize(size_t(info.uncompressed_size));
        const int n = out.empty() ? 0 : unzReadCurrentFile(zip, out.data(), unsigned(out.size()));
        // Closing an entry that was read to its end reports a checksum mismatch, so the close
        // result is part of the test. After a short read the close is skipped and unzClose cleans
        // up.
        ok = n == int(out.size()) && unzCloseCurrentFile(zip) == UNZ_OK;
    }
    unzClose(zip);
    if (!ok)
        out.clear();
    return ok;
}

void dimmResetContentArchives()
{
    // Destroying the records closes the archive files. The workshop hooks are kept, so a new mount
    // can run with them.
    g_members.clear();
    g_membersSorted = true;
    g_archives.clear();
    g_archiveBaseName.clear();
}

void dimmSetWorkshopHooks(const DimmWorkshopHooks& hooks)
{
    // Mounting reads the hooks at its start, so they must be set before dimmMountContentArchives
    // runs to take part in it.
    g_workshop = hooks;
}

const DimmWorkshopHooks& dimmGetWorkshopHooks()
{
    return g_workshop;
}
