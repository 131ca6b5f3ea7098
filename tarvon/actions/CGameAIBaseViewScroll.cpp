// A script moves the player's view: from the middle of what is shown now
// toward a point, at a speed the scroll message carries to every machine.

#include "tarvon/objects/CGameAIBase.h"

#include "tarvon/area/CGameArea.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CMessageGameWide.h"

void CGameAIBase::StartViewScrollTo(const CPoint& point, int16_t speed)
{
    CVasGame* game = GameGetGame();
    if (game == nullptr)
        return;
    CResRef areaName;
    CPoint start(0, 0);
    if (CGameArea* visible = game->GetVisibleArea()) {
        areaName = visible->m_resourceName;
        // The same rectangle the message's run halves at the other end.
        const CRect& screen = visible->m_view.m_viewRect;
        start = visible->m_view.GetViewPosition() + CPoint((screen.right - screen.left) >> 1, (screen.bottom - screen.top) >> 1);
    }
    GamePostMessage(new CMessageStartScroll(areaName, start, point, uint8_t(speed), m_id, m_id));
}
