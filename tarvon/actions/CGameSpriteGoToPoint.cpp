// Walking to a point: one step of a move action decides whether to ask for
// a path, to wait for the one asked for, to retry after a stop or to give
// up; the walking itself is the creature's per-frame movement.

#include "tarvon/creature/CGameSprite.h"

#include "pellix/base/PellixRandom.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/area/CSearchRequest.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"

#include <cstring>
#include <memory>

namespace {

enum : int16_t {
    kActionMoveToPoint = 23,
    kActionGuardArea = 27,
    kActionWaitTicks = 83,
    kActionFace = 84,
    kActionLead = 88,
    kActionMoveToPointRetry = 90,
    kActionWorldMap = 91,
    kActionTravelRegion = 93,
    kActionMoveToPointBusy = 207,
    kActionMoveToViewCentre = 239,
};

constexpr int32_t kStatWoundLevel = 71;
constexpr int32_t kFeedbackSlowed = 14;
constexpr int32_t kFeedbackTooHurt = 15;
// Parameter 1 of a move that gives up as soon as its search finds nothing.
constexpr int32_t kGiveUpAtOnce = -2;
constexpr int32_t kMaxRetries = 4;
constexpr uint8_t kTerrainPassableWhenBlocked = 14;
constexpr int32_t kStuckSteps = 61;
constexpr int32_t kGiveUpFirstNodes = 110;
const CPoint kNoPoint(-1, -1);

int32_t Roll(int32_t scale)
{
    return ((PellixRand() & 0x7FFF) * scale) >> 15;
}

} // namespace

void CGameSprite::SetDestinationMarker(const CAIAction& action, POSITION next)
{
    const CAIAction* current = &action;
    for (;;) {
        switch (current->m_actionId) {
        case kActionMoveToPoint:
        case kActionLead: {
            if (next == nullptr) {
                m_destinationMarker = current->m_point;
                return;
            }
            const CAIAction* following = m_actionQueue.GetAt(next);
            if (following->m_actionId == kActionMoveToPoint || following->m_actionId == kActionLead) {
                current = m_actionQueue.GetNext(next);
                continue;
            }
            // A formation move placed the marker itself.
            if (!m_bGroupMarker)
                m_destinationMarker = current->m_point;
            return;
        }
        case kActionGuardArea:
            m_destinationMarker = current->m_point;
            return;
        case kActionWaitTicks:
        case kActionFace:
            if (next == nullptr) {
                m_destinationMarker = kNoPoint;
                return;
            }
            current = m_actionQueue.GetNext(next);
            continue;
        default:
            m_destinationMarker = kNoPoint;
            return;
        }
    }
}

int16_t CGameSprite::GoToPoint()
{
    const int16_t actionId = m_curAction.m_actionId;
    const int16_t goOn = actionId == kActionMoveToPointBusy ? STEP_BUSY : STEP_INTERRUPTIBLE;

    CPoint destination = m_curAction.m_point;
    if (actionId == kActionMoveToViewCentre && m_area != nullptr) {
        const CAreaView& view = m_area->m_view;
        destination = view.GetViewPosition() +
                      CPoint(view.m_viewRect.Width() >> 1, view.m_viewRect.Height() >> 1);
    }

    const int32_t wound = GetActiveStats().GetStat(kStatWoundLevel);
    if (wound == 1)
        DisplayFeedback(kFeedbackSlowed);
    else if (wound == 2) {
        DisplayFeedback(kFeedbackTooHurt);
        return STEP_FAILED;
    }

    if (SearchCellOfPoint(destination) == SearchCellOfPoint(m_position)) {
        m_restingPoint = m_position;
        return STEP_FINISHED;
    }
    if (m_area == nullptr || destination.x < 0 || destination.y < 0 || destination.x >= m_area->m_view.m_nAreaWidth ||
        destination.y >= m_area->m_view.m_nAreaHeight)
        return STEP_FAILED;

    const bool searching = m_pPath != nullptr || m_pPathSearch != nullptr;
    if (!searching && m_nActionStepCount >= 1) {
        // The walk stopped short: retry after a short wait, a few times.
        if (m_curAction.m_int1 == kGiveUpAtOnce)
            return STEP_FAILED;
        const int32_t retries = m_curAction.m_int2++;
        if (retries >= kMaxRetries)
            return STEP_FAILED;
        uint8_t terrain = 0;
        if (m_area->m_searchMap.GetCellCost(SearchCellOfPoint(destination), m_terrainTable, &terrain, 0) ==
                TERRAIN_BLOCKED &&
            terrain != kTerrainPassableWhenBlocked)
            return STEP_FAILED;
        m_lastSearchDestination = destination;
        std::unique_ptr<CAIAction> travel;
        if (!m_actionQueue.IsEmpty()) {
            const CAIAction* head = m_actionQueue.GetHead();
            if (head->m_actionId == kActionTravelRegion || head->m_actionId == kActionWorldMap)
                travel = std::make_unique<CAIAction>(*head);
        }
        if (!m_bInterruptRequested) {
            const int16_t again = actionId == kActionMoveToPointRetry ? kActionMoveToPointRetry : kActionMoveToPoint;
            InsertAction(CAIAction(again, destination, m_curAction.m_int1, m_curAction.m_int2));
            InsertAction(CAIAction(kActionWaitTicks, kNoPoint, 1 + Roll(8), -1));
        }
        m_restingPoint = m_position;
        if (travel)
            InsertAction(*travel);
        return STEP_FINISHED;
    }

    bool bSearch = true;
    if (destination == m_lastSearchDestination) {
        bSearch = false;
        CVasGame* game = GameGetGame();
        const bool enhanced = game != nullptr && game->m_options.m_bEnhancedPathSearch != 0;
        if (enhanced && ++m_nStuckCounter >= kStuckSteps && game->GetPortraitSlot(m_id) != -1 &&
            actionId == kActionMoveToPoint) {
            // A party member walking to an unchanged destination for long
            // plans again, unless it is about to arrive.
            m_nStuckCounter = Roll(30);
            const CPoint cell = SearchCellOfPoint(destination);
            bSearch = !(m_pPath != nullptr && m_nPathIndex >= 1 && m_nPathIndex <= 2 &&
                        m_pPath[m_nPathIndex - 1] == SearchNodeIndex(cell.x, cell.y));
        }
    } else {
        m_nStuckCounter = Roll(15);
    }
    if (!bSearch)
        return goOn;

    m_lastSearchDestination = destination;
    auto* request = new CSearchRequest();
    const bool flat = IsFlat();
    request->m_pSearchMap = &m_area->m_searchMap;
    std::memcpy(request->m_terrainTable, flat ? m_visibleTerrainTable : m_terrainTable, 16);
    request->m_bClearOwnFootprint = flat ? 0 : 1;
    request->m_bSmooth = m_pAnimation != nullptr ? m_pAnimation->GetPathSmooth() : 0;
    request->m_searcherId = m_id;
    request->SetTargetPoints(&destination, 1);
    CVasGame* game = GameGetGame();
    if (game != nullptr && game->m_group.Contains(m_id)) {
        // Members of the selection do not block each other.
        std::unique_ptr<int32_t[]> members(game->m_group.GetGroupList());
        request->SetOtherObjects(members.get(), game->m_group.GetCount());
    }
    int32_t mode = 0;
    if (m_curAction.m_int1 == kGiveUpAtOnce) {
        mode = 2;
        request->m_startCell = SearchCellOfPoint(m_position);
        request->m_nAlternateFirstNodeLimit = kGiveUpFirstNodes;
        request->m_nAlternateSecondNodeLimit = (game != nullptr ? game->m_options.m_nPathSearchNodes : 32000) / 10;
    }
    StartPathSearch(request, 0, mode);
    return goOn;
}
