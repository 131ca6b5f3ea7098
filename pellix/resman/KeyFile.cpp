/*
 * Reads key files into the resource table and, on request, turns a resource's locator into a
 * mapped view of its bytes in a data archive. dimmLoadKeyFile and dimmAppendKeyFile both go
 * through ParseKeyFile, then add the archive paths to g_archives and the locators to the table.
 * dimmLocateByLocator uses the locator's upper bits as an index into g_archives, so an archive's
 * position must not change while resources refer to it. An archive and its entry tables are opened
 * on the first request and kept for later ones.
 */
#include "pellix/resman/KeyFile.h"

#include "pellix/base/PellixLog.h"
#include "pellix/base/SafeNames.h"
#include "pellix/resman/CMappedFile.h"
#include "pellix/resman/CRes.h"
#include "pellix/resman/ResNames.h"
#include "pellix/resman/ResRoots.h"
#include "pellix/resman/ResTable.h"
#include "pellix/resman/ResTypes.h"

#include <cstring>
#include <deque>
#include <memory>

namespace {

// Built byte by byte, low byte first, so the host's byte order does not matter and p may be
// unaligned, as it is in the 14-byte resource entries.
uint16_t U16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
uint32_t U32(const uint8_t* p) { return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24); }

// One data archive, opened lazily. Both tried flags are set before the attempt, so a failed open
// or a bad header is not repeated for each further resource.
struct KeyArchive {
    const char* m_pPath;
    std::unique_ptr<CMappedFile> m_file = std::make_unique<CMappedFile>();
    bool m_bTriedOpen = false;
    bool m_bTriedTables = false;
    CResView m_tables;  // file entries, then tile-set entries
    ZarcHeader m_header{};
};

// Indexed by the locator's archive field. The locators of pellix.key are stored unshifted, so its
// archives must come first.
std::deque<KeyArchive> g_archives;

const char kKeyName[] = "pellix.key";

} // namespace

// The counts are first cut to what fits, then the entries are checked one by one. A truncated
// table or a bad entry still gives true, so out may hold empty paths or no resources.
bool ParseKeyFile(const void* pData, size_t nSize, const char* szWhat, KeyFileContents& out)
{
    out = KeyFileContents{};
    const uint8_t* p = static_cast<const uint8_t*>(pData);
    if (p == nullptr || nSize < 24 || memcmp(p, "KEY ", 4) != 0 || memcmp(p + 4, "V1  ", 4) != 0)
        return false;
    uint32_t archiveCount = U32(p + 8);
    uint32_t resourceCount = U32(p + 12);
    const uint32_t archiveOffset = U32(p + 16);
    const uint32_t resourceOffset = U32(p + 20);
    if (archiveCount == 0 && resourceCount == 0)
        return false;
    // Keep only the entries that lie inside the data.
    const uint64_t archiveFit = archiveOffset <= nSize ? (nSize - archiveOffset) / 12 : 0;
    // With nSize 100 and archiveOffset 40, 60 / 12 = 5 entries fit, so a count of 8 becomes 5. An
    // offset past the end gives a fit of 0.
    if (archiveCount > archiveFit) {
        PellixLog("%s: archive table truncated (%u of %u entries readable)\n", szWhat, unsigned(archiveFit), unsigned(archiveCount));
        archiveCount = uint32_t(archiveFit);
    }
    const uint64_t resourceFit = resourceOffset <= nSize ? (nSize - resourceOffset) / 14 : 0;
    if (resourceCount > resourceFit) {
        PellixLog("%s: resource table truncated (%u of %u entries readable)\n", szWhat, unsigned(resourceFit), unsigned(resourceCount));
        resourceCount = uint32_t(resourceFit);
    }
    // Sized up front so that a skipped entry keeps its slot as an empty path: locators name
    // archives by position, and closing the gap would shift the later ones.
    out.m_archives.resize(archiveCount);
    for (uint32_t i = 0; i < archiveCount; ++i) {
        const uint32_t pathOffset = U32(p + archiveOffset + 12 * size_t(i) + 4);
        // The terminator must be found inside the data before the path is used as a C string, or
        // reading it could run past the end.
        const void* end = pathOffset < nSize ? memchr(p + pathOffset, '\0', nSize - pathOffset) : nullptr;
        if (end == nullptr) {
            PellixLog("%s: archive %u has no readable path, skipped\n", szWhat, unsigned(i));
            continue;
        }
        const char* path = reinterpret_cast<const char*>(p + pathOffset);
        // The path is joined to the install root: it must stay inside it.
        if (!IsSafeRelativeName(path)) {
            PellixLog("%s: archive %u path \"%s\" leaves the install root, refused\n", szWhat, unsigned(i), path);
            continue;
        }
        out.m_archives[i] = path;
    }
    out.m_resources.reserve(resourceCount);
    for (uint32_t i = 0; i < resourceCount; ++i) {
        const uint8_t* e = p + resourceOffset + 14 * size_t(i);
        KeyResourceEntry r;
        memcpy(r.m_name, e, 8);
        r.m_name[8] = '\0';
        r.m_nType = U16(e + 8);
        r.m_nLocator = U32(e + 10);
        // Compared with the trimmed count: locator 0x00200007 names archive 2 (0x00200007 >> 20)
        // and is dropped when the table holds only archives 0 and 1.
        if (KeyLocatorArchive(r.m_nLocator) >= archiveCount) {
            PellixLog("%s: resource %s names archive %u of %u, skipped\n", szWhat, r.m_name,
                      unsigned(KeyLocatorArchive(r.m_nLocator)), unsigned(archiveCount));
            continue;
        }
        out.m_resources.push_back(r);
    }
    return true;
}

// nSize is the length of the header bytes in hand, nArchiveSize that of the whole file, against
// which the tables are measured. On failure out is all zero, so ZarcTableLength gives 0 and the
// caller maps no tables.
bool ZarcReadHeader(const void* pData, size_t nSize, uint64_t nArchiveSize, const char* szWhat, ZarcHeader& out)
{
    out = ZarcHeader{};
    if (pData == nullptr || nSize < kZarcHeaderSize || nArchiveSize < kZarcHeaderSize) {
        PellixLog("%s: archive header truncated\n", szWhat);
        return false;
    }
    const uint8_t* p = static_cast<const uint8_t*>(pData);
    out.m_nFileCount = U32(p + 8);
    out.m_nTileSetCount = U32(p + 12);
    out.m_nTableOffset = U32(p + 16);
    if (out.m_nTableOffset > nArchiveSize) {
        PellixLog("%s: entry table offset %u lies outside the archive\n", szWhat, unsigned(out.m_nTableOffset));
        out = ZarcHeader{};
        return false;
    }
    if (out.m_nTableOffset < kZarcHeaderSize) {
        PellixLog("%s: entry table offset %u lies inside the archive header\n", szWhat, unsigned(out.m_nTableOffset));
        out = ZarcHeader{};
        return false;
    }
    // With 100 bytes of room, 10 files are cut to 6 and no tile sets remain. 2 files and 5 tile
    // sets need 132 bytes, so the sets are cut to (100 - 32) / 20 = 3.
    const uint64_t room = nArchiveSize - out.m_nTableOffset;
    if (uint64_t(out.m_nFileCount) * 16 > room) {
        PellixLog("%s: file table truncated\n", szWhat);
        out.m_nFileCount = uint32_t(room / 16);
        // The tile-set table follows the full file table, so here it would begin beyond the end of
        // the archive.
        out.m_nTileSetCount = 0;
    } else if (ZarcTableLength(out) > room) {
        PellixLog("%s: tile-set table truncated\n", szWhat);
        out.m_nTileSetCount = uint32_t((room - uint64_t(out.m_nFileCount) * 16) / 20);
    }
    return true;
}

// pTables must cover ZarcTableLength(h) bytes, since n is checked only against the count. The
// final sum is taken in 64 bits so that two large values cannot wrap past the size test.
bool ZarcGetFileEntry(const void* pTables, const ZarcHeader& h, uint32_t n, uint64_t nArchiveSize, ZarcFileEntry& out)
{
    if (pTables == nullptr || n >= h.m_nFileCount)
        return false;
    const uint8_t* e = static_cast<const uint8_t*>(pTables) + 16 * size_t(n);
    out.m_nOffset = U32(e + 4);
    out.m_nSize = U32(e + 8);
    return uint64_t(out.m_nOffset) + out.m_nSize <= nArchiveSize;
}

// Sets count from 1 because 0 in a locator's tile-set field means a plain file. With 3 files, set
// 2 starts at 3 * 16 + 20 = byte 68 of the tables.
bool ZarcGetTileSetEntry(const void* pTables, const ZarcHeader& h, uint32_t t, uint64_t nArchiveSize, ZarcTileSetEntry& out)
{
    if (pTables == nullptr || t == 0 || t > h.m_nTileSetCount)
        return false;
    const uint8_t* e = static_cast<const uint8_t*>(pTables) + 16 * size_t(h.m_nFileCount) + 20 * size_t(t - 1);
    out.m_nOffset = U32(e + 4);
    out.m_nTileCount = U32(e + 8);
    out.m_nTileSize = U32(e + 12);
    const uint64_t bytes = uint64_t(out.m_nTileCount) * out.m_nTileSize;
    // The tile size must fit the int it is later stored in. Testing bytes against nArchiveSize
    // first keeps the subtraction from wrapping.
    return out.m_nTileSize <= 0x7FFFFFFF && bytes <= nArchiveSize && out.m_nOffset <= nArchiveSize - bytes;
}

// Must run while g_archives is empty, because archive 0 of the key has to become entry 0 there. A
// missing or rejected file leaves both tables as they were.
void dimmLoadKeyFile()
{
    CMappedFile file;
    if (!file.Open("install:/pellix.key")) {
        PellixLog("can't open pellix.key!!\n");
        return;
    }
    KeyFileContents key;
    const bool ok = ParseKeyFile(file.GetData(), file.GetSize(), kKeyName, key);
    file.Close();
    if (!ok)
        return;
    for (const std::string& path : key.m_archives) {
        g_archives.emplace_back();
        g_archives.back().m_pPath = dimmInternName(path.c_str());
    }
    CResNameBatch batch;
    dimmReserveRes(int(key.m_resources.size()));
    for (const KeyResourceEntry& e : key.m_resources) {
        CRes* pRes = dimmCreateResObject(e.m_nType);
        pRes->m_pName = dimmInternResName(e.m_name);
        pRes->m_nType = e.m_nType;
        pRes->m_nLocator = e.m_nLocator;
        pRes->m_bFromKey = 1;
        pRes->m_nMemberIndex = -1;
        pRes->m_nFolderIndex = -1;
        dimmAppendResUnsorted(pRes);
    }
    dimmSortResTable();
}

// Unlike the start-up load, this looks each resource up first, so one that already exists under
// the same name and type is redirected to the mod's archive instead of being added twice.
void dimmAppendKeyFile(const void* pData, size_t nSize, const char* szArchiveFileName)
{
    if (pData == nullptr) {
        PellixLog("Null data passed to append key file");
        return;
    }
    const std::string what = std::string(szArchiveFileName) + "/mod.key";
    KeyFileContents key;
    if (!ParseKeyFile(pData, nSize, what.c_str(), key))
        return;
    const uint32_t base = uint32_t(g_archives.size());
    // The locator has 12 bits for the archive, so the table is held to 4095 entries. Testing
    // before either table is touched means a refused key changes nothing.
    if (base + key.m_archives.size() > 0xFFF) {
        PellixLog("%s: too many data archives, skipped\n", what.c_str());
        return;
    }
    std::string baseName = szArchiveFileName;
    // The mod's archives are expected in a folder named after the content archive up to its first
    // dot: for "pack.v2.zip", "data/a.bin" becomes "pack/data/a.bin". An empty path stays empty.
    baseName = baseName.substr(0, baseName.find('.'));
    for (const std::string& path : key.m_archives) {
        g_archives.emplace_back();
        g_archives.back().m_pPath = dimmInternName(path.empty() ? "" : (baseName + "/" + path).c_str());
    }
    CResNameBatch batch;
    dimmReserveRes(int(key.m_resources.size()));
    for (const KeyResourceEntry& e : key.m_resources) {
        CRes* pRes = dimmGetResByName(e.m_name, e.m_nType, DIMM_CREATE);
        pRes->DropData();
        pRes->m_nMemberIndex = -1;
        pRes->m_nFolderIndex = -1;
        // Moves the key's own archive numbers behind those already listed and leaves the lower 20
        // bits alone. With base 3, 0x00100005 (archive 1, file 5) becomes 0x00400005 (archive 4,
        // file 5).
        pRes->m_nLocator = e.m_nLocator + base * 0x100000u;
        pRes->m_bFromKey = 1;
    }
    dimmSortResTable();
}

// The resource's data pointer, size and count are set only after its bytes were mapped; an earlier
// return leaves them as they were.
void dimmLocateByLocator(CRes* pRes)
{
    const uint32_t index = KeyLocatorArchive(pRes->m_nLocator);
    if (!pRes->m_bFromKey || index >= g_archives.size())
        return;
    KeyArchive& a = g_archives[index];
    if (!a.m_bTriedOpen) {
        a.m_bTriedOpen = true;
        if (a.m_pPath[0] != '\0')
            dimmOpenInstallFile(("install:/" + std::string(a.m_pPath)).c_str(), *a.m_file);
    }
    if (!a.m_file->IsOpen())
        return;
    const uint64_t archiveSize = uint64_t(a.m_file->GetWindowLength());
    if (!a.m_bTriedTables) {
        a.m_bTriedTables = true;
        CResView head;
        bool headerRead = false;
        if (a.m_file->MapRange(0, kZarcHeaderSize, head)) {
            headerRead = ZarcReadHeader(static_cast<char*>(head.m_pMapping) + head.m_nOffset, head.m_nSize, archiveSize,
                                        a.m_pPath, a.m_header);
            CMappedFile::Unmap(head);
        } else {
            PellixLog("%s: archive header truncated\n", a.m_pPath);
        }
        // Said once for the archive: none of its resources can be read.
        if (headerRead && ZarcTableLength(a.m_header) == 0)
            PellixLog("%s: the archive holds no entries\n", a.m_pPath);
        else if (ZarcTableLength(a.m_header) > 0
                 && !a.m_file->MapRange(a.m_header.m_nTableOffset, ZarcTableLength(a.m_header), a.m_tables))
            PellixLog("%s: its entry tables cannot be mapped\n", a.m_pPath);
    }
    if (a.m_tables.m_pMapping == nullptr)
        return;
    const void* tables = static_cast<char*>(a.m_tables.m_pMapping) + a.m_tables.m_nOffset;
    uint64_t offset = 0, bytes = 0;
    int size = 0, count = 1;
    // A nonzero tile-set field takes precedence over the file field. Locator 0x0030C005 splits
    // into archive 3, tile set 3 and file 5, and is read as tile set 3.
    if (const uint32_t t = KeyLocatorTileSet(pRes->m_nLocator)) {
        // Only a tile set reads bare tiles: any other class would take the
        // first tile's size for the size of its whole data.
        if (pRes->m_nType != RESTYPE_TIS) {
            PellixLog("%s: %s (type %d) names tile set %u; only tile sets are read from tile-set entries\n",
                      a.m_pPath, pRes->m_pName, pRes->m_nType, unsigned(t));
            return;
        }
        ZarcTileSetEntry e;
        if (!ZarcGetTileSetEntry(tables, a.m_header, t, archiveSize, e)) {
            PellixLog("%s: tile set %u of %s is missing or outside the archive\n", a.m_pPath, unsigned(t), pRes->m_pName);
            return;
        }
        if (e.m_nTileSize == 0 || e.m_nTileCount == 0 || e.m_nTileCount > 0x7FFFFFFF) {
            PellixLog("%s: tile set %u of %s holds %u tiles of %u bytes, refused\n", a.m_pPath, unsigned(t),
                      pRes->m_pName, e.m_nTileCount, e.m_nTileSize);
            return;
        }
        offset = e.m_nOffset;
        bytes = uint64_t(e.m_nTileCount) * e.m_nTileSize;
        size = int(e.m_nTileSize);
        count = int(e.m_nTileCount);
    } else {
        ZarcFileEntry e;
        const uint32_t n = KeyLocatorFile(pRes->m_nLocator);
        if (!ZarcGetFileEntry(tables, a.m_header, n, archiveSize, e) || e.m_nSize > 0x7FFFFFFF) {
            PellixLog("%s: file %u of %s is missing or outside the archive\n", a.m_pPath, unsigned(n), pRes->m_pName);
            return;
        }
        offset = e.m_nOffset;
        bytes = e.m_nSize;
        size = int(e.m_nSize);
    }
    if (bytes == 0) {
        PellixLog("%s: %s has no data in the archive\n", a.m_pPath, pRes->m_pName);
        return;
    }
    // Data lies between the header and the tables or after them, never
    // over either.
    const uint64_t tableStart = a.m_header.m_nTableOffset, tableEnd = tableStart + ZarcTableLength(a.m_header);
    // Touching the tables is allowed: with tables at 1000 to 1160, data at 900 may hold 100 bytes
    // but not 101, and data starting at 1160 passes.
    if (offset < kZarcHeaderSize || (offset < tableEnd && offset + bytes > tableStart)) {
        PellixLog("%s: the data of %s (bytes %llu to %llu) overlaps the archive's header or entry tables, refused\n",
                  a.m_pPath, pRes->m_pName, (unsigned long long)offset, (unsigned long long)(offset + bytes));
        return;
    }
    if (!a.m_file->MapRange(offset, bytes, pRes->m_view))
        return;
    pRes->m_pData = static_cast<char*>(pRes->m_view.m_pMapping) + pRes->m_view.m_nOffset;
    // For a tile set this is the size of one tile and m_nCount the number of tiles; a plain file
    // has its whole length here and a count of 1.
    pRes->m_nSize = size;
    pRes->m_nCount = count;
    // The bytes belong to the mapping in m_view, not to a buffer of the resource's own.
    pRes->m_bOwned = 0;
}

int dimmKeyArchiveCount()
{
    return int(g_archives.size());
}

// nullptr means the index is out of range, while "" is an archive whose path was refused or
// unreadable.
const char* dimmKeyArchivePath(int nIndex)
{
    return nIndex >= 0 && size_t(nIndex) < g_archives.size() ? g_archives[size_t(nIndex)].m_pPath : nullptr;
}

// The table views are unmapped before the entries that describe them are dropped. Locators still
// held by resources then lie past the end, and dimmLocateByLocator ignores them until archives are
// added again.
void dimmResetKeyArchives()
{
    for (KeyArchive& a : g_archives)
        CMappedFile::Unmap(a.m_tables);
    g_archives.clear();
}
