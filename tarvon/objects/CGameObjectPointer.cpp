// What a click on an object, or the pointer over it, does when the object's
// class has nothing of its own to say: the selected party is ordered, or the
// pick under way is confirmed, cancelled or shown.

#include "tarvon/objects/CGameObject.h"

#include "pellix/app/CTarvonPellix.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/screens/CScreenWorld.h"
#include "tarvon/ui/CGameCursor.h"

namespace {

enum : int16_t { kPickNone = 0, kPickAbility = 1, kPickItem = 2, kPickFormation = 3 };
// Formation of a single creature's move: it walks to the point itself.
constexpr int32_t kFormationSingle = 12;
constexpr uint8_t kCursorFromPick = 255;

// Gives 0 when there is no world screen, which OnLeftClick treats as an order that first stops the
// group's actions.
int32_t OrderFlag()
{
    const CScreenWorld* world = g_pTarvonPellix ? g_pTarvonPellix->m_pScreenWorld : nullptr;
    return world ? world->m_nOrderFlag : 0;
}

} // namespace

void CGameObject::OnLeftClick(const CPoint& point)
{
    CVasGame* game = GameGetGame();
    if (!game)
        return;
    CSelectionGroup& group = game->m_group;
    switch (game->m_nActionMode) {
    case kPickFormation: {
        // Forgetting the last point keeps the next plain click, even on the same spot, from being
        // taken for a repeat.
        game->m_lastOrderPoint = CPoint(-1, -1);
        game->m_nLastOrderObject = -1;
        const CPoint anchor = m_area ? m_area->m_formationAnchor : CPoint(-1, -1);
        group.GroupMoveWithRange(anchor, game->m_nCurrentFormation, CPoint(-1, -1), 0);
        if (m_area)
            m_area->m_formationDrag = 0;
        game->EndPick();
        return;
    }
    case kPickItem:
        game->m_lastOrderPoint = CPoint(-1, -1);
        game->m_nLastOrderObject = -1;
        return;
    case kPickNone:
        break;
    // An ability pick ends here too: the base object gives no order for it and leaves the pick
    // running.
    default:
        return;
    }
    // A second click on the same point with an unchanged group is dropped, so the order under way
    // is not stopped and given again.
    if (!group.m_bGroupChanged && game->m_lastOrderPoint == point)
        return;
    // The change is used up and the point stored before the count is looked at, so a click with
    // nobody selected also counts as the last order.
    group.m_bGroupChanged = 0;
    game->m_lastOrderPoint = point;
    game->m_nLastOrderObject = -1;
    const int count = group.GetCount();
    if (count == 0)
        return;
    const int32_t orderFlag = OrderFlag();
    // A non-zero flag leaves the current actions standing and is only passed on to GroupMove.
    if (orderFlag == 0)
        group.StopActions();
    if (count == 1) {
        group.GroupMove(point, orderFlag, kFormationSingle, CPoint(-1, -1));
    } else if (m_area && m_area->m_formationDrag) {
        const CPoint anchor = m_area->m_formationAnchor;
        // Mirrors the clicked point through the anchor: anchor (100, 100) and point (120, 90) give
        // (80, 110). The group moves to the anchor, not to the clicked point.
        const CPoint facing(2 * anchor.x - point.x, 2 * anchor.y - point.y);
        group.SetDestinationMarkers(anchor, game->m_nCurrentFormation, facing);
        group.GroupMove(anchor, orderFlag, game->m_nCurrentFormation, facing);
    } else {
        group.GroupMove(point, orderFlag, game->m_nCurrentFormation, CPoint(-1, -1));
    }
}

void CGameObject::OnRightClick(const CPoint& point)
{
    CVasGame* game = GameGetGame();
    if (!game)
        return;
    // A formation pick matches neither branch, so a right click leaves it running. Outside any
    // pick, only a formation drag in progress passes the click on to the area.
    if (game->m_nActionMode == kPickAbility || game->m_nActionMode == kPickItem)
        game->EndPick();
    else if (game->m_nActionMode == kPickNone && m_area && m_area->m_formationDrag)
        m_area->OnGroundClick(point);
}

void CGameObject::SetCursor(int32_t hoverTime)
{
    (void)hoverTime;
    CVasGame* game = GameGetGame();
    CGameCursor* cursor = GameCursorGet();
    if (!game || !cursor)
        return;
    switch (game->m_nActionMode) {
    case kPickNone:
        cursor->SetCursor(game->m_group.GetCount() > 0 ? 4 : 0, false, -1);
        break;
    case kPickAbility:
        // 255 is no cursor to show but a mark that the pick named none; an ability then gets 20.
        cursor->SetCursor(game->m_nCursorNumber == kCursorFromPick ? 20 : game->m_nCursorNumber, false,
                          game->m_nCursorArgument);
        break;
    case kPickItem:
        // Under the same mark an item pick shows its own icon, set after cursor 102; a numbered
        // cursor is shown greyed instead.
        if (game->m_nCursorNumber == kCursorFromPick) {
            cursor->SetCursor(102, false, -1);
            cursor->SetCustomCursor(game->m_pickIconResRef.GetResRefStr(), false, game->m_nCursorArgument);
        } else {
            cursor->SetCursor(game->m_nCursorNumber, false, game->m_nCursorArgument);
            cursor->SetGreyed(true);
        }
        break;
    case kPickFormation:
        cursor->SetCursor(16, false, -1);
        break;
    default:
        break;
    }
}
