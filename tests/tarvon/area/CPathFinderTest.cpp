#include "tarvon/area/CPathFinder.h"

#include "tests/tarvon/area/SearchMapFixture.h"

#include <cstring>
#include <memory>

namespace {

std::vector<CPoint> Cells(const int32_t* path, int32_t length)
{
    std::vector<CPoint> cells;
    for (int32_t i = 0; i < length; ++i)
        cells.emplace_back(SearchNodeX(path[i]), SearchNodeY(path[i]));
    return cells;
}

} // namespace

class CPathFinderTest : public SearchMapTest {
protected:
    void SetUp() override
    {
        SearchMapTest::SetUp();
        CPathFinder::ReleaseShared();
        m_cellTable.reset(new CPathFinder::CPathNode*[CPathFinder::MAX_NODES]);
        std::memset(m_table, 5, sizeof m_table);
        m_table[0] = 255;
    }
    void TearDown() override
    {
        m_finder.reset();
        CPathFinder::ReleaseShared();
        SearchMapTest::TearDown();
    }
    CPathFinder& Finder()
    {
        if (!m_finder)
            m_finder = std::make_unique<CPathFinder>(m_cellTable.get(), &m_bExtended);
        return *m_finder;
    }
    // Searches the map from start to goal with the whole map as window.
    int16_t Find(CAreaSearchMap& map, CPoint start, CPoint goal, int32_t first = 16000, int32_t second = 32000)
    {
        const int32_t goals[1] = {SearchNodeIndex(goal.x, goal.y)};
        map.BeginSearch(m_table, 16, 1);
        const int16_t result = Finder().FindPath(SearchNodeIndex(start.x, start.y), goals, 1, first, second, &map, 1,
                                                 CRect(0, 0, map.m_nWidth - 1, map.m_nHeight - 1));
        map.EndSearch();
        int32_t length = 0;
        int32_t* path = Finder().TakePath(length);
        m_path = Cells(path, length);
        delete[] path;
        return result;
    }

    std::unique_ptr<CPathFinder::CPathNode*[]> m_cellTable;
    std::unique_ptr<CPathFinder> m_finder;
    int32_t m_bExtended = 1;
    uint8_t m_table[16];
    std::vector<CPoint> m_path;
};

TEST_F(CPathFinderTest, NodeIndexAndHeuristic)
{
    EXPECT_EQ(SearchNodeIndex(0, 319), 0);
    EXPECT_EQ(SearchNodeIndex(5, 0), 102085);
    EXPECT_EQ(SearchNodeX(102085), 5);
    EXPECT_EQ(SearchNodeY(102085), 0);
    const int32_t origin = SearchNodeIndex(0, 0);
    struct Case {
        std::vector<int32_t> goals;
        int32_t h;
    } cases[] = {
        {{SearchNodeIndex(3, 1)}, 85},
        {{SearchNodeIndex(0, 4)}, 100},
        {{SearchNodeIndex(3, 1), SearchNodeIndex(1, 0)}, 25},  // the nearest goal counts
        {{-1, SearchNodeIndex(2, 2)}, 70},
        {{origin}, 0},
        {{-1, -1}, CPathFinder::NO_GOAL_ESTIMATE},
        {{}, CPathFinder::NO_GOAL_ESTIMATE},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CPathFinder::EstimateCost(origin, c.goals.data(), int32_t(c.goals.size())), c.h);
}

TEST_F(CPathFinderTest, PathsFollowTheNeighbourOrderAndHeapTies)
{
    Finder().m_bSmoothing = 0;
    struct Case {
        std::vector<std::string> rows;
        CPoint start, goal;
        std::vector<CPoint> path;
    } cases[] = {
        // Open ground: the exact heuristic ties every shortest path; the
        // deeper node wins, so the diagonals come first.
        {{".....", ".....", ".....", ".....", "....."},
         {0, 0}, {4, 2}, {{0, 0}, {1, 1}, {2, 2}, {3, 2}, {4, 2}}},
        // A wall with one gap.
        {{"....", "##.#", "...."}, {0, 0}, {0, 2}, {{0, 0}, {1, 0}, {2, 1}, {1, 2}, {0, 2}}},
        // Two detours of equal cost: the newer of the tied nodes comes out
        // first, which is the right-hand one.
        {{"...", ".#.", "..."}, {1, 0}, {1, 2}, {{1, 0}, {2, 1}, {1, 2}}},
    };
    for (const Case& c : cases) {
        CAreaSearchMap map;
        Load(map, c.rows);
        EXPECT_EQ(Find(map, c.start, c.goal), 1);
        EXPECT_EQ(m_path, c.path) << c.rows[1];
    }
}

TEST_F(CPathFinderTest, StepCostsStraightDiagonalAndBesideACreature)
{
    Finder().m_bSmoothing = 0;
    m_table[8] = 255;  // occupied cells cannot be entered
    CAreaSearchMap map;
    Load(map, {"...", "...", "..."});
    // A diagonal (7k = 35) beats two straight steps (10k = 50)...
    EXPECT_EQ(Find(map, {0, 0}, {1, 1}), 1);
    EXPECT_EQ(m_path, (std::vector<CPoint>{{0, 0}, {1, 1}}));
    // ...but beside a counted creature it costs 11k = 55 and loses.
    map.AddCreature(CPoint(1, 0), 1, 0);
    EXPECT_EQ(Find(map, {0, 0}, {1, 1}), 1);
    EXPECT_EQ(m_path, (std::vector<CPoint>{{0, 0}, {0, 1}, {1, 1}}));
    // With a creature counted on the other side too the diagonal is the
    // only way left (both straight ways enter an occupied cell).
    map.AddCreature(CPoint(0, 1), 1, 0);
    EXPECT_EQ(Find(map, {0, 0}, {1, 1}), 1);
    EXPECT_EQ(m_path, (std::vector<CPoint>{{0, 0}, {1, 1}}));
}

TEST_F(CPathFinderTest, StartOnAGoalAndUnreachableGoals)
{
    CAreaSearchMap map;
    Load(map, {
                  ".....####",
                  ".....#.#.",
                  ".....####",
              });
    EXPECT_EQ(Find(map, {2, 1}, {2, 1}), 1);
    EXPECT_EQ(m_path, (std::vector<CPoint>{{2, 1}}));
    // The goal is walled in: the path ends at the reached cell nearest to it.
    EXPECT_EQ(Find(map, {0, 0}, {8, 1}), 0);
    ASSERT_FALSE(m_path.empty());
    EXPECT_EQ(m_path.front(), CPoint(0, 0));
    EXPECT_EQ(m_path.back(), CPoint(4, 1));
    // A walled-in start reaches nothing better than itself.
    EXPECT_EQ(Find(map, {6, 1}, {0, 0}), 0);
    EXPECT_EQ(m_path, (std::vector<CPoint>{{6, 1}}));
}

TEST_F(CPathFinderTest, SecondLimitOnlyWithTheExtendedSearchFlag)
{
    CAreaSearchMap map;
    Load(map, {
                  "..........",
                  "..........",
                  "#########.",
                  "..........",
              });
    m_bExtended = 0;
    EXPECT_EQ(Find(map, {0, 1}, {0, 3}, 20, 400), 0);
    ASSERT_FALSE(m_path.empty());
    EXPECT_LE(m_path.back().y, 1);
    m_bExtended = 1;
    EXPECT_EQ(Find(map, {0, 1}, {0, 3}, 20, 400), 1);
    EXPECT_EQ(m_path.back(), CPoint(0, 3));
    // Too small a second limit stops short even when extended.
    EXPECT_EQ(Find(map, {0, 1}, {0, 3}, 20, 30), 0);
}

TEST_F(CPathFinderTest, SearchNodesSettingAndPoolBounds)
{
    struct Case {
        int setting;
        int32_t nodes;
        int32_t pool;
    } cases[] = {{1000, 32000, 16000}, {1999, 32000, 16000}, {2000, 2000, 1000}, {400000, 400000, 102400},
                 {400001, 32000, 16000}};
    for (const Case& c : cases) {
        CPathFinder::ReleaseShared();
        Setting("Program Options", "Path Search Nodes", c.setting);
        CPathFinder finder(m_cellTable.get(), &m_bExtended);
        EXPECT_EQ(CPathFinder::GetSearchNodes(), c.nodes) << c.setting;
        EXPECT_EQ(CPathFinder::GetPoolSize(), c.pool) << c.setting;
    }
    // A search grows the pool to its second limit, never past 102400.
    CPathFinder::ReleaseShared();
    Setting("Program Options", "Path Search Nodes", 2000);
    CAreaSearchMap map;
    Load(map, {"..", ".."});
    Find(map, {0, 0}, {1, 1}, 1000, 5000);
    EXPECT_EQ(CPathFinder::GetPoolSize(), 5000);
    Find(map, {0, 0}, {1, 1}, 1000, 400000);
    EXPECT_EQ(CPathFinder::GetPoolSize(), CPathFinder::MAX_NODES);
    EXPECT_EQ(m_path.back(), CPoint(1, 1));
}

TEST_F(CPathFinderTest, SmoothingStraightensLongElbowsOfEqualCost)
{
    const std::vector<std::string> open = {"........", "........", "........"};
    struct Case {
        int smoothing;
        std::vector<std::string> rows;
        CPoint goal;
        std::vector<CPoint> path;
    } cases[] = {
        // Two diagonal steps then four straight ones: legs of 2 and 4.
        {1, open, {6, 2}, {{0, 0}, {6, 2}}},
        {0, open, {6, 2}, {{0, 0}, {1, 1}, {2, 2}, {3, 2}, {4, 2}, {5, 2}, {6, 2}}},
        // Legs of 2 and 3 are kept cell by cell.
        {1, open, {5, 2}, {{0, 0}, {1, 1}, {2, 2}, {3, 2}, {4, 2}, {5, 2}}},
        // One cell of the straight line costs otherwise: kept.
        {1, {"........", "...2....", "........"}, {6, 2},
         {{0, 0}, {1, 1}, {2, 2}, {3, 2}, {4, 2}, {5, 2}, {6, 2}}},
    };
    m_table[2] = 6;
    for (const Case& c : cases) {
        Finder().m_bSmoothing = c.smoothing;
        CAreaSearchMap map;
        Load(map, c.rows);
        EXPECT_EQ(Find(map, {0, 0}, c.goal), 1);
        EXPECT_EQ(m_path, c.path) << c.smoothing << " " << c.rows[1];
    }
}
