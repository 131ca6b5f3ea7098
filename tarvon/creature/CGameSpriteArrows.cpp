/*
 * Draws an arrow at the edge of the visible area for a creature whose body lies wholly outside it.
 * RenderLocatorArrow first decides from portrait slot, control and feedback mode whether an arrow
 * is wanted, while RenderTrackingArrow skips those checks; both end in RenderArrow. There the view
 * is narrowed by the shown sidebars, a direction and edge point are picked, and the game's one
 * arrow cell is tinted, drawn and given its own tint back.
 */
#include "tarvon/creature/CGameSprite.h"

#include "pellix/app/AppDisplay.h"
#include "pellix/app/CTarvonPellix.h"
#include "pellix/lua/PellixLua.h"
#include "pellix/video/CVidDisplay.h"
#include "pellix/video/CVidImage.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"

#include <lua.hpp>

namespace {

constexpr int32_t kSidebarWidth = 80;

// A side of the Lua table "sidebarVisible" is shown while its value is
// true or a non-zero number.
bool SidebarShown(const char* side)
{
    lua_State* L = PellixGetLua();
    if (!L)
        return false;
    lua_getglobal(L, "sidebarVisible");
    bool shown = false;
    if (lua_istable(L, -1)) {
        lua_getfield(L, -1, side);
        // Zero counts as true in Lua, so numbers are compared here before the truth value is used;
        // a missing field reads as nil and gives false.
        shown = lua_isnumber(L, -1) ? lua_tonumber(L, -1) != 0 : lua_toboolean(L, -1) != 0;
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    return shown;
}

} // namespace

CRect CGameSprite::GetLocatorVisibleRect(const CAreaView& view)
{
    // Scaled by the zoom to match the rectangle's area coordinates: at 1.5 a shown sidebar takes
    // off 120.
    const int32_t width = int32_t(view.m_fZoom * kSidebarWidth);
    CRect visible(view.m_lastRenderPosition.x, view.m_lastRenderPosition.y,
                  view.m_lastRenderPosition.x + view.m_viewRect.Width(),
                  view.m_lastRenderPosition.y + view.m_viewRect.Height());
    if (SidebarShown("LEFT"))
        visible.left += width;
    if (SidebarShown("RIGHT"))
        visible.right -= width;
    return visible;
}

// Directions run in eighths of a turn from right (0) through up (2) and left (4) to down (6); -1
// means the point is inside. Right and bottom are exclusive, so their edge points lie one less: in
// a rectangle from 0,0 to 800,600, a point at 900,-20 gives direction 1 and edge 799,0.
int32_t CGameSprite::GetLocatorDirection(const CRect& visible, CPoint& edge) const
{
    const int32_t x = m_position.x, y = m_position.y + m_height;
    const bool above = y < visible.top, below = y >= visible.bottom;
    const int32_t rowY = above ? visible.top : below ? visible.bottom - 1 : y;
    if (x < visible.left) {
        edge = CPoint(visible.left, rowY);
        return above ? 3 : below ? 5 : 4;
    }
    if (x >= visible.right) {
        edge = CPoint(visible.right - 1, rowY);
        return above ? 1 : below ? 7 : 0;
    }
    if (!above && !below)
        return -1;
    edge = CPoint(x, rowY);
    return above ? 2 : 6;
}

bool CGameSprite::IsDamageFlashing() const
{
    const uint32_t frame = g_pTarvonPellix ? uint32_t(g_pTarvonPellix->m_nUpdateCount) : 0;
    // Off for ten updates, then on for ten; without the application object the frame stays 0 and
    // nothing flashes.
    return m_bHitMarker && m_nHitMarkerCountdown != 0 && frame % 20 >= 10;
}

void CGameSprite::RenderArrow(CGameArea& area, bool bClipToView)
{
    CAppDisplay* app = g_pPellix ? g_pPellix->GetDisplay() : nullptr;
    CVasGame* game = GameGetGame();
    if (!app || !game || !m_pAnimation || !IsPresent() || !IsAlive() || m_area != &area)
        return;
    const CAreaView& view = area.m_view;
    const CRect visible = GetLocatorVisibleRect(view);
    // The body's frame lowered by the ground's height there.
    CPoint foot = m_position;
    foot.y += area.GetHeightOffsetAt(m_position, GetListType());
    const CRect frame = m_pAnimation->GetRenderRect(foot);
    if (frame.left < visible.right && visible.left < frame.right && frame.top < visible.bottom &&
        visible.top < frame.bottom)
        return;
    CPoint edge;
    const int32_t direction = GetLocatorDirection(visible, edge);
    CVidCell& arrow = game->m_locatorArrow;
    // The body's frame and its position are tested separately, so a frame out of view can still
    // have its point inside; -1 then draws nothing.
    if (direction < 0 || !arrow.GetRes())
        return;
    arrow.SequenceSet(direction);
    arrow.FrameSet(0);
    const uint32_t own = arrow.GetTintColor();
    arrow.SetTintColor(IsDamageFlashing() ? m_hitMarkerColor : GetCircleColor());
    const int32_t sx = edge.x - view.m_lastRenderPosition.x + view.m_viewRect.left;
    const int32_t sy = edge.y - view.m_lastRenderPosition.y + view.m_viewRect.top;
    const VidRect clip = bClipToView ? VidRect{view.m_viewRect.left, view.m_viewRect.top, view.m_viewRect.right,
                                               view.m_viewRect.bottom}
                                     : VidRect{view.m_screenRect.left, view.m_screenRect.top, view.m_screenRect.right,
                                               view.m_screenRect.bottom};
    arrow.Render(sx, sy, clip, nullptr, 0, VIDFLAG_IMAGE_TINT, 255);
    arrow.SetTintColor(own);
}

void CGameSprite::RenderLocatorArrow(CGameArea& area)
{
    CVasGame* game = GameGetGame();
    if (!game || game->GetPortraitSlot(m_id) == -1)
        return;
    if (game->m_bDeathmatch && !CVasGame::IsControlledHere(this))
        return;
    bool shown = false;
    switch (GetFeedbackMode(true)) {
    case 4:
    case 5:
    case 6:
        shown = true;
        break;
    // Here pointing at the creature also brings up the arrow, besides a flash.
    case 3:
        shown = IsDamageFlashing() || area.m_hoverObjectId == m_id;
        break;
    case 2:
        shown = IsDamageFlashing();
        break;
    default:
        break;
    }
    if (shown)
        RenderArrow(area, false);
}

void CGameSprite::RenderTrackingArrow(CGameArea& area)
{
    RenderArrow(area, true);
}
