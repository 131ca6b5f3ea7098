#include "tarvon/screens/CScreenWorld.h"

#include "tarvon/area/CGameArea.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "pellix/video/VidScreen.h"

#include <cmath>

namespace {

CGameArea* VisibleArea()
{
    CVasGame* game = GameGetGame();
    CGameArea* area = game ? game->GetVisibleArea() : nullptr;
    return area && area->m_loaded ? area : nullptr;
}

} // namespace

void CScreenWorld::OnRender()
{
    // A save's pictures are taken before anything of this frame is drawn.
    if (CVasGame* game = GameGetGame())
        game->CapturePendingSaveImages();
    CGameArea* area = VisibleArea();
    // An area just shown lets the clock run once it is drawn, unless the
    // player paused the game.
    if (area && area->m_settleCountdown != 0 && !m_bPaused) {
        CTimerWorld& clock = GameGetGame()->m_worldTime;
        if (!clock.m_active)
            clock.StartTime();
    }
    if (m_bFrozen)
        return;
    if (area)
        area->RenderWithOverlays();
}

void CScreenWorld::OnWindowResized(int32_t, int32_t)
{
    CGameArea* area = VisibleArea();
    if (!area) {
        CAreaView::ComputeZoomLimits(VidVirtualWidth(), VidVirtualHeight());
        return;
    }
    CAreaView& view = area->m_view;
    view.ApplyZoom();
    const float zoom = view.m_fZoom;
    const float toMax = zoom / CAreaView::GetMaxZoom();
    const float toMin = zoom / CAreaView::GetMinZoom();
    const CPoint corner = view.GetViewPosition();
    CAreaView::ComputeZoomLimits(VidVirtualWidth(), VidVirtualHeight());
    view.SetZoom(std::fabs(1.0f - toMax) < std::fabs(1.0f - toMin) ? toMax * CAreaView::GetMaxZoom()
                                                                   : toMin * CAreaView::GetMinZoom());
    view.SetViewPosition(corner.x, corner.y, false);
}

void CScreenWorld::RenderAreaView(CGameArea* area)
{
    if (area && area->m_loaded)
        area->RenderWithOverlays();
}

CRect CScreenWorld::GetViewportRect() const
{
    if (CGameArea* area = VisibleArea())
        return area->m_view.m_viewRect;
    return CRect(0, 0, VidVirtualWidth(), VidVirtualHeight());
}

void CScreenWorld::OnMouseMove(CPoint point)
{
    if (CGameArea* area = VisibleArea()) {
        area->OnMouseMove(point);
        area->PickObjectAt(point);
    }
}

void CScreenWorld::FollowPointerToPress(CGameArea& area, CPoint point)
{
    // A press where the area last saw the pointer was hovered there already.
    // Any other (a tap, a click with no move before it, the first click
    // after a load that took the pointer's old point) would be judged by
    // the object hovered at that old point: the pointer moves to the press
    // first, as it would have moved there under a mouse.
    if (area.m_pointerPosition != point)
        OnMouseMove(point);
}

void CScreenWorld::OnLeftButtonDown(CPoint point)
{
    if (CGameArea* area = VisibleArea()) {
        FollowPointerToPress(*area, point);
        area->OnLeftButtonDown(point);
    }
}

void CScreenWorld::OnLeftButtonUp(CPoint point)
{
    if (CGameArea* area = VisibleArea())
        area->OnLeftButtonUp(point);
}

void CScreenWorld::OnLeftDoubleClick(CPoint point)
{
    if (CGameArea* area = VisibleArea())
        area->OnLeftDoubleClick(point);
}

void CScreenWorld::OnRightButtonDown(CPoint point)
{
    if (CGameArea* area = VisibleArea()) {
        FollowPointerToPress(*area, point);
        area->OnRightButtonDown(point);
    }
}

void CScreenWorld::OnRightButtonUp(CPoint point)
{
    if (CGameArea* area = VisibleArea())
        area->OnRightButtonUp(point);
}
