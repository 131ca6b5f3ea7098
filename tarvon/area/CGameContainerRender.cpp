/*
 * Draws a container into its area: ground icons for a pile, otherwise an outline while it is
 * pointed at or highlighted, then the timed highlight and the object icon. Render checks the area
 * and the game before anything else, and RenderPileIcons relies on that. Pile icons are put
 * together in the view's effect buffer and copied out in one go.
 */
#include "tarvon/area/CGameContainer.h"

#include "pellix/video/CVidCell.h"
#include "tarvon/area/AreaObjectShapes.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"

#include <algorithm>

namespace {

// "CURSORS" sequences of the object icons.
constexpr int32_t kIconTrap = 38;
constexpr int32_t kIconLocked = 26;
constexpr int32_t kIconContainer = 32;

} // namespace

void CGameContainer::Render()
{
    CVasGame* game = GameGetGame();
    if (!m_area || !game)
        return;
    const bool hovered = m_area->m_hoverObjectId == m_id;
    const bool highlight = AreaObjectHighlightActive();
    const bool grouped = game->m_group.GetCount() > 0;
    const CAreaVisibilityMap& fog = m_area->m_visibility;
    // A pile gets no outline from hovering. For the others, hovering counts only with a group
    // selected, and the general highlight only on explored ground.
    if (IsPile()) {
        RenderPileIcons();
    } else if ((hovered || highlight) && !(m_flags & kHidden)
               && ((hovered && grouped) || (highlight && fog.IsExplored(m_position)))) {
        uint32_t color = 0xFFFF00;
        const uint8_t button = game->m_nCursorNumber;
        // The second colour marks an object the waiting button can work on. With button 12 a
        // locked chest gets it, while a chest with a found trap but no lock does not; button 36
        // accepts either.
        if (game->m_nActionMode == 2
            && ((button == 36 && m_trapped && m_trapDetected) || ((button == 12 || button == 20 || button == 36) && IsLocked())))
            color = 0x00FF00;
        AreaObjectDrawOutline(*m_area, m_outline, color);
    }
    // Drawn after the hover outline, so it covers it, and also for piles and hidden containers.
    if (m_highlightTime > 0)
        AreaObjectDrawOutline(*m_area, m_outline, 0x0000FF);
    if ((m_flags & kHidden) || !AreaObjectIconsShown() || !fog.IsExplored(m_position))
        return;
    // The first match wins: a locked chest with a found trap shows the trap icon. A pile shows an
    // icon only when trapped and detected, or locked.
    const int32_t sequence = m_trapped && m_trapDetected ? kIconTrap : IsLocked() ? kIconLocked
                             : IsPile()                  ? -1
                                                         : kIconContainer;
    if (sequence != -1)
        AreaObjectDrawIcon(*m_area, sequence,
                           CPoint((m_box.left + m_box.right) / 2 + 4, (m_box.top + m_box.bottom) / 2 + 4));
}

void CGameContainer::RenderPileIcons()
{
    const CAreaVisibilityMap& fog = m_area->m_visibility;
    if (m_nPileIcons == 0 || !fog.IsExplored(m_position))
        return;
    CAreaView& view = m_area->m_view;
    const uint8_t list = GetListType();
    CPoint at = m_position;
    at.y += m_area->GetHeightOffsetAt(m_position, list);
    // The halving below masks with 0x7F7F7F so that no bit slides into the next byte: 0x818181
    // becomes 0x404040.
    uint32_t tint = m_area->GetLightingAt(m_position, list) & 0xFFFFFF;
    // Remembered but not seen now: drawn at half strength.
    if (!fog.IsVisible(m_position))
        tint = (tint >> 1) & 0x7F7F7F;
    // The icons share their hot-spot; the buffer covers all of them.
    CRect covered;
    // Until a first frame is found, covered holds no real rectangle and must not be joined with
    // one.
    bool any = false;
    for (int32_t i = 0; i < m_nPileIcons; ++i) {
        CVidCell* cell = m_pPileCells[i];
        VidPoint hotSpot{}, size{};
        if (!cell || !cell->GetRes() || !cell->SequenceSet(0) || !cell->FrameSet(0)
            || !cell->GetCurrentCenterPoint(hotSpot) || !cell->GetCurrentFrameSize(size))
            continue;
        // At (500, 300) with hot-spot (16, 20) and size 32 by 32, the frame runs from (484, 280)
        // to (516, 312), right and bottom exclusive.
        const CRect frame(at.x - hotSpot.x, at.y - hotSpot.y, at.x - hotSpot.x + size.x, at.y - hotSpot.y + size.y);
        if (!any)
            covered = frame;
        else
            covered = CRect(std::min(covered.left, frame.left), std::min(covered.top, frame.top),
                            std::max(covered.right, frame.right), std::max(covered.bottom, frame.bottom));
        any = true;
    }
    if (!any || !view.BeginEffectBuffer(covered, 0))
        return;
    // The shared hot-spot in buffer coordinates; for that single frame it is (16, 20).
    const CPoint inBuffer(at.x - covered.left, at.y - covered.top);
    for (int32_t i = 0; i < m_nPileIcons; ++i) {
        CVidCell* cell = m_pPileCells[i];
        if (!cell || !cell->GetRes())
            continue;
        // The cells are kept between frames, so each gets its own tint back after drawing.
        const uint32_t own = cell->GetTintColor();
        cell->SetTintColor(tint);
        view.DrawCellToEffectBuffer(*cell, inBuffer.x, inBuffer.y, 0, 0);
        cell->SetTintColor(own);
    }
    // The mask has to go in after the icons and before the copy, or it would not act on what is
    // shown.
    view.DrawWallMask(at, 0, inBuffer, covered, 0, 0);
    view.BlitEffectBuffer(covered, at.x, at.y, inBuffer.x, inBuffer.y, 0);
}
