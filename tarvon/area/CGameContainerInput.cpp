// The player's clicks on a container and the pointer over it: the leader
// is sent to open it, or a waiting action-bar button is aimed at it.
#include "tarvon/area/AreaObjectInput.h"
#include "tarvon/area/CGameContainer.h"

#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/script/CAIAction.h"
#include "tarvon/ui/CGameCursor.h"

using namespace areainput;

void CGameContainer::OnLeftClick(const CPoint& point)
{
    CVasGame* game = GameGetGame();
    if (game == nullptr)
        return;
    if (!game->m_bInputAccepted || (IsPile() && m_items.IsEmpty())) {
        game->m_lastOrderPoint = CPoint(-1, -1);
        CGameObject::OnLeftClick(point);
        return;
    }
    SendClickedTrigger(*this);
    const int16_t mode = game->m_nActionMode;
    if (mode == kModeNone || mode == kModePick || mode == kModeFormation)
        game->m_lastOrderPoint = CPoint(-1, -1);
    if (mode == kModeFormation) {
        CGameObject::OnLeftClick(point);
        return;
    }
    if (mode == kModePick) {
        PickClick(*this, point, IsLocked(), m_trapped && m_trapDetected, IsLocked());
        return;
    }
    if (mode != kModeNone || game->m_group.GetCount() == 0)
        return;
    // The leader opens it; the others only drop what they were doing. The
    // walk goes in second so that it runs first.
    const CAIAction nothing(0, CPoint(-1, -1), 0, -1);
    const CAIAction open(kActionOpenContainer, CPoint(-1, -1), m_id, -1);
    game->m_group.GroupAction(nothing, 1, &open);
    const CAIAction walk(kActionMove, m_position, 0, -1);
    game->m_group.GroupAction(nothing, 0, &walk);
}

void CGameContainer::SetCursor(int32_t hoverTime)
{
    CVasGame* game = GameGetGame();
    CGameCursor* cursor = GameCursorGet();
    if (game == nullptr || cursor == nullptr)
        return;
    if (!game->m_bInputAccepted) {
        CGameObject::SetCursor(hoverTime);
        return;
    }
    switch (game->m_nActionMode) {
    case kModeNone:
        cursor->SetCursor(game->m_group.GetCount() > 0 ? 2 : 0, false, -1);
        break;
    case kModePick:
        PickCursor(*this, hoverTime, IsLocked(), m_trapped && m_trapDetected, IsLocked());
        break;
    case kModeAbility:
    case kModeFormation:
        CGameObject::SetCursor(hoverTime);
        break;
    default:
        break;
    }
}
