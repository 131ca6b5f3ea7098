// Moving to objects, turning and leading a formation move: steps of the
// creature actions that only move the creature.

#include "tarvon/creature/CGameSprite.h"

#include "tarvon/area/CGameArea.h"
#include "tarvon/area/CGameDoor.h"
#include "tarvon/area/CGameTrigger.h"
#include "tarvon/area/CSearchRequest.h"
#include "tarvon/messages/CMessageActions.h"
#include "tarvon/messages/CMessageMovement.h"
#include "tarvon/messages/CMessageRouter.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/script/CSelectionGroup.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

enum : int16_t {
    kActionMoveToPoint = 23,
    kActionJumpWithFamiliars = 48,
    kActionMoveToPointRetry = 90,
    kActionFollowObject = 180,
    kActionMoveToObjectBusy = 208,
    kActionMoveToObjectOffset = 386,
};

constexpr int32_t kStatWoundLevel = 71;
constexpr int32_t kFeedbackSlowed = 14;
constexpr int32_t kFeedbackTooHurt = 15;
// A path toward a moving object is planned again at most every this many
// steps.
constexpr int16_t kReplanSteps = 8;
constexpr int32_t kFollowSlack = 4;
// Steps a creature goes on following a target into another area.
constexpr int32_t kCrossAreaSteps = 150;
// How far a creature looks for the way out to another area, in pixels.
constexpr int32_t kAreaExitRange = 5120;
// A handed-over segment farther than this (squared pixels, 512) is not
// walked; the follower goes to its end by itself.
constexpr int64_t kSegmentReach = 262144;
constexpr uint32_t kSegmentStarted = 0x10000000;
// Cells of a handed-over segment left off per unit of distance kept.
constexpr int32_t kTrimCellsPerUnit = 3;

int32_t ChebyshevCells(const CPoint& a, const CPoint& b)
{
    const CPoint ca = SearchCellOfPoint(a);
    const CPoint cb = SearchCellOfPoint(b);
    return std::max(std::abs(ca.x - cb.x), std::abs(ca.y - cb.y));
}

// How near two objects stand when they touch, in cells: from the two
// personal spaces for two creatures, else the walker's own.
int32_t Reach(const CGameSprite& walker, const CGameObject& target)
{
    const int32_t own = walker.GetFootprintSize();
    if (target.GetObjectType() != CGameObject::kTypeCreature)
        return own;
    const int32_t other = static_cast<const CGameSprite&>(target).GetFootprintSize();
    return (((own - 1) >> 1) + ((other - 1) >> 1) - 1) & 0xFF;
}

// A path request toward points over the walker's area, the selection's
// members passable when it belongs to the selection.
CSearchRequest* PointRequest(CGameSprite& walker, const CPoint* points, int32_t count)
{
    auto* request = new CSearchRequest();
    request->m_pSearchMap = &walker.m_area->m_searchMap;
    std::memcpy(request->m_terrainTable, walker.GetTerrainTable(), 16);
    request->m_bClearOwnFootprint = walker.IsFlat() ? 0 : 1;
    request->m_bSmooth = walker.m_pAnimation != nullptr ? walker.m_pAnimation->GetPathSmooth() : 0;
    request->m_searcherId = walker.m_id;
    request->SetTargetPoints(points, count);
    CVasGame* game = GameGetGame();
    if (game != nullptr && game->m_group.Contains(walker.m_id)) {
        std::unique_ptr<int32_t[]> members(game->m_group.GetGroupList());
        request->SetOtherObjects(members.get(), game->m_group.GetCount());
    }
    return request;
}

} // namespace

int16_t CGameSprite::FollowInFormation(CGameObject* target)
{
    if (target == nullptr || target->GetObjectType() != kTypeCreature || m_area == nullptr)
        return STEP_FAILED;
    const CGameSprite& leader = *static_cast<CGameSprite*>(target);
    if (!leader.IsPresent())
        return STEP_FAILED;
    const int32_t wound = GetActiveStats().GetStat(kStatWoundLevel);
    if (wound == 1)
        DisplayFeedback(kFeedbackSlowed);
    else if (wound == 2) {
        DisplayFeedback(kFeedbackTooHurt);
        return STEP_FAILED;
    }
    CVasGame* game = GameGetGame();
    if (game == nullptr)
        return STEP_FAILED;
    const int32_t formation = m_curAction.m_int1 & 0xFF;
    int32_t place = m_curAction.m_int2 & 0xFF;
    // Facing 0 looks down the screen; the formation is laid out behind it.
    const int32_t angle = ((leader.m_nDirection * 360 + 2880) / 16) % 360;
    std::unique_ptr<CPoint[]> offsets(game->m_group.GetFormationOffsets(formation, angle, 1));
    if (place >= std::max(game->m_group.GetCount(), 6))
        place = 0;
    CPoint destination;
    leader.GetDestination(destination);
    const CPoint cell = SearchCellOfPoint(destination) + CPoint(offsets[size_t(place)].x / 1000,
                                                                 offsets[size_t(place)].y / 1000);
    const CPoint goal = SearchCellCentre(cell);
    if (cell != SearchCellOfPoint(m_position) &&
        (cell != SearchCellOfPoint(m_lastSearchDestination) || !m_bPathRequested ||
         (m_pPath == nullptr && m_pPathSearch == nullptr))) {
        m_bPathRequested = 0;
        if (m_nReplanCounter % kReplanSteps == 0) {
            m_lastSearchDestination = goal;
            m_bPathRequested = 1;
            StartPathSearch(PointRequest(*this, &goal, 1), 0, 0);
        }
        ++m_nReplanCounter;
    }
    return STEP_INTERRUPTIBLE;
}

int16_t CGameSprite::FollowObjectOffset(CGameObject* target)
{
    if (target == nullptr || target->GetObjectType() != kTypeCreature || m_area == nullptr)
        return STEP_FAILED;
    const CGameSprite& leader = *static_cast<CGameSprite*>(target);
    if (!leader.IsPresent())
        return STEP_FAILED;
    const CPoint base =
        leader.m_lastSearchDestination == CPoint(-1, -1) ? leader.m_position : leader.m_lastSearchDestination;
    const CPoint goal = base + CPoint(m_curAction.m_point.x * 16, m_curAction.m_point.y * 12);
    if (goal == m_lastSearchDestination && m_bPathRequested) {
        m_nReplanCounter = 0;
        return STEP_INTERRUPTIBLE;
    }
    if (ChebyshevCells(m_position, goal) > Reach(*this, leader) + 1) {
        m_bPathRequested = 0;
        m_lastSearchDestination = goal;
        if (m_nReplanCounter % kReplanSteps == 0) {
            // The base too, for when the offset point cannot be reached.
            const CPoint points[2] = {goal, base};
            StartPathSearch(PointRequest(*this, points, 2), 0, 0);
            m_bPathRequested = 1;
        }
        ++m_nReplanCounter;
    } else {
        m_nReplanCounter = 0;
        m_bPathRequested = 0;
    }
    return STEP_INTERRUPTIBLE;
}

int16_t CGameSprite::MoveToObject(CGameObject* target)
{
    const int16_t actionId = m_curAction.m_actionId;
    const int16_t goOn = actionId == kActionMoveToObjectBusy ? STEP_BUSY : STEP_INTERRUPTIBLE;
    if (m_area == nullptr)
        return STEP_FAILED;
    const int32_t wound = GetActiveStats().GetStat(kStatWoundLevel);
    if (wound == 1)
        DisplayFeedback(kFeedbackSlowed);
    else if (wound == 2) {
        DisplayFeedback(kFeedbackTooHurt);
        return STEP_FAILED;
    }
    if (target == nullptr)
        return STEP_FAILED;
    if (target->m_area != m_area) {
        // Strangers follow through the way out to the target's area for a
        // while; the party and familiars go only with the party.
        ++m_nCrossAreaFollowCount;
        if (IsPartyMemberOrFamiliar() || target->m_area == nullptr || m_nCrossAreaFollowCount > kCrossAreaSteps)
            return STEP_FAILED;
        const int16_t result = WalkToAreaExit(target->m_area->m_resourceName.GetResRefStr());
        // The area changed after it was written to the cache.
        if (m_area != nullptr)
            m_area->m_savedToCache = 0;
        return result;
    }
    m_nCrossAreaFollowCount = 0;

    CPoint goal;
    if (target->GetObjectType() == kTypeDoor)
        goal = static_cast<CGameDoor*>(target)->GetNearestUsePoint(m_position);
    else
        target->GetDestination(goal);
    if (actionId == kActionMoveToObjectOffset)
        goal += m_curAction.m_point;
    const int32_t distance = ChebyshevCells(m_position, goal);
    const int32_t reach = Reach(*this, *target);

    if (actionId == kActionFollowObject && distance <= reach + kFollowSlack) {
        if (m_pPath != nullptr)
            DropPath();
        return STEP_INTERRUPTIBLE;
    }
    if (distance <= reach + 1) {
        if (actionId == kActionFollowObject)
            return STEP_INTERRUPTIBLE;
        m_restingPoint = m_position;
        return STEP_FINISHED;
    }

    // Walking away from where it was placed: the area keeps no second
    // range for it any more.
    m_distance2 = 0;
    if (SearchCellOfPoint(goal) == SearchCellOfPoint(m_lastSearchDestination) && m_bPathRequested &&
        (m_pPath != nullptr || m_pPathSearch != nullptr))
        return goOn;
    m_bPathRequested = 0;
    if (m_nReplanCounter % kReplanSteps == 0) {
        if (!target->IsSelectable()) {
            ++m_nReplanCounter;
            return STEP_FAILED;
        }
        m_lastSearchDestination = goal;
        auto* request = new CSearchRequest();
        request->m_pSearchMap = &m_area->m_searchMap;
        std::memcpy(request->m_terrainTable, m_terrainTable, 16);
        request->m_bClearOwnFootprint = IsFlat() ? 0 : 1;
        request->m_bSmooth = m_pAnimation != nullptr ? m_pAnimation->GetPathSmooth() : 0;
        request->m_searcherId = m_id;
        CVasGame* game = GameGetGame();
        if (actionId == kActionMoveToObjectOffset) {
            request->SetTargetPoints(&goal, 1);
            if (game != nullptr && game->m_group.Contains(m_id)) {
                std::unique_ptr<int32_t[]> members(game->m_group.GetGroupList());
                request->SetOtherObjects(members.get(), game->m_group.GetCount());
            }
        } else {
            request->SetTargetObjects(&target->m_id, 1);
        }
        if (m_area->m_nSearchNodes > 0 && (game == nullptr || game->GetPortraitSlot(m_id) == -1)) {
            // Creatures outside the party search no further than the area
            // allows.
            request->m_nSecondNodeLimit = m_area->m_nSearchNodes;
            request->m_nFirstNodeLimit = std::min(request->m_nFirstNodeLimit, m_area->m_nSearchNodes);
        }
        m_bPathRequested = 1;
        StartPathSearch(request, 0, 0);
    }
    ++m_nReplanCounter;
    return goOn;
}

int16_t CGameSprite::FaceDirection()
{
    SetTargetDirection(int16_t(m_curAction.m_int1));
    if ((m_area != nullptr || m_position != CPoint(-1, -1)) &&
        (!GameInSession() || uint32_t(m_controllerPlayer) == GameLocalPlayerId()))
        m_bSendSpriteUpdate = 1;
    return STEP_FINISHED;
}

int16_t CGameSprite::LeadFormationMove()
{
    m_bShareGroupPath = 1;
    m_groupPathParameter = m_curAction.m_int1;
    m_nFormation = uint8_t(m_curAction.m_int1);
    // The plain move to the point does the walking; once its path is found
    // the group spreads the others along it.
    InsertAction(CAIAction(kActionMoveToPoint, m_curAction.m_point, 0, -1));
    return STEP_FINISHED;
}

int16_t CGameSprite::JumpToPointWithFamiliars()
{
    CVasGame* game = GameGetGame();
    if (game != nullptr && (!GameInSession() || CVasGame::IsControlledHere(this)) &&
        game->GetPartyLeaderId() == m_id) {
        for (POSITION at = game->m_lstFamiliars.GetHeadPosition(); at != nullptr;) {
            const auto familiar = int32_t(reinterpret_cast<intptr_t>(game->m_lstFamiliars.GetNext(at)));
            GamePostMessage(
                new CMessageAddAction(CAIAction(kActionJumpWithFamiliars, m_curAction.m_point, 0, -1), m_id, familiar));
        }
    }
    return JumpToPoint(m_curAction.m_point, 1, 0, 1, 0);
}

CPoint CGameSprite::TrimPathEnd(int32_t* path, int32_t& nodes, int32_t keep, bool& usedUp)
{
    // The segment runs from its first node to its last; the last nodes
    // are given up to keep the distance asked for.
    const int32_t left = std::max(nodes - std::max(keep, 0), 0);
    usedUp = left <= 1;
    nodes = std::max(left, nodes > 0 ? 1 : 0);
    if (nodes == 0)
        return CPoint(-1, -1);
    return SearchCellCentre(CPoint(SearchNodeX(path[nodes - 1]), SearchNodeY(path[nodes - 1])));
}

int16_t CGameSprite::WalkPathSegments()
{
    const CPoint waypoint(m_curAction.m_int2, m_curAction.m_int3);
    // The follower goes to the segment's end by itself.
    auto goToEnd = [this]() {
        InsertAction(CAIAction(kActionMoveToPointRetry, m_curAction.m_point, 0, -1));
        return STEP_FINISHED;
    };
    auto freeHead = [this]() {
        delete[] static_cast<int32_t*>(m_leaderPaths.RemoveHead());
        m_leaderPathLengths.RemoveHead();
    };
    // The walk to the waypoint before the segment: -1 starts the segment,
    // -2 gives it up, else it waits.
    auto toWaypoint = [&](int32_t* segment, int32_t nodes) -> int16_t {
        const int16_t result = WalkToPoint(waypoint);
        if (result == STEP_FINISHED) {
            m_curAction.m_flags |= kSegmentStarted;
            m_leaderPaths.RemoveHead();
            m_leaderPathLengths.RemoveHead();
            SetPath(segment, int16_t(nodes));
            return STEP_FINISHED;
        }
        if (result == STEP_FAILED) {
            freeHead();
            return goToEnd();
        }
        return STEP_INTERRUPTIBLE;
    };
    if (m_nActionStepCount == 0) {
        if (m_leaderPaths.IsEmpty())
            return STEP_FAILED;
        auto* segment = static_cast<int32_t*>(m_leaderPaths.GetHead());
        auto nodes = int32_t(reinterpret_cast<intptr_t>(m_leaderPathLengths.GetHead()));
        bool usedUp = false;
        const CPoint end = TrimPathEnd(segment, nodes, m_curAction.m_int1 * kTrimCellsPerUnit, usedUp);
        m_leaderPathLengths.SetAt(m_leaderPathLengths.GetHeadPosition(), reinterpret_cast<void*>(intptr_t(nodes)));
        if (end != CPoint(-1, -1))
            m_curAction.m_point = end;
        const int64_t wx = waypoint.x - m_position.x, wy = waypoint.y - m_position.y;
        const int64_t ex = end.x - m_position.x, ey = end.y - m_position.y;
        const int64_t toWaypoint2 = wx * wx + wy * wy;
        if (usedUp || toWaypoint2 > kSegmentReach || ex * ex + ey * ey < toWaypoint2) {
            freeHead();
            return goToEnd();
        }
        const int16_t result = toWaypoint(segment, nodes);
        if (result != STEP_FINISHED)
            return result;
    } else if (!(m_curAction.m_flags & kSegmentStarted)) {
        if (m_leaderPaths.IsEmpty())
            return goToEnd();
        const int16_t result = toWaypoint(static_cast<int32_t*>(m_leaderPaths.GetHead()),
                                          int32_t(reinterpret_cast<intptr_t>(m_leaderPathLengths.GetHead())));
        if (result != STEP_FINISHED)
            return result;
    }
    if (SearchCellOfPoint(m_position) == SearchCellOfPoint(m_curAction.m_point))
        return STEP_FINISHED;
    if (m_pPath == nullptr && m_nActionStepCount >= 1)
        return goToEnd();
    return STEP_INTERRUPTIBLE;
}

int16_t CGameSprite::WalkToAreaExit(const CString& area)
{
    if (m_area == nullptr)
        return STEP_FAILED;
    const int32_t regionId = m_area->GetNearestRegionToArea(m_id, CResRef(area), kAreaExitRange);
    CVasGame* game = GameGetGame();
    CGameObject* object = nullptr;
    if (regionId == -1 || game == nullptr ||
        game->m_objectRegistry.GetShared(uint32_t(regionId), &object) != CGameObjectRegistry::kSuccess ||
        object == nullptr || object->GetObjectType() != CGameTrigger::kTypeRegion)
        return STEP_FAILED;
    auto* region = static_cast<CGameTrigger*>(object);
    if (region->IsPointInside(m_position))
        return UseAreaExit(region);
    const int16_t result = WalkToPoint(region->m_position);
    if (result == STEP_FINISHED)
        return UseAreaExit(region);
    return result == STEP_FAILED ? STEP_FAILED : STEP_BUSY;
}

int16_t CGameSprite::UseAreaExit(CGameObject* object)
{
    if (object == nullptr || object->GetObjectType() != CGameTrigger::kTypeRegion)
        return STEP_FAILED;
    auto* region = static_cast<CGameTrigger*>(object);
    if (!region->m_newArea.IsValid())
        return STEP_FAILED;
    // The creature arrives at the region's entrance, read from the area in
    // memory or else from its file; crossing is the area move's.
    return int16_t(TravelThroughRegion(region, 0));
}
