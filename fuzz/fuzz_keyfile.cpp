// Key files and data-archive tables from arbitrary bytes: every entry the
// readers accept must lie inside the data.

#include "pellix/base/PellixLog.h"
#include "pellix/resman/KeyFile.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    PellixLogSetEcho(false);
    KeyFileContents key;
    ParseKeyFile(data, size, "fuzz.key", key);
    for (const KeyResourceEntry& r : key.m_resources)
        if (KeyLocatorArchive(r.m_nLocator) >= key.m_archives.size())
            abort();

    // The same bytes as a data archive: header, tables, then every entry.
    ZarcHeader h;
    if (!ZarcReadHeader(data, size, size, "fuzz.zar", h))
        return 0;
    if (uint64_t(h.m_nTableOffset) + ZarcTableLength(h) > size)
        abort();
    const uint8_t* tables = data + h.m_nTableOffset;
    volatile uint8_t sink = 0;
    for (uint32_t n = 0; n < h.m_nFileCount; ++n) {
        ZarcFileEntry e;
        if (ZarcGetFileEntry(tables, h, n, size, e) && e.m_nSize > 0)
            sink = sink + data[e.m_nOffset + e.m_nSize - 1];
    }
    for (uint32_t t = 1; t <= h.m_nTileSetCount; ++t) {
        ZarcTileSetEntry e;
        if (ZarcGetTileSetEntry(tables, h, t, size, e) && uint64_t(e.m_nTileCount) * e.m_nTileSize > 0)
            sink = sink + data[e.m_nOffset + uint64_t(e.m_nTileCount) * e.m_nTileSize - 1];
    }
    return 0;
}
