#pragma once
// The tiles of one layer of an area's tile map: a tile-set resource (and,
// in weather areas, the rain variant drawn as its alternate), one record
// per tile with the image reference, the cache slot it holds, the key of
// its last upload and whether that upload is done.

#include "pellix/res/CResTileSet.h"
#include "pellix/video/CVidTile.h"

#include "pellix/base/CRect.h"

#include <cstdint>
#include <vector>

class CAreaTileCache;

class CAreaTileSet {
public:
    static constexpr uint8_t TILE_UPLOADED = 0x1;

    struct CTileRecord {
        CResTilePage m_image;
        int32_t m_nCacheSlot = -1;
        uint8_t m_key[4] = {};
        uint8_t m_nFlags = 0;
        bool m_bHasAlternate = false;
        CResTilePage m_alternate;
    };

    explicit CAreaTileSet(CAreaTileCache* pCache = nullptr) : m_pCache(pCache) {}
    ~CAreaTileSet();
    CAreaTileSet(const CAreaTileSet&) = delete;
    CAreaTileSet& operator=(const CAreaTileSet&) = delete;

    // Frees the records (and their slots), finds both tile sets (never
    // created) and builds a record per tile; false without the main set.
    bool Load(const char* szName, const char* szAlternate);
    // The reference count after the call: -1 for a tile index out of range
    // or no cache; 0 when the cache is full.
    int32_t AddTileRef(int32_t nTile);
    // -1 when the tile holds no slot; at 0 the slot is freed.
    int32_t ReleaseTileRef(int32_t nTile);
    // Every tile's texture is to be made again.
    void InvalidateTiles();
    void SetTileCache(CAreaTileCache* pCache) { m_pCache = pCache; }

    // Draws tile i at (x, y) when its square touches the view rectangle
    // (CAreaTileSetRender.cpp); tile j (-1 none) is drawn over it, blended
    // by the overlay alpha. Mode 2 or 4 draws the rain variant, 3 nothing.
    // 0 for a tile index without a record.
    int32_t Render(int32_t i, int32_t j, const CRect& view, int32_t x, int32_t y, const uint8_t key[4],
                   uint32_t flags, int32_t mode);
    // Selects the tile's image into the tile object and, for a palette set,
    // converts it into the bound texture (blended with tile j when given).
    void BindTile(int32_t i, int32_t j, uint32_t flags, int32_t mode);

    // The cache's side of a slot: link a tile to a slot (-1 unlinks), and
    // clear a tile's uploaded bit.
    void LinkSlot(int32_t nTile, int32_t nSlot);
    void ClearUploaded(int32_t nTile);

    const CTileRecord* GetRecord(int32_t nTile) const
    {
        return nTile >= 0 && nTile < int32_t(m_records.size()) ? &m_records[size_t(nTile)] : nullptr;
    }
    CTileRecord* GetRecord(int32_t nTile)
    {
        return nTile >= 0 && nTile < int32_t(m_records.size()) ? &m_records[size_t(nTile)] : nullptr;
    }

    CResTileSet* m_pRes = nullptr;
    CResTileSet* m_pAlternateRes = nullptr;
    CVidTile m_tile;
    CAreaTileCache* m_pCache;
    int32_t m_nTiles = 0;
    uint32_t m_nTileSize = 0;

private:
    void FreeRecords();

    std::vector<CTileRecord> m_records;
};
