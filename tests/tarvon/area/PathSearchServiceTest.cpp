/*
 * Runs path searches through the game's own queues, with areas drawn as rows of text where '#' is
 * a wall. A test builds an area, places creatures, queues a CSearchRequest and calls the service,
 * which works the queues off before it returns; the results are then read from the request.
 * Searches share one CPathFinder that outlives a single test, so the fixture releases it before
 * and after. Apart from a cancelled request, which the service deletes, requests stay with the
 * test.
 */
#include "pellix/app/AppServices.h"
#include "tarvon/area/CAreaSearchMap.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/area/CGameDoor.h"
#include "tarvon/area/CPathFinder.h"
#include "tarvon/area/CSearchRequest.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tests/support/TarvonAppSupport.h"
#include "tests/tarvon/area/SearchMapFixture.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

// The id the registry stamped into the object's script identity.
int32_t Id(const CGameObject* object)
{
    return object->GetAIType().m_instance;
}

// The search service inside the real application: the game's queues,
// flags and finder, registered objects placed in a real area, and the
// search bitmap through the resource manager.
class CAreaSearchMapServiceTest : public TarvonAppTest {
protected:
    void SetUp() override
    {
        TarvonAppTest::SetUp();
        // The shared finder keeps the node count it was made with, so one left over from an
        // earlier test would bring its setting into this one.
        CPathFinder::ReleaseShared();
        MakeWithEngines();
        m_game = m_app->m_pGame;
        ASSERT_NE(m_game, nullptr);
    }
    void TearDown() override
    {
        // The application goes first, while the areas its creatures stand in still exist. The
        // finder is released after both.
        m_app.reset();
        m_areas.clear();
        CPathFinder::ReleaseShared();
        TarvonAppTest::TearDown();
    }

    // Draws a search map from rows of equal length, at least one of them. The returned reference
    // stays valid when more areas are added, because the vector holds pointers and the areas
    // themselves do not move.
    CGameArea& Area(const std::vector<std::string>& rows)
    {
        m_areas.push_back(std::make_unique<CGameArea>(uint8_t(m_areas.size())));
        CGameArea& area = *m_areas.back();
        // The number is taken after the push, so the first area loads AR1SR and the next AR2SR.
        // Separate names keep one area's bitmap from replacing another's.
        const std::string name = "AR" + std::to_string(m_areas.size()) + "SR";
        Override(name + ".bmp", SearchBitmap(rows));
        // The bitmap has to be written and then scanned in before Load can find it by name.
        dimmBuildOverrideList();
        dimmScanOverrides("*", "*");
        EXPECT_TRUE(area.m_searchMap.Load(&area, name.c_str()));
        // Cells measure 16 by 12 points, so a map of 10 by 5 cells covers 160 by 60.
        area.m_visibility.Init(int32_t(rows[0].size()) * 16, int32_t(rows.size()) * 12);
        return area;
    }
    // A creature standing at the cell's centre with its footprint counted.
    CGameSprite* Creature(CGameArea& area, CPoint cell, uint8_t ea = 2, int32_t space = 3, uint8_t bumpable = 0)
    {
        CGameSprite* creature = new CGameSprite;
        uint32_t id = 0;
        EXPECT_EQ(m_game->m_objectRegistry.Add(&id, creature, 0), 0);
        // Side, size and bumpable state must be set before AddToArea, since entering counts the
        // footprint from them. Changing them later would leave counts that do not match the
        // creature.
        creature->m_aiObjectType.m_ea = ea;
        creature->m_nAnimationPersonalSpace = uint8_t(space);
        creature->m_bBumpable = bumpable;
        // Entering marks its footprint.
        creature->AddToArea(&area, SearchCellCentre(cell), 0, 0);
        return creature;
    }
    // The caller owns the returned request. Without a searcher the id is -1, which the tests
    // replace or leave out of the search.
    CSearchRequest* Request(CGameArea& area, const CGameObject* searcher, std::vector<CPoint> goalCells = {})
    {
        CSearchRequest* request = new CSearchRequest;
        request->m_pSearchMap = &area.m_searchMap;
        std::memcpy(request->m_terrainTable, DEFAULT_TERRAIN_TABLE, 16);
        request->m_searcherId = searcher ? Id(searcher) : -1;
        std::vector<CPoint> points;
        for (const CPoint& cell : goalCells)
            points.push_back(SearchCellCentre(cell));
        // The points die with this function, so the request depends on SetTargetPoints keeping its
        // own copy.
        request->SetTargetPoints(points.data(), int32_t(points.size()));
        return request;
    }
    // Turns the packed node indexes of a path back into cells. A request without a path gives an
    // empty vector, so callers check for that before they use front or back.
    static std::vector<CPoint> PathOf(const CSearchRequest& request)
    {
        std::vector<CPoint> cells;
        for (int32_t i = 0; i < request.m_nPathLength; ++i)
            cells.emplace_back(SearchNodeX(request.m_pPath[i]), SearchNodeY(request.m_pPath[i]));
        return cells;
    }

    CVasGame* m_game = nullptr;
    std::vector<std::unique_ptr<CGameArea>> m_areas;
};

TEST_F(CAreaSearchMapServiceTest, TheApplicationTickServesTheQueues)
{
    CGameArea& area = Area({"....", "...."});
    CGameSprite* walker = Creature(area, {0, 0});
    EXPECT_EQ(m_game->m_bExtendedSearch, 1);
    std::unique_ptr<CSearchRequest> request(Request(area, walker, {{3, 1}}));
    m_game->QueuePathSearch(request.get());
    // Queueing a normal request clears both the extended flag and the idle flag; serving the queue
    // sets them again.
    EXPECT_EQ(m_game->m_bExtendedSearch, 0);
    EXPECT_EQ(m_game->m_bPathSearchIdle, 0);
    ASSERT_NE(PellixGetAppServices().servicePathSearches, nullptr);
    // The search is reached through the application's service table here, while the other tests
    // call ServicePathSearches directly.
    PellixGetAppServices().servicePathSearches(0);
    // The state says that the search was carried out and the result says whether the goal was
    // reached. A search can end as searched with result 0.
    EXPECT_EQ(request->m_nState, CSearchRequest::STATE_SEARCHED);
    EXPECT_EQ(request->m_nResult, 1);
    ASSERT_FALSE(PathOf(*request).empty());
    EXPECT_EQ(PathOf(*request).back(), CPoint(3, 1));
    EXPECT_EQ(m_game->m_bExtendedSearch, 1);
    EXPECT_EQ(m_game->m_bPathSearchIdle, 1);
    EXPECT_TRUE(m_game->m_searchRequests.IsEmpty());
}

TEST_F(CAreaSearchMapServiceTest, RequestDefaultsAndCopies)
{
    WritePrivateProfileString("Program Options", "Path Search Nodes", "20000");
    // The finder must be released after the setting is written; the second node limit reads 20000
    // because the next finder takes the new value.
    CPathFinder::ReleaseShared();
    CSearchRequest request;
    EXPECT_EQ(request.m_nFirstNodeLimit, 10000);
    EXPECT_EQ(request.m_nSecondNodeLimit, 20000);
    EXPECT_EQ(request.m_nAlternateFirstNodeLimit, 2000);
    EXPECT_EQ(request.m_nAlternateSecondNodeLimit, 10000);
    EXPECT_EQ(request.m_bClearOwnFootprint, 1);
    EXPECT_EQ(request.m_bUseCounter, 1);
    EXPECT_EQ(request.m_startCell, CPoint(-1, -1));
    EXPECT_EQ(request.m_nViewerClass, CSearchRequest::s_nDefaultViewerClass);
    EXPECT_EQ(request.m_terrainTable[15], CSearchRequest::s_nDefaultTerrainCost);

    const int32_t ids[2] = {7, 9};
    const CPoint points[1] = {CPoint(40, 50)};
    request.SetTargetObjects(ids, 2);
    request.SetOtherObjects(ids, 1);
    request.SetTargetPoints(points, 1);
    request.m_nState = CSearchRequest::STATE_SEARCHED;
    request.m_nDelay = 3;
    request.m_nResult = 1;
    request.m_pPath = new int32_t[1]{5};
    request.m_nPathLength = 1;
    request.m_bAlternateMode = 1;
    CSearchRequest copy(request);
    // A copy is a new order, not a finished one: state, delay, result and path start empty, while
    // the options and the target lists are taken over.
    EXPECT_EQ(copy.m_nState, 0);
    EXPECT_EQ(copy.m_nDelay, 0);
    EXPECT_EQ(copy.m_nResult, 0);
    EXPECT_EQ(copy.m_pPath, nullptr);
    EXPECT_EQ(copy.m_bAlternateMode, 1);
    ASSERT_EQ(copy.m_nTargetObjects, 2);
    // Each request needs storage of its own for its lists, since both are destroyed separately.
    EXPECT_NE(copy.m_pTargetObjects, request.m_pTargetObjects);
    EXPECT_EQ(copy.m_pTargetObjects[1], 9);
    EXPECT_EQ(copy.m_nOtherObjects, 1);
    EXPECT_EQ(copy.m_pTargetPoints[0], CPoint(40, 50));

    // Lists grow past what a request holds in itself and shrink again; the
    // copies keep their own entries either way.
    std::vector<int32_t> group(300);
    // Entry i holds i + 1, so the last of n stored entries equals n. That makes a lost or shifted
    // tail easy to see.
    for (size_t i = 0; i < group.size(); ++i)
        group[i] = int32_t(i + 1);
    // The counts go up and down so that the same request changes between small and large storage
    // in both directions, ending with none.
    for (int32_t count : {6, 1, 300, 4, 5, 0}) {
        request.SetOtherObjects(group.data(), count);
        // Longer lists are cut at MAX_LIST without an error.
        const int32_t stored = std::min(count, CSearchRequest::MAX_LIST);
        ASSERT_EQ(request.m_nOtherObjects, stored) << count;
        auto* again = new CSearchRequest(request);
        // A copy of the copy is destroyed at once. If it shared storage with its source, the
        // checks that follow would read freed entries.
        delete new CSearchRequest(*again);
        ASSERT_EQ(again->m_nOtherObjects, stored) << count;
        if (stored > 0) {
            EXPECT_NE(again->m_pOtherObjects, request.m_pOtherObjects);
            EXPECT_EQ(again->m_pOtherObjects[stored - 1], stored) << count;
        } else {
            EXPECT_EQ(again->m_pOtherObjects, nullptr);
        }
        delete again;
    }
    // A request made in the place of a dropped one starts from its defaults.
    delete new CSearchRequest(request);
    const std::unique_ptr<CSearchRequest> fresh(new CSearchRequest());
    EXPECT_EQ(fresh->m_nOtherObjects, 0);
    EXPECT_EQ(fresh->m_pOtherObjects, nullptr);
    EXPECT_EQ(fresh->m_pTargetPoints, nullptr);
    EXPECT_EQ(fresh->m_bAlternateMode, 0);
}

TEST_F(CAreaSearchMapServiceTest, SearcherAndGoalResolution)
{
    CGameArea& area = Area({
        "..........",
        "..........",
        "......#...",
        "......#...",
        "......#...",
    });
    // A second area, so that a creature can be registered and alive yet out of reach for searches
    // in the first.
    CGameArea& elsewhere = Area({"...", "..."});
    CGameSprite* walker = Creature(area, {0, 0});
    CGameSprite* target = Creature(area, {4, 4});
    CGameSprite* stranger = Creature(elsewhere, {1, 1});
    CGameDoor* door = new CGameDoor;
    uint32_t doorId = 0;
    ASSERT_EQ(m_game->m_objectRegistry.Add(&doorId, door, 0), 0);
    door->AddToArea(&area, SearchCellCentre({8, 0}), 0, 0);
    // Seen from the walker at (0, 0), the approach point (2, 1) is the nearer of the two, although
    // it is second in the array.
    door->m_approachPoints[0] = SearchCellCentre({9, 4});
    door->m_approachPoints[1] = SearchCellCentre({2, 1});
    // A path the target is walking: it is sought at its end.
    target->m_pPath = new int32_t[2]{SearchNodeIndex(4, 4), SearchNodeIndex(5, 3)};
    target->m_nPathNodes = 2;
    target->m_nPathIndex = 2;
    // An id under which no object is registered, used both as searcher and as target.
    const int32_t gone = int32_t(0x07D107D0 + 500);

    // The end cell is compared only for requests that were searched; the other cases leave it at
    // its default.
    struct Case {
        const char* name;
        int32_t searcher;
        std::vector<int32_t> targets;
        std::vector<CPoint> points;
        int32_t clearOwn;
        uint8_t state;
        CPoint end;
    } cases[] = {
        {"searcher gone", gone, {}, {{3, 3}}, 1, CSearchRequest::STATE_FAILED, {}},
        {"searcher in another area", Id(stranger), {}, {{3, 3}}, 1, CSearchRequest::STATE_FAILED, {}},
        {"target creature: its path end", Id(walker), {Id(target)}, {}, 1, CSearchRequest::STATE_SEARCHED, {5, 3}},
        {"door: nearer approach point", Id(walker), {Id(door)}, {}, 1, CSearchRequest::STATE_SEARCHED, {2, 1}},
        {"target in another area, no point", Id(walker), {Id(stranger)}, {}, 1,
         CSearchRequest::STATE_NOTHING_TO_SEARCH, {}},
        {"gone target, a point", Id(walker), {gone}, {{1, 4}}, 1, CSearchRequest::STATE_SEARCHED, {1, 4}},
    };
    for (const Case& c : cases) {
        // Built without a searcher because the table holds plain ids, among them one that belongs
        // to no object.
        std::unique_ptr<CSearchRequest> request(Request(area, nullptr, c.points));
        request->m_searcherId = c.searcher;
        // A case without targets passes a count of 0, and the request then falls back on its
        // points.
        request->SetTargetObjects(c.targets.data(), int32_t(c.targets.size()));
        request->m_bClearOwnFootprint = c.clearOwn;
        m_game->QueuePathSearch(request.get());
        CAreaSearchMap::ServicePathSearches();
        EXPECT_EQ(request->m_nState, c.state) << c.name;
        if (c.state == CSearchRequest::STATE_SEARCHED) {
            EXPECT_EQ(request->m_nResult, 1) << c.name;
            ASSERT_GT(request->m_nPathLength, 0) << c.name;
            EXPECT_EQ(PathOf(*request).back(), c.end) << c.name;
        }
    }

    // A searcher taken out of the area is not placed: refused only when it
    // must clear its own footprint.
    walker->RemoveFromArea();
    // The area pointer is put back by hand, so the request passes the test for the right area and
    // only the missing placement is left to matter.
    walker->m_area = &area;
    for (int32_t clearOwn : {1, 0}) {
        std::unique_ptr<CSearchRequest> request(Request(area, walker, {{3, 0}}));
        request->m_bClearOwnFootprint = clearOwn;
        m_game->QueuePathSearch(request.get());
        CAreaSearchMap::ServicePathSearches();
        EXPECT_EQ(request->m_nState, clearOwn ? CSearchRequest::STATE_FAILED : CSearchRequest::STATE_SEARCHED);
    }
}

TEST_F(CAreaSearchMapServiceTest, CancelledAndFailAllRequests)
{
    CGameArea& area = Area({"....", "...."});
    CGameSprite* walker = Creature(area, {0, 0});
    // A cancelled request is deleted by the service (the sanitizers report
    // a leak or a double delete otherwise).
    CSearchRequest* cancelled = Request(area, walker, {{3, 1}});
    m_game->QueuePathSearch(cancelled);
    // Cancelled after queueing, while the request is already waiting in the list. It must not be
    // touched once the service has run.
    cancelled->m_nState = CSearchRequest::STATE_CANCELLED;
    // Queued behind the cancelled request, it shows that the service goes on to the next one after
    // the deletion.
    std::unique_ptr<CSearchRequest> normal(Request(area, walker, {{3, 1}}));
    m_game->QueuePathSearch(normal.get());
    CAreaSearchMap::ServicePathSearches();
    EXPECT_EQ(normal->m_nState, CSearchRequest::STATE_SEARCHED);

    // With this flag set, a waiting request is still taken and answered, but as failed and without
    // a path.
    m_game->m_bFailAllSearches = 1;
    std::unique_ptr<CSearchRequest> failed(Request(area, walker, {{3, 1}}));
    m_game->QueuePathSearch(failed.get());
    CAreaSearchMap::ServicePathSearches();
    EXPECT_EQ(failed->m_nState, CSearchRequest::STATE_FAILED);
    EXPECT_EQ(failed->m_pPath, nullptr);
}

TEST_F(CAreaSearchMapServiceTest, GoalPointsInsideObstacles)
{
    CGameArea& area = Area({
        "..##############",
        "..##############",
        "..##############",
    });
    CGameSprite* walker = Creature(area, {0, 2});
    // The ten cells include the goal itself. From column 10 they are 10 down to 1, and the last
    // one is open. From column 11 they end at column 2, which is still wall.
    struct Case {
        std::vector<CPoint> points;
        int32_t firstOnly;
        uint8_t state;
        CPoint end;
    } cases[] = {
        // Ten cells toward the searcher reach open ground at column 1.
        {{{10, 2}}, 0, CSearchRequest::STATE_SEARCHED, {1, 2}},
        // Eleven do not: the point is dropped.
        {{{11, 2}}, 0, CSearchRequest::STATE_NOTHING_TO_SEARCH, {}},
        // Of two accepted points the nearer is reached...
        {{{0, 0}, {10, 2}}, 0, CSearchRequest::STATE_SEARCHED, {1, 2}},
        // ...unless only the first accepted one counts.
        {{{0, 0}, {10, 2}}, 1, CSearchRequest::STATE_SEARCHED, {0, 0}},
        {{{11, 2}, {0, 0}}, 1, CSearchRequest::STATE_SEARCHED, {0, 0}},
    };
    for (const Case& c : cases) {
        std::unique_ptr<CSearchRequest> request(Request(area, walker, c.points));
        // "First" counts accepted points, not listed ones: with {11, 2} dropped, {0, 0} becomes
        // the first. Otherwise the goal is the nearer one, (1, 2) at one step from (0, 2) against
        // (0, 0) at two.
        request->m_bFirstPointOnly = c.firstOnly;
        m_game->QueuePathSearch(request.get());
        CAreaSearchMap::ServicePathSearches();
        EXPECT_EQ(request->m_nState, c.state) << c.points[0].x << " " << c.firstOnly;
        if (c.state == CSearchRequest::STATE_SEARCHED && request->m_nPathLength > 0) {
            EXPECT_EQ(PathOf(*request).back(), c.end) << c.points.size() << " " << c.firstOnly;
        }
    }
}

TEST_F(CAreaSearchMapServiceTest, OnlyTheLastNormalRequestOfABurstExtends)
{
    // The goal lies behind a long wall: more nodes than the first limit.
    CGameArea& area = Area({
        "....................",
        "....................",
        "###################.",
        "....................",
    });
    CGameSprite* walker = Creature(area, {0, 1});
    auto limited = [&] {
        CSearchRequest* request = Request(area, walker, {{0, 3}});
        // 20 nodes end the search before it reaches the gap, and 2000 are more than the 80 cells
        // of the map. The result therefore shows which limit was in force.
        request->m_nFirstNodeLimit = 20;
        request->m_nSecondNodeLimit = 2000;
        return request;
    };
    // Both requests are the same apart from their place in the queue, so a different result can
    // come from the order alone.
    std::unique_ptr<CSearchRequest> first(limited()), second(limited());
    m_game->QueuePathSearch(first.get());
    m_game->QueuePathSearch(second.get());
    // An alternate request uses its own limits, its own start and the
    // second queue, and leaves the flag alone.
    std::unique_ptr<CSearchRequest> alternate(Request(area, walker, {{0, 3}}));
    alternate->m_bAlternateMode = 1;
    alternate->m_startCell = CPoint(19, 0);
    alternate->m_nAlternateFirstNodeLimit = 2000;
    alternate->m_nAlternateSecondNodeLimit = 2000;
    // A normal limit of 0 would stop the search at once, so a path proves that the alternate
    // limits were used.
    alternate->m_nFirstNodeLimit = 0;
    m_game->QueuePathSearch(alternate.get());
    EXPECT_EQ(m_game->m_searchRequestsAlternate.GetCount(), 1);
    // The two normal requests cleared the flag, and the alternate one did not set it again.
    EXPECT_EQ(m_game->m_bExtendedSearch, 0);
    CAreaSearchMap::ServicePathSearches();
    EXPECT_EQ(first->m_nState, CSearchRequest::STATE_SEARCHED);
    // When the first request is served another normal one still waits, so it stops at 20 nodes
    // without a path to the goal. The second is the last of its queue and may go on to 2000.
    EXPECT_EQ(first->m_nResult, 0);
    EXPECT_EQ(second->m_nResult, 1);
    EXPECT_EQ(alternate->m_nState, CSearchRequest::STATE_SEARCHED);
    EXPECT_EQ(alternate->m_nResult, 1);
    EXPECT_EQ(PathOf(*alternate).front(), CPoint(19, 0));

    // The alternate request alone: the flag stays clear and the search ends
    // at its first limit.
    m_game->m_bExtendedSearch = 0;
    alternate->m_startCell = CPoint(0, 1);
    // The second limit is still 2000 and would be enough. Result 0 shows that it is not tried
    // while the flag is clear.
    alternate->m_nAlternateFirstNodeLimit = 20;
    m_game->QueuePathSearch(alternate.get());
    CAreaSearchMap::ServicePathSearches();
    EXPECT_EQ(m_game->m_bExtendedSearch, 0);
    EXPECT_EQ(alternate->m_nResult, 0);
}

TEST_F(CAreaSearchMapServiceTest, ScratchMarksClearTheSearcherAndWalkingGroupMembers)
{
    CGameArea& area = Area({
        ".......",
        ".......",
        ".......",
    });
    CAreaSearchMap& map = area.m_searchMap;
    CGameSprite* walker = Creature(area, {0, 1}, 2, 1);
    // Creatures close column 3; a group member is passed only while it walks.
    CGameSprite* member = Creature(area, {3, 0}, 2, 1);
    Creature(area, {3, 1}, 2, 1);
    Creature(area, {3, 2}, 2, 1);
    // A snapshot of the 7 by 3 = 21 cell marks, to be compared after each search.
    std::vector<uint8_t> live(map.m_pLiveMarks, map.m_pLiveMarks + 21);
    // Action 23 alone or sequence 10 alone is enough for the member to count as walking, which
    // opens (3, 0). With neither it blocks, and in exact mode it blocks even with both.
    struct Case {
        int32_t action;
        int16_t sequence;
        int32_t exact;
        uint8_t result;
    } cases[] = {{0, 7, 0, 0}, {23, 7, 0, 1}, {0, 10, 0, 1}, {23, 10, 1, 0}};
    for (const Case& c : cases) {
        member->m_curAction.m_actionId = c.action;
        member->m_nSequence = c.sequence;
        std::unique_ptr<CSearchRequest> request(Request(area, walker, {{6, 1}}));
        const int32_t group[1] = {Id(member)};
        // Being on this list is what lets the member be passed. The other two creatures in the
        // column are not on it and stay in the way.
        request->SetOtherObjects(group, 1);
        request->m_bExactMode = c.exact;
        m_game->QueuePathSearch(request.get());
        CAreaSearchMap::ServicePathSearches();
        EXPECT_EQ(request->m_nResult, c.result) << c.action << " " << c.sequence << " " << c.exact;
        EXPECT_EQ(std::vector<uint8_t>(map.m_pLiveMarks, map.m_pLiveMarks + 21), live);
        // Searches work on scratch marks, and the map must return to the live ones afterwards.
        // Otherwise footprints counted later would go into the scratch copy.
        EXPECT_EQ(map.m_pMarksInForce, map.m_pLiveMarks);
        EXPECT_EQ(area.m_bSearchInProgress, 0);
    }
}

TEST_F(CAreaSearchMapServiceTest, ExactModeMarksTheSearcherCornersAndEaDecidesTheCounter)
{
    CGameArea& area = Area({
        "....",
        "....",
        "....",
        "....",
    });
    // A size-3 searcher at (1, 1): in exact mode its corners (0, 0) ...
    // (2, 2) are counted again, which closes the goal cell (2, 2).
    CGameSprite* walker = Creature(area, {1, 1}, 2, 3, 0);
    for (int32_t exact : {0, 1}) {
        std::unique_ptr<CSearchRequest> request(Request(area, walker, {{2, 2}}));
        // Outside exact mode the searcher's own footprint is cleared, so (2, 2) is free and the
        // goal is reached.
        request->m_bExactMode = exact;
        m_game->QueuePathSearch(request.get());
        CAreaSearchMap::ServicePathSearches();
        EXPECT_EQ(request->m_nResult, exact ? 0 : 1) << exact;
    }

    // A creature that may be pushed aside (counter A) is passed at a raised
    // price by the party's side, never by a searcher with EA 31 or more.
    CGameArea& row = Area({".....", "#.#.#"});
    // Placed at (2, 0), which cannot be walked around: the cell below it is wall, and the open
    // cells (1, 1) and (3, 1) do not touch.
    Creature(row, {2, 0}, 2, 1, 1);
    // 30 and 31 lie on either side of the limit, with 2 and 200 well inside each group.
    for (uint8_t ea : {2, 30, 31, 200}) {
        CGameSprite* searcher = Creature(row, {0, 0}, ea, 1, 0);
        std::unique_ptr<CSearchRequest> request(Request(row, searcher, {{4, 0}}));
        m_game->QueuePathSearch(request.get());
        CAreaSearchMap::ServicePathSearches();
        EXPECT_EQ(request->m_nResult, ea < 31 ? 1 : 0) << int(ea);
        // Taken back with the size 1 and bumpable value 0 it was counted with, so that no count
        // stays in (0, 0) for the next searcher.
        row.m_searchMap.RemoveCreature(CPoint(0, 0), 1, 0);
        searcher->RemoveFromArea();
    }
}

TEST_F(CAreaSearchMapServiceTest, SearcherOffTheMapStartsFromTheNearestCell)
{
    CGameArea& area = Area({"....................", "...................."});
    CGameSprite* walker = Creature(area, {0, 0});
    // Only the position is changed, so the start cell has to be worked out from a point outside
    // the map. Column 325 is brought back to the last one, 19, and row 6 / 12 = 0 is kept.
    walker->m_position = CPoint(5200, 6);  // cell 325 of a 20-cell map
    std::unique_ptr<CSearchRequest> request(Request(area, walker, {{16, 0}}));
    m_game->QueuePathSearch(request.get());
    CAreaSearchMap::ServicePathSearches();
    ASSERT_EQ(request->m_nState, CSearchRequest::STATE_SEARCHED);
    EXPECT_EQ(PathOf(*request).front(), CPoint(19, 0));
}

TEST_F(CAreaSearchMapServiceTest, LineWalksTowardATarget)
{
    CGameArea& area = Area({
        "#####.....",
        "..........",
    });
    CAreaSearchMap& map = area.m_searchMap;
    // The line walk tests cells against the terrain costs set here, so its calls belong between
    // BeginSearch and EndSearch.
    map.BeginSearch(DEFAULT_TERRAIN_TABLE, 255, 1);
    struct Case {
        // For target (8, 1) from (0, 0) the row grows by 1/8 a step. Columns 0 to 3 stay in row 0,
        // which is wall; at column 4 the row is 0.5, rounds to 1, and (4, 1) is open.
        CPoint target, start;
        // The limit counts tested cells including the start. From column 0, five tests end at
        // column 4 and fail, while ten get as far as the open column 5.
        int32_t limit;
        bool found;
        CPoint cell;
    } cases[] = {
        {{9, 0}, {5, 0}, 5, true, {5, 0}},    // the start cell is tested first
        {{9, 0}, {0, 0}, 10, true, {5, 0}},   // first open cell on the line
        {{9, 0}, {0, 0}, 5, false, {0, 0}},   // the step limit holds
        {{4, 0}, {0, 0}, 10, false, {0, 0}},  // the target itself is never taken
        {{3, 0}, {3, 0}, 10, false, {3, 0}},  // equal start and target
        {{8, 1}, {0, 0}, 10, true, {4, 1}},   // the minor axis moves by 1/8 cell a step
    };
    for (const Case& c : cases) {
        // Passed in as the start and changed on success to the cell found. After a failure it
        // still holds the start.
        CPoint cell = c.start;
        EXPECT_EQ(area.FindSteppableCellOnLine(c.target, cell, 1, c.limit), c.found) << c.target.x << c.start.x;
        EXPECT_EQ(cell, c.cell) << c.target.x << " " << c.start.x << " " << c.limit;
    }
    // Ends the search set up above; the open-point walk that follows is called without one.
    map.EndSearch();
    // The open-point walk also wants the cell explored.
    CPoint cell(0, 0);
    // Fails although (5, 0) can be walked on, because no cell has been explored yet.
    EXPECT_FALSE(area.FindOpenPointOnLine(CPoint(9, 0), cell, 1, 10));
    // Exploring this one cell is enough for the same call to succeed, which ties the earlier
    // failure to exploration alone.
    area.m_visibility.SetExplored(SearchCellCentre({5, 0}));
    EXPECT_TRUE(area.FindOpenPointOnLine(CPoint(9, 0), cell, 1, 10));
    EXPECT_EQ(cell, CPoint(5, 0));
}

TEST_F(CAreaSearchMapServiceTest, OpeningAnObstacleRefreshesThePartyView)
{
    CGameArea& area = Area({"...", "..."});
    CGameSprite* member = Creature(area, {0, 0});
    CGameSprite* other = Creature(area, {2, 0});
    // The member is entered in the party and the other creature is not, though both stand in the
    // same area.
    m_game->m_characters[0] = Id(member);
    m_game->m_nCharacters = 1;
    const CPoint cell(1, 1);
    // With 1 as the third argument, marking and unmarking a cell leaves the party's view as it
    // was.
    area.m_searchMap.MarkCells(&cell, 1, 1, 0);
    area.m_searchMap.UnmarkCells(&cell, 1, 1, 0);
    EXPECT_EQ(member->m_bForceViewRefresh, 0);
    area.m_searchMap.MarkCells(&cell, 1, 0, 0);
    // With 0 the same cell counts as an obstacle to sight, so freeing it must make party members
    // look again.
    area.m_searchMap.UnmarkCells(&cell, 1, 0, 0);
    EXPECT_EQ(member->m_bForceViewRefresh, 1);
    // The refresh goes through the party list, not through the creatures of the area.
    EXPECT_EQ(other->m_bForceViewRefresh, 0);
}
