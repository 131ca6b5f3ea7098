// Marks creatures leave in their area: the lying mark of a search cell and
// the selection markers' id lists.

#include "tarvon/area/CGameArea.h"

#include "tarvon/area/CObjectMarker.h"

namespace {

constexpr uint8_t kLyingMark = 16;

} // namespace

// One byte serves two neighbouring cells of a row pair; a point off the
// map marks nothing.
uint8_t* CGameArea::CellMarkAt(const CPoint& point)
{
    if (point.x < 0 || point.y < 0)
        return nullptr;
    const size_t index = (size_t(m_searchMap.m_nWidth) * size_t(point.y / 12) + size_t(point.x / 16)) / 2;
    return index < m_cellMarks.size() ? &m_cellMarks[index] : nullptr;
}

void CGameArea::SetCellMark(const CPoint& point)
{
    if (uint8_t* mark = CellMarkAt(point))
        if (*mark < kLyingMark)
            *mark = uint8_t(*mark + kLyingMark);
}

void CGameArea::ClearCellMark(const CPoint& point)
{
    if (uint8_t* mark = CellMarkAt(point))
        if (*mark >= kLyingMark)
            *mark = uint8_t(*mark - kLyingMark);
}

void CGameArea::AddToMarkers(int32_t id)
{
    for (int32_t markerId : {m_frontMarkerId, m_flightMarkerId})
        if (auto* marker = dynamic_cast<CObjectMarker*>(Resolve(reinterpret_cast<void*>(intptr_t(markerId)))))
            marker->AddId(id);
}

void CGameArea::RemoveFromMarkers(int32_t id)
{
    for (int32_t markerId : {m_frontMarkerId, m_flightMarkerId})
        if (auto* marker = dynamic_cast<CObjectMarker*>(Resolve(reinterpret_cast<void*>(intptr_t(markerId)))))
            marker->RemoveId(id);
}
