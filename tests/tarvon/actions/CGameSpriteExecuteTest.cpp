// The creature's actions run from its per-frame update: a player's group
// move walks each member along the searched path to its place, and the
// step results end, keep or replace the current action. Real creatures
// from creature files stand in real areas over data-kit search maps; the
// application's path-search service runs each frame.

#include "pellix/app/AppServices.h"
#include "tarvon/area/CSearchRequest.h"
#include "tarvon/script/CSelectionGroup.h"
#include "tests/support/LogCapture.h"
#include "tarvon/script/CAIScript.h"
#include "tarvon/script/CAITrigger.h"
#include "tests/tarvon/creature/CreatureAppFixture.h"
#include "tools/datakit/CompiledScriptWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

using datakit::CreatureFile;

namespace {

const CPoint kNone(-1, -1);

class CGameSpriteExecuteTest : public CreatureAppTest {
protected:
    void TearDown() override
    {
        if (m_app && m_app->m_pGame)
            m_app->m_pGame->m_group.RemoveAll();
        CreatureAppTest::TearDown();
    }
    // An area as the game loads it, its pixel size from the map, explored
    // (orders go only to explored ground).
    CGameArea& SizedArea(const std::vector<std::string>& rows)
    {
        CGameArea& area = Area(rows);
        area.m_view.m_nAreaWidth = int32_t(rows[0].size()) * 16;
        area.m_view.m_nAreaHeight = int32_t(rows.size()) * 12;
        for (int32_t y = 0; y < area.m_view.m_nAreaHeight; y += 12)
            for (int32_t x = 0; x < area.m_view.m_nAreaWidth; x += 16)
                area.m_visibility.SetExplored(CPoint(x, y));
        return area;
    }
    CGameSprite& Walker(CGameArea& area, const CPoint& cell)
    {
        CreatureFile file = StandInFile();
        file.ea = 2;
        CGameSprite* sprite = Build(file);
        EXPECT_NE(sprite, nullptr);
        sprite->m_pAnimation->m_moveScaleCurrent = 10;
        Place(*sprite, area, SearchCellCentre(cell));
        return *sprite;
    }
    // One frame of the world: the queued messages (found paths among
    // them), the searches, each creature's update, the clock.
    void Frame(std::initializer_list<CGameSprite*> creatures)
    {
        Game().m_worldTime.m_active = 1;
        m_app->m_router.ProcessMessages();
        PellixGetAppServices().servicePathSearches(0);
        for (CGameSprite* creature : creatures)
            creature->AIUpdate();
        ++Game().m_worldTime.m_gameTime;
    }
    static bool Idle(const CGameSprite& c) { return c.m_curAction.m_actionId == 0 && c.m_actionQueue.IsEmpty(); }
    static const CAIAction* Queued(const CGameSprite& c, int16_t id)
    {
        for (POSITION pos = c.m_actionQueue.GetHeadPosition(); pos != nullptr;) {
            const CAIAction* a = c.m_actionQueue.GetNext(pos);
            if (a->m_actionId == id)
                return a;
        }
        return nullptr;
    }
    static int Cells(const CPoint& a, const CPoint& b)
    {
        const CPoint ca = SearchCellOfPoint(a), cb = SearchCellOfPoint(b);
        return std::max(std::abs(ca.x - cb.x), std::abs(ca.y - cb.y));
    }
};

} // namespace

TEST_F(CGameSpriteExecuteTest, GroupMoveWalksEachMemberAroundAWallToItsPlace)
{
    // A wall across the middle with a gap at the bottom rows.
    CGameArea& area = SizedArea({
        "..........#.............",
        "..........#.............",
        "..........#.............",
        "..........#.............",
        "..........#.............",
        "..........#.............",
        "..........#.............",
        "..........#.............",
        "........................",
        "........................",
    });
    CGameSprite& first = Walker(area, {3, 3});
    CGameSprite& second = Walker(area, {3, 6});
    CVasGame& game = Game();
    game.m_worldTime.m_active = 1;
    game.m_group.Add(&first);
    game.m_group.Add(&second);

    game.m_group.GroupMove(SearchCellCentre(CPoint(18, 4)), 0, 4, kNone);
    CPoint target[2];
    int16_t facing[2];
    CGameSprite* members[2] = {&first, &second};
    for (int i = 0; i < 2; ++i) {
        const CAIAction* move = Queued(*members[i], CSelectionGroup::kActionMove);
        const CAIAction* face = Queued(*members[i], CSelectionGroup::kActionFace);
        ASSERT_NE(move, nullptr);
        ASSERT_NE(face, nullptr);
        target[i] = move->m_point;
        facing[i] = int16_t(face->m_int1);
        EXPECT_EQ(members[i]->m_bInterruptRequested, 1);
    }

    bool wentThroughGap[2] = {false, false};
    int frame = 0;
    for (; frame < 400 && !(Idle(first) && Idle(second)); ++frame) {
        Frame({&first, &second});
        for (int i = 0; i < 2; ++i) {
            const CPoint cell = SearchCellOfPoint(members[i]->m_position);
            EXPECT_NE(area.m_searchMap.GetTerrainClass(cell), 0)
                << "member " << i << " in the wall at frame " << frame;
            if (cell.x == 10)
                wentThroughGap[i] = wentThroughGap[i] || cell.y >= 8;
        }
        // The marker shows where the chain of moves ends while it walks.
        if (first.m_curAction.m_actionId == CSelectionGroup::kActionMove && first.m_nActionStepCount > 0) {
            EXPECT_EQ(first.m_destinationMarker, target[0]);
        }
    }
    EXPECT_LT(frame, 400);
    for (int i = 0; i < 2; ++i) {
        EXPECT_LE(Cells(members[i]->m_position, target[i]), 2) << i;
        EXPECT_TRUE(wentThroughGap[i]) << i;
        EXPECT_EQ(members[i]->m_pPath, nullptr);
        EXPECT_EQ(members[i]->m_pPathSearch, nullptr);
        EXPECT_EQ(members[i]->m_nTargetDirection, facing[i]);
        EXPECT_EQ(Cells(members[i]->m_restingPoint, members[i]->m_position), 0);
    }
}

TEST_F(CGameSpriteExecuteTest, SingleMemberClickedWhileWalkingTurnsToTheNewPoint)
{
    CGameArea& area = SizedArea({"..............................", ".............................."});
    CGameSprite& walker = Walker(area, {1, 1});
    CVasGame& game = Game();
    game.m_group.Add(&walker);
    game.m_group.GroupMove(SearchCellCentre(CPoint(28, 1)), 0, 4, kNone);
    for (int i = 0; i < 6; ++i)
        Frame({&walker});
    ASSERT_EQ(walker.m_curAction.m_actionId, CSelectionGroup::kActionMove);
    const int32_t xWhenOrdered = walker.m_position.x;
    EXPECT_GT(xWhenOrdered, SearchCellCentre(CPoint(1, 1)).x);

    // The second order replaces the walk at its next step.
    game.m_group.GroupMove(SearchCellCentre(CPoint(2, 0)), 0, 4, kNone);
    Frame({&walker});
    EXPECT_EQ(walker.m_curAction.m_point, SearchCellCentre(CPoint(2, 0)));
    EXPECT_TRUE(walker.m_actionQueue.IsEmpty());
    for (int i = 0; i < 100 && !Idle(walker); ++i)
        Frame({&walker});
    EXPECT_TRUE(Idle(walker));
    EXPECT_EQ(SearchCellOfPoint(walker.m_position), CPoint(2, 0));
}

TEST_F(CGameSpriteExecuteTest, StepResultsEndKeepOrYieldTheCurrentAction)
{
    CGameArea& area = SizedArea({"....................", "....................", "...................."});
    CGameSprite& c = Walker(area, {1, 1});
    const CAIAction next(84, kNone, 4, -1);
    const struct {
        const char* name;
        CAIAction action;
        bool interrupt;   // a player's order is pending
        int16_t result;   // of the first step
        int16_t nowCurrent;
    } cases[] = {
        {"arrived in its own cell", CAIAction(23, SearchCellCentre(CPoint(1, 1)) + CPoint(3, 2), 0, -1), false, -1, 84},
        {"destination off the area", CAIAction(23, CPoint(20 * 16 + 4, 6), 0, -1), false, -2, 84},
        {"walking gives way to an order", CAIAction(23, SearchCellCentre(CPoint(15, 1)), 0, -1), true, 1, 84},
        {"walking without an order", CAIAction(23, SearchCellCentre(CPoint(15, 1)), 0, -1), false, 1, 23},
        {"a busy walk keeps the order waiting", CAIAction(207, SearchCellCentre(CPoint(15, 1)), 0, -1), true, 0, 207},
        {"waiting three steps", CAIAction(83, kNone, 3, -1), false, 1, 83},
        {"no action", CAIAction(), false, -1, 84},
    };
    for (const auto& k : cases) {
        auto setUp = [&] {
            c.ClearAllActions();
            c.DropPath();
            c.JumpToPoint(SearchCellCentre(CPoint(1, 1)), 0);
            c.SetCurrentAction(k.action);
            c.AddAction(next);
            c.m_bInterruptRequested = k.interrupt ? 1 : 0;
        };
        setUp();
        EXPECT_EQ(c.ExecuteAction(), k.result) << k.name;
        setUp();
        c.ProcessActionStep(1);
        EXPECT_EQ(c.m_curAction.m_actionId, k.nowCurrent) << k.name;
        // A walk that gave way left no path or search behind.
        if (k.nowCurrent != k.action.m_actionId && k.interrupt) {
            EXPECT_EQ(c.m_pPath, nullptr) << k.name;
            EXPECT_EQ(c.m_pPathSearch, nullptr) << k.name;
        }
    }
    EXPECT_EQ(c.m_restingPoint, SearchCellCentre(CPoint(1, 1)));

    // The wait counts its steps down in the action and then ends.
    c.ClearAllActions();
    c.SetCurrentAction(CAIAction(83, kNone, 3, -1));
    c.ProcessActionStep(1);
    c.ProcessActionStep(1);
    EXPECT_EQ(c.m_curAction.m_actionId, 83);
    EXPECT_EQ(c.m_nActionStepCount, 2);
    c.ProcessActionStep(1);
    EXPECT_EQ(c.m_curAction.m_actionId, 0);
}

TEST_F(CGameSpriteExecuteTest, ActionsNotBuiltFailOnceLoggedAndTheQueueMovesOn)
{
    CGameArea& area = SizedArea({"........", "........"});
    CGameSprite& c = Walker(area, {1, 1});
    LogCapture log;
    // Every id of both lists has its handler: ids no list knows and a
    // negative one.
    for (int16_t id : {int16_t(472), int16_t(4000), int16_t(-7)}) {
        for (int round = 0; round < 2; ++round) {
            c.ClearAllActions();
            c.AddAction(CAIAction(id, kNone, 0, -1));
            c.AddAction(CAIAction(84, kNone, 8, -1));
            // One step a tick: the failed action, then the turn.
            Frame({&c});
            EXPECT_EQ(c.m_curAction.m_actionId, 84) << id;
            Frame({&c});
            EXPECT_EQ(c.m_curAction.m_actionId, 0) << id;
            EXPECT_TRUE(c.m_actionQueue.IsEmpty()) << id;
            EXPECT_EQ(c.m_nTargetDirection, 8) << id;
            c.SetTargetDirection(0);
        }
        EXPECT_EQ(log.Count("Error: Action number: " + std::to_string(id) + " not implemented"), 1u) << id;
    }
}

TEST_F(CGameSpriteExecuteTest, StoppedWalkRetriesAfterAWaitThenGivesUp)
{
    // The goal is walled in: every search ends short of it.
    CGameArea& area = SizedArea({
        "............###.",
        "............#.#.",
        "............###.",
    });
    CGameSprite& c = Walker(area, {1, 1});
    Rand({32767});
    c.SetCurrentAction(CAIAction(23, SearchCellCentre(CPoint(13, 1)), 0, 0));
    int retries = 0;
    int lastRetry = -1;
    for (int frame = 0; frame < 600 && c.m_curAction.m_actionId != 0; ++frame) {
        Frame({&c});
        const CAIAction* again = Queued(c, 23);
        if (c.m_curAction.m_actionId == 83 && again != nullptr && again->m_int2 != lastRetry) {
            // A retry: a wait of 1 to 8 steps, then the same move counting
            // its retries.
            EXPECT_GE(c.m_curAction.m_int1, 0);
            EXPECT_LE(c.m_curAction.m_int1, 8);
            lastRetry = again->m_int2;
            ++retries;
        }
    }
    EXPECT_EQ(c.m_curAction.m_actionId, 0);
    EXPECT_EQ(retries, 4);
    EXPECT_EQ(lastRetry, 4);

    // With parameter 1 = -2 a stopped walk gives up at once.
    c.SetCurrentAction(CAIAction(23, SearchCellCentre(CPoint(13, 1)), -2, -1));
    c.AddAction(CAIAction(84, kNone, 2, -1));
    for (int frame = 0; frame < 100 && c.m_curAction.m_actionId == 23; ++frame)
        Frame({&c});
    EXPECT_NE(c.m_curAction.m_actionId, 23);
    EXPECT_EQ(Queued(c, 83), nullptr);
}

TEST_F(CGameSpriteExecuteTest, DestinationMarkerShowsTheEndOfAChainOfMoves)
{
    CGameArea& area = SizedArea({"........", "........"});
    CGameSprite& c = Walker(area, {1, 1});
    const CPoint a(40, 10), b(80, 20);
    const struct {
        std::vector<CAIAction> queue; // the first is the current action
        uint8_t groupMarker;
        CPoint marker;
    } cases[] = {
        {{CAIAction(23, a, 0, -1), CAIAction(23, b, 0, -1), CAIAction(84, kNone, 0, -1)}, 0, b},
        {{CAIAction(23, a, 0, -1), CAIAction(84, kNone, 0, -1), CAIAction(23, b, 0, -1)}, 0, a},
        {{CAIAction(23, a, 0, -1), CAIAction(84, kNone, 0, -1), CAIAction(23, b, 0, -1)}, 1, CPoint(5, 5)},
        {{CAIAction(23, a, 0, -1)}, 1, a},
        {{CAIAction(83, kNone, 0, -1), CAIAction(84, kNone, 0, -1)}, 0, kNone},
        {{CAIAction(90, a, 0, -1)}, 0, kNone},
        {{CAIAction(27, b, 0, -1)}, 0, b},
    };
    for (const auto& k : cases) {
        c.ClearActions(0);
        for (size_t i = 1; i < k.queue.size(); ++i)
            c.AddAction(k.queue[i]);
        c.m_destinationMarker = CPoint(5, 5);
        c.m_bGroupMarker = k.groupMarker;
        c.SetDestinationMarker(k.queue[0], c.m_actionQueue.GetHeadPosition());
        EXPECT_EQ(c.m_destinationMarker, k.marker) << k.queue[0].m_actionId << " " << k.queue.size();
    }
}

TEST_F(CGameSpriteExecuteTest, GroupStopEndsTheWalkAndTheSearchStillPending)
{
    CGameArea& area = SizedArea({
        "..........",
        "....#.....",
        "....#.....",
        "....#.....",
        "..........",
    });
    CGameSprite& walker = Walker(area, {1, 2});
    CVasGame& game = Game();
    game.m_group.Add(&walker);
    game.m_group.GroupMove(SearchCellCentre(CPoint(8, 2)), 0, 4, kNone);
    // The wall blocks the straight line: the first step asks for a search,
    // which the service has not run yet.
    game.m_worldTime.m_active = 1;
    walker.AIUpdate();
    ASSERT_EQ(walker.m_curAction.m_actionId, CSelectionGroup::kActionMove);
    ASSERT_NE(walker.m_pPathSearch, nullptr);

    const CPoint stoppedAt = walker.m_position;
    game.m_group.StopActions();
    EXPECT_EQ(walker.m_pPathSearch, nullptr);
    EXPECT_EQ(walker.m_curAction.m_actionId, 0);
    EXPECT_EQ(walker.m_nSequence, CGameSprite::kSeqReady);
    EXPECT_EQ(walker.m_destinationMarker, kNone);
    for (int i = 0; i < 20; ++i)
        Frame({&walker});
    EXPECT_EQ(walker.m_position, stoppedAt);
    EXPECT_EQ(walker.m_pPath, nullptr);
    EXPECT_TRUE(Idle(walker));
}

TEST_F(CGameSpriteExecuteTest, ScriptResponseOnATriggerIsWalkedOut)
{
    CGameArea& area = SizedArea({"..............", ".............."});
    CGameSprite& c = Walker(area, {1, 1});
    // On trigger 0x22 with 5: walk to the cell (11, 1).
    const CPoint goal = SearchCellCentre(CPoint(11, 1));
    datakit::CompiledBlock block;
    datakit::CompiledTrigger trigger;
    trigger.id = 0x22;
    trigger.int1 = 5;
    block.triggers.push_back(trigger);
    datakit::CompiledAction move;
    move.id = 23;
    move.x = goal.x;
    move.y = goal.y;
    move.int2 = -1;
    block.responses.push_back({100, {move}});
    auto* script = new CAIScript;
    script->ReadText(CString(datakit::CompiledScriptWriter().Block(block).Build().c_str()));
    c.SetScript(0, script);

    c.AddTrigger(CAITrigger(0x22, 5));
    // The script phase comes once in 16 updates; the walk follows.
    int frame = 0;
    for (; frame < 120 && SearchCellOfPoint(c.m_position) != CPoint(11, 1); ++frame)
        Frame({&c});
    EXPECT_EQ(SearchCellOfPoint(c.m_position), CPoint(11, 1));
    EXPECT_TRUE(c.m_pendingTriggers.IsEmpty());
    EXPECT_EQ(c.m_nResponseScriptSlot, 0);
    // A creature's response is not bracketed by the no-interrupt action.
    EXPECT_EQ(c.m_bNoInterrupt, 0);
}

TEST_F(CGameSpriteExecuteTest, MoveToObjectStopsWithinReachAndFollowingWaitsNearby)
{
    CGameArea& area = SizedArea({"..............................", ".............................."});
    CGameSprite& c = Walker(area, {1, 1});
    CGameSprite& target = Walker(area, {10, 1});
    // Two creatures of personal space 3 touch at a reach of 1 cell.
    const struct {
        int16_t action;
        int cells; // from c to the target
        int16_t result;
        bool walks;
    } cases[] = {
        {22, 2, -1, false}, {22, 3, 1, true},  {208, 3, 0, true},
        {180, 5, 1, false}, {180, 6, 1, true}, {180, 2, 1, false},
    };
    for (const auto& k : cases) {
        c.ClearAllActions();
        c.DropPath();
        c.JumpToPoint(SearchCellCentre(CPoint(10 - k.cells, 1)), 0);
        // A walk under way toward somewhere else is dropped on arrival in
        // the following range.
        c.SetPath(new int32_t[2]{SearchNodeIndex(10 - k.cells, 1), SearchNodeIndex(0, 0)}, 2);
        CAIAction action(k.action, CAIObjectType::AnyObject, 0, -1, 0);
        action.m_target.m_instance = target.m_id;
        c.SetCurrentAction(action);
        EXPECT_EQ(c.ExecuteAction(), k.result) << k.action << " at " << k.cells;
        EXPECT_EQ(c.m_lastSearchDestination, k.walks ? target.m_position : CPoint(-1, -1))
            << k.action << " at " << k.cells;
        if (k.action == 180 && !k.walks) {
            EXPECT_EQ(c.m_pPath, nullptr) << k.cells;
        }
    }

    // No target, or one in another area: the action fails.
    c.SetCurrentAction(CAIAction(22, CAIObjectType::NoObject, 0, -1, 0));
    EXPECT_EQ(c.ExecuteAction(), -2);
    CGameArea& elsewhere = SizedArea({"....", "...."});
    CGameSprite& away = Walker(elsewhere, {1, 1});
    CAIAction toAway(22, CAIObjectType::AnyObject, 0, -1, 0);
    toAway.m_target.m_instance = away.m_id;
    c.SetCurrentAction(toAway);
    EXPECT_EQ(c.ExecuteAction(), -2);
}

TEST_F(CGameSpriteExecuteTest, MovingTargetIsPlannedForAtMostEveryEighthStep)
{
    CGameArea& area = SizedArea({"..................................................",
                                 ".................................................."});
    CGameSprite& c = Walker(area, {1, 1});
    CGameSprite& target = Walker(area, {20, 1});
    CAIAction action(22, CAIObjectType::AnyObject, 0, -1, 0);
    action.m_target.m_instance = target.m_id;
    c.SetCurrentAction(action);
    std::vector<int> planned;
    for (int step = 0; step < 20; ++step) {
        target.JumpToPoint(SearchCellCentre(CPoint(20 + step, 1)), 0);
        const CPoint before = c.m_lastSearchDestination;
        c.ProcessActionStep(1);
        ASSERT_EQ(c.m_curAction.m_actionId, 22);
        if (c.m_lastSearchDestination != before)
            planned.push_back(step);
    }
    EXPECT_EQ(planned, (std::vector<int>{0, 8, 16}));

    // A target standing still is not planned for again while the walk runs.
    c.SetCurrentAction(action);
    planned.clear();
    for (int step = 0; step < 20; ++step) {
        const CPoint before = c.m_lastSearchDestination;
        c.ProcessActionStep(1);
        if (c.m_lastSearchDestination != before)
            planned.push_back(step);
    }
    EXPECT_EQ(planned, (std::vector<int>{0}));
}

TEST_F(CGameSpriteExecuteTest, FollowersKeepTheirPlaceAroundAWalkingLeader)
{
    CGameArea& area = SizedArea(std::vector<std::string>(10, std::string(32, '.')));
    CGameSprite& leader = Walker(area, {2, 1});
    CGameSprite& below = Walker(area, {2, 5});
    CGameSprite& inFormation = Walker(area, {5, 8});
    auto follow = [&](int16_t id, int32_t int1, int32_t int2, const CPoint& point) {
        CAIAction action(id, CAIObjectType::AnyObject, int1, int2, 0);
        action.m_target.m_instance = leader.m_id;
        action.m_point = point;
        return action;
    };
    // Three cells below the leader's goal; the second place of formation 4.
    // Blocked walkers wait a random while before they search again: the
    // rolls are fixed so that the walk does not depend on earlier tests.
    PellixSeedRand(1);
    below.SetCurrentAction(follow(47, 0, 0, CPoint(0, 3)));
    inFormation.SetCurrentAction(follow(215, 4, 1, kNone));
    leader.SetCurrentAction(CAIAction(23, SearchCellCentre(CPoint(24, 1)), 0, -1));
    for (int frame = 0; frame < 200; ++frame)
        Frame({&leader, &below, &inFormation});
    EXPECT_EQ(SearchCellOfPoint(leader.m_position), CPoint(24, 1));
    EXPECT_LE(Cells(below.m_position, SearchCellCentre(CPoint(24, 4))), 2);
    EXPECT_GE(SearchCellOfPoint(inFormation.m_position).x, 18);
    // Following never ends by itself.
    EXPECT_EQ(below.m_curAction.m_actionId, 47);
    EXPECT_EQ(inFormation.m_curAction.m_actionId, 215);

    // A place beyond the formation's is its first place.
    Game().m_group.Add(&leader);
    Game().m_group.Add(&below);
    Game().m_group.Add(&inFormation);
    CPoint goals[2];
    for (int i = 0; i < 2; ++i) {
        inFormation.JumpToPoint(SearchCellCentre(CPoint(2, 8)), 0);
        inFormation.SetCurrentAction(follow(215, 4, i == 0 ? 0 : 9, kNone));
        inFormation.ProcessActionStep(1);
        goals[i] = inFormation.m_lastSearchDestination;
    }
    EXPECT_NE(goals[0], kNone);
    EXPECT_EQ(goals[0], goals[1]);

    // Only creatures are followed.
    CGameAIBase* plain = new CGameAIBase;
    uint32_t id = 0;
    Game().m_objectRegistry.Add(&id, plain, 0);
    plain->m_id = int32_t(id);
    plain->AddToArea(&area, CPoint(100, 50), 0, DRAW_LIST_FRONT);
    CAIAction toPlain(47, CAIObjectType::AnyObject, 0, -1, 0);
    toPlain.m_target.m_instance = plain->m_id;
    below.SetCurrentAction(toPlain);
    EXPECT_EQ(below.ExecuteAction(), -2);
}
