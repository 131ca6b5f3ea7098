/*
 * Draws a region in two independent steps: an outline whose colour is worked out afresh from the
 * game mode, hover and highlight state, and an icon chosen from the trap state and cursor type.
 * Both choices are const queries, so drawing changes nothing in the region.
 */
#include "tarvon/area/CGameTrigger.h"

#include "tarvon/area/AreaObjectShapes.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"

namespace {

constexpr uint32_t kNoOutline = 0xFFFFFFFF;
constexpr uint32_t kTargetColor = 0x00FF00;
constexpr uint32_t kHighlightColor = 0x0000FF;
constexpr uint32_t kToggleColor = 0xFF0000;
constexpr uint32_t kCursor2Color = 0xFFFF00;
constexpr int32_t kIconTrap = 38;

} // namespace

uint32_t CGameTrigger::OutlineColor() const
{
    CVasGame* game = GameGetGame();
    if (!game || !m_area)
        return kNoOutline;
    const bool hovered = m_area->m_hoverObjectId == m_id;
    const int16_t mode = game->m_nActionMode;
    if (m_triggerType == kProximity) {
        // The target colour is tested first, so it wins over a running highlight, which in turn
        // wins over the toggle.
        if (IsTrapFound() && hovered && mode == 2 && game->m_nCursorNumber == 36)
            return kTargetColor;
        if (m_highlightTime >= 1)
            return kHighlightColor;
        return game->m_bHighlightToggle ? kToggleColor : kNoOutline;
    }
    // The mask 0x1900 joins kOutlineOnHover with both inactive bits, so hovering counts only on an
    // active region: flags 0x1008 give 0x1000 and match, flags 0x1100 give 0x1100 and don't.
    if (game->m_bHighlightToggle || (hovered && mode == 0 && (m_flags & 0x1900) == kOutlineOnHover))
        return m_cursorType == 2 ? kCursor2Color : kToggleColor;
    return kNoOutline;
}

int32_t CGameTrigger::IconSequence() const
{
    if (IsInactive())
        return -1;
    if (IsTrapFound())
        return kIconTrap;
    if (!m_trapped && (m_triggerType == kProximity || (m_flags & kDetectable)))
        return -1;
    // An unfound trap without a cursor type shows no icon; one with a cursor type looks like an
    // ordinary region.
    if (m_trapped && m_cursorType == 0)
        return -1;
    return m_cursorType;
}

void CGameTrigger::Render()
{
    if (!m_area)
        return;
    const uint32_t color = OutlineColor();
    if (color != kNoOutline)
        AreaObjectDrawOutline(*m_area, m_outline, color);
    const int32_t sequence = IconSequence();
    // Only the icon depends on the position being explored; the outline has been drawn by now.
    if (sequence < 0 || !AreaObjectIconsShown() || !m_area->m_visibility.IsExplored(m_position))
        return;
    // A box from (100, 40) to (200, 80) puts the icon at (154, 64), or at (154, 94) for cursor 42.
    const CPoint centre((m_rBounding.left + m_rBounding.right) / 2 + 4,
                        (m_rBounding.top + m_rBounding.bottom) / 2 + 4 + (m_cursorType == kCursorShown ? 30 : 0));
    AreaObjectDrawIcon(*m_area, sequence, centre);
}
