#pragma once
// The cache of area tile textures that every area shares. So far whether it
// holds anything; the tiles come with the area view.

#include <cstdint>

class CAreaTileCache {
public:
    CAreaTileCache() = default;
    CAreaTileCache(const CAreaTileCache&) = delete;
    CAreaTileCache& operator=(const CAreaTileCache&) = delete;

    // Drops every cached tile.
    void Clear() { m_nTiles = 0; }
    int32_t GetTileCount() const { return m_nTiles; }

private:
    int32_t m_nTiles = 0;
};
