// An effect cell drawn by its area each frame through the view's effect
// buffer: light spot, underlay, main frame and overlay, masked by the walls
// in front of it.
#include "pellix/video/CVidCell.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/projectiles/CVEFVidCell.h"
#include "tarvon/projectiles/EffectCellDrawing.h"

#include <algorithm>

namespace {

// A map cell with none of these fifteen bits set hides the effect cell; the top bit alone does not
// reveal it.
constexpr uint16_t kCellSeenByAnyone = 0x7FFF;
// The same value as the 255 entries of m_occupancy, which mark the ground an effect cell is not
// drawn on.
constexpr int32_t kCellBlocked = 255;

} // namespace

bool CVEFVidCell::GetDrawRect(CRect& rect, CPoint& anchor) const
{
    // Draw repeats this test, and the two must agree, or the rectangle would not fit what is drawn
    // into it.
    const bool underlay = (m_displayFlags & VvcFile::kDisplayUnderlay) != 0 && m_underlayCell != nullptr;
    const effectcell::LightSpot spot{m_lightWidth, m_lightHeight, m_lightIntensity};
    const bool lit = (m_sequenceFlags & VvcFile::kSequenceLightSpot) != 0;
    return effectcell::FrameRect(m_cell.get(), underlay ? m_underlayCell.get() : nullptr, lit ? &spot : nullptr,
                                 m_direction >= 5 && m_direction <= 11, m_height, rect, anchor);
}

void CVEFVidCell::Render()
{
    if (m_area == nullptr || m_cell == nullptr || CellsDisabled())
        return;
    const CPoint at = m_position;
    CAreaView& view = m_area->m_view;
    // Tested before the visibility and search maps are asked about the point.
    if (at.x < 0 || at.y < 0 || at.x >= view.m_nAreaWidth || at.y >= view.m_nAreaHeight)
        return;
    if ((m_area->m_visibility.GetCellAt(at) & kCellSeenByAnyone) == 0)
        return;
    // Search cells are 16 by 12 pixels: point (100, 50) lies in cell (6, 4).
    if (m_area->m_searchMap.GetCellCost(CPoint(at.x / 16, at.y / 12), m_occupancy, nullptr, 0) == kCellBlocked)
        return;
    if ((m_sequenceFlags & VvcFile::kSequenceVisible) == 0)
        return;
    // Turned just before drawing, so that the rectangle and mirroring worked out in Draw belong to
    // the cycle shown.
    if (m_directionCount >= 2)
        SetDirection(m_wantedFacing);
    Draw(at);
}

void CVEFVidCell::Draw(const CPoint& at)
{
    CAreaView& view = m_area->m_view;
    const bool underlay = (m_displayFlags & VvcFile::kDisplayUnderlay) != 0 && m_underlayCell != nullptr;
    const bool spot = (m_sequenceFlags & VvcFile::kSequenceLightSpot) != 0;
    const bool raised = underlay || spot;
    int32_t raise = raised ? m_height : 0;
    // A plain cell is moved up whole. With an underlay or light spot the point stays on the ground
    // and only the main frame and overlay are lifted inside the buffer. At y 200 and height 30, a
    // plain cell draws at 170, a raised one at 200 with its frame 30 higher.
    CPoint draw(at.x, raised ? at.y : at.y - m_height);
    if (m_sequenceFlags & VvcFile::kSequenceTerrain)
        draw.y += m_area->GetHeightOffsetAt(at, GetListType());

    CRect frame;
    CPoint anchor;
    if (!GetDrawRect(frame, anchor))
        return;
    bool mirrorX = false, mirrorY = false;
    GetFacingOffset(m_direction, mirrorX, mirrorY);
    // The anchor is then measured from the opposite edge: 20 in a frame 60 wide becomes 40.
    if (mirrorX)
        anchor.x = frame.Width() - anchor.x;
    if (mirrorY) {
        anchor.y = frame.Height() - anchor.y;
        // Upside down, lifting runs the other way in the buffer; the lift of the screen rectangle
        // below keeps its sign.
        raise = -raise;
    }
    const int32_t lift = raised ? m_height : 0;
    const CRect screen(draw.x - anchor.x, draw.y - anchor.y - lift, draw.x - anchor.x + frame.Width(),
                       draw.y - anchor.y - lift + frame.Height());

    const uint32_t light = spot || (m_displayFlags & VvcFile::kDisplayAreaTint) != 0
                               ? m_area->GetLightingAt(draw, GetListType())
                               : 0xFFFFFF;
    // The record's mirror bits only allow mirroring. They are removed, and the view gets just
    // those this facing needs.
    uint32_t flags = m_displayFlags & ~(VvcFile::kDisplayMirrorX | VvcFile::kDisplayMirrorY);
    if (mirrorX)
        flags |= CAreaView::FX_MIRROR_X;
    if (mirrorY)
        flags |= CAreaView::FX_MIRROR_Y;
    if (!spot)
        flags |= 0x80;

    const effectcell::LightSpot lightSpot{m_lightWidth, m_lightHeight, m_lightIntensity};
    if (!effectcell::BeginBuffer(view, screen, draw, spot ? &lightSpot : nullptr, light, flags))
        return;
    if (m_displayFlags & VvcFile::kDisplayAreaTint)
        m_cell->SetTintColor(light);
    // Drawn first and without the raise, so it lies beneath the main frame at ground level.
    if (underlay)
        view.DrawCellToEffectBuffer(*m_underlayCell, anchor.x, anchor.y, flags, 0);
    if ((m_sequenceFlags & VvcFile::kSequencePalette) != 0 && m_paletteBitmapImage != nullptr)
        effectcell::UsePaletteBitmap(*m_paletteBitmapImage, m_paletteEntries, *m_cell);
    // The area-light flag also tells the view to leave the cell's tint
    // alone; the light set above reaches the frame only as the image tint.
    const uint32_t mainFlags = m_displayFlags & VvcFile::kDisplayAreaTint ? flags | CAreaView::FX_TINTED : flags;
    view.DrawCellToEffectBuffer(*m_cell, anchor.x, anchor.y - raise, mainFlags, 0);
    if (m_overlayCell)
        view.DrawCellToEffectBuffer(*m_overlayCell, anchor.x, anchor.y - raise, flags, 0);
    // The mask has to follow the last image put into the buffer and precede the copy to the
    // screen.
    if ((m_sequenceFlags & VvcFile::kSequenceNoWallMask) == 0)
        view.DrawWallMask(CPoint(draw.x, draw.y + m_height), 0, anchor, screen, 0, flags);
    view.BlitEffectBuffer(screen, draw.x, draw.y - lift, anchor.x, anchor.y, flags);
}
