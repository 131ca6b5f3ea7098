// The fog of war over hand-drawn search maps: slots and masks, sight
// stopped and passed by walls of each height, viewer moves and removals,
// the explored bit string and the edge codes the drawing reads.

#include "tarvon/area/AreaSearchCells.h"
#include "tarvon/area/CAreaVisibilityMap.h"
#include "tests/tarvon/area/SearchMapFixture.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

// Rows of one search-map row repeated: every search column has one class.
std::vector<std::string> Columns(const std::string& row, int rows)
{
    return std::vector<std::string>(size_t(rows), row);
}

// A point in the middle of a visibility cell.
CPoint CellCentre(int32_t cx, int32_t cy)
{
    return CPoint(cx * 32 + 16, cy * 32 + 16);
}

} // namespace

class CAreaVisibilityMapTest : public SearchMapTest {
protected:
    // Loads the drawn search map and sizes the fog over the same area.
    void Area(const std::vector<std::string>& rows)
    {
        Load(m_search, rows);
        m_fog.Init(int32_t(rows[0].size()) * SEARCH_CELL_WIDTH, int32_t(rows.size()) * SEARCH_CELL_HEIGHT);
        m_fog.m_pSearchMap = &m_search;
    }
    bool Explored(int32_t cx, int32_t cy) const { return (m_fog.GetCell(cx, cy) & CAreaVisibilityMap::EXPLORED) != 0; }

    CAreaSearchMap m_search;
    CAreaVisibilityMap m_fog;
};

TEST_F(CAreaVisibilityMapTest, InitSizesTheCellsAndFreesEverySlot)
{
    m_fog.AddViewer(7);
    m_fog.Init(640, 480);
    EXPECT_EQ(m_fog.GetWidth(), 21);
    EXPECT_EQ(m_fog.GetHeight(), 16);
    for (int32_t slot = 0; slot <= CAreaVisibilityMap::kViewerSlots; ++slot)
        EXPECT_EQ(m_fog.GetViewer(slot), -1) << slot;
    EXPECT_EQ(m_fog.SaveExplored(), std::string(42, '\0'));
    // Ten 64-pixel tile columns use cells 0..19; column 20 only serves as
    // the right-hand corner of the last tile.
    m_fog.SetExplored(CPoint(20 * 32, 0));
    uint8_t codes[4] = {0xAA, 0xAA, 0xAA, 0xAA};
    m_fog.GetTileEdges(9, codes);
    EXPECT_EQ(codes[0], 0xFF);
    EXPECT_EQ(codes[1], 0xFF & ~0x08);  // cell 19: its right corner is cell 20
    m_fog.GetTileEdges(10, codes);      // the first tile of the second row
    EXPECT_EQ(codes[0], m_fog.GetCellEdges(2 * 21));
}

TEST_F(CAreaVisibilityMapTest, SlotsBeyondEightExploreWithoutAVisibleBit)
{
    Area(Columns(std::string(64, '.'), 64));
    for (int32_t id = 100; id < 109; ++id)
        m_fog.AddViewer(CellCentre(1, 1), id, DEFAULT_VISIBLE_TERRAIN_TABLE, 2);
    EXPECT_EQ(m_fog.GetViewer(8), 108);
    m_fog.AddViewer(CellCentre(20, 20), 109, DEFAULT_VISIBLE_TERRAIN_TABLE, 3);
    EXPECT_EQ(m_fog.GetViewer(9), 109);
    EXPECT_TRUE(Explored(20, 20));
    EXPECT_TRUE(Explored(23, 20));
    // Fifteen slots taken: the sixteenth viewer explores but holds none.
    for (int32_t id = 110; id < 115; ++id)
        m_fog.AddViewer(CellCentre(1, 1), id, DEFAULT_VISIBLE_TERRAIN_TABLE, 1);
    m_fog.AddViewer(CellCentre(10, 22), 200, DEFAULT_VISIBLE_TERRAIN_TABLE, 2);
    EXPECT_TRUE(Explored(10, 22));
    EXPECT_FALSE(m_fog.HasViewer(200));
    EXPECT_EQ(m_fog.GetViewer(15), -1);
    for (int32_t cy = 0; cy < m_fog.GetHeight(); ++cy)
        for (int32_t cx = 0; cx < m_fog.GetWidth(); ++cx)
            ASSERT_EQ(m_fog.GetCell(cx, cy) & 0x7F00, 0) << cx << "," << cy;
    EXPECT_FALSE(m_fog.IsVisible(CellCentre(20, 20)));
    EXPECT_TRUE(m_fog.IsVisible(CellCentre(1, 1)));
}

// Viewer ids 64 apart share the quick no-viewer answer: freeing one slot
// must leave the other found, and ids never added stay unknown.
TEST_F(CAreaVisibilityMapTest, ViewersWhoseIdsShareASummaryBitAreToldApart)
{
    Area(Columns(std::string(64, '.'), 64));
    m_fog.AddViewer(CellCentre(1, 1), 5, DEFAULT_VISIBLE_TERRAIN_TABLE, 2);
    m_fog.AddViewer(CellCentre(9, 9), 69, DEFAULT_VISIBLE_TERRAIN_TABLE, 2);
    EXPECT_TRUE(m_fog.HasViewer(5));
    EXPECT_TRUE(m_fog.HasViewer(69));
    EXPECT_FALSE(m_fog.HasViewer(133));
    EXPECT_FALSE(m_fog.HasViewer(6));
    m_fog.RemoveViewer(CellCentre(1, 1), 5, 2, 1);
    EXPECT_FALSE(m_fog.HasViewer(5));
    EXPECT_TRUE(m_fog.HasViewer(69));
    m_fog.RemoveViewer(CellCentre(9, 9), 69, 2, 1);
    EXPECT_FALSE(m_fog.HasViewer(69));
    m_fog.AddViewer(CellCentre(9, 9), 133, DEFAULT_VISIBLE_TERRAIN_TABLE, 2);
    EXPECT_TRUE(m_fog.HasViewer(133));
    m_fog.Init(64 * SEARCH_CELL_WIDTH, 64 * SEARCH_CELL_HEIGHT);
    EXPECT_FALSE(m_fog.HasViewer(133));
}

TEST_F(CAreaVisibilityMapTest, WallsStopSightAndOnlyTheWallsOwnTallerCellsBeyondAreSeen)
{
    // Two search columns make one visibility column: the viewer in column
    // 0, then walls of height 1 ('#'), 2 ('A') and 3 ('D') and open ground.
    struct Case {
        const char* row;
        bool seen[5];  // visibility columns 1 to 5
    } cases[] = {
        // A one-cell wall hides the ground behind it and whatever blocks
        // sight further on, as tall as it or taller: the sample's stone
        // wall with its locked door further east.
        {"..##....##......", {true, false, false, false, false}},
        {"..##....AA......", {true, false, false, false, false}},
        {"..##....DD......", {true, false, false, false, false}},
        // A wall's taller cells right behind its first are still seen; its
        // lower ones are not, nor the ground after them.
        {"..####..........", {true, true, false, false, false}},
        {"..##AADD........", {true, true, true, false, false}},
        {"..AA##..........", {true, false, false, false, false}},
    };
    for (const Case& c : cases) {
        Area(Columns(c.row, 16));
        m_fog.AddViewer(CPoint(8, 90), 1, DEFAULT_VISIBLE_TERRAIN_TABLE, 10);
        EXPECT_TRUE(Explored(0, 2)) << c.row;
        for (int column = 1; column <= 5; ++column)
            EXPECT_EQ(Explored(column, 2), c.seen[column - 1]) << c.row << " column " << column;
    }
    // Open ground only: the rays of radius 10 run 19 search cells across,
    // into visibility column 9 and no further.
    Area(Columns(std::string(64, '.'), 16));
    m_fog.AddViewer(CPoint(8, 90), 1, DEFAULT_VISIBLE_TERRAIN_TABLE, 10);
    EXPECT_TRUE(Explored(9, 2));
    EXPECT_FALSE(Explored(10, 2));
}

TEST_F(CAreaVisibilityMapTest, TallWallsRevealTheRowsAboveThem)
{
    // A wall across the whole map in visibility row 1 (search rows 2-4) or
    // row 0 (search rows 0-1), the viewer below it.
    struct Case {
        std::vector<std::string> rows;
        bool rowZero;
    } cases[] = {
        {{"....", "....", "DDDD", "DDDD", "DDDD", "....", "....", "....", "....", "....", "...."}, true},
        {{"....", "....", "AAAA", "AAAA", "AAAA", "....", "....", "....", "....", "....", "...."}, true},
        {{"....", "....", "####", "####", "####", "....", "....", "....", "....", "....", "...."}, false},
        {{"DDDD", "DDDD", "....", "....", "....", "....", "....", "....", "....", "....", "...."}, true},
    };
    for (const Case& c : cases) {
        Area(c.rows);
        m_fog.AddViewer(CPoint(8, 10 * 12 + 6), 1, DEFAULT_VISIBLE_TERRAIN_TABLE, 6);
        EXPECT_TRUE(Explored(0, 1)) << c.rows[2];
        EXPECT_EQ(Explored(0, 0), c.rowZero) << c.rows[2];
    }
}

TEST_F(CAreaVisibilityMapTest, MovesAndRemovalsClearOnlyTheViewersOwnSquare)
{
    Area(Columns(std::string(80, '.'), 80));
    m_fog.AddViewer(CellCentre(2, 2), 5, DEFAULT_VISIBLE_TERRAIN_TABLE, 6);
    m_fog.AddViewer(CellCentre(20, 20), 6, DEFAULT_VISIBLE_TERRAIN_TABLE, 6);
    // The same point: nothing happens unless forced.
    m_fog.ClearExplored();
    m_fog.MoveViewer(CellCentre(2, 2), CellCentre(2, 2), 5, DEFAULT_VISIBLE_TERRAIN_TABLE, 6, 0);
    EXPECT_FALSE(Explored(2, 2));
    m_fog.MoveViewer(CellCentre(2, 2), CellCentre(2, 2), 5, DEFAULT_VISIBLE_TERRAIN_TABLE, 6, 1);
    EXPECT_TRUE(Explored(2, 2));
    // An id that holds no slot moves nothing.
    m_fog.MoveViewer(CellCentre(2, 2), CellCentre(30, 30), 77, DEFAULT_VISIBLE_TERRAIN_TABLE, 6, 1);
    EXPECT_FALSE(Explored(30, 30));
    // Moving clears the old sight of this viewer only and keeps what was
    // explored.
    m_fog.MoveViewer(CellCentre(20, 20), CellCentre(30, 30), 6, DEFAULT_VISIBLE_TERRAIN_TABLE, 6, 0);
    EXPECT_FALSE(m_fog.IsVisible(CellCentre(20, 20)));
    EXPECT_TRUE(m_fog.IsVisible(CellCentre(30, 30)));
    EXPECT_TRUE(m_fog.IsVisible(CellCentre(2, 2)));
    // Radius 3 at the corner: cells 0..3 lose the bit, the slot stays
    // unless freed.
    m_fog.RemoveViewer(CPoint(10, 10), 5, 3, 0);
    EXPECT_FALSE(m_fog.IsVisible(CellCentre(3, 3)));
    EXPECT_TRUE(m_fog.IsVisible(CellCentre(4, 2)));
    EXPECT_TRUE(m_fog.IsVisible(CellCentre(2, 4)));
    EXPECT_EQ(m_fog.GetViewer(0), 5);
    m_fog.RemoveViewer(CPoint(10, 10), 5, 3, 1);
    EXPECT_EQ(m_fog.GetViewer(0), -1);
    EXPECT_FALSE(m_fog.HasViewer(5));
    EXPECT_TRUE(Explored(2, 2));
    // A viewer kept off the map takes a slot and marks nothing.
    m_fog.AddViewer(CPoint(-1, -1), 9, DEFAULT_VISIBLE_TERRAIN_TABLE, 6);
    EXPECT_EQ(m_fog.GetViewer(0), 9);
}

TEST_F(CAreaVisibilityMapTest, ExploredBitsRoundTripAsABitString)
{
    m_fog.Init(640, 480);  // 336 cells
    const int32_t cells[] = {0, 1, 9, 20, 21, 335};
    for (int32_t i : cells)
        m_fog.SetExplored(CPoint((i % 21) * 32, (i / 21) * 32));
    const std::string bits = m_fog.SaveExplored();
    ASSERT_EQ(bits.size(), 42u);
    EXPECT_EQ(uint8_t(bits[0]), 0x03);
    EXPECT_EQ(uint8_t(bits[1]), 0x02);
    EXPECT_EQ(uint8_t(bits[2]), 0x30);
    EXPECT_EQ(uint8_t(bits[41]), 0x80);
    CAreaVisibilityMap copy;
    copy.Init(640, 480);
    copy.LoadExplored(reinterpret_cast<const uint8_t*>(bits.data()), bits.size());
    EXPECT_EQ(copy.SaveExplored(), bits);
    // A short string leaves the later cells unexplored.
    CAreaVisibilityMap shortCopy;
    shortCopy.Init(640, 480);
    shortCopy.LoadExplored(reinterpret_cast<const uint8_t*>(bits.data()), 2);
    EXPECT_TRUE(shortCopy.IsExplored(CPoint(9 * 32, 0)));
    EXPECT_FALSE(shortCopy.IsExplored(CPoint(20 * 32, 0)));
    m_fog.ExploreAll();
    EXPECT_EQ(m_fog.SaveExplored(), std::string(42, '\xff'));
}

TEST_F(CAreaVisibilityMapTest, EdgeCodesOfCornersVisibleAndExplored)
{
    Area(Columns(std::string(12, '.'), 8));  // 192 x 96 px: 7 x 4 cells
    ASSERT_EQ(m_fog.GetWidth(), 7);
    m_fog.AddViewer(CPoint(8, 8), 1, DEFAULT_VISIBLE_TERRAIN_TABLE, 0);  // sees its own cell only
    m_fog.SetExplored(CellCentre(1, 0));
    m_fog.SetExplored(CellCentre(6, 0));
    struct Case {
        int32_t index;
        uint8_t code;
    } cases[] = {
        {0, 0xE6},       // itself seen; below and below-right unexplored, right explored
        {1, 0xFF & ~1},  // explored, not seen
        {6, 0xFF & ~(1 | 4 | 8)},  // last column: the corners to the right are its own
        {7 * 4 - 1, 0xFF},
        {-1, 0xFF},
        {7 * 4, 0xFF},
    };
    for (const Case& c : cases)
        EXPECT_EQ(m_fog.GetCellEdges(c.index), c.code) << c.index;
}

TEST_F(CAreaVisibilityMapTest, KeptSightMatchesFreshCastsThroughTerrainChanges)
{
    // Open ground strewn with low walls, tall walls (10) and taller ones
    // (13), seen by one map that keeps its casts and one that casts anew.
    std::vector<std::string> rows(64, std::string(64, '.'));
    uint32_t seed = 77;
    for (std::string& row : rows)
        for (char& c : row) {
            seed = seed * 1103515245u + 12345u;
            const uint32_t roll = (seed >> 16) % 20;
            c = roll == 0 ? '#' : roll == 1 ? 'A' : roll == 2 ? 'D' : '.';
        }
    Area(rows);
    CAreaVisibilityMap fresh;
    fresh.Init(64 * SEARCH_CELL_WIDTH, 64 * SEARCH_CELL_HEIGHT);
    fresh.m_pSearchMap = &m_search;
    fresh.SetSightCache(false);
    const auto cells = [](const CAreaVisibilityMap& map) {
        std::vector<uint16_t> words;
        for (int32_t i = 0; i < map.GetCellCount(); ++i)
            words.push_back(map.GetCellAtIndex(i));
        return words;
    };
    uint8_t table[16];
    std::copy(DEFAULT_VISIBLE_TERRAIN_TABLE, DEFAULT_VISIBLE_TERRAIN_TABLE + 16, table);
    const CPoint walk[] = {{300, 200}, {316, 212}, {500, 400}, {300, 200}, {316, 212}, {500, 400}};
    CPoint at[2] = {walk[0], walk[2]};
    const auto look = [&](int32_t id, const CPoint& to, int32_t radius, int32_t force) {
        for (CAreaVisibilityMap* map : {&m_fog, &fresh})
            map->MoveViewer(at[id], to, id, table, radius, force);
        at[id] = to;
        ASSERT_EQ(cells(m_fog), cells(fresh)) << to.x << "," << to.y << " radius " << radius;
    };
    for (CAreaVisibilityMap* map : {&m_fog, &fresh}) {
        map->AddViewer(at[0], 0, table, 12);
        map->AddViewer(at[1], 1, table, 12);
    }
    // Walking back and forth: the second pass replays what the first cast.
    for (const CPoint& to : walk) {
        look(0, to, 12, 0);
        look(1, walk[5 - (&to - walk)], 12, 0);
    }
    look(0, walk[0], 5, 1);

    // A closed door across the viewer's sight, then opened again: the
    // looks from the same point must see it each time.
    const auto explored = [&] {
        const std::string bits = fresh.SaveExplored();
        int32_t count = 0;
        for (char byte : bits)
            count += __builtin_popcount(uint8_t(byte));
        return count;
    };
    std::vector<CPoint> door;
    for (int32_t y = 10; y < 24; ++y)
        door.push_back(CPoint(22, y));
    m_search.MarkCells(door.data(), int32_t(door.size()), 0, 0);
    m_fog.ClearExplored();
    fresh.ClearExplored();
    look(0, walk[0], 12, 1);
    const int32_t closed = explored();
    m_search.UnmarkCells(door.data(), int32_t(door.size()), 0, 0);
    m_fog.ClearExplored();
    fresh.ClearExplored();
    look(0, walk[0], 12, 1);
    EXPECT_LT(closed, explored());
    // Outdoors an obstacle is see-through: another view of the same cells.
    m_search.MarkCells(door.data(), int32_t(door.size()), 0, 0);
    m_fog.m_bOutdoor = fresh.m_bOutdoor = 1;
    look(0, walk[0], 12, 1);
    // The same table changed in place: walls of class 10 no longer block.
    table[10] = 5;
    look(0, walk[0], 12, 1);
    look(1, walk[3], 12, 1);
}

TEST_F(CAreaVisibilityMapTest, AViewerOnOpenGroundSeesEveryCellWithinItsRadius)
{
    // The rays of radius r run 2r search cells out. Nothing beyond them is
    // seen; the party's radius 14 sees every cell with a search cell three
    // or more inside. (The few rays of the trees leave single cells near
    // the rim of other radii unseen.)
    Area(Columns(std::string(120, '.'), 240));
    const CPoint viewer(30 * 32 + 16, 45 * 32 + 16);
    const CPoint from = SearchCellOfPoint(viewer);
    for (int32_t r = 1; r <= 23; ++r) {
        SCOPED_TRACE(r);
        m_fog.Init(120 * SEARCH_CELL_WIDTH, 240 * SEARCH_CELL_HEIGHT);
        m_fog.AddViewer(viewer, 1, DEFAULT_VISIBLE_TERRAIN_TABLE, r);
        const int32_t n = 2 * r;
        for (int32_t cy = 45 - r - 2; cy <= 45 + r + 2; ++cy)
            for (int32_t cx = 30 - r - 2; cx <= 30 + r + 2; ++cx) {
                double nearest = 1e9;
                for (int32_t py = cy * 32; py < cy * 32 + 32; py += 4)
                    for (int32_t px = cx * 32; px < cx * 32 + 32; px += 4) {
                        const CPoint s = SearchCellOfPoint(CPoint(px, py));
                        nearest = std::min(nearest, std::hypot(double(s.x - from.x), double(s.y - from.y)));
                    }
                if (r == 14 && nearest <= n - 3) {
                    EXPECT_TRUE(Explored(cx, cy)) << "radius " << r << " cell " << cx << "," << cy;
                } else if (nearest > n) {
                    EXPECT_FALSE(Explored(cx, cy)) << "radius " << r << " cell " << cx << "," << cy;
                }
            }
    }
}
