/*
 * Finds the tiles of a set in either of two layouts, bare tiles from an archive or a file with a
 * 24-byte header, and looks up the texture page a tile lies on. Parse picks the layout; ParseBytes
 * checks it and sets the tile pointer, size and count that the look-ups use. For a file, Parse
 * also points the base class's data fields at the tiles, and ReleaseParsedData must put them back.
 */
#include "pellix/res/CResTileSet.h"

#include "pellix/base/PellixLog.h"
#include "pellix/res/CResPVR.h"
#include "pellix/res/ResBytes.h"
#include "pellix/resman/KeyFile.h"
#include "pellix/resman/ResTable.h"
#include "pellix/resman/ResTypes.h"

#include <cstdio>
#include <cstring>

bool CResTileSet::Parse(void* pData)
{
    const auto* data = static_cast<const uint8_t*>(pData);
    const size_t size = m_nSize > 0 ? size_t(m_nSize) : 0;
    // Only a tile-set entry of a data archive holds bare tiles; a file (read
    // into a block, a content-archive member or a data-archive file entry)
    // starts with its header.
    const bool bareTiles = !m_bOwned && m_nMemberIndex < 0 && KeyLocatorTileSet(m_nLocator) != 0;
    // Here m_nSize is the size of one tile and m_nCount the number of tiles, so the whole block is
    // their product.
    if (bareTiles)
        return ParseBytes(data, size * size_t(m_nCount > 0 ? m_nCount : 0), false, uint32_t(size),
                          uint32_t(m_nCount > 0 ? m_nCount : 0));
    if (!ParseBytes(data, size, true))
        return false;
    // The original values must be saved before they are overwritten: m_pData then points 24 bytes
    // into the block, not at its start. After this both layouts mean the same by m_nSize and
    // m_nCount.
    m_pLocated = m_pData;
    m_nLocatedSize = m_nSize;
    m_nLocatedCount = m_nCount;
    m_pData = const_cast<uint8_t*>(m_pTiles);
    m_nSize = int(m_nTileSize);
    m_nCount = int(m_nTileCount);
    return true;
}

bool CResTileSet::ParseBytes(const uint8_t* data, size_t size, bool owned, uint32_t tileSize,
                             uint32_t tileCount)
{
    ClearTiles();
    if (!data)
        return false;
    if (owned) {
        if (!ResHasTag(data, size, 0, "TIS ") || !ResHasTag(data, size, 4, "V1  ") || size < 24) {
            PellixLog("TIS: %s refused: no tile-set header", GetLabel().c_str());
            return false;
        }
        tileCount = ResU32(data + 8);
        tileSize = ResU32(data + 12);
        data += 24;
        size -= 24;
    }
    // Page tiles are read 12 bytes apart: any other size below a full tile
    // would read them with a stride the data does not have.
    if (tileSize != kPageTileSize && tileSize < kFullTileSize) {
        PellixLog("TIS: %s refused: tile size %u is neither a page tile (%u) nor a full tile (%u or more)",
                  GetLabel().c_str(), tileSize, kPageTileSize, kFullTileSize);
        return false;
    }
    if (!ResFits(size, 0, uint64_t(tileSize) * tileCount)) {
        PellixLog("TIS: %s refused: %u tiles of %u bytes do not fit in %zu bytes", GetLabel().c_str(), tileCount,
                  tileSize, size);
        return false;
    }
    m_pTiles = data;
    m_nTileSize = tileSize;
    m_nTileCount = tileCount;
    return true;
}

void CResTileSet::ReleaseParsedData()
{
    if (m_pLocated) {
        m_pData = m_pLocated;
        m_nSize = m_nLocatedSize;
        m_nCount = m_nLocatedCount;
        m_pLocated = nullptr;
    }
    ClearTiles();
}

void CResTileSet::ClearTiles()
{
    m_pTiles = nullptr;
    m_nTileSize = m_nTileCount = 0;
}

int CResTileSet::GetTilePageNumber(int tile) const
{
    if (!m_pTiles || m_nTileSize >= kFullTileSize || tile < 0 || uint32_t(tile) >= m_nTileCount)
        return -1;
    // A page tile's record starts with its page number: tile 5 is read at byte 60.
    int32_t page = ResI32(m_pTiles + size_t(tile) * m_nTileSize);
    return page >= 0 ? page : -1;
}

CResTilePage CResTileSet::GetTilePage(int tile)
{
    CResTilePage out;
    out.m_pTileSet = this;
    out.m_nTile = tile;
    const int page = GetTilePageNumber(tile);
    if (page < 0)
        return out;
    const std::string name = MakePageName(m_pName, page);
    out.m_pPage = dynamic_cast<CResPVR*>(dimmGetResByName(name.c_str(), RESTYPE_PVRZ, 0));
    // GetTexture reads the filter when it creates the texture, so a page already uploaded keeps
    // its old one until then.
    if (out.m_pPage)
        out.m_pPage->m_nFilter = kResFilterNearest;
    return out;
}

std::string CResTileSet::MakePageName(const char* name, int page)
{
    char out[32];
    // Drops the second character and keeps up to six after it: AR0602 and page 3 give A060203. The
    // test keeps name + 2 from passing the end of a one-letter name.
    const char* rest = name[0] && name[1] ? name + 2 : "";
    std::snprintf(out, sizeof out, "%c%.6s%02d", name[0], rest, page);
    return out;
}
