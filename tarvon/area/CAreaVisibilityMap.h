#pragma once
// The area's fog of war: one 16-bit word per 32 x 32-pixel cell. Bit 15
// once the party has seen the cell; bits 0 to 7 while the viewer of that
// slot sees it now. Viewers (party members and other sight sources) hold
// one of 15 slots; slots 8 to 14 explore but set no visible bit. Sight is
// cast over the area's search map along shared ray trees, so terrain that
// blocks sight stops it; what is seen is worked out only when a viewer
// enters, moves or leaves, never per frame.

#include "pellix/base/CRect.h"

#include <cstdint>
#include <string>
#include <vector>

class CAreaSearchMap;
class CGameArea;
class CVidDisplay;
class CAreaVisibilityRays;
struct CAreaVisibilityRayNode;

class CAreaVisibilityMap {
public:
    static constexpr int32_t CELL_PIXELS = 32;
    static constexpr uint16_t EXPLORED = 0x8000;
    static constexpr uint16_t VISIBLE_BITS = 0x7FFF;
    static constexpr int32_t kViewerSlots = 15;
    static constexpr int32_t kMaxRadius = 23;

    // Takes hold of the sight-ray trees and the ellipse table, built once
    // for the program by the first map.
    CAreaVisibilityMap();

    // Sizes and clears the map for an area of the given size in pixels:
    // width / 32 + 1 by height / 32 + 1 cells, each kept to 11 bits; every
    // viewer slot is freed.
    void Init(int32_t nAreaWidth, int32_t nAreaHeight);
    // Frees the cells and every viewer slot.
    void Release();

    // Whether the cell holding the area point has been explored, or is
    // seen now; a point off the map never is.
    bool IsExplored(const CPoint& pt) const;
    bool IsVisible(const CPoint& pt) const;
    void SetExplored(const CPoint& pt);
    void ExploreAll();
    void ClearExplored();
    // The word of a cell, 0 off the map.
    uint16_t GetCell(int32_t cx, int32_t cy) const;

    // The explored bits as a bit string: bit j of byte i (low bit first) is
    // the explored bit of cell 8i + j. Loading reads only the bytes given
    // and ignores bits beyond the map.
    std::string SaveExplored() const;
    void LoadExplored(const uint8_t* pBits, size_t nBytes);

    // Viewers. A viewer takes the slot already holding its id, else the
    // first free one; without one it still explores (slot 15, no bit).
    // Sight runs up to nRadius visibility cells (clamped to 0..23) through
    // the terrain table. Returns 1.
    int32_t AddViewer(const CPoint& pt, int32_t nId, const uint8_t* pTerrainTable, int32_t nRadius);
    // Takes a slot without looking (a viewer kept in no place yet).
    void AddViewer(int32_t nId) { AddViewer(CPoint(-1, -1), nId, nullptr, 0); }
    // Clears what the viewer saw around the old point and looks again from
    // the new one; nothing when the points are equal unless forced, or when
    // the id holds no slot.
    void MoveViewer(const CPoint& from, const CPoint& to, int32_t nId, const uint8_t* pTerrainTable,
                    int32_t nRadius, int32_t bForce);
    // Clears the viewer's bit in the square of radius + 1 cells around the
    // point; with bFreeSlot the slot becomes free.
    void RemoveViewer(const CPoint& pt, int32_t nId, int32_t nRadius, int32_t bFreeSlot);
    void RemoveViewer(const CPoint& pt, int32_t nId, const uint8_t* pTerrainTable, uint8_t nRadius,
                      int32_t nViewerData, int32_t bFreeSlot)
    {
        (void)pTerrainTable, (void)nViewerData;
        RemoveViewer(pt, nId, nRadius, bFreeSlot);
    }
    // Asked at every walking step of every creature, mostly of creatures that
    // are no viewer: a clear summary bit answers without the slot scan.
    bool HasViewer(int32_t nId) const
    {
        if (nId >= 0 && ((m_viewerIdBits >> (uint32_t(nId) & 63)) & 1) == 0)
            return false;
        return FindSlot(nId) >= 0;
    }
    bool IsViewer(int32_t nId) const { return HasViewer(nId); }
    // The id in a slot, -1 for a free slot or one of 15 or more.
    int32_t GetViewer(int32_t nSlot) const;

    // Fog drawing. A cell's edge code: for its four corners (the cell 1,
    // the one below 2, below and right 4, right 8) the high nibble has the
    // corners not visible, the low nibble those not explored. Corners past
    // the right or bottom edge take the cell's own state; an index off the
    // map gives 0xFF.
    uint8_t GetCellEdges(int32_t nIndex) const;
    // The codes of the four cells of a 64-pixel tile (top-left, top-right,
    // bottom-left, bottom-right); a pair beyond the map is left as it was.
    void GetTileEdges(int32_t nTile, uint8_t* pCodes) const;
    // Draws a w x h fog cell at (x, y) as four quarters with the codes:
    // dark where unexplored, half dark (with the flag) where not seen now.
    // One quadrant of a fog cell: the corners named by the mask (bit 0
    // top-left, 1 bottom-left, 2 bottom-right, 3 top-right) take colour A,
    // the others colour B, blended across. One or three corners: a fan
    // around the centre (B with one, A with three); two or four: the two
    // halves of the rectangle; none: nothing.
    static void DrawFogQuadrant(const CRect& rect, uint32_t colourA, uint32_t colourB, uint8_t mask);
    static void DrawFogCell(CVidDisplay* pDisplay, int32_t x, int32_t y, const CRect& view, const uint8_t* pCodes,
                            int32_t w, int32_t h, int32_t bHalfDark);

    // The word of the cell holding the point (0x8000 explored, the low 15
    // bits who sees it now); the point is clamped to the area first, and a
    // cell off the map reads 0.
    uint16_t GetCellAt(const CPoint& pt) const
    {
        const int32_t x = pt.x < 0 ? 0 : pt.x / CELL_PIXELS, y = pt.y < 0 ? 0 : pt.y / CELL_PIXELS;
        if (x >= m_nWidth || y >= m_nHeight)
            return 0;
        return m_cells[size_t(x) + size_t(y) * size_t(m_nWidth)];
    }
    // Sets the whole word of the cell holding the point (a point off the
    // map changes nothing).
    void SetCellAt(const CPoint& pt, uint16_t bits)
    {
        const int32_t x = pt.x / CELL_PIXELS, y = pt.y / CELL_PIXELS;
        if (pt.x >= 0 && pt.y >= 0 && x < m_nWidth && y < m_nHeight)
            m_cells[size_t(x) + size_t(y) * size_t(m_nWidth)] = bits;
    }
    int32_t GetWidth() const { return m_nWidth; }
    // The cells as one row-major array; an index outside reads 0.
    int32_t GetCellCount() const { return int32_t(m_cells.size()); }
    uint16_t GetCellAtIndex(int32_t index) const
    {
        return index >= 0 && index < GetCellCount() ? m_cells[size_t(index)] : uint16_t(0);
    }
    int32_t GetHeight() const { return m_nHeight; }

    // The area's search map, which sight is cast over (bound when the
    // search map loads), and the area's outdoor flag for its cost lookups.
    const CAreaSearchMap* m_pSearchMap = nullptr;
    int32_t m_bOutdoor = 0;
    // Changes whenever a viewer is added, moves or leaves: creatures that
    // skip their full update compare it with the value they last saw.
    uint8_t m_nSerial = 0;
    // The area the map belongs to: a viewer added to the visible area's
    // map places the sound listener when it has no place yet.
    CGameArea* m_pArea = nullptr;
    // The program's sight-ray trees and ellipse table.
    const CAreaVisibilityRays* m_pTables = nullptr;

    // Sight cast from a search cell is kept and replayed when a viewer
    // looks from there again (party members walking over the same ground,
    // a viewer marked again in place), until the search map reports a
    // change to what blocks sight. Off, every look casts anew.
    void SetSightCache(bool bOn)
    {
        m_bSightCache = bOn;
        ForgetSight();
    }
    static constexpr int32_t kSightRecords = 128;

private:
    int32_t FindSlot(int32_t nId) const;
    void Mark(int32_t cx, int32_t cy, uint16_t mask);
    void MarkTargetCell(int32_t cx, int32_t cy, int32_t nHeightClass, std::vector<uint32_t>& cells);
    void MarkSight(const CPoint& pt, uint16_t mask, const uint8_t* pTerrainTable, int32_t nRadius);
    // The cells the rays from the search cell reach, each once.
    const std::vector<uint32_t>& SightFrom(const CPoint& viewerCell, int32_t nRadius,
                                           const CAreaVisibilityRayNode* pTree, const uint8_t* pTerrainTable);
    void CastSight(const CPoint& viewerCell, const CAreaVisibilityRayNode* pTree, const uint8_t* pTerrainTable,
                   std::vector<uint32_t>& cells);
    void CastRays(const CPoint& viewerCell, int32_t signX, int32_t signY, const CAreaVisibilityRayNode* pTree,
                  const uint8_t* pTerrainTable, std::vector<uint32_t>& cells);
    // Takes the cell into the cast's list unless this cast took it already.
    void TakeCell(uint32_t index, std::vector<uint32_t>& cells)
    {
        if (m_castMarks[index] != m_nCastMark) {
            m_castMarks[index] = m_nCastMark;
            cells.push_back(index);
        }
    }
    void ClearAround(const CPoint& pt, uint16_t mask, int32_t nRadius);
    void ForgetSight();

    std::vector<uint16_t> m_cells;
    int32_t m_viewers[kViewerSlots] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    // Bit (id mod 64) of every id in the slots; kept with every slot change.
    uint64_t m_viewerIdBits = 0;
    void SetViewerSlot(int32_t nSlot, int32_t nId);
    void ClearViewerSlots();
    int32_t m_nWidth = 0;
    int32_t m_nHeight = 0;

    // One kept cast: where from, through which table, and what it reached.
    struct SightRecord {
        uint64_t key = 0;  // 0 unused
        uint8_t table[16] = {};
        int32_t outdoor = 0;
        uint32_t lastUse = 0;
        std::vector<uint32_t> cells;
    };
    bool m_bSightCache = true;
    // The search map, its stamp and the map size the records hold for.
    const CAreaSearchMap* m_pSightMap = nullptr;
    uint32_t m_nSightStamp = 0;
    uint32_t m_nSightUses = 0;
    std::vector<SightRecord> m_sightRecords;
    std::vector<uint32_t> m_sightScratch;
    // Per cell, the number of the last cast that took it.
    std::vector<uint32_t> m_castMarks;
    uint32_t m_nCastMark = 0;
};
