/*
 * Draws a door's outline and icon for the current frame from its flags, the pointer and the action
 * mode. The cases run by priority: an outline for the door under the pointer ends the drawing,
 * then comes a timed highlight, then the general object highlight. The icon is decided separately
 * after these, so it can appear with or without an outline.
 */
#include "tarvon/area/CGameDoor.h"

#include "tarvon/area/AreaObjectShapes.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"

namespace {

constexpr uint32_t kHoverColor = 0xFFFF00;
constexpr uint32_t kTargetColor = 0x00FF00;
constexpr uint32_t kTrapColor = 0x0000FF;
constexpr uint32_t kFoundColor = 0xFF00FF;
// "CURSORS" sequences of the object icons.
constexpr int32_t kIconTrap = 38;
constexpr int32_t kIconLocked = 26;
constexpr int32_t kIconDoor = 30;

} // namespace

void CGameDoor::Render()
{
    CVasGame* game = GameGetGame();
    if (!m_area || !game)
        return;
    const bool grouped = game->m_group.GetCount() > 0;
    const int16_t mode = game->m_nActionMode;
    const uint8_t button = game->m_nCursorNumber;
    // Tests kSecret alone, so a secret door gets no pointer outline even once found, unlike the
    // IsHidden tests further down.
    if (m_area->m_hoverObjectId == m_id && !(m_flags & kSecret)) {
        if (mode == 0 && grouped) {
            AreaObjectDrawOutline(*m_area, CurrentOutline(), kHoverColor);
            return;
        }
        if (mode == 2 && (button == 12 || button == 20) && !IsOpen() && IsLocked()) {
            AreaObjectDrawOutline(*m_area, m_closedOutline, kTargetColor);
            return;
        }
        if (mode == 2 && button == 36 && ((m_trapped && m_trapDetected) || IsLocked())) {
            AreaObjectDrawOutline(*m_area, CurrentOutline(), kTargetColor);
            return;
        }
    }
    const CAreaVisibilityMap& fog = m_area->m_visibility;
    // A running highlight needs no explored ground and takes the trap colour from m_trapped alone;
    // the general highlight also wants the trap detected.
    if (m_highlightTime > 0) {
        AreaObjectDrawOutline(*m_area, CurrentOutline(), m_trapped ? kTrapColor : kFoundColor);
    } else if (AreaObjectHighlightActive() && !IsHidden()) {
        // One explored point of the three is enough, so a door known from one side only still
        // shows.
        if (fog.IsExplored(m_position) || fog.IsExplored(m_approachPoints[0]) || fog.IsExplored(m_approachPoints[1]))
            AreaObjectDrawOutline(*m_area, CurrentOutline(), m_trapped && m_trapDetected ? kTrapColor : kFoundColor);
    }
    // An open door whose box is a sliver gets no icon: it would hang over
    // the wall it folded against.
    const CRect& box = IsOpen() ? m_openBox : m_closedBox;
    if (IsHidden() || !AreaObjectIconsShown() || !fog.IsExplored(m_position) || (IsOpen() && box.Width() < 2))
        return;
    // A found trap outranks a lock, and a lock counts only while the door is closed.
    const int32_t sequence = m_trapped && m_trapDetected ? kIconTrap : !IsOpen() && IsLocked() ? kIconLocked : kIconDoor;
    // A box from (100, 200) to (140, 260) has its middle at (120, 230) and puts the icon at (124,
    // 218).
    AreaObjectDrawIcon(*m_area, sequence, CPoint((box.left + box.right) / 2 + 4, (box.top + box.bottom) / 2 - 12));
}
