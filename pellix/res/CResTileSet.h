#pragma once
// Tile sets: full paletted 64 x 64 tiles, or (tile size below 5120) one
// compressed-texture-page reference per tile.

#include "pellix/resman/CRes.h"

#include <cstddef>
#include <cstdint>
#include <string>

class CResPVR;
class CResTileSet;

// Where a page-reference tile is drawn from.
struct CResTilePage {
    CResTileSet* m_pTileSet = nullptr;
    int m_nTile = -1;
    CResPVR* m_pPage = nullptr;   // null: no page, or one the table lacks
};

class CResTileSet : public CRes {
public:
    static constexpr uint32_t kFullTileSize = 5120;
    static constexpr uint32_t kPageTileSize = 12;

    ~CResTileSet() override { DropData(); }
    // A whole file read into a block (header first) is cut down to its tiles:
    // data points at the first tile, size is one tile, count the tiles. A
    // data-archive entry already is the bare tiles.
    bool Parse(void* pData) override;
    // Back to the located data, so the block can be freed.
    void ReleaseParsedData() override;

    // `owned`: the data is a whole file (header first); otherwise it is a
    // data-archive entry whose bytes already are the bare tiles, described
    // by `tileSize` and `tileCount` from the archive.
    bool ParseBytes(const uint8_t* data, size_t size, bool owned, uint32_t tileSize = 0,
                    uint32_t tileCount = 0);

    uint32_t GetTileSize() const { return m_nTileSize; }
    uint32_t GetTileCount() const { return m_nTileCount; }
    const uint8_t* GetTiles() const { return m_pTiles; }
    // The page a page-reference tile uses, or -1 (none, or not such a set).
    int GetTilePageNumber(int tile) const;
    // The page resource of a tile (type 1028, never created), set to nearest
    // filtering.
    CResTilePage GetTilePage(int tile);
    // "%c%.6s%02d": first name character, up to six from the third on, page.
    static std::string MakePageName(const char* tileSetName, int page);

private:
    void ClearTiles();

    const uint8_t* m_pTiles = nullptr;
    uint32_t m_nTileSize = 0;
    uint32_t m_nTileCount = 0;
    void* m_pLocated = nullptr;   // the data as located, while Parse has cut it
    int m_nLocatedSize = 0;
    int m_nLocatedCount = 0;
};
