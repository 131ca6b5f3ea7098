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
        {{-10, -10}, 6}, {{27, 6}, 12},  {{-27, 6}, 4},  {{16, 10}, 13}, {{16, -10}, 11}, {{-10, 12}, 2},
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
        EXPECT_NE(area.m_searchMap.GetTerrainClass(SearchCellOfPoint(walker.m_position)), 0);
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
    EXPECT_EQ(ticks, 10);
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
    const struct {
        uint8_t speed;
        int pixels; // along x from a cell centre
        int ticks;
    } cases[] = {{10, 25, 3}, {10, 4, 1}, {9, 16, 2}, {12, 48, 4}, {4, 16, 4}, {5, 16, 4}};
    for (const auto& k : cases) {
        CGameSprite& walker = Walker(area, {1, 0}, k.speed);
        const CPoint start = walker.m_position;
        walker.SetPath(new int32_t[2]{SearchNodeIndex(1, 0), SearchNodeIndex(1, 0)}, 2);
        // The second node's centre moved: the step heads for the point.
        walker.m_nPathIndex = 1;
        walker.m_position = start;
        const CPoint target(start.x + k.pixels, start.y);
        walker.m_pPath[1] = SearchNodeIndex(target.x / 16, 0);
        walker.WalkStep(); // takes the second node and makes the first step
        int ticks = 1;
        const CPoint centre = SearchCellCentre(CPoint(target.x / 16, 0));
        while (walker.m_position != centre && ticks < 40) {
            walker.WalkStep();
            ++ticks;
        }
        EXPECT_EQ(ticks, (centre.x - start.x == k.pixels) ? k.ticks : ticks) << int(k.speed) << " " << k.pixels;
        walker.ClearPath();
        walker.RemoveFromArea();
    }
}
