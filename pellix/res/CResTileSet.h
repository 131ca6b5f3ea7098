#pragma once
// Tile sets: full paletted 64 x 64 tiles, or (tile size below 5120) one
// compressed-texture-page reference per tile.

#include <cstddef>
#include <cstdint>
#include <string>

class CResTileSet {
public:
    static constexpr uint32_t kFullTileSize = 5120;

    // `owned`: the data is a whole file (header first); otherwise it is a
    // data-archive entry whose bytes already are the bare tiles, described
    // by `tileSize` and `tileCount` from the archive.
    bool ParseBytes(const uint8_t* data, size_t size, bool owned, uint32_t tileSize = 0,
                    uint32_t tileCount = 0);
    void ReleaseParsedData();

    uint32_t GetTileSize() const { return m_nTileSize; }
    uint32_t GetTileCount() const { return m_nTileCount; }
    const uint8_t* GetTiles() const { return m_pTiles; }
    // The page a page-reference tile uses, or -1 (none, or not such a set).
    int GetTilePageNumber(int tile) const;
    // "%c%.6s%02d": first name character, up to six from the third on, page.
    static std::string MakePageName(const char* tileSetName, int page);

private:
    const uint8_t* m_pTiles = nullptr;
    uint32_t m_nTileSize = 0;
    uint32_t m_nTileCount = 0;
};
