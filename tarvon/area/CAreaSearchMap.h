#pragma once
// The area's passability grid: one cell per 16 x 12 area pixels, its
// terrain class read from the area's search bitmap, and a byte of live
// marks per cell (door and tile obstacles, and two 3-bit counts of the
// creatures standing there). Costs are never stored: every query turns a
// class into a cost through the caller's 16-entry table, 255 meaning
// blocked, so creatures with different tables share one map.

#include "pellix/base/CRect.h"
#include "pellix/video/CVidBitmapImage.h"
#include "tarvon/area/AreaSearchCells.h"

#include <cstdint>
#include <vector>

class CAreaVisibilityMap;
class CGameArea;
class CGameOptions;

class CAreaSearchMap {
public:
    // Live mark bits.
    static constexpr uint8_t MARK_OBSTACLE = 0x80;
    static constexpr uint8_t MARK_SEE_THROUGH = 0x01;
    static constexpr uint8_t MARK_COUNTER_A = 0x0E;
    static constexpr uint8_t MARK_COUNTER_B = 0x70;
    static constexpr uint8_t MARK_CREATURES = MARK_COUNTER_A | MARK_COUNTER_B;

    CAreaSearchMap() = default;
    ~CAreaSearchMap();
    CAreaSearchMap(const CAreaSearchMap&) = delete;
    CAreaSearchMap& operator=(const CAreaSearchMap&) = delete;

    // Binds the search bitmap (type 1) of the name, takes its size in cells
    // and clears the live marks. A bitmap of neither 4 nor 8 bits leaves an
    // empty map; one beyond 320 cells is used up to 320 in each direction.
    bool Load(CGameArea* pArea, const char* szName);
    // Frees the live marks (the area unloads).
    void ReleaseCells();
    // Changes whenever what blocks sight may have changed (a load, a
    // release, obstacles marked or cleared); unique across all maps, so a
    // saved value never matches another map. Sight cast earlier stays
    // good while it holds.
    uint32_t GetSightStamp() const { return m_nSightStamp; }

    bool IsInMap(const CPoint& cell) const
    {
        return cell.x >= 0 && cell.y >= 0 && cell.x < m_nWidth && cell.y < m_nHeight;
    }
    // The terrain class of a cell in the map (the high four bits of an 8-bit
    // pixel).
    uint8_t GetTerrainClass(const CPoint& cell) const;

    // Every cost query gives 255 for a cell off the map.
    int32_t GetCellCost(const CPoint& cell, const uint8_t* pTable, uint8_t* pClass, int32_t bFlag) const;
    int32_t GetCellCostWithFootprint(const CPoint& cell, const uint8_t* pTable, int32_t nSize, uint8_t* pClass,
                                     int32_t bFlag) const;
    // The cost of the first occupied cell of the tested footprint over the
    // live marks, 0 when none is occupied.
    int32_t GetOccupiedCost(const CPoint& cell, const uint8_t* pTable, int32_t nSize, int32_t bFlag) const;
    // The path finder's price for entering a cell, under the table, marks,
    // viewer class and footprint the search service put in force.
    int32_t GetStepCost(const CPoint& cell, int32_t bFlag) const;

    // Count one creature more or less over its marked footprint (counter A
    // with the flag, else counter B; each wraps modulo 8).
    void AddCreature(const CPoint& cell, int32_t nSize, int32_t bFlag);
    void RemoveCreature(const CPoint& cell, int32_t nSize, int32_t bFlag);
    // The same removal on the marks in force (a search's scratch copy).
    void RemoveCreatureFromSearch(const CPoint& cell, int32_t nSize, int32_t bFlag);
    // The cells of the map a footprint of that size at the cell counts in,
    // and the sum of both creature counters over the live marks: with every
    // creature counted once the two agree (the play test's check).
    int32_t CountFootprintCells(const CPoint& cell, int32_t nSize) const;
    int32_t CountCreatureMarks() const;
    // Counts one creature on each corner of the square of half side
    // (size - 1) / 2, on the marks in force.
    void AddCornerMarks(const CPoint& cell, int32_t nSize, int32_t bFlag);

    // Direction 0, 2 ... 14 limits the rings to a half or a quarter (south,
    // south-west, west and on clockwise); other codes scan whole rings.
    CPoint FindNearestOpenCell(const CPoint& cell, const uint8_t* pTable, int32_t nSize, int32_t nDirection) const;

    void MarkCells(const CPoint* pCells, int32_t nCount, int32_t bSeeThrough, int32_t bBoth);
    void UnmarkCells(const CPoint* pCells, int32_t nCount, int32_t bSeeThrough, int32_t bBoth);
    bool AreCellsFree(const CPoint* pCells, int32_t nCount) const;

    // 1, 2 and 3 for the sight-blocking classes 0, 10 and 13; 0 otherwise.
    static int32_t GetSightClass(uint8_t nTerrainClass);

    // Debug views over the area view's rectangle (view coordinates of the
    // area's top-left corner given by the origin).
    void DrawTerrainOverlay(const CPoint& origin, const CRect& view) const;
    void DrawMarksOverlay(const CPoint& origin, const CRect& view) const;
    // The terrain view while "Render Search Map" is on and a Shift key is
    // held (modifier bits 0x3), the marks view while "Render Dynamic Search
    // Map" is on and a Ctrl key is held (0xC0).
    void DrawDebugOverlays(const CGameOptions& options, uint32_t nKeyModifiers, const CPoint& origin,
                           const CRect& view) const;
    // The whole map stretched over the rectangle as marching squares: the
    // open ground tinted, its border with closed ground outlined. Nothing
    // for a map of fewer than two rows.
    void DrawPassableGround(const CRect& rect) const;

    // Serves every queued path-search request of the game, the first queue
    // before the second.
    static void ServicePathSearches();

    // Puts a search's table, viewer class and footprint in force over a
    // fresh scratch copy of the live marks; EndSearch returns to the live
    // marks.
    void BeginSearch(const uint8_t* pTable, uint8_t nViewerClass, uint8_t nFootprintSize);
    void EndSearch();

    uint8_t GetLiveMarks(const CPoint& cell) const;
    uint8_t GetMarksInForce(const CPoint& cell) const;

    CVidBitmapImage m_bitmap;
    uint8_t* m_pLiveMarks = nullptr;
    uint8_t* m_pMarksInForce = nullptr;
    const uint8_t* m_pTableInForce = nullptr;
    int32_t m_nWidth = 0;
    int32_t m_nHeight = 0;
    CGameArea* m_pArea = nullptr;
    // The area's fog of war, asked whether a cell is explored.
    const CAreaVisibilityMap* m_pVisibility = nullptr;
    uint8_t m_nViewerClass = 0;
    uint8_t m_nFootprintSize = 0;
    // "Terrain Hugging": read when the map loads and before every search.
    int32_t m_bTerrainHugging = 0;

private:
    int32_t TerrainCost(int32_t x, int32_t y, const uint8_t* pTable) const;
    // Party members look again at their next viewer move.
    static void FlagPartyViewRefresh();
    void ChangeCount(uint8_t* pMarks, const CPoint& cell, int32_t nSize, int32_t bFlag, int32_t nDelta) const;
    template <class Visit>
    void ForEachFootprintCell(const CPoint& cell, int32_t nSize, Visit visit) const;
    bool FindOpenInRings(const CPoint& cell, const uint8_t* pTable, int32_t nSize, int32_t nDirection,
                         CPoint& found) const;

    // The bitmap's pixel values, one byte per cell, read once at load.
    std::vector<uint8_t> m_pixels;
    int32_t m_nBitCount = 0;
    std::vector<uint8_t> m_scratch;
    uint32_t m_nSightStamp = 0;
    void NewSightStamp();
};

// Inline: the sight lines and the searches ask them for every cell they
// cross.
inline uint8_t CAreaSearchMap::GetTerrainClass(const CPoint& cell) const
{
    if (!IsInMap(cell))
        return 0;
    const uint8_t pixel = m_pixels[size_t(cell.x) + size_t(cell.y) * size_t(m_nWidth)];
    return m_nBitCount == 8 ? uint8_t(pixel >> 4) : uint8_t(pixel & 0x0F);
}

inline int32_t CAreaSearchMap::GetCellCost(const CPoint& cell, const uint8_t* pTable, uint8_t* pClass,
                                          int32_t bFlag) const
{
    if (!IsInMap(cell) || !pTable || !m_pLiveMarks) {
        if (pClass)
            *pClass = 0;
        return TERRAIN_BLOCKED;
    }
    uint8_t terrainClass = GetTerrainClass(cell);
    int32_t cost = pTable[terrainClass];
    if (cost != TERRAIN_BLOCKED) {
        switch (m_pLiveMarks[cell.x + cell.y * m_nWidth] & (MARK_OBSTACLE | MARK_SEE_THROUGH)) {
        case MARK_SEE_THROUGH:
            terrainClass = 8;
            break;
        case MARK_OBSTACLE:
            terrainClass = bFlag ? 8 : 0;
            break;
        case MARK_OBSTACLE | MARK_SEE_THROUGH:
            terrainClass = 0;
            break;
        default:
            break;
        }
        cost = pTable[terrainClass];
    }
    if (pClass)
        *pClass = terrainClass;
    return cost;
}

