#pragma once
// The key file (pellix.key, and mod.key inside content archives) and the
// ZARC data archives it indexes. Every count, offset and locator read from
// these files is checked against the data before use; bad entries are
// logged and skipped.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CRes;

struct KeyResourceEntry {
    char m_name[9];     // up to eight characters, NUL-terminated here
    uint16_t m_nType;
    uint32_t m_nLocator;
};

struct KeyFileContents {
    std::vector<std::string> m_archives;  // paths; "" for an unreadable entry
    std::vector<KeyResourceEntry> m_resources;
};

// Locator fields.
inline uint32_t KeyLocatorArchive(uint32_t nLocator) { return nLocator >> 20; }
inline uint32_t KeyLocatorTileSet(uint32_t nLocator) { return (nLocator >> 14) & 0x3F; }
inline uint32_t KeyLocatorFile(uint32_t nLocator) { return nLocator & 0x3FFF; }

// Parses a key file held in memory. False when the signature or version is
// wrong or both counts are 0 (the file is ignored). Entries that lie outside
// the data, paths without a terminator, paths that would leave the install
// root (absolute, a drive prefix, a ".." part) and locators naming an archive
// the key does not have are logged (with szWhat) and skipped.
bool ParseKeyFile(const void* pData, size_t nSize, const char* szWhat, KeyFileContents& out);

// ZARC archive header and entries.
// The archive header: signature and version, the two counts, the table
// offset.
constexpr uint32_t kZarcHeaderSize = 20;
struct ZarcHeader {
    uint32_t m_nFileCount;
    uint32_t m_nTileSetCount;
    uint32_t m_nTableOffset;
};
struct ZarcFileEntry {
    uint32_t m_nOffset;
    uint32_t m_nSize;
};
struct ZarcTileSetEntry {
    uint32_t m_nOffset;
    uint32_t m_nTileCount;
    uint32_t m_nTileSize;
};
// Reads the 20-byte header and trims the counts so that the tables lie inside
// an archive of nArchiveSize bytes (logged when trimmed). False when the
// header itself is short or the table offset lies outside.
bool ZarcReadHeader(const void* pData, size_t nSize, uint64_t nArchiveSize, const char* szWhat, ZarcHeader& out);
// Byte length of the entry tables described by a header.
inline uint64_t ZarcTableLength(const ZarcHeader& h) { return uint64_t(h.m_nFileCount) * 16 + uint64_t(h.m_nTileSetCount) * 20; }
// Entry n of the file table / tile set t (1-based); false when out of range
// or when the entry's data leaves the archive.
bool ZarcGetFileEntry(const void* pTables, const ZarcHeader& h, uint32_t n, uint64_t nArchiveSize, ZarcFileEntry& out);
bool ZarcGetTileSetEntry(const void* pTables, const ZarcHeader& h, uint32_t t, uint64_t nArchiveSize, ZarcTileSetEntry& out);

// Loads install:/pellix.key into the resource table (start-up).
void dimmLoadKeyFile();
// Appends a mod.key read from a content archive whose file name is given.
void dimmAppendKeyFile(const void* pData, size_t nSize, const char* szArchiveFileName);
// Finds a resource's data through its locator.
void dimmLocateByLocator(CRes* pRes);

int dimmKeyArchiveCount();
const char* dimmKeyArchivePath(int nIndex);
// Forgets the archive table (tests only).
void dimmResetKeyArchives();
