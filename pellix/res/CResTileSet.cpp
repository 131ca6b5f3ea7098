#include "pellix/res/CResTileSet.h"

#include "pellix/base/PellixLog.h"
#include "pellix/res/ResBytes.h"

#include <cstdio>
#include <cstring>

bool CResTileSet::ParseBytes(const uint8_t* data, size_t size, bool owned, uint32_t tileSize,
                             uint32_t tileCount)
{
    ReleaseParsedData();
    if (!data)
        return false;
    if (owned) {
        if (!ResHasTag(data, size, 0, "TIS ") || !ResHasTag(data, size, 4, "V1  ") || size < 24)
            return false;
        tileCount = ResU32(data + 8);
        tileSize = ResU32(data + 12);
        data += 24;
        size -= 24;
    }
    if (tileSize == 0 || !ResFits(size, 0, uint64_t(tileSize) * tileCount) ||
        (tileSize < kFullTileSize && tileSize < 4)) {
        PellixLog("TIS: %u tiles of %u bytes do not fit in %zu bytes", tileCount, tileSize, size);
        return false;
    }
    m_pTiles = data;
    m_nTileSize = tileSize;
    m_nTileCount = tileCount;
    return true;
}

void CResTileSet::ReleaseParsedData()
{
    m_pTiles = nullptr;
    m_nTileSize = m_nTileCount = 0;
}

int CResTileSet::GetTilePageNumber(int tile) const
{
    if (!m_pTiles || m_nTileSize >= kFullTileSize || tile < 0 || uint32_t(tile) >= m_nTileCount)
        return -1;
    int32_t page = ResI32(m_pTiles + size_t(tile) * m_nTileSize);
    return page >= 0 ? page : -1;
}

std::string CResTileSet::MakePageName(const char* name, int page)
{
    char out[32];
    const char* rest = name[0] && name[1] ? name + 2 : "";
    std::snprintf(out, sizeof out, "%c%.6s%02d", name[0], rest, page);
    return out;
}
