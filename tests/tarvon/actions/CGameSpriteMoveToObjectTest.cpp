// Walking to objects beyond the walks within one area: following a target
// out through the way to its area, a door's nearer side, the offset of
// action 386, the familiars' jump of action 48 and the segments a formation
// leader hands its followers (action 89).

#include "tarvon/area/AreaFileRecords.h"
#include "tarvon/area/CGameDoor.h"
#include "tarvon/area/CGameTrigger.h"
#include "tarvon/area/CSearchRequest.h"
#include "tarvon/messages/CMessageActions.h"
#include "tests/tarvon/actions/WalkingFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace {

// Runs single actions through ExecuteAction on small text-drawn maps and checks the step result,
// the search goal left in m_lastSearchDestination and where the creature ends up. Exit and At
// supply what the walks need: a travel region with a registered id, and an action that names its
// target by that kind of id. The two classes derived from this one add nothing but a suite name of
// their own. Cells are 16 by 12 pixels, so a map of 40 by 10 cells spans 640 by 120.
class CGameSpriteMoveToObjectTest : public WalkingFixture {
protected:
    // A travel region over a box of the area that leads to another area.
    CGameTrigger& Exit(CGameArea& area, const CRect& box, const char* to)
    {
        auto* region = new CGameTrigger;
        region->m_triggerType = 2;
        region->m_newArea = CResRef(to);
        // This name has to equal the m_name of an entrance in the other area, or the follower
        // cannot pass. The size argument keeps the copy inside the array and terminated.
        std::snprintf(region->m_newEntryPoint, sizeof region->m_newEntryPoint, "%s", "FROMWEST");
        region->m_rBounding = box;
        region->m_outline = {CPoint(box.left, box.top), CPoint(box.right, box.top), CPoint(box.right, box.bottom),
                             CPoint(box.left, box.bottom)};
        uint32_t id = 0;
        // The registry hands out the id through its first argument, and the region carries it
        // before it enters the area.
        Game().m_objectRegistry.Add(&id, region, 0);
        region->m_id = int32_t(id);
        region->AddToArea(&area, box.CenterPoint(), 0, DRAW_LIST_BACK);
        area.SortDrawLists();
        return *region;
    }
    static CAIAction At(int16_t id, const CGameObject& target)
    {
        // AnyObject names nobody in particular; the instance id set next is what ties the action
        // to one object.
        CAIAction action(id, CAIObjectType::AnyObject, 0, -1, 0);
        action.m_target.m_instance = target.m_id;
        return action;
    }
};
class CGameSpriteJumpToPointWithFamiliarsTest : public CGameSpriteMoveToObjectTest {};
class CGameSpriteWalkPathSegmentsTest : public CGameSpriteMoveToObjectTest {};

} // namespace

TEST_F(CGameSpriteMoveToObjectTest, StrangersFollowIntoAnotherAreaForAWhile)
{
    CGameArea& here = Ground(std::vector<std::string>(10, std::string(40, '.')));
    CGameArea& there = Ground(std::vector<std::string>(10, std::string(40, '.')));
    CGameSprite& target = Walker(there, {5, 5});
    CGameSprite& follower = Walker(here, {3, 3});
    CGameSprite& member = Walker(here, {3, 7});
    Member(member, 0);
    // The box holds pixels, not cells: its centre is (590, 72), in cell (36, 6). It is in place
    // before the party member tries, so that refusal does not come from a lack of a way out.
    Exit(here, CRect(560, 48, 620, 96), there.m_resourceName.GetResRefStr());

    member.SetCurrentAction(At(22, target));
    EXPECT_EQ(member.ExecuteAction(), -2) << "the party goes only with the party";

    follower.SetCurrentAction(At(22, target));
    std::vector<int16_t> results;
    // Steps 0 to 149 return 0 and clear the cache flag. Step 150 returns -2 and leaves the flag at
    // 1, so giving up counts as no change to the area.
    for (int step = 0; step < 151; ++step) {
        // Set again before each step, so the check below sees what this one step did and not an
        // earlier one.
        here.m_savedToCache = 1;
        results.push_back(Step(follower));
        // Heading out changes the area after it was cached.
        EXPECT_EQ(here.m_savedToCache, step < 150 ? 0 : 1) << step;
    }
    // Walking to the way out, 150 steps; then it gives up.
    EXPECT_EQ(std::count(results.begin(), results.end(), int16_t(0)), 150);
    EXPECT_EQ(results.back(), -2);
    EXPECT_EQ(follower.m_lastSearchDestination, CPoint(590, 72));

    // In the way out: without the entrance the region names, it stays.
    follower.SetCurrentAction(At(22, target));
    // Puts the follower on the centre of the exit box, so the next run tries the passage itself
    // instead of another walk towards it.
    follower.JumpToPoint(CPoint(590, 72), 0, 0, 0, 1);
    EXPECT_EQ(follower.ExecuteAction(), -2);
    EXPECT_EQ(follower.m_area, &here);
    // With it, the follower passes through and stands at that entrance of
    // the target's area.
    CAreaFileEntrance entrance{};
    // Same name as the region's m_newEntryPoint; this match is all that differs from the refused
    // attempt before.
    std::snprintf(entrance.m_name, sizeof entrance.m_name, "%s", "FROMWEST");
    entrance.m_x = 200;
    entrance.m_y = 54;
    entrance.m_facing = 4;
    there.m_entryPoints.AddTail(&entrance);
    follower.SetCurrentAction(At(22, target));
    EXPECT_EQ(follower.ExecuteAction(), -1);
    EXPECT_EQ(follower.m_area, &there);
    // Compared by cell, so any point in cell (12, 4) passes: 200 / 16 is 12 and 54 / 12 is 4.
    EXPECT_EQ(SearchCellOfPoint(follower.m_position), SearchCellOfPoint(CPoint(200, 54)));
    EXPECT_EQ(follower.m_nDirection, 4);
    EXPECT_EQ(follower.m_areaMove.m_kind, CGameSprite::CAreaMove::kMove);
    EXPECT_STREQ(follower.m_areaMove.m_area.GetString(), there.m_resourceName.GetResRefStr().GetString());
    // The list was given the address of a local, so it is emptied while that local still exists.
    there.m_entryPoints.RemoveAll();
}

TEST_F(CGameSpriteMoveToObjectTest, DoorsAreReachedAtTheirNearerSideAndOffsetsAdded)
{
    CGameArea& area = Ground(std::vector<std::string>(10, std::string(40, '.')));
    CGameSprite& c = Walker(area, {3, 3});
    CGameSprite& other = Walker(area, {30, 3});
    auto* door = new CGameDoor;
    uint32_t id = 0;
    Game().m_objectRegistry.Add(&id, door, 0);
    door->m_id = int32_t(id);
    door->AddToArea(&area, CPoint(300, 60), 0, DRAW_LIST_BACK);
    // The creature starts in column 3, near x 56, so this side is some 340 pixels off and the
    // other about 140. The nearer one comes second, which makes simply taking the first fail.
    door->m_approachPoints[0] = CPoint(400, 60);
    door->m_approachPoints[1] = CPoint(200, 60);
    // Starts away from zero so that the clearing checked below can be seen.
    c.m_distance2 = 7;
    c.SetCurrentAction(At(22, *door));
    EXPECT_EQ(c.ExecuteAction(), 1);
    EXPECT_EQ(c.m_lastSearchDestination, CPoint(200, 60));
    EXPECT_EQ(c.m_distance2, 0) << "walking away clears the second range";

    CAIAction offset = At(386, other);
    // For action 386 the point is an offset from the target, not a place: four cells left and two
    // down, from cell (30, 3) to cell (26, 5).
    offset.m_point = CPoint(-64, 24);
    c.SetCurrentAction(offset);
    EXPECT_EQ(c.ExecuteAction(), 1);
    EXPECT_EQ(c.m_lastSearchDestination, other.m_position + CPoint(-64, 24));
    ASSERT_NE(c.m_pPathSearch, nullptr);
    // The search gets the shifted point as its single goal. A fatal check, because the next line
    // reads element 0.
    ASSERT_EQ(c.m_pPathSearch->m_nTargetPoints, 1);
    EXPECT_EQ(c.m_pPathSearch->m_pTargetPoints[0], other.m_position + CPoint(-64, 24));
}

TEST_F(CGameSpriteJumpToPointWithFamiliarsTest, TheLeadersFamiliarsJumpAlong)
{
    CGameArea& area = Ground(std::vector<std::string>(10, std::string(40, '.')));
    CGameSprite& leader = Walker(area, {3, 3});
    CGameSprite& second = Walker(area, {3, 6});
    CGameSprite& familiar = Walker(area, {6, 6});
    Member(leader, 0);
    Member(second, 1);
    // The list stores object ids cast to pointers, not addresses of creatures.
    Game().m_lstFamiliars.AddTail(reinterpret_cast<void*>(intptr_t(familiar.m_id)));
    const CPoint goal = SearchCellCentre(CPoint(20, 5));
    // The second member goes first and occupies the goal, so the leader has to settle for a cell
    // close by. That is why its place is checked with a tolerance.
    for (CGameSprite* jumper : {&second, &leader}) {
        jumper->SetCurrentAction(CAIAction(48, goal, 0, -1));
        EXPECT_EQ(jumper->ExecuteAction(), -1);
        const auto added = Queued<CMessageAddAction>();
        if (jumper == &second) {
            EXPECT_TRUE(added.empty()) << "only the leader takes them along";
            continue;
        }
        ASSERT_EQ(added.size(), 1u);
        EXPECT_EQ(added[0]->m_targetId, familiar.m_id);
        EXPECT_EQ(added[0]->m_action.m_actionId, 48);
        // The familiar is sent the point the leader was ordered to, not the cell where the leader
        // came to stand.
        EXPECT_EQ(added[0]->m_action.m_point, goal);
    }
    // The second member stands on the point already: next to it.
    EXPECT_LE(std::abs(SearchCellOfPoint(leader.m_position).x - 20), 2);
    EXPECT_LE(std::abs(SearchCellOfPoint(leader.m_position).y - 5), 2);
    // The familiar runs what it was sent, and jumps near the leader.
    m_app->m_router.ProcessMessages();
    // Processing the messages only queues the action; the test makes it current by hand before
    // running it.
    ASSERT_EQ(QueueOf(familiar).size(), 1u);
    familiar.SetCurrentAction(QueueOf(familiar)[0]);
    EXPECT_EQ(familiar.ExecuteAction(), -1);
    EXPECT_LE(std::abs(SearchCellOfPoint(familiar.m_position).x - 20), 3);
}

TEST_F(CGameSpriteWalkPathSegmentsTest, FollowersWalkTheLeadersSegmentOrGoToItsEnd)
{
    CGameArea& area = Ground(std::vector<std::string>(10, std::string(60, '.')));
    CGameSprite& c = Walker(area, {3, 3});
    // Lists the cells of row 3 with both ends included, so segment(3, 12) holds ten nodes.
    auto segment = [](int from, int to) {
        std::vector<int32_t> nodes;
        for (int x = from; x <= to; ++x)
            nodes.push_back(SearchNodeIndex(x, 3));
        return nodes;
    };
    // Worked cases, with the creature in cell (3, 3). Cutting three cells from 3..12 leaves the
    // end at 9, while 3..5 has only three and nothing remains. The far waypoint at x 648 is 592
    // pixels from x 56, over the limit of 512. Waypoint 10 lies seven cells off but the end 6 only
    // three, so the creature heads straight for the end.
    const struct {
        const char* name;
        std::vector<int32_t> nodes;
        int32_t keep;    // parameter 1: cut 3 cells each
        CPoint waypoint; // parameters 2 and 3
        int16_t result;
        int16_t queued; // the move inserted, 0 none
        CPoint end;     // the action's point afterwards
        bool walking;   // the segment became its path
    } cases[] = {
        {"in its own cell: walks the segment cut back", segment(3, 12), 1, SearchCellCentre(CPoint(3, 3)), 1, 0,
         SearchCellCentre(CPoint(9, 3)), true},
        {"the waypoint beyond 512 pixels", segment(3, 12), 0, CPoint(48 + 600, 42), -1, 90,
         SearchCellCentre(CPoint(12, 3)), false},
        {"cut down to nothing", segment(3, 5), 1, SearchCellCentre(CPoint(3, 3)), -1, 90,
         SearchCellCentre(CPoint(3, 3)), false},
        {"the waypoint farther than the segment's end", segment(3, 6), 0, SearchCellCentre(CPoint(10, 3)), -1, 90,
         SearchCellCentre(CPoint(6, 3)), false},
        {"a waypoint to walk to first", segment(6, 12), 0, SearchCellCentre(CPoint(5, 3)), 1, 0,
         SearchCellCentre(CPoint(12, 3)), false},
    };
    for (const auto& k : cases) {
        // Queue, path, handed segments and position all outlast a case, so each is reset before
        // the next segment is added.
        c.ClearAllActions();
        c.DropPath();
        c.ClearLeaderPaths();
        c.JumpToPoint(SearchCellCentre(CPoint(3, 3)), 0, 0, 0, 1);
        c.AddLeaderPath(k.nodes.data(), int32_t(k.nodes.size()));
        CAIAction walk(89, CPoint(-1, -1), k.keep, k.waypoint.x);
        walk.m_int3 = k.waypoint.y;
        c.SetCurrentAction(walk);
        EXPECT_EQ(c.ExecuteAction(), k.result) << k.name;
        EXPECT_EQ(c.m_curAction.m_point, k.end) << k.name;
        const auto queue = QueueOf(c);
        // Where the segment is refused, action 90 to the same end point takes its place in the
        // queue, and the segment is thrown away.
        EXPECT_EQ(queue.empty() ? 0 : queue[0].m_actionId, k.queued) << k.name;
        if (k.queued != 0) {
            EXPECT_EQ(queue[0].m_point, k.end) << k.name;
            EXPECT_TRUE(c.m_leaderPaths.IsEmpty()) << k.name;
        }
        // The last case also returns 1, yet has no path here: the segment is not adopted while the
        // waypoint is still to be reached.
        EXPECT_EQ(c.m_pPath != nullptr, k.walking) << k.name;
    }
    // Nothing handed over: nothing to walk.
    c.ClearLeaderPaths();
    c.SetCurrentAction(CAIAction(89, CPoint(-1, -1), 0, 0));
    EXPECT_EQ(c.ExecuteAction(), -2);
}

TEST_F(CGameSpriteMoveToObjectTest, FormationPlacesTurnWithTheLeadersFacing)
{
    CGameArea& area = Ground(std::vector<std::string>(30, std::string(40, '.')));
    CGameSprite& leader = Walker(area, {20, 15});
    CGameSprite& follower = Walker(area, {3, 3});
    // Formation 11 is a column: its second place stands three cells behind
    // the leader, so the facing alone decides on which side.
    const struct {
        // Facings count sixteen to the circle, and the angle is the facing times 22.5 plus 180,
        // modulo 360: facing 4 gives 90 + 180 = 270, facing 12 gives 450 - 360 = 90.
        int16_t facing;
        int32_t angle;
        int dx, dy; // the side of the leader the place lies on
    } cases[] = {
        {0, 180, 0, -1}, // looking down the screen: the place is above
        {4, 270, 1, 0},
        {8, 0, 0, 1},
        {12, 90, -1, 0},
    };
    const CPoint leaderCell = SearchCellOfPoint(leader.m_position);
    for (const auto& k : cases) {
        leader.m_nDirection = k.facing;
        // Without dropping the path and going back, a case would start from the walk of the one
        // before.
        follower.DropPath();
        follower.JumpToPoint(SearchCellCentre(CPoint(3, 3)), 0, 0, 0, 1);
        // The 11 and 1 are the formation and the place in it, the same pair GetFormationOffsets is
        // asked for below.
        CAIAction follow(215, CAIObjectType::AnyObject, 11, 1, 0);
        follow.m_target.m_instance = leader.m_id;
        follower.SetCurrentAction(follow);
        EXPECT_EQ(follower.ExecuteAction(), 1) << k.facing;
        // The caller owns the returned array, and the unique_ptr frees it on each pass. Offsets
        // are in thousandths of a cell, hence the division.
        std::unique_ptr<CPoint[]> offsets(Game().m_group.GetFormationOffsets(11, k.angle, 1));
        const CPoint expected = leaderCell + CPoint(offsets[1].x / 1000, offsets[1].y / 1000);
        const CPoint goal = SearchCellOfPoint(follower.m_lastSearchDestination);
        EXPECT_EQ(goal, expected) << k.facing;
        const CPoint side = goal - leaderCell;
        // Reduces the difference to its sign, -1, 0 or 1. The expected cell comes from the game's
        // own offsets, so this check against the table is what would catch a wrongly turned angle.
        EXPECT_EQ((side.x > 0) - (side.x < 0), k.dx) << k.facing;
        EXPECT_EQ((side.y > 0) - (side.y < 0), k.dy) << k.facing;
        EXPECT_GE(std::abs(side.x) + std::abs(side.y), 2) << k.facing;
    }
}
