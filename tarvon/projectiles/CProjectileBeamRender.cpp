// A beam drawn by its area each frame: the same frame again and again along
// the line from the caster's hand to the target, raised or lowered toward
// the target's height one pixel a segment, through the view's effect buffer
// with the walls in front masked. It stops at the first segment that lies
// in fog or outside the view.
#include "tarvon/area/CGameArea.h"
#include "tarvon/projectiles/CProjectileBeams.h"

#include <algorithm>

namespace {

constexpr uint16_t kBeamSeenByAnyone = 0x7FFF;
constexpr uint8_t kBeamFlightList = 2;

} // namespace

void Beam::Render(CProjectileCell& beam, uint8_t segmentCount, const CPoint& step, int32_t heightDelta,
                  uint32_t extraFlags)
{
    CGameArea* area = beam.m_area;
    if (area == nullptr || beam.m_cell == nullptr || segmentCount == 0)
        return;
    CAreaView& view = area->m_view;
    if (beam.m_faceGranularity >= 2)
        beam.UpdateFacingSequence(nullptr);
    VidPoint centreOf{}, sizeOf{};
    if (!beam.m_cell->GetCurrentCenterPoint(centreOf) || !beam.m_cell->GetCurrentFrameSize(sizeOf))
        return;
    uint32_t flags = extraFlags;
    CPoint centre(centreOf.x, centreOf.y);
    if (beam.m_shownDirection > 8)
        flags |= CAreaView::FX_MIRROR_X;
    if (beam.m_faceGranularity == 5 && beam.m_shownDirection >= 5 && beam.m_shownDirection <= 11) {
        flags |= CAreaView::FX_MIRROR_Y;
        centre.y = sizeOf.y - centre.y;
    }
    // The part of the area the view shows: the last drawn position at the
    // view rectangle's top left.
    const CPoint origin = view.m_lastRenderPosition;
    const CRect world(origin.x, origin.y, origin.x + view.m_viewRect.Width(), origin.y + view.m_viewRect.Height());
    const int32_t lift = area->GetHeightOffsetAt(beam.m_position, beam.GetListType()) - beam.m_height;
    CPoint at(beam.m_position.x, beam.m_position.y + lift);
    for (int32_t i = 0; i < segmentCount; ++i) {
        if (at.x < 0 || at.y < 0 || at.x >= view.m_nAreaWidth || at.y >= view.m_nAreaHeight
            || (area->m_visibility.GetCellAt(at) & kBeamSeenByAnyone) == 0)
            return;
        const CRect screen(at.x - centre.x, at.y - centre.y, at.x - centre.x + sizeOf.x, at.y - centre.y + sizeOf.y);
        CRect overlap;
        if (!overlap.IntersectRect(screen, world) || !view.BeginEffectBuffer(screen, flags))
            return;
        view.DrawCellToEffectBuffer(*beam.m_cell, centre.x, centre.y, flags, 0);
        if (beam.GetListType() != kBeamFlightList)
            view.DrawWallMask(at, 0, centre, screen, 0, flags);
        view.BlitEffectBuffer(screen, at.x, at.y, centre.x, centre.y, flags);

        const int64_t n = i + 1;
        at.x = int32_t((int64_t(beam.m_fixedPosition.x) + int64_t(step.x) * n) >> 10);
        at.y = int32_t(((int64_t(beam.m_fixedPosition.y) + int64_t(step.y) * n) * 3 / 4) >> 10) + lift;
        if (heightDelta > 0)
            at.y -= int32_t(std::min<int64_t>(n, heightDelta));
        else if (heightDelta < 0)
            at.y += int32_t(std::min<int64_t>(n, -int64_t(heightDelta)));
    }
}
