// An effect cell drawn by its area each frame through the view's effect
// buffer: light spot, underlay, main frame and overlay, masked by the walls
// in front of it.
#include "pellix/res/CResBitmap.h"
#include "pellix/video/CVidBitmapImage.h"
#include "pellix/video/CVidCell.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/projectiles/CVEFVidCell.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr uint16_t kCellSeenByAnyone = 0x7FFF;
constexpr int32_t kCellBlocked = 255;

struct CellFrame {
    CPoint centre;
    CPoint size;
};

bool FrameOf(const CVidCell* cell, CellFrame& out)
{
    VidPoint centre{}, size{};
    if (cell == nullptr || !cell->GetCurrentCenterPoint(centre) || !cell->GetCurrentFrameSize(size))
        return false;
    out = {CPoint(centre.x, centre.y), CPoint(size.x, size.y)};
    return true;
}

// Joins a second frame to the first on a shared anchor: the anchor is the
// larger centre per axis, the rectangle holds both frames placed on it.
void Join(const CellFrame& main, const CellFrame& other, CRect& rect, CPoint& anchor)
{
    anchor = CPoint(std::max(main.centre.x, other.centre.x), std::max(main.centre.y, other.centre.y));
    const int32_t right = std::max(anchor.x - main.centre.x + main.size.x, anchor.x - other.centre.x + other.size.x);
    const int32_t bottom = std::max(anchor.y - main.centre.y + main.size.y, anchor.y - other.centre.y + other.size.y);
    rect = CRect(0, 0, right, bottom);
}

} // namespace

bool CVEFVidCell::GetDrawRect(CRect& rect, CPoint& anchor) const
{
    CellFrame main;
    if (!FrameOf(m_cell.get(), main))
        return false;
    const bool underlay = (m_displayFlags & VvcFile::kDisplayUnderlay) != 0 && m_underlayCell != nullptr;
    const bool spot = (m_sequenceFlags & VvcFile::kSequenceLightSpot) != 0;
    CellFrame other;
    if (underlay && FrameOf(m_underlayCell.get(), other)) {
        main.centre.y += m_height;
        Join(main, other, rect, anchor);
        return true;
    }
    if (spot) {
        if (m_direction >= 5 && m_direction <= 11)
            main.centre.y = main.size.y - main.centre.y;
        main.centre.y += m_height;
        const CellFrame light{CPoint(m_lightWidth, m_lightHeight), CPoint(m_lightWidth * 2, m_lightHeight * 2)};
        Join(main, light, rect, anchor);
        return true;
    }
    rect = CRect(0, 0, main.size.x, main.size.y);
    anchor = main.centre;
    return true;
}

void CVEFVidCell::Render()
{
    if (m_area == nullptr || m_cell == nullptr || CellsDisabled())
        return;
    const CPoint at = m_position;
    CAreaView& view = m_area->m_view;
    if (at.x < 0 || at.y < 0 || at.x >= view.m_nAreaWidth || at.y >= view.m_nAreaHeight)
        return;
    if ((m_area->m_visibility.GetCellAt(at) & kCellSeenByAnyone) == 0)
        return;
    if (m_area->m_searchMap.GetCellCost(CPoint(at.x / 16, at.y / 12), m_occupancy, nullptr, 0) == kCellBlocked)
        return;
    if ((m_sequenceFlags & VvcFile::kSequenceVisible) == 0)
        return;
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
    CPoint draw(at.x, raised ? at.y : at.y - m_height);
    if (m_sequenceFlags & VvcFile::kSequenceTerrain)
        draw.y += m_area->GetHeightOffsetAt(at, GetListType());

    CRect frame;
    CPoint anchor;
    if (!GetDrawRect(frame, anchor))
        return;
    bool mirrorX = false, mirrorY = false;
    GetFacingOffset(m_direction, mirrorX, mirrorY);
    if (mirrorX)
        anchor.x = frame.Width() - anchor.x;
    if (mirrorY) {
        anchor.y = frame.Height() - anchor.y;
        raise = -raise;
    }
    const int32_t lift = raised ? m_height : 0;
    const CRect screen(draw.x - anchor.x, draw.y - anchor.y - lift, draw.x - anchor.x + frame.Width(),
                       draw.y - anchor.y - lift + frame.Height());

    const uint32_t light = spot || (m_displayFlags & VvcFile::kDisplayAreaTint) != 0
                               ? m_area->GetLightingAt(draw, GetListType())
                               : 0xFFFFFF;
    uint32_t flags = m_displayFlags & ~(VvcFile::kDisplayMirrorX | VvcFile::kDisplayMirrorY);
    if (mirrorX)
        flags |= CAreaView::FX_MIRROR_X;
    if (mirrorY)
        flags |= CAreaView::FX_MIRROR_Y;
    if (!spot)
        flags |= 0x80;

    int32_t begun = 0;
    if (spot) {
        const uint32_t grey = uint32_t(m_lightIntensity) & 0xFF;
        begun = view.DrawGroundGlow(screen, draw, m_lightWidth, grey | grey << 8 | grey << 16, light, flags);
    } else {
        begun = view.BeginEffectBuffer(screen, flags);
    }
    if (!begun)
        return;
    if (m_displayFlags & VvcFile::kDisplayAreaTint)
        m_cell->SetTintColor(light);
    if (underlay)
        view.DrawCellToEffectBuffer(*m_underlayCell, anchor.x, anchor.y, flags, 0);
    if (m_sequenceFlags & VvcFile::kSequencePalette) {
        if (CResBitmap* bitmap = m_paletteBitmapImage->GetRes();
            bitmap != nullptr && CRes::Demand(bitmap) != nullptr && bitmap->GetPalette() != nullptr) {
            // The cell keeps a pointer to the entries until it draws.
            const int count = std::clamp(bitmap->GetColorCount(), 0, 256);
            if (!m_paletteEntries)
                m_paletteEntries = std::make_unique<uint32_t[]>(256);
            std::memcpy(m_paletteEntries.get(), bitmap->GetPalette(), size_t(count) * sizeof(uint32_t));
            m_cell->SetPaletteEntries(m_paletteEntries.get(), count, 1);
        }
    }
    // The area-light flag also tells the view to leave the cell's tint
    // alone; the light set above reaches the frame only as the image tint.
    const uint32_t mainFlags = m_displayFlags & VvcFile::kDisplayAreaTint ? flags | CAreaView::FX_TINTED : flags;
    view.DrawCellToEffectBuffer(*m_cell, anchor.x, anchor.y - raise, mainFlags, 0);
    if (m_overlayCell)
        view.DrawCellToEffectBuffer(*m_overlayCell, anchor.x, anchor.y - raise, flags, 0);
    if ((m_sequenceFlags & VvcFile::kSequenceNoWallMask) == 0)
        view.DrawWallMask(CPoint(draw.x, draw.y + m_height), 0, anchor, screen, 0, flags);
    view.BlitEffectBuffer(screen, draw.x, draw.y - lift, anchor.x, anchor.y, flags);
}
