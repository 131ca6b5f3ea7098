// The travelling projectile drawn by its area each frame through the view's
// effect buffer: light spot, shadow, the cell in its direction's sequence,
// masked by the walls in front of it.
#include "pellix/res/CResBitmap.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/projectiles/CProjectileCell.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr uint16_t kSeenByAnyone = 0x7FFF;
constexpr int32_t kBlocked = 255;
constexpr uint8_t kFlightList = 2;

struct Frame {
    CPoint centre;
    CPoint size;
};

bool FrameOf(const CVidCell* cell, Frame& out)
{
    VidPoint centre{}, size{};
    if (cell == nullptr || !cell->GetCurrentCenterPoint(centre) || !cell->GetCurrentFrameSize(size))
        return false;
    out = {CPoint(centre.x, centre.y), CPoint(size.x, size.y)};
    return true;
}

// Both frames on one anchor: the larger centre per axis.
void Join(const Frame& main, const Frame& other, CRect& rect, CPoint& centre)
{
    centre = CPoint(std::max(main.centre.x, other.centre.x), std::max(main.centre.y, other.centre.y));
    const int32_t right = std::max(centre.x - main.centre.x + main.size.x, centre.x - other.centre.x + other.size.x);
    const int32_t bottom = std::max(centre.y - main.centre.y + main.size.y, centre.y - other.centre.y + other.size.y);
    rect = CRect(0, 0, right, bottom);
}

} // namespace

bool CProjectileCell::GetFrameRect(CRect& rect, CPoint& centre, int32_t height, CVidCell* cell) const
{
    if (cell == nullptr)
        cell = m_cell.get();
    Frame main;
    if (!FrameOf(cell, main))
        return false;
    Frame other;
    if (m_bShadow && FrameOf(m_shadowCell.get(), other)) {
        main.centre.y += height;
        Join(main, other, rect, centre);
        return true;
    }
    if (m_bLightSpot) {
        if (m_faceGranularity == 5 && m_shownDirection >= 5 && m_shownDirection <= 11)
            main.centre.y = main.size.y - main.centre.y;
        main.centre.y += height;
        const Frame spot{CPoint(m_lightWidth, m_lightHeight), CPoint(m_lightWidth * 2, m_lightHeight * 2)};
        Join(main, spot, rect, centre);
        return true;
    }
    rect = CRect(0, 0, main.size.x, main.size.y);
    centre = main.centre;
    return true;
}

void CProjectileCell::Render()
{
    if (m_area == nullptr || !m_bVisible || m_cell == nullptr)
        return;
    const CPoint at = m_position;
    CAreaView& view = m_area->m_view;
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
    if (m_faceGranularity >= 2)
        UpdateFacingSequence(nullptr);

    int32_t height = m_height;
    CRect frame;
    CPoint centre;
    if (!GetFrameRect(frame, centre, height, nullptr))
        return;
    if (frame.Height() > kLargestFrame) {
        height = std::max(0, height - (frame.Height() - kLargestFrame));
        if (!GetFrameRect(frame, centre, height, nullptr))
            return;
    }
    const bool raised = m_bShadow || m_bLightSpot;
    CPoint draw(at.x, raised ? at.y : at.y - height);
    if (m_bHeightMap)
        draw.y += m_area->GetHeightOffsetAt(at, GetListType());
    if (m_shownDirection > 8)
        flags |= CAreaView::FX_MIRROR_X;
    if (m_faceGranularity == 5 && m_shownDirection >= 5 && m_shownDirection <= 11) {
        flags |= CAreaView::FX_MIRROR_Y;
        centre.y = frame.Height() - centre.y;
    }
    const CRect screen(draw.x - centre.x, draw.y - centre.y, draw.x - centre.x + frame.Width(),
                       draw.y - centre.y + frame.Height());
    const uint32_t light = m_bAreaLighting || m_bLightSpot ? m_area->GetLightingAt(at, GetListType()) : 0xFFFFFF;
    if (m_bAreaLighting)
        m_cell->SetTintColor(light);

    int32_t begun = 0;
    if (m_bLightSpot) {
        const uint32_t grey = uint32_t(m_lightIntensity) & 0xFF;
        begun = view.DrawGroundGlow(screen, draw, m_lightWidth, grey | grey << 8 | grey << 16, light, flags);
    } else {
        begun = view.BeginEffectBuffer(screen, flags);
    }
    if (!begun)
        return;
    if (m_shadowCell != nullptr && m_bShadow)
        view.DrawCellToEffectBuffer(*m_shadowCell, centre.x, centre.y, flags & ~kDrawAreaLight, 0);
    if (m_bBitmapPalette) {
        if (CResBitmap* bitmap = m_paletteBitmap.GetRes();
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
    const uint32_t cellFlags = m_bAreaLighting ? flags | CAreaView::FX_TINTED : flags;
    const int32_t lift = raised ? height : 0;
    view.DrawCellToEffectBuffer(*m_cell, centre.x, centre.y - lift, cellFlags, 0);
    if (GetListType() != kFlightList)
        view.DrawWallMask(CPoint(at.x, at.y), 0, centre, screen, 0, flags);
    view.BlitEffectBuffer(screen, draw.x, draw.y, centre.x, centre.y, flags);
}
