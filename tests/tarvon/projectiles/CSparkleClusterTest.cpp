// Sparkle colours read from "SPRKLCLR" rows made by the data kit.

#include "pellix/res/C2DATable.h"
#include "tarvon/projectiles/CSparkleCluster.h"
#include "tools/datakit/TwoDAWriter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The string ends with this function while the tests read the table later, so they rely on the
// table not pointing into it.
void Load(C2DATable& table, const datakit::TwoDAWriter& writer)
{
    const std::string text = writer.Build();
    table.LoadText(text.data(), text.size());
}

// The third component is the sum, so a cell tells its own row and column: Cell(5, 2) gives
// "RGB(5,2,7)".
std::string Cell(int row, int column)
{
    return "RGB(" + std::to_string(row) + "," + std::to_string(column) + "," + std::to_string(row + column) + ")";
}

} // namespace

TEST(CSparkleClusterTest, ColourIndexesReadTheirRows)
{
    datakit::TwoDAWriter writer("RGB(1,2,3)");
    writer.Columns({"C1", "C2", "C3", "C4", "C5"});
    for (int row = 0; row < 12; ++row) {
        std::vector<std::string> cells;
        for (int column = 0; column < 5; ++column)
            cells.push_back(Cell(row, column));
        writer.Row("R" + std::to_string(row), cells);
    }
    C2DATable table;
    Load(table, writer);
    // Entry index - 1 is the row a colour index must read: 1 reads row 5, 4 reads row 1. Each row
    // from 0 to 11 occurs once, so a wrong row shows up in red.
    const int rows[12] = {5, 0, 6, 1, 8, 2, 7, 9, 3, 4, 10, 11};
    for (int index = 1; index <= 12; ++index) {
        uint32_t colours[5] = {};
        CSparkleCluster::ReadColours(table, index, colours);
        for (int column = 0; column < 5; ++column) {
            const uint32_t r = uint32_t(rows[index - 1]), g = uint32_t(column), b = r + g;
            // Red sits in the low byte: index 1, column 2 reads "RGB(5,2,7)" and must give
            // 0x070205.
            EXPECT_EQ(colours[column], r | g << 8 | b << 16) << index << " column " << column;
        }
    }
    // Outside 1..12: the default value for all five.
    for (int index : {0, 13, -1}) {
        // Row 1, column 2 also holds RGB(1,2,3), so it takes all five columns to tell the default
        // from a real row.
        uint32_t colours[5] = {};
        CSparkleCluster::ReadColours(table, index, colours);
        for (uint32_t c : colours)
            EXPECT_EQ(c, 0x030201u) << index;
    }
}

TEST(CSparkleClusterTest, MissingColumnsTakeTheDefaultAndShortCellsKeepTheComponentsBefore)
{
    // Two labels make three columns: colours 4 and 5 lie outside.
    datakit::TwoDAWriter narrow("RGB(9,9,9)");
    narrow.Columns({"C1", "C2"});
    narrow.Row("R0", {"RGB(10,20,30)", "RGB(40)", "RGB(50,60)"});
    C2DATable table;
    Load(table, narrow);
    ASSERT_EQ(table.GetColumnCount(), 3);
    uint32_t colours[5] = {};
    CSparkleCluster::ReadColours(table, 2, colours);  // row 0
    EXPECT_EQ(colours[0], 10u | 20u << 8 | 30u << 16);
    // Only red is given, so 10 becomes 40 while 20 and 30 stay. Blue 30 lasts into the third cell
    // too, which stops after green.
    EXPECT_EQ(colours[1], 40u | 20u << 8 | 30u << 16) << "green and blue of the cell before";
    EXPECT_EQ(colours[2], 50u | 60u << 8 | 30u << 16);
    EXPECT_EQ(colours[3], 0x090909u);
    EXPECT_EQ(colours[4], 0x090909u);
}
