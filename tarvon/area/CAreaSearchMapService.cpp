/*
 * Empties the game's two queues of path requests and runs each request through the shared path
 * finder. ServicePathSearches takes requests off the queues and settles the cancelled and failed
 * ones, while Serve turns a request's points and objects into goal nodes, adjusts the map's search
 * marks, runs the finder and stores the path. Marks may be adjusted only between BeginSearch and
 * EndSearch, and the area's m_bSearchInProgress is set for the same span. A request reports its
 * outcome through m_nState; a cancelled one is deleted here instead.
 */
#include "tarvon/area/CAreaSearchMap.h"

#include "tarvon/area/CGameArea.h"
#include "tarvon/area/CGameDoor.h"
#include "tarvon/area/CPathFinder.h"
#include "tarvon/area/CSearchRequest.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"

#include <algorithm>

namespace {

// Sizes the arrays in Serve, so a request's counts of points, target objects and other objects
// must each stay within it.
constexpr int32_t kMaxTargets = CSearchRequest::MAX_LIST;
// The scripted action of walking to a point and the walking sequence.
constexpr int32_t kActionMoveToPoint = 23;
constexpr int16_t kSequenceWalk = 10;
// How far a goal inside an obstacle is pulled back toward the searcher.
constexpr int32_t kGoalPullCells = 10;

// Gives null both for the empty id -1 and for an id the registry can't resolve; GetShared reports
// success as 0.
CGameObject* Resolve(CVasGame& game, int32_t id)
{
    CGameObject* object = nullptr;
    if (id == -1 || game.m_objectRegistry.GetShared(uint32_t(id), &object) != 0)
        return nullptr;
    return object;
}

// Accepts null, so it can be chained straight onto Resolve.
CGameSprite* AsCreature(CGameObject* object)
{
    return object && object->GetObjectType() == CGameObject::kTypeCreature ? static_cast<CGameSprite*>(object)
                                                                            : nullptr;
}

// A position's cell, held inside the grid: a searcher beyond the map
// searches from the nearest cell of it.
CPoint ClampedCell(const CPoint& position, const CAreaSearchMap& map)
{
    CPoint cell = SearchCellOfPoint(position);
    const int32_t maxX = std::min(map.m_nWidth, SEARCH_GRID_SIZE) - 1;
    const int32_t maxY = std::min(map.m_nHeight, SEARCH_GRID_SIZE) - 1;
    // The inner max keeps the upper bound from falling below 0 on an empty map, where std::clamp
    // would have undefined behaviour.
    cell.x = std::clamp(cell.x, 0, std::max(maxX, 0));
    cell.y = std::clamp(cell.y, 0, std::max(maxY, 0));
    return cell;
}

// Squared distance with y stretched by 4/3, good for comparing without a square root. A vertical
// gap of 30 counts as 40: from y = 30 to y = 0 gives 1600, the same as 40 units sideways.
int64_t EllipticDistance2(const CPoint& a, const CPoint& b)
{
    const int64_t dx = a.x - b.x;
    const int64_t dy = int64_t(a.y) * 4 / 3 - int64_t(b.y) * 4 / 3;
    return dx * dx + dy * dy;
}

// A copy of the values needed to take a creature's marks out of the search, gathered before the
// search begins.
struct Footprint {
    CPoint cell;
    int32_t size = 0;
    int32_t flag = 0;
};

Footprint CreatureFootprint(const CGameSprite& creature)
{
    Footprint f;
    f.cell = SearchCellOfPoint(creature.m_position);
    f.size = creature.GetFootprintSize();
    f.flag = creature.m_bBumpable;
    return f;
}

// Runs one request that has passed the queue checks: it ends in state 2, 3
// or 5, or is deleted when its owner cancelled it.
void Serve(CVasGame& game, CSearchRequest* request)
{
    CAreaSearchMap* map = request->m_pSearchMap;
    CGameObject* searcher = Resolve(game, request->m_searcherId);
    // The searcher must still exist and stand in the area this map belongs to. Clearing its own
    // footprint also requires it to be selectable.
    if (!map || !map->m_pLiveMarks || !searcher || searcher->m_area != map->m_pArea || !map->m_pArea ||
        (request->m_bClearOwnFootprint && !searcher->IsSelectable())) {
        if (request->m_nState == CSearchRequest::STATE_CANCELLED)
            delete request;
        else
            request->m_nState = CSearchRequest::STATE_FAILED;
        return;
    }
    CGameArea* area = map->m_pArea;

    const CPoint searcherCell = ClampedCell(searcher->m_position, *map);
    // A searcher that is not a creature keeps size, flag and counter use at 0.
    int32_t searcherSize = 0, searcherFlag = 0, useCounter = 0;
    if (const CGameSprite* creature = AsCreature(searcher)) {
        searcherSize = creature->GetFootprintSize();
        searcherFlag = creature->m_bBumpable;
        useCounter = creature->GetAIType().m_ea < 31 ? request->m_bUseCounter : 0;
    }

    // Goals: the points first, then the objects.
    int32_t goals[2 * kMaxTargets];
    CPoint pointCells[kMaxTargets];
    const int32_t points = request->m_pTargetPoints ? request->m_nTargetPoints : 0;
    for (int32_t i = 0; i < points; ++i)
        pointCells[i] = SearchCellOfPoint(request->m_pTargetPoints[i]);
    Footprint targetCreatures[kMaxTargets];
    int32_t nTargetCreatures = 0;
    int32_t resolvedObjects = 0;
    const int32_t objects = request->m_pTargetObjects ? request->m_nTargetObjects : 0;
    for (int32_t i = 0; i < objects; ++i) {
        // Points fill goals[0] to goals[points - 1] and object i has goals[points + i]. A dropped
        // object leaves -1 in its place instead of closing the gap, so positions still match the
        // request's lists.
        goals[points + i] = -1;
        CGameObject* target = Resolve(game, request->m_pTargetObjects[i]);
        if (!target || !target->IsSelectable() || target->m_area != area) {
            // The request's own list is changed too, so its owner can see which targets were
            // dropped.
            request->m_pTargetObjects[i] = -1;
            continue;
        }
        CPoint point = target->m_position;
        if (const CGameSprite* creature = AsCreature(target)) {
            // The goal is the creature's destination, but the footprint is taken at its current
            // position.
            creature->GetDestination(point);
            targetCreatures[nTargetCreatures++] = CreatureFootprint(*creature);
        } else if (target->GetObjectType() == CGameDoor::kTypeDoor) {
            const CGameDoor* door = static_cast<const CGameDoor*>(target);
            const CPoint& a = door->m_approachPoints[0];
            const CPoint& b = door->m_approachPoints[1];
            // A door is reached by whichever approach point is nearer to the searcher; on a tie
            // the first one is kept.
            point = EllipticDistance2(b, searcher->m_position) < EllipticDistance2(a, searcher->m_position) ? b : a;
        }
        const CPoint cell = SearchCellOfPoint(point);
        // Checked before SearchNodeIndex, so that only cells inside the grid are turned into node
        // numbers.
        if (cell.x < 0 || cell.y < 0 || cell.x >= SEARCH_GRID_SIZE || cell.y >= SEARCH_GRID_SIZE) {
            request->m_pTargetObjects[i] = -1;
            continue;
        }
        goals[points + i] = SearchNodeIndex(cell.x, cell.y);
        ++resolvedObjects;
    }

    // Creatures of the group that are walking may be passed through.
    Footprint walkers[kMaxTargets];
    int32_t nWalkers = 0;
    // Skipped when there is nothing to walk to, and in exact mode, where walking creatures keep
    // their marks.
    if ((points > 0 || resolvedObjects > 0) && !request->m_bExactMode && request->m_pOtherObjects) {
        for (int32_t i = 0; i < request->m_nOtherObjects; ++i) {
            CGameObject* other = Resolve(game, request->m_pOtherObjects[i]);
            if (!other || other == searcher || !other->IsSelectable() || other->m_area != area)
                continue;
            const CGameSprite* creature = AsCreature(other);
            if (creature && (creature->m_curAction.m_actionId == kActionMoveToPoint ||
                             creature->m_nSequence == kSequenceWalk))
                walkers[nWalkers++] = CreatureFootprint(*creature);
        }
    }

    // From here on, each way out must call EndSearch and reset m_bSearchInProgress.
    map->BeginSearch(request->m_terrainTable, request->m_nViewerClass, uint8_t(searcherSize));
    area->m_bSearchInProgress = 1;
    for (int32_t i = 0; i < nTargetCreatures; ++i)
        map->RemoveCreatureFromSearch(targetCreatures[i].cell, targetCreatures[i].size, targetCreatures[i].flag);
    for (int32_t i = 0; i < nWalkers; ++i)
        map->RemoveCreatureFromSearch(walkers[i].cell, walkers[i].size, walkers[i].flag);
    if (request->m_bClearOwnFootprint) {
        map->RemoveCreatureFromSearch(SearchCellOfPoint(searcher->m_position), searcherSize, searcherFlag);
        if (request->m_bExactMode)
            map->AddCornerMarks(SearchCellOfPoint(searcher->m_position), searcherSize, 0);
    }

    // Points inside obstacles are pulled back toward the searcher.
    bool accepted = false;
    for (int32_t i = 0; i < points; ++i) {
        goals[i] = -1;
        // With m_bFirstPointOnly, later points stay at -1 once one is accepted. If the first of
        // three points fails and the second succeeds, the goals are -1, the second's node, -1.
        if (accepted && request->m_bFirstPointOnly)
            continue;
        CPoint cell = pointCells[i];
        if (area->FindSteppableCellOnLine(searcherCell, cell, useCounter, kGoalPullCells)) {
            goals[i] = SearchNodeIndex(cell.x, cell.y);
            accepted = true;
        }
    }

    // One usable goal of either kind is enough to go on.
    if (!accepted && resolvedObjects == 0) {
        map->EndSearch();
        area->m_bSearchInProgress = 0;
        request->m_nState = CSearchRequest::STATE_NOTHING_TO_SEARCH;
        return;
    }

    CPathFinder& finder = *game.m_pPathSearch;
    const bool alternate = request->m_bAlternateMode != 0;
    // Alternate mode starts from the request's own cell and uses its own pair of node limits. A
    // start outside the map is passed as node -1.
    const CPoint start = alternate ? request->m_startCell : searcherCell;
    const int32_t startNode = map->IsInMap(start) ? SearchNodeIndex(start.x, start.y) : -1;
    const int16_t result =
        finder.FindPath(startNode, goals, points + objects,
                        alternate ? request->m_nAlternateFirstNodeLimit : request->m_nFirstNodeLimit,
                        alternate ? request->m_nAlternateSecondNodeLimit : request->m_nSecondNodeLimit, map, useCounter,
                        CRect(0, 0, map->m_nWidth - 1, map->m_nHeight - 1));
    map->EndSearch();
    area->m_bSearchInProgress = 0;
    int32_t length = 0;
    // The path array now belongs to this function, which must either delete it or hand it to the
    // request.
    int32_t* path = finder.TakePath(length);
    // The state is read again because the owner may have cancelled since the search began; nobody
    // else will free the request then.
    if (request->m_nState == CSearchRequest::STATE_CANCELLED) {
        delete[] path;
        delete request;
        return;
    }
    request->m_nResult = result;
    // Frees the path of an earlier run before the new one replaces it. The state is set last, once
    // result, path and length are in place.
    delete[] request->m_pPath;
    request->m_pPath = path;
    request->m_nPathLength = length;
    request->m_nState = CSearchRequest::STATE_SEARCHED;
}

} // namespace

void CAreaSearchMap::ServicePathSearches()
{
    CVasGame* game = GameGetGame();
    if (!game || !game->m_pPathSearch)
        return;
    for (;;) {
        // The normal queue is looked at again on every pass, so alternate requests are served only
        // while it is empty.
        CSearchRequest* request;
        if (!game->m_searchRequests.IsEmpty())
            request = game->m_searchRequests.RemoveHead();
        else if (!game->m_searchRequestsAlternate.IsEmpty())
            request = game->m_searchRequestsAlternate.RemoveHead();
        else
            break;
        if (request->m_nState == CSearchRequest::STATE_CANCELLED) {
            delete request;
            continue;
        }
        if (game->m_bFailAllSearches) {
            // A failed request is not deleted, as its owner still has to read the state.
            request->m_nState = CSearchRequest::STATE_FAILED;
            continue;
        }
        // Only the last normal request of a burst may grow to its second limit.
        if (!request->m_bAlternateMode && game->m_searchRequests.IsEmpty())
            game->m_bExtendedSearch = 1;
        request->m_nState = CSearchRequest::STATE_SEARCHING;
        // Exact mode turns smoothing off whatever the request asks for. This is set per request
        // because the finder is shared.
        game->m_pPathSearch->m_bSmoothing = request->m_bExactMode ? 0 : request->m_bSmooth;
        Serve(*game, request);
    }
    game->m_bPathSearchIdle = 1;
}

void CAreaSearchMap::FlagPartyViewRefresh()
{
    CVasGame* game = GameGetGame();
    if (!game)
        return;
    // Empty slots and members that are not creatures resolve to null and are skipped.
    for (int32_t slot = 0; slot < CVasGame::kPartySlots; ++slot)
        if (CGameSprite* member = AsCreature(Resolve(*game, game->m_characters[slot])))
            member->m_bForceViewRefresh = 1;
}
