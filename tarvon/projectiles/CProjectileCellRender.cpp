// The travelling projectile drawn by its area each frame through the view's
// effect buffer: light spot, shadow, the cell in its direction's sequence,
// masked by the walls in front of it.
#include "tarvon/area/CGameArea.h"
#include "tarvon/projectiles/CProjectileCell.h"
#include "tarvon/projectiles/EffectCellDrawing.h"

#include <algorithm>

namespace {

constexpr uint16_t kSeenByAnyone = 0x7FFF;
constexpr int32_t kBlocked = 255;
constexpr uint8_t kFlightList = 2;

} // namespace

// A null cell stands for m_cell. The flipped test must match the one in Render, or the measured
// rectangle and the mirrored drawing would disagree.
bool CProjectileCell::GetFrameRect(CRect& rect, CPoint& centre, int32_t height, CVidCell* cell) const
{
    const effectcell::LightSpot spot{m_lightWidth, m_lightHeight, m_lightIntensity};
    const bool flipped = m_faceGranularity == 5 && m_shownDirection >= 5 && m_shownDirection <= 11;
    return effectcell::FrameRect(cell != nullptr ? cell : m_cell.get(), m_bShadow ? m_shadowCell.get() : nullptr,
                                 m_bLightSpot ? &spot : nullptr, flipped, height, rect, centre);
}

void CProjectileCell::Render()
{
    if (m_area == nullptr || !m_bVisible || m_cell == nullptr)
        return;
    const CPoint at = m_position;
    CAreaView& view = m_area->m_view;
    // The position is checked first because it indexes the visibility and search maps below.
    if (at.x < 0 || at.y < 0 || at.x >= view.m_nAreaWidth || at.y >= view.m_nAreaHeight)
        return;
    if ((m_area->m_visibility.GetCellAt(at) & kSeenByAnyone) == 0)
        return;
    if (m_area->m_searchMap.GetOccupiedCost(CPoint(at.x / 16, at.y / 12), m_terrainTable, 1, 1) == kBlocked)
        return;

    uint32_t flags = uint32_t(m_renderFlags);
    if (m_bAreaLighting)
        flags |= kDrawAreaLight;
    if (m_bShadow)
        flags |= kDrawShadow;
    // The facing is settled before measuring, because GetFrameRect and the mirror tests below read
    // m_shownDirection.
    if (m_faceGranularity >= 2)
        UpdateFacingSequence(nullptr);

    int32_t height = m_height;
    CRect frame;
    CPoint centre;
    if (!GetFrameRect(frame, centre, height, nullptr))
        return;
    // A frame that is too tall is lowered rather than cut: 40 pixels over the limit turn a height
    // of 100 into 60, and a height of 30 into 0. Only the local height changes, and the frame has
    // to be measured again with it.
    if (frame.Height() > kLargestFrame) {
        height = std::max(0, height - (frame.Height() - kLargestFrame));
        if (!GetFrameRect(frame, centre, height, nullptr))
            return;
    }
    // With a shadow or light spot the buffer is anchored on the ground and the cell is lifted
    // inside it; otherwise the whole frame moves up. For y 200 and height 30 the cell's centre
    // lands on 170 either way, through lift or through draw.y.
    const bool raised = m_bShadow || m_bLightSpot;
    CPoint draw(at.x, raised ? at.y : at.y - height);
    if (m_bHeightMap)
        draw.y += m_area->GetHeightOffsetAt(at, GetListType());
    if (m_shownDirection > 8)
        flags |= CAreaView::FX_MIRROR_X;
    if (m_faceGranularity == 5 && m_shownDirection >= 5 && m_shownDirection <= 11) {
        flags |= CAreaView::FX_MIRROR_Y;
        // Mirrored vertically, the centre is counted from the other edge: in a frame 50 high, 20
        // becomes 30.
        centre.y = frame.Height() - centre.y;
    }
    const CRect screen(draw.x - centre.x, draw.y - centre.y, draw.x - centre.x + frame.Width(),
                       draw.y - centre.y + frame.Height());
    const uint32_t light = m_bAreaLighting || m_bLightSpot ? m_area->GetLightingAt(at, GetListType()) : 0xFFFFFF;
    if (m_bAreaLighting)
        m_cell->SetTintColor(light);

    const effectcell::LightSpot spot{m_lightWidth, m_lightHeight, m_lightIntensity};
    if (!effectcell::BeginBuffer(view, screen, draw, m_bLightSpot ? &spot : nullptr, light, flags))
        return;
    // The shadow goes in first, without the lift and without area light, so it lies on the ground
    // beneath the cell.
    if (m_shadowCell != nullptr && m_bShadow)
        view.DrawCellToEffectBuffer(*m_shadowCell, centre.x, centre.y, flags & ~kDrawAreaLight, 0);
    if (m_bBitmapPalette)
        effectcell::UsePaletteBitmap(m_paletteBitmap, m_paletteEntries, *m_cell);
    // The area-light flag also tells the view to leave the cell's tint
    // alone; the light set above reaches the frame only as the image tint.
    const uint32_t cellFlags = m_bAreaLighting ? flags | CAreaView::FX_TINTED : flags;
    const int32_t lift = raised ? height : 0;
    view.DrawCellToEffectBuffer(*m_cell, centre.x, centre.y - lift, cellFlags, 0);
    if (GetListType() != kFlightList)
        view.DrawWallMask(CPoint(at.x, at.y), 0, centre, screen, 0, flags);
    view.BlitEffectBuffer(screen, draw.x, draw.y, centre.x, centre.y, flags);
}
