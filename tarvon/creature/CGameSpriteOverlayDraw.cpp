/*
 * Draws the pictures attached to a creature: the pool on the ground, one protective overlay, and
 * damage visuals or sprays. All of them pass through the area view's effect buffer in a fixed
 * order: begin, draw, mask by walls, fill if asked, then blit at the creature's place.
 * RenderOverlayCell does this for a single cell and serves the ground, protective and damage
 * methods, while RenderSpray gathers many frames in the buffer before one blit. The state comes
 * from the creature's flags and its overlays object, and without that object nothing is drawn.
 */
#include "tarvon/creature/CGameSprite.h"

#include "pellix/video/CVidCell.h"
#include "pellix/video/CVidDisplay.h"
#include "pellix/video/CVidImage.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/creature/CGameSpriteOverlays.h"

#include <algorithm>

namespace {

constexpr uint32_t kOverlayFlags = 0x30000;
constexpr int32_t kGlobeBlend = 128;
constexpr uint32_t kOwnAlpha = 0x80;
constexpr uint32_t kRaisedVisual = 0x8;

} // namespace

// Additive drawing wins over blend, and either one sets the own alpha bit; with neither, entry 0
// is left transparent. Returns false when nothing was drawn, as for a cell without a frame or with
// an empty size.
bool CGameSprite::RenderOverlayCell(CVidCell& cell, uint32_t flags, bool bAdditive, int32_t blend, bool bFill,
                                    int32_t raise)
{
    CGameArea* area = m_area;
    if (!area || !cell.GetRes() || !cell.GetFrame())
        return false;
    uint32_t own = flags | (bAdditive ? uint32_t(VIDFLAG_ADDITIVE) : blend ? uint32_t(VIDFLAG_CALLER_ALPHA) : 0u);
    own |= (bAdditive || blend) ? kOwnAlpha : uint32_t(VIDFLAG_ENTRY0_TRANSPARENT);
    VidPoint size{0, 0}, centre{0, 0};
    if (!cell.GetCurrentFrameSize(size) || !cell.GetCurrentCenterPoint(centre) || size.x <= 0 || size.y <= 0)
        return false;
    const CPoint anchor(m_position.x,
                        m_position.y + area->GetHeightOffsetAt(m_position, GetListType()) + 1 + m_height - raise);
    // Puts the frame's centre on the anchor: anchor (200, 150), centre (20, 30) and size 40 by 35
    // cover x 180 to 220 and y 120 to 155.
    const CRect rect(anchor.x - centre.x, anchor.y - centre.y, anchor.x - centre.x + size.x,
                     anchor.y - centre.y + size.y);
    CAreaView& view = area->m_view;
    if (!view.BeginEffectBuffer(rect, own))
        return false;
    view.DrawCellToEffectBuffer(cell, centre.x, centre.y, own, blend);
    view.DrawWallMask(anchor, m_height, CPoint(centre.x, centre.y), rect, 0, own);
    if (bFill) {
        const CRect whole(0, 0, size.x, size.y);
        view.FillEffectBufferRect(own, &whole, CPoint(0, 0));
    }
    view.BlitEffectBuffer(rect, anchor.x, anchor.y, centre.x, centre.y, own);
    return true;
}

void CGameSprite::RenderGroundOverlay()
{
    if (m_bGreasePool && m_pOverlays)
        RenderOverlayCell(m_pOverlays->m_greasePoolCell, kOverlayFlags, false, 0, false, 0);
}

// The order of the tests is the priority. A chosen overlay that cannot be drawn does not give way
// to the next one.
void CGameSprite::RenderProtectiveOverlay()
{
    CGameSpriteOverlays* o = m_pOverlays;
    if (!o)
        return;
    // Only the first that is on shows.
    if (m_bSanctuary)
        RenderOverlayCell(o->m_sanctuaryCell, kOverlayFlags, true, 0, false, 0);
    else if (m_bMinorGlobe)
        RenderOverlayCell(o->m_minorGlobeCell, 0, false, kGlobeBlend, false, 0);
    else if (m_bShieldGlobe)
        RenderOverlayCell(o->m_shieldGlobeCell, 0, false, kGlobeBlend, false, 0);
    else if (m_bEntangle)
        RenderOverlayCell(o->m_entangleCell, kOverlayFlags, true, 0, false, 0);
    else if (m_bWebHold)
        RenderOverlayCell(o->m_webHoldCell, kOverlayFlags, false, 0, false, 0);
}

void CGameSprite::RenderDamageVisual(bool bFill)
{
    CGameSpriteOverlays* o = m_pOverlays;
    // The spray's counter gates the single damage cell as well.
    if (!o || o->m_nSprayEndCounter <= 0)
        return;
    uint32_t mirror = 0;
    if (m_pAnimation && m_pAnimation->IsMirrored())
        mirror = CGameAnimationType::kDrawMirror;
    CVidCell& cell = o->m_damageCell;
    // The spray gets its turn only when the damage cell has no name or resource, or has reached
    // the end of its sequence.
    if (cell.GetResRef()[0] != '\0' && cell.GetRes() && !cell.IsEndOfSequence()) {
        // A raised visual sits at the body's middle, the others at the feet.
        const bool raised = (o->m_nDamageFlags & kRaisedVisual) != 0;
        RenderOverlayCell(cell, o->m_nDamageFlags | mirror, raised, 0, bFill, raised ? o->m_nDamageHeight / 2 : 0);
        return;
    }
    if (o->m_sprayFrames)
        RenderSpray(mirror, bFill);
}

// Needs m_pOverlays and the frame table, both tested by RenderDamageVisual. Frames and positions
// are parallel tables with n entries to a row, so the same index row * n + j reads both.
void CGameSprite::RenderSpray(uint32_t mirror, bool bFill)
{
    CGameSpriteOverlays& o = *m_pOverlays;
    CGameArea* area = m_area;
    CVidCell& cell = o.m_sprayCell;
    const int32_t n = o.m_nSprayStart + o.m_nSprayLength - 1;
    if (!area || !cell.GetRes() || n <= 0 || o.m_nSprayFrameCount <= 0)
        return;
    CAreaView& view = area->m_view;
    // The spray's rectangle, no larger than what it is drawn on; a spray
    // over the body (layout 1) stands on the bottom of a rectangle as high
    // as the view allows, so that rising spurts are not cut off.
    const int32_t targetWidth = view.m_viewRect.Width(), targetHeight = view.m_viewRect.Height();
    const int32_t width = std::min(o.m_sprayRect.Width(), targetWidth - 1);
    int32_t height = targetHeight - 2, raise = 0;
    if (o.m_nSprayLayout == 0)
        height = std::min(o.m_sprayRect.Height(), targetHeight - 1);
    else if (o.m_nSprayLayout == 1)
        raise = o.m_sprayRect.Height() - height;
    if (width <= 0 || height <= 0)
        return;
    uint32_t own = o.m_nSprayFlags | mirror;
    own |= (o.m_nSprayFlags & kRaisedVisual) ? kOwnAlpha : uint32_t(VIDFLAG_ENTRY0_TRANSPARENT);
    const CRect rect(0, 0, width, height);
    // With layout 1, raise is negative when the spray is lower than the buffer, which moves the
    // hot spot down: spray height 100 in height 478 gives -378, so a centre at 60 lands at 438,
    // still 40 above the bottom.
    const CPoint hot(o.m_sprayCentre.x, o.m_sprayCentre.y - raise);
    bool begun = false;
    for (int32_t row = 0; row < o.m_nSprayFrameCount; ++row)
        for (int32_t j = 0; j < n; ++j) {
            // The high byte is the sequence and the low byte the frame: 0x0203 means sequence 2,
            // frame 3. The value 0xFFFF ends this row only, and the next row still runs.
            const uint16_t entry = o.m_sprayFrames[row * n + j];
            if (entry == 0xFFFF)
                break;
            VidPoint size{0, 0}, centre{0, 0};
            if (!cell.SequenceSet(entry >> 8) || !cell.FrameSet(entry & 0xFF) || !cell.GetCurrentFrameSize(size) ||
                !cell.GetCurrentCenterPoint(centre))
                continue;
            const CPoint& offset = o.m_sprayPositions[row * n + j];
            const int32_t x = hot.x + offset.x - centre.x, y = hot.y + offset.y - centre.y;
            // Only spurts wholly inside, and not hugging the left or top edge.
            if (x < size.x / 4 || y < size.y / 4 || x + size.x > width || y + size.y > height)
                continue;
            // The buffer is begun at the first spurt that fits, so a spray with none leaves it
            // untouched. It is cleared just once, or later spurts would wipe out the earlier ones.
            if (!begun) {
                if (!view.BeginEffectBuffer(rect, own))
                    return;
                if (view.m_pDisplay)
                    view.m_pDisplay->ClearEffectBuffer();
                begun = true;
            }
            view.DrawCellToEffectBuffer(cell, x + centre.x, y + centre.y, own, 0);
        }
    if (!begun)
        return;
    // No raise here, unlike in RenderOverlayCell: the hot spot already contains it.
    const CPoint anchor(m_position.x, m_position.y + area->GetHeightOffsetAt(m_position, GetListType()) + 1 + m_height);
    view.DrawWallMask(anchor, m_height, hot, rect, 0, own);
    if (bFill)
        view.FillEffectBufferRect(own, &rect, CPoint(0, 0));
    view.BlitEffectBuffer(rect, anchor.x, anchor.y, hot.x, hot.y, own);
}
