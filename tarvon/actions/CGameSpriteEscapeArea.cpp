// A creature leaves the area (108, 176, 276, 277): it walks out of the
// player's view, through the nearest travel region when one is near, and
// is then gone; an unseen creature, or one already out of the view, goes at
// once. It always ends with the creature gone, also when walking fails.

#include "tarvon/creature/CGameSprite.h"

#include "tarvon/anim/CGameAnimationType.h"
#include "tarvon/area/AreaSearchCells.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CMessageTravel.h"
#include "tarvon/script/CAIObjectType.h"

#include <algorithm>

namespace {

constexpr int16_t kActionTimedEscape = 176;
constexpr int16_t kActionEscapeNoRegion = 276;
constexpr int16_t kActionEscapeToTarget = 277;
constexpr int16_t kEscapeStepLimit = 120;
constexpr int16_t kEscapeStepsPerUnit = 15;
constexpr int32_t kEscapePlanInterval = 16;
constexpr int32_t kEscapeLineSteps = 10;
constexpr uint8_t kTravelRegionType = 1;

CPoint EscapeCellOf(const CPoint& point, int32_t width, int32_t height)
{
    const CPoint inside(std::clamp(point.x, 0, std::max(width - 1, 0)), std::clamp(point.y, 0, std::max(height - 1, 0)));
    return SearchCellOfPoint(inside);
}

} // namespace

int16_t CGameSprite::LeaveAreaNow()
{
    const CAIAction& action = m_curAction;
    if (action.m_name1.IsEmpty()) {
        m_bRemoveMe = 1;
        return STEP_FINISHED;
    }
    GamePostMessage(new CMessageStopEscapeArea(m_id, m_id));
    m_bEscapeAnnounced = 0;
    const CAIAction leave = action;
    return int16_t(MoveToArea(leave.m_name1, CPoint(leave.m_int1, leave.m_int2), int16_t(leave.m_int3), 0, 0,
                              m_position));
}

int16_t CGameSprite::EscapeArea(CGameObject* target)
{
    // A creature in no area has nowhere to escape from.
    if (m_area == nullptr)
        return STEP_FAILED;
    CGameArea* area = m_area;
    CAIAction& action = m_curAction;
    const int16_t id = action.m_actionId;
    // The part of the area the player sees.
    const CAreaView& view = area->m_view;
    const CPoint at = view.GetViewPosition();
    CRect visible(view.m_viewRect.left + at.x, view.m_viewRect.top + at.y, view.m_viewRect.right + at.x,
                  view.m_viewRect.bottom + at.y);
    visible.left = std::max(visible.left, 0);
    visible.top = std::max(visible.top, 0);
    // The other machines learn that it is on its way out.
    // Alone there is nobody to tell: no message each step.
    if (GameInSession())
        GamePostMessage(new CMessageEscapeArea(m_id, m_id));
    m_bEscapeAnnounced = 1;
    if (CVasGame* game = GameGetGame(); game && game->GetPortraitSlot(m_id) != -1)
        LeaveParty();
    // It leaves at once when its steps run out or it is no longer seen, or once
    // out of the player's view; a creature escaping to nowhere expires now.
    const int32_t limit = id == kActionTimedEscape ? action.m_int1 * kEscapeStepsPerUnit : kEscapeStepLimit;
    if (m_nActionStepCount >= limit)
        return LeaveAreaNow();
    if (m_subclassCounter <= 0)
        return LeaveAreaNow();
    if (action.m_name1.IsEmpty()) {
        if (CVasGame* game = GameGetGame())
            m_expiryTime = int32_t(game->GetWorldTimer()->GetCurrentTime());
    }
    const CPoint& here = m_position;
    if (here.x < visible.left || here.x >= visible.right || here.y < visible.top || here.y >= visible.bottom)
        return LeaveAreaNow();
    // Parameter 2 marks a planned escape when no area is named.
    const bool walking = m_pPath != nullptr;
    if (!walking && action.m_name1.IsEmpty())
        action.m_int2 = 0;
    // Through a target or a travel region where there is one.
    if (id == kActionEscapeToTarget && target != nullptr) {
        const int16_t result = MoveToObject(target);
        return result == STEP_FINISHED || result == STEP_FAILED ? LeaveAreaNow() : int16_t(STEP_BUSY);
    }
    if (id != kActionEscapeNoRegion && id != kActionEscapeToTarget) {
        int32_t range = GetVisibleDistance();
        if (!IsPartyMember())
            range = int16_t(range * range);
        const int32_t regionId = area->GetNearestTravelRegion(m_id, range, GetTerrainTable(), 0, 0);
        if (regionId != -1) {
            CAIObjectType specifier;
            specifier.m_instance = regionId;
            const int16_t result = MoveToObject(FindTargetOfType(specifier, kTravelRegionType));
            return result == STEP_FINISHED || result == STEP_FAILED ? LeaveAreaNow() : int16_t(STEP_BUSY);
        }
    }
    // Plan a goal out of the view and walk there.
    const CPoint& planned = action.m_point;
    const bool plannedInView = planned.x >= visible.left && planned.x < visible.right && planned.y >= visible.top
                               && planned.y < visible.bottom;
    if (!(plannedInView && m_nActionStepCount % kEscapePlanInterval == 0)
        && (m_pPath != nullptr || m_pPathSearch != nullptr))
        return STEP_BUSY;
    const int32_t width = view.m_nAreaWidth;
    const int32_t height = view.m_nAreaHeight;
    const CPoint ownCell = SearchCellOfPoint(here);
    const int32_t space = GetFootprintSize();
    auto test = [&](CPoint& cell) { return area->FindOpenPointOnLine(ownCell, cell, space, kEscapeLineSteps); };
    const bool leftHalf = here.x < visible.left + (visible.right - visible.left) / 2;
    const bool topHalf = here.y < visible.top + (visible.bottom - visible.top) / 2;
    CPoint goal;
    CPoint cell;
    bool found = false;
    if (action.m_int2 == 0) {
        CRect box;
        CPoint centre;
        if (m_pAnimation)
            m_pAnimation->GetBoundingRect(box, centre);
        const int32_t w = box.right - box.left + 1;
        const int32_t h = box.bottom - box.top + 1;
        int32_t gx = leftHalf ? visible.left - w : visible.right + w;
        int32_t gy = topHalf ? visible.top - h : visible.bottom + h;
        if (gx / 16 <= 0)
            gx = visible.right + w;
        if (gy / 12 <= 0)
            gy = visible.bottom + h;
        if (gx / 16 >= width / 16)
            gx = visible.left - w;
        if (gy / 12 >= height / 12)
            gy = visible.top - h;
        gx = std::clamp(gx, 0, std::max(width - 1, 0));
        gy = std::clamp(gy, 0, std::max(height - 1, 0));
        goal = CPoint(gx, gy);
        cell = SearchCellOfPoint(goal);
        found = test(cell);
        if (!found) {
            const int32_t firstX = leftHalf ? visible.right : visible.left;
            const int32_t firstY = topHalf ? visible.bottom : visible.top;
            gx = firstX;
            gy = firstY;
            if (gx / 16 == 0)
                gx = visible.right;
            if (gy / 12 == 0)
                gy = visible.bottom;
            if (firstX / 16 == width / 16)
                gx = visible.left;
            if (firstY / 12 == height / 12)
                gy = visible.top;
            goal = CPoint(gx, gy);
            cell = EscapeCellOf(goal, width, height);
            found = test(cell);
        }
    }
    if (!found) {
        if (m_pPath != nullptr)
            return STEP_BUSY;
        auto scan = [&](const CPoint& candidate) {
            CPoint candidateCell = EscapeCellOf(candidate, width, height);
            if (!test(candidateCell))
                return false;
            goal = candidate;
            cell = candidateCell;
            return true;
        };
        for (int32_t x = visible.left; x <= visible.right && !found; x += 16)
            found = scan(CPoint(x, visible.top)) || scan(CPoint(x, visible.bottom));
        for (int32_t y = visible.top; y <= visible.bottom && !found; y += 12)
            found = scan(CPoint(visible.left, y)) || scan(CPoint(visible.right, y));
        if (!found) {
            goal = CPoint(visible.left, visible.top);
            cell = EscapeCellOf(goal, width, height);
        }
        if (action.m_name1.IsEmpty())
            action.m_int2 = 1;
    }
    // Standing on its goal cell it leaves; otherwise it walks there (with
    // nowhere to walk it goes all the same).
    if (ownCell == cell)
        return LeaveAreaNow();
    action.m_point = goal;
    const int16_t result = WalkToPoint(goal);
    if (result == STEP_FAILED) {
        // Nowhere to walk: it goes all the same.
        m_bRemoveMe = 1;
        return result;
    }
    if (result == STEP_FINISHED || result == 1)
        m_restingPoint = goal;
    return STEP_BUSY;
}
