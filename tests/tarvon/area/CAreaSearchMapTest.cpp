#include "tarvon/area/CAreaSearchMap.h"

#include "tarvon/area/CAreaVisibilityMap.h"
#include "tests/support/LogCapture.h"
#include "tests/tarvon/area/SearchMapFixture.h"

#include <cstring>

namespace {

// Class n costs 10 + n, class 8 (occupied) 80, class 0 (obstacle) 200.
struct CostTable {
    uint8_t entries[16];
    CostTable()
    {
        for (int i = 0; i < 16; ++i)
            entries[i] = uint8_t(10 + i);
        entries[0] = 200;
        entries[8] = 80;
    }
};

int CountMarked(const CAreaSearchMap& map)
{
    int n = 0;
    for (int y = 0; y < map.m_nHeight; ++y)
        for (int x = 0; x < map.m_nWidth; ++x)
            n += map.GetLiveMarks(CPoint(x, y)) != 0;
    return n;
}

const std::vector<std::string> kOpen9 = {
    ".........", ".........", ".........", ".........", ".........",
    ".........", ".........", ".........", ".........",
};

} // namespace

class CAreaSearchMapTest : public SearchMapTest {};

TEST_F(CAreaSearchMapTest, TerrainClassesAndHuggingComeFromTheBitmap)
{
    CAreaSearchMap four;
    Load(four, {"5.", "F#"}, 4);
    EXPECT_EQ(four.m_nWidth, 2);
    EXPECT_EQ(four.m_nHeight, 2);
    EXPECT_EQ(four.GetTerrainClass(CPoint(0, 0)), 5);
    EXPECT_EQ(four.GetTerrainClass(CPoint(0, 1)), 15);
    EXPECT_EQ(four.GetTerrainClass(CPoint(1, 1)), 0);

    uint8_t table[16];
    std::memset(table, 10, sizeof table);
    table[0] = 255;
    struct Case {
        int hugging;
        int bits;
        int32_t cost;
    } cases[] = {{0, 8, 10}, {1, 8, 35}, {1, 4, 10}};
    for (const Case& c : cases) {
        Setting("Game Options", "Terrain Hugging", c.hugging);
        CAreaSearchMap map;
        Load(map, {"2#"}, c.bits, {"5."});
        uint8_t cls = 99;
        EXPECT_EQ(map.GetCellCostWithFootprint(CPoint(0, 0), table, 1, &cls, 0), c.cost)
            << "hugging " << c.hugging << " bits " << c.bits;
        EXPECT_EQ(cls, 2);
        // A blocked class stays blocked whatever the grade.
        EXPECT_EQ(map.GetCellCostWithFootprint(CPoint(1, 0), table, 1, nullptr, 0), 255);
    }
}

TEST_F(CAreaSearchMapTest, BitmapsOutsideTheGridAreBoundedOrRefused)
{
    LogCapture log;
    CAreaSearchMap wide;
    WriteOverride("WIDESR", SearchBitmap({std::string(330, '.'), std::string(330, '#')}));
    ASSERT_TRUE(wide.Load(nullptr, "WIDESR"));
    EXPECT_EQ(wide.m_nWidth, 320);
    EXPECT_EQ(wide.m_nHeight, 2);
    EXPECT_TRUE(log.Contains("search map WIDESR is 330 x 2 cells: only 320 x 2 are used"));

    datakit::BmpImage direct;
    direct.width = 2;
    direct.height = 1;
    direct.bits = 24;
    direct.pixels.assign(6, 0);
    WriteOverride("RGBSR", datakit::WriteBmp(direct));
    CAreaSearchMap rgb;
    EXPECT_FALSE(rgb.Load(nullptr, "RGBSR"));
    EXPECT_TRUE(log.Contains("search map RGBSR refused: 24 bits a pixel"));
    EXPECT_FALSE(rgb.Load(nullptr, "NONESR"));
    EXPECT_TRUE(log.Contains("search map NONESR refused: no bitmap"));
    // An empty map blocks everything and ignores marks.
    EXPECT_EQ(rgb.GetCellCost(CPoint(0, 0), DEFAULT_TERRAIN_TABLE, nullptr, 0), 255);
    const CPoint cell(0, 0);
    rgb.MarkCells(&cell, 1, 0, 0);
    rgb.AddCreature(cell, 3, 1);
}

TEST_F(CAreaSearchMapTest, CellCostFollowsTheMarks)
{
    CAreaSearchMap map;
    Load(map, {"3#"});
    const CostTable t;
    const CPoint open(0, 0), wall(1, 0);
    struct Case {
        int seeThrough, both, flag;
        int32_t cost;
        uint8_t cls;
    } cases[] = {
        {1, 0, 0, 80, 8},   // 0x01: entry 8
        {0, 0, 0, 200, 0},  // 0x80: entry 0
        {0, 0, 1, 80, 8},   // 0x80 with the flag: entry 8
        {0, 1, 1, 200, 0},  // 0x81: entry 0
    };
    EXPECT_EQ(map.GetCellCost(open, t.entries, nullptr, 0), 13);
    for (const Case& c : cases) {
        map.MarkCells(&open, 1, c.seeThrough, c.both);
        map.MarkCells(&wall, 1, c.seeThrough, c.both);
        uint8_t cls = 99;
        EXPECT_EQ(map.GetCellCost(open, t.entries, &cls, c.flag), c.cost) << c.seeThrough << c.both << c.flag;
        EXPECT_EQ(cls, c.cls);
        // A cell whose terrain is blocked stays blocked under any mark.
        uint8_t wallTable[16];
        std::memcpy(wallTable, t.entries, 16);
        wallTable[0] = 255;
        EXPECT_EQ(map.GetCellCost(wall, wallTable, nullptr, c.flag), 255);
        map.UnmarkCells(&open, 1, c.seeThrough, c.both);
        map.UnmarkCells(&wall, 1, c.seeThrough, c.both);
        EXPECT_EQ(map.GetLiveMarks(open), 0);
    }
    // Creatures counted on a cell do not change its plain cost.
    map.AddCreature(open, 1, 0);
    EXPECT_EQ(map.GetCellCost(open, t.entries, nullptr, 0), 13);
    // Off the map every query is blocked.
    EXPECT_EQ(map.GetCellCost(CPoint(2, 0), t.entries, nullptr, 0), 255);
    EXPECT_EQ(map.GetCellCostWithFootprint(CPoint(-1, 0), t.entries, 1, nullptr, 0), 255);
}

TEST_F(CAreaSearchMapTest, SightClassesOfTheBlockingTerrains)
{
    const int expected[16] = {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 3, 0, 0};
    for (int cls = 0; cls < 16; ++cls)
        EXPECT_EQ(CAreaSearchMap::GetSightClass(uint8_t(cls)), expected[cls]) << cls;
}

TEST_F(CAreaSearchMapTest, TestedFootprintIsOneStepSmallerThanTheMarkedOne)
{
    CAreaSearchMap map;
    Load(map, kOpen9);
    const CostTable t;
    const CPoint centre(4, 4);
    // One marked neighbour at a time: size 3 tests only its own cell, size 5
    // its cell, the four neighbours and the diagonals.
    for (int dy = -2; dy <= 2; ++dy) {
        for (int dx = -2; dx <= 2; ++dx) {
            const CPoint cell(centre.x + dx, centre.y + dy);
            map.MarkCells(&cell, 1, 0, 0);
            const bool inSize5 = std::abs(dx) <= 1 && std::abs(dy) <= 1;
            EXPECT_EQ(map.GetCellCostWithFootprint(centre, t.entries, 3, nullptr, 0), dx == 0 && dy == 0 ? 200 : 11);
            EXPECT_EQ(map.GetCellCostWithFootprint(centre, t.entries, 5, nullptr, 0), inSize5 ? 200 : 11)
                << dx << "," << dy;
            EXPECT_EQ(map.GetOccupiedCost(centre, t.entries, 5, 0), inSize5 ? 200 : 0);
            map.UnmarkCells(&cell, 1, 0, 0);
        }
    }

    // A size-5 creature marks the 5 x 5 square without its corners.
    map.AddCreature(centre, 5, 0);
    EXPECT_EQ(CountMarked(map), 21);
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx)
            EXPECT_EQ(map.GetLiveMarks(CPoint(4 + dx, 4 + dy)), std::abs(dx) + std::abs(dy) == 4 ? 0 : 0x10);
    map.RemoveCreature(centre, 5, 0);
    EXPECT_EQ(CountMarked(map), 0);
    // Clamped at the map's corner: the 3 x 3 quarter inside without (2, 2).
    map.AddCreature(CPoint(0, 0), 5, 1);
    EXPECT_EQ(CountMarked(map), 8);
    EXPECT_EQ(map.GetLiveMarks(CPoint(2, 2)), 0);
    EXPECT_EQ(map.GetLiveMarks(CPoint(2, 1)), 0x02);
    // A cell beyond the 320-cell grid is ignored.
    map.AddCreature(CPoint(320, 0), 5, 1);
    EXPECT_EQ(CountMarked(map), 8);
}

// A size-3 body marks its 3 x 3 square, cut by the map's edges, in the
// counter of its kind; lifting it clears exactly what it marked.
TEST_F(CAreaSearchMapTest, SizeThreeFootprintsMarkTheirSquareWithinTheMap)
{
    CAreaSearchMap map;
    Load(map, kOpen9);
    for (const CPoint centre : {CPoint(4, 4), CPoint(1, 1), CPoint(7, 7), CPoint(0, 4), CPoint(8, 0), CPoint(4, 8)}) {
        for (const int32_t flag : {0, 1}) {
            map.AddCreature(centre, 3, flag);
            map.AddCreature(centre, 3, flag);
            int marked = 0;
            for (int y = 0; y < 9; ++y)
                for (int x = 0; x < 9; ++x) {
                    const bool inside = std::abs(x - centre.x) <= 1 && std::abs(y - centre.y) <= 1;
                    const uint8_t two = flag ? uint8_t(2 << 1) : uint8_t(2 << 4);
                    EXPECT_EQ(map.GetLiveMarks(CPoint(x, y)), inside ? two : 0)
                        << centre.x << "," << centre.y << " flag " << flag << " at " << x << "," << y;
                    marked += inside;
                }
            EXPECT_EQ(CountMarked(map), marked) << centre.x << "," << centre.y;
            map.RemoveCreature(centre, 3, flag);
            map.RemoveCreature(centre, 3, flag);
            EXPECT_EQ(CountMarked(map), 0) << centre.x << "," << centre.y << " flag " << flag;
        }
    }
}

TEST_F(CAreaSearchMapTest, CountersWrapAndAreKeptByObstacleMarks)
{
    CAreaSearchMap map;
    Load(map, {"...", "..."});
    const CPoint cell(1, 1);
    for (int i = 0; i < 8; ++i)
        map.AddCreature(cell, 1, 1);
    EXPECT_EQ(map.GetLiveMarks(cell), 0);  // counter A wrapped to 0
    map.RemoveCreature(cell, 1, 1);
    EXPECT_EQ(map.GetLiveMarks(cell) & CAreaSearchMap::MARK_COUNTER_A, 7 << 1);
    map.AddCreature(cell, 1, 1);
    EXPECT_TRUE(map.AreCellsFree(&cell, 1));

    map.AddCreature(cell, 1, 0);
    map.AddCreature(cell, 1, 1);
    map.MarkCells(&cell, 1, 0, 1);
    EXPECT_EQ(map.GetLiveMarks(cell), 0x81 | 0x10 | 0x02);
    map.UnmarkCells(&cell, 1, 0, 0);
    EXPECT_EQ(map.GetLiveMarks(cell), 0x01 | 0x10 | 0x02);
    EXPECT_FALSE(map.AreCellsFree(&cell, 1));
    EXPECT_TRUE(map.AreCellsFree(&cell, 0));
    const CPoint others[2] = {CPoint(0, 0), CPoint(5, 5)};
    EXPECT_TRUE(map.AreCellsFree(others, 2));
}

TEST_F(CAreaSearchMapTest, NearestOpenCellScansRingsInTheWantedDirection)
{
    CAreaSearchMap map;
    // Start (3, 3) is a wall; the nearest open cell is (3, 2) north at ring
    // 1, the only one south is (1, 5) at ring 2.
    Load(map, {
                  "#######",
                  "#######",
                  "###.###",
                  "#######",
                  "#######",
                  "#.#####",
                  "#######",
              });
    const CostTable t;
    uint8_t table[16];
    std::memcpy(table, t.entries, 16);
    table[0] = 255;
    const CPoint start(3, 3);
    struct Case {
        int direction;
        CPoint found;
    } cases[] = {
        {0, CPoint(1, 5)},   // south half: past the nearer cell north
        {2, CPoint(1, 5)},   // south-west quarter
        {8, CPoint(3, 2)},   // north half
        {4, CPoint(3, 2)},   // west half holds its own column
        {14, CPoint(3, 2)},  // south-east quarter holds none: whole rings after all
        {3, CPoint(3, 2)},   // odd code: whole rings
        {16, CPoint(3, 2)},  // above 14: whole rings
    };
    for (const Case& c : cases)
        EXPECT_EQ(map.FindNearestOpenCell(start, table, 1, c.direction), c.found) << c.direction;
    // A free start cell is its own answer.
    EXPECT_EQ(map.FindNearestOpenCell(CPoint(1, 5), table, 1, 8), CPoint(1, 5));
    // A wider footprint needs its tested neighbours open too.
    EXPECT_EQ(map.FindNearestOpenCell(start, table, 5, 3), start);

    CAreaSearchMap blocked;
    Load(blocked, {"###", "###"});
    EXPECT_EQ(blocked.FindNearestOpenCell(CPoint(1, 1), table, 1, 0), CPoint(1, 1));
}

TEST_F(CAreaSearchMapTest, StepCostReadsTheSearchInForce)
{
    CAreaSearchMap map;
    Load(map, {"....", "....", "....", "...."});
    CAreaVisibilityMap fog;
    fog.Init(64, 48);  // 3 x 2 fog cells over the 4 x 4 search cells
    fog.SetExplored(CPoint(0, 0));
    map.m_pVisibility = &fog;
    uint8_t table[16];
    std::memset(table, 10, sizeof table);
    table[8] = 255;
    const CPoint seen(1, 1), unseen(3, 0);
    struct Case {
        uint8_t viewer;
        CPoint cell;
        int32_t cost;
    } cases[] = {{15, seen, 10}, {15, unseen, 255}, {16, unseen, 10}};
    for (const Case& c : cases) {
        map.BeginSearch(table, c.viewer, 1);
        EXPECT_EQ(map.GetStepCost(c.cell, 1), c.cost) << int(c.viewer);
        map.EndSearch();
    }

    // Counter-A creatures raise the price with the flag and block without.
    map.AddCreature(seen, 1, 1);
    map.AddCreature(seen, 1, 1);
    map.BeginSearch(table, 16, 1);
    EXPECT_EQ(map.GetStepCost(seen, 1), 10 + 10 * 10 * 2);
    EXPECT_EQ(map.GetStepCost(seen, 0), 255);
    map.RemoveCreatureFromSearch(seen, 1, 1);
    EXPECT_EQ(map.GetStepCost(seen, 1), 10 + 10 * 10 * 1);
    // The search worked on a copy: the live marks still count two.
    EXPECT_EQ(map.GetLiveMarks(seen), 2 << 1);
    EXPECT_EQ(map.GetMarksInForce(seen), 1 << 1);
    map.EndSearch();
    EXPECT_EQ(map.GetMarksInForce(seen), 2 << 1);
    // Seven pushable creatures would make 10 + 700: the price stops at 254.
    for (int i = 0; i < 5; ++i)
        map.AddCreature(seen, 1, 1);
    map.BeginSearch(table, 16, 1);
    EXPECT_EQ(map.GetStepCost(seen, 1), 254);
    map.EndSearch();
    // Off the map a step is never possible.
    map.BeginSearch(table, 16, 1);
    EXPECT_EQ(map.GetStepCost(CPoint(4, 0), 1), 255);
    map.EndSearch();
}
