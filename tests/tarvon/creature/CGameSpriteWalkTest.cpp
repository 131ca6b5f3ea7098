// Walking: move orders, taking found paths, the fixed-point step rule,
// turning, waiting and pushing, forced walks and footsteps, with the
// application's path-search service run each frame over search maps read
// through the resource manager.

#include "pellix/app/AppServices.h"
#include "tarvon/area/CSearchRequest.h"
#include "tests/tarvon/creature/CreatureAppFixture.h"

#include <gtest/gtest.h>

#include <cmath>

using datakit::CreatureFile;

namespace {

class CGameSpriteWalkTest : public CreatureAppTest {
protected:
    CGameSprite& Walker(CGameArea& area, const CPoint& cell, uint8_t speed = 10, uint8_t ea = 2)
    {
        CreatureFile file;
        file.ea = ea;
        CGameSprite* sprite = Build(file);
        EXPECT_NE(sprite, nullptr);
        sprite->m_pAnimation->m_moveScaleCurrent = speed;
        Place(*sprite, area, SearchCellCentre(cell));
        return *sprite;
    }
    // One frame: the searches, then each walker's update, then the clock.
    void Frame(std::initializer_list<CGameSprite*> walkers)
    {
        PellixGetAppServices().servicePathSearches(0);
        for (CGameSprite* walker : walkers)
            walker->AIUpdate();
        ++Game().m_worldTime.m_gameTime;
    }
    static int Marks(CGameArea& area, const CPoint& cell) { return area.m_searchMap.GetLiveMarks(cell); }
};

} // namespace

TEST_F(CGameSpriteWalkTest, DirectionBetweenPoints)
{
    const struct {
        CPoint to;
        int16_t facing;
    } cases[] = {
        {{0, 0}, 0},    {{0, 10}, 0},    {{-10, 0}, 4},  {{0, -10}, 8},  {{10, 0}, 12},  {{10, 10}, 14},
        {{-10, -10}, 6}, {{27, 6}, 12},  {{-27, 6}, 4},  {{30, 10}, 13}, {{30, -10}, 11}, {{16, 10}, 14}, {{-10, 12}, 2},
        {{-3, 12}, 1},  {{3, -12}, 9},   {{1, 20}, 0},
    };
    for (const auto& k : cases)
        EXPECT_EQ(CGameSprite::GetDirectionBetweenPoints(CPoint(0, 0), k.to), k.facing) << k.to.x << "," << k.to.y;
}

TEST_F(CGameSpriteWalkTest, WalksAroundAWallToTheGoalWithTheServiceEachFrame)
{
    CGameArea& area = Area({
        "..........",
        "....#.....",
        "....#.....",
        "....#.....",
        "..........",
    });
    CGameSprite& walker = Walker(area, {1, 2});
    const CPoint goal = SearchCellCentre(CPoint(8, 2));
    walker.MoveToPoint(goal, 0);
    // The wall blocks the straight line: a search is queued at once.
    EXPECT_EQ(walker.m_pPath, nullptr);
    ASSERT_NE(walker.m_pPathSearch, nullptr);
    EXPECT_EQ(walker.m_nSequence, CGameSprite::kSeqReady);
    EXPECT_EQ(Game().m_bExtendedSearch, 0);
    bool leftTheRow = false;
    for (int frame = 0; frame < 200 && walker.m_nSequence != CGameSprite::kSeqHeadTurn; ++frame) {
        Frame({&walker});
        // Never inside the wall, always counted on the search map once.
        // Diagonal steps may graze a wall's corner, never enter it.
        const CPoint at = walker.m_position;
        EXPECT_FALSE(area.m_searchMap.GetTerrainClass(SearchCellOfPoint(at)) == 0 && at.x % 16 != 0 && at.y % 12 != 0)
            << frame << " at " << walker.m_position.x << "," << walker.m_position.y << " nodes " << walker.m_nPathNodes
            << " [" << (walker.m_pPath ? SearchNodeX(walker.m_pPath[walker.m_nPathIndex - 1]) : -1) << ","
            << (walker.m_pPath ? SearchNodeY(walker.m_pPath[walker.m_nPathIndex - 1]) : -1) << "]";
        leftTheRow = leftTheRow || SearchCellOfPoint(walker.m_position).y != 2;
    }
    EXPECT_EQ(walker.m_nSequence, CGameSprite::kSeqHeadTurn);
    EXPECT_EQ(SearchCellOfPoint(walker.m_position), CPoint(8, 2));
    EXPECT_TRUE(leftTheRow);
    EXPECT_EQ(walker.m_pPath, nullptr);
    EXPECT_EQ(walker.m_pPathSearch, nullptr);
    EXPECT_EQ(walker.m_bPathSearchFailed, 0);
    // The footprint moved with it: marked at the goal and nowhere else.
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 10; ++x)
            EXPECT_EQ(Marks(area, {x, y}) != 0, walker.FootprintContains({x, y})) << x << "," << y;
}

TEST_F(CGameSpriteWalkTest, StraightLinesNeedNoSearch)
{
    CGameArea& area = Area({"..........", ".........."});
    CGameSprite& walker = Walker(area, {1, 1});
    walker.MoveToPoint(SearchCellCentre(CPoint(6, 1)), 0);
    ASSERT_NE(walker.m_pPath, nullptr);
    EXPECT_EQ(walker.m_nPathNodes, 2);
    EXPECT_EQ(walker.m_pPathSearch, nullptr);
    EXPECT_EQ(walker.m_nSequence, CGameSprite::kSeqWalk);
    EXPECT_EQ(walker.m_bSendSpriteUpdate, 1);
    // 80 pixels at speed 10: the start node is reached at once, then 8 ticks.
    int ticks = 0;
    while (walker.m_pPath != nullptr && ticks < 50) {
        Frame({&walker});
        ++ticks;
    }
    EXPECT_EQ(ticks, 9);
    EXPECT_EQ(walker.m_position, SearchCellCentre(CPoint(6, 1)));
    EXPECT_EQ(walker.m_nSequence, CGameSprite::kSeqHeadTurn);

    // With the random delay the straight line is never tried.
    Rand({32767});
    walker.MoveToPoint(SearchCellCentre(CPoint(2, 1)), 1);
    EXPECT_EQ(walker.m_pPath, nullptr);
    ASSERT_NE(walker.m_pPathSearch, nullptr);
    EXPECT_EQ(walker.m_pPathSearch->m_nDelay, 14);
    EXPECT_EQ(walker.m_pPathSearch->m_bExactMode, 1);
    EXPECT_TRUE(Game().m_searchRequests.IsEmpty());
    // The walking step counts the delay down and queues it at 1.
    for (int i = 0; i < 13; ++i)
        walker.WalkStep();
    EXPECT_TRUE(Game().m_searchRequests.IsEmpty());
    walker.WalkStep();
    EXPECT_EQ(Game().m_searchRequests.GetCount(), 1);
}

TEST_F(CGameSpriteWalkTest, StepRuleReachesNodesInWholeTicksAtSpeedNineAndUp)
{
    CGameArea& area = Area({"..........", ".........."});
    const CPoint goal = SearchCellCentre(CPoint(5, 0));
    // From speed 9 the step lands on the node after n = (d + s / 2) / s
    // moves; slower ones stop once inside the arrival window, up to 4
    // pixels short. The last tick notices the arrival.
    const struct {
        uint8_t speed;
        int pixels; // to the goal, along x
        int ticks;  // until the path is done
        int short_; // pixels short of the goal at the end
    } cases[] = {{10, 25, 4, 0}, {10, 4, 2, 0}, {9, 16, 3, 0}, {12, 48, 5, 0},
                 {4, 16, 4, 4},  {5, 16, 4, 1}, {5, 12, 3, 2}};
    for (const auto& k : cases) {
        CGameSprite& walker = Walker(area, {1, 0}, k.speed);
        walker.JumpToPoint(CPoint(goal.x - k.pixels, goal.y), 0);
        const CPoint from = SearchCellOfPoint(walker.m_position);
        walker.SetPath(new int32_t[2]{SearchNodeIndex(from.x, from.y), SearchNodeIndex(5, 0)}, 2);
        int ticks = 0;
        while (walker.m_pPath != nullptr && ticks < 40) {
            walker.WalkStep();
            ++ticks;
        }
        EXPECT_EQ(ticks, k.ticks) << int(k.speed) << " " << k.pixels;
        EXPECT_EQ(walker.m_position, CPoint(goal.x - k.short_, goal.y)) << int(k.speed) << " " << k.pixels;
        EXPECT_EQ(walker.m_nSequence, CGameSprite::kSeqHeadTurn);
        walker.JumpToPoint(SearchCellCentre(CPoint(1, 1)), 0);
    }
}
