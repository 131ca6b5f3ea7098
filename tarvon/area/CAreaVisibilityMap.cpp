#include "tarvon/area/CAreaVisibilityMap.h"

void CAreaVisibilityMap::Init(int32_t nAreaWidth, int32_t nAreaHeight)
{
    m_nWidth = nAreaWidth < 0 ? 0 : (nAreaWidth / CELL_PIXELS + 1) & 0x7FF;
    m_nHeight = nAreaHeight < 0 ? 0 : (nAreaHeight / CELL_PIXELS + 1) & 0x7FF;
    m_cells.assign(size_t(m_nWidth) * size_t(m_nHeight), 0);
}

void CAreaVisibilityMap::Release()
{
    m_cells.clear();
    m_cells.shrink_to_fit();
    m_nWidth = m_nHeight = 0;
}

bool CAreaVisibilityMap::IsExplored(const CPoint& pt) const
{
    if (pt.x < 0 || pt.y < 0)
        return false;
    const int32_t x = pt.x / CELL_PIXELS, y = pt.y / CELL_PIXELS;
    if (x >= m_nWidth || y >= m_nHeight)
        return false;
    return (m_cells[size_t(x) + size_t(y) * size_t(m_nWidth)] & EXPLORED) != 0;
}

void CAreaVisibilityMap::SetExplored(const CPoint& pt)
{
    if (pt.x < 0 || pt.y < 0)
        return;
    const int32_t x = pt.x / CELL_PIXELS, y = pt.y / CELL_PIXELS;
    if (x < m_nWidth && y < m_nHeight)
        m_cells[size_t(x) + size_t(y) * size_t(m_nWidth)] |= EXPLORED;
}

std::string CAreaVisibilityMap::SaveExplored() const
{
    std::string bits((m_cells.size() + 7) / 8, '\0');
    for (size_t i = 0; i < m_cells.size(); ++i)
        if (m_cells[i] & EXPLORED)
            bits[i / 8] = char(uint8_t(bits[i / 8]) | uint8_t(1u << (i % 8)));
    return bits;
}

void CAreaVisibilityMap::LoadExplored(const uint8_t* pBits, size_t nBytes)
{
    if (!pBits)
        return;
    const size_t count = nBytes * 8 < m_cells.size() ? nBytes * 8 : m_cells.size();
    for (size_t i = 0; i < count; ++i)
        if (pBits[i / 8] & (1u << (i % 8)))
            m_cells[i] |= EXPLORED;
}

void CAreaVisibilityMap::AddViewer(int32_t nId)
{
    if (!IsViewer(nId))
        m_viewers.push_back(nId);
}

void CAreaVisibilityMap::RemoveViewer(const CPoint& pt, int32_t nId, const uint8_t* pTerrainTable,
                                      uint8_t nVisibleDistance, int32_t nViewerData, int32_t bFreeSlot)
{
    (void)pt, (void)pTerrainTable, (void)nVisibleDistance, (void)nViewerData;
    if (!bFreeSlot)
        return;
    for (auto it = m_viewers.begin(); it != m_viewers.end(); ++it)
        if (*it == nId) {
            m_viewers.erase(it);
            return;
        }
}

bool CAreaVisibilityMap::IsViewer(int32_t nId) const
{
    for (int32_t viewer : m_viewers)
        if (viewer == nId)
            return true;
    return false;
}
