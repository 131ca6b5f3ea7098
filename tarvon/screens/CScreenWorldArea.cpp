#include "tarvon/screens/CScreenWorld.h"

#include "tarvon/area/CGameArea.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "pellix/video/VidScreen.h"
#include "tarvon/ui/CGameCursor.h"
#include "tarvon/ui/MenuInput.h"

#include <cmath>

namespace {

CGameArea* VisibleArea()
{
    CVasGame* game = GameGetGame();
    CGameArea* area = game ? game->GetVisibleArea() : nullptr;
    return area && area->m_loaded ? area : nullptr;
}

} // namespace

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

CRect CScreenWorld::GetViewportRect() const
{
    if (CGameArea* area = VisibleArea())
        return area->m_view.m_viewRect;
    return CRect(0, 0, VidVirtualWidth(), VidVirtualHeight());
}

namespace {

void SetPointerPressed(int32_t pressed)
{
    if (CGameCursor* cursor = GameCursorGet())
        cursor->m_bPressed = pressed;
}

// The area takes the pointer only in the normal input state.
CGameArea* PointerArea()
{
    CVasGame* game = GameGetGame();
    return game && game->m_nGameInputState == CVasGame::kInputNormal ? VisibleArea() : nullptr;
}

} // namespace

void CScreenWorld::OnMouseMove(CPoint point)
{
    // A finger's move is a pan gesture, taken in PreFilterEvent.
    if (m_bTouchPointer)
        return;
    if (CGameArea* area = PointerArea()) {
        area->OnMouseMove(point);
        area->PickObjectAt(point);
    }
}

void CScreenWorld::FollowPointerToPress(CGameArea& area, CPoint point)
{
    // A press where the area last saw the pointer was hovered there already.
    // Any other (a click with no move before it, the first click after a
    // load that took the pointer's old point) would be judged by the object
    // hovered at that old point: the pointer moves to the press first, as
    // it would have moved there under a mouse.
    if (area.m_pointerPosition != point)
        OnMouseMove(point);
}

void CScreenWorld::OnLeftButtonDown(CPoint point)
{
    CGameArea* area = PointerArea();
    if (!area)
        return;
    SetPointerPressed(1);
    // A finger's press acts as the tap gesture when it is lifted.
    if (m_bTouchPointer)
        return;
    uiResetInputState();
    FollowPointerToPress(*area, point);
    area->OnLeftButtonDown(point);
}

void CScreenWorld::OnLeftButtonUp(CPoint point)
{
    CGameArea* area = PointerArea();
    if (!area)
        return;
    if (m_bTouchPointer && area->m_dragLeft == -1)
        return;
    SetPointerPressed(0);
    area->OnLeftButtonUp(point);
}

void CScreenWorld::OnLeftDoubleClick(CPoint point)
{
    if (CGameArea* area = PointerArea()) {
        area->OnLeftDoubleClick(point);
        SetPointerPressed(1);
    }
}

void CScreenWorld::OnRightButtonDown(CPoint point)
{
    if (CGameArea* area = PointerArea()) {
        FollowPointerToPress(*area, point);
        area->OnRightButtonDown(point);
    }
}

void CScreenWorld::OnRightButtonUp(CPoint point)
{
    if (CGameArea* area = PointerArea()) {
        area->OnRightButtonUp(point);
        SetPointerPressed(0);
    }
}

void CScreenWorld::OnRightDoubleClick(CPoint)
{
    if (PointerArea())
        SetPointerPressed(1);
}
