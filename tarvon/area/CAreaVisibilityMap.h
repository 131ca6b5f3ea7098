#pragma once
// The area's fog of war: one 16-bit word per 32 x 32-pixel cell, bit 0x8000
// once the party has seen the cell. Only the explored state is kept so far;
// viewers, visible bits and the fog drawing come with the fog-of-war work.

#include "pellix/base/CRect.h"

#include <cstdint>
#include <string>
#include <vector>

class CAreaVisibilityMap {
public:
    static constexpr int32_t CELL_PIXELS = 32;
    static constexpr uint16_t EXPLORED = 0x8000;

    // Sizes and clears the map for an area of the given size in pixels:
    // width / 32 + 1 by height / 32 + 1 cells, each kept to 11 bits.
    void Init(int32_t nAreaWidth, int32_t nAreaHeight);
    void Release();

    // Whether the cell holding the area point has been explored; a point
    // off the map never is.
    bool IsExplored(const CPoint& pt) const;
    void SetExplored(const CPoint& pt);

    // The explored bits as a bit string: bit j of byte i (low bit first) is
    // the explored bit of cell 8i + j. Loading ignores bits beyond the map.
    std::string SaveExplored() const;
    void LoadExplored(const uint8_t* pBits, size_t nBytes);

    // The creatures that look through the map. Entering adds an id once;
    // leaving clears the viewer's sight around its position (the visible
    // bits come with the fog-of-war work) and, with bFreeSlot, frees its
    // slot.
    void AddViewer(int32_t nId);
    void RemoveViewer(const CPoint& pt, int32_t nId, const uint8_t* pTerrainTable, uint8_t nVisibleDistance,
                      int32_t nViewerData, int32_t bFreeSlot);
    bool IsViewer(int32_t nId) const;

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
    int32_t GetHeight() const { return m_nHeight; }

private:
    std::vector<uint16_t> m_cells;
    std::vector<int32_t> m_viewers;
    int32_t m_nWidth = 0;
    int32_t m_nHeight = 0;
};
