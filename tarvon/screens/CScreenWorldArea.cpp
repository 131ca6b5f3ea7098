#include "tarvon/screens/CScreenWorld.h"

#include "tarvon/area/CGameArea.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"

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
    if (CGameArea* area = VisibleArea())
        area->RenderWithOverlays();
}

void CScreenWorld::OnMouseMove(CPoint point)
{
    if (CGameArea* area = VisibleArea()) {
        area->OnMouseMove(point);
        area->PickObjectAt(point);
    }
}

void CScreenWorld::OnLeftButtonDown(CPoint point)
{
    if (CGameArea* area = VisibleArea())
        area->OnLeftButtonDown(point);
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
    if (CGameArea* area = VisibleArea())
        area->OnRightButtonDown(point);
}

void CScreenWorld::OnRightButtonUp(CPoint point)
{
    if (CGameArea* area = VisibleArea())
        area->OnRightButtonUp(point);
}
