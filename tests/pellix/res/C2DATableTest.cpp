/*
 * Loads small 2DA texts and checks the table through its different ways in: by label, by position,
 * as a number, and backwards from a value with Find. The second line of a text supplies the
 * default, the third the column labels, and later lines the rows. LoadText and LoadLineRestText
 * differ in what the first column receives and in how empty lines count. The last tests cover the
 * limits, where too many rows are cut but too many cells refuse the whole table.
 */
#include "pellix/res/C2DATable.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

// The rows differ in length on purpose: with three labels and so four columns, row1 fills every
// cell, Row2 has a single value and row3 has more values than columns.
const std::string kTable =
    "2DA V1.0\n"
    "  dflt  \n"
    "NAME\tlevel  Cost\n"
    "row1 Sword 5 100 extra\n"
    "Row2 Bow\n"
    "   indented lines are no rows\n"
    "\r\n"
    "row3 Staff 7 30 x y z\n";

void Load(C2DATable& t, const std::string& text)
{
    t.LoadText(text.data(), text.size());
}

} // namespace

TEST(C2DATableTest, LabelsGiveOneMoreColumnAndLookupsIgnoreCase)
{
    C2DATable t;
    Load(t, kTable);
    EXPECT_EQ(t.GetColumnCount(), 4);
    EXPECT_EQ(t.GetRowCount(), 3);
    EXPECT_EQ(t.GetDefault(), "dflt");
    EXPECT_EQ(t.GetColumnLabel(1), "LEVEL");
    EXPECT_EQ(t.GetColumnLabel(3), "");
    EXPECT_EQ(t.GetAt("name", "ROW1"), "Sword");    // value keeps its case
    EXPECT_EQ(t.GetAt("cost", "row1"), "100");
    EXPECT_EQ(t.GetAt("", "row1"), "extra");        // the fourth value: empty label
    // A cell that exists but has no value reads as empty; the default is kept for labels or
    // positions that are not in the table.
    EXPECT_EQ(t.GetAt("level", "row2"), "");        // short row
    EXPECT_EQ(t.GetAt("level", "row3"), "7");       // blank-led line skipped
    EXPECT_EQ(t.GetAt("level", "nosuch"), "dflt");
    EXPECT_EQ(t.GetAt("nosuch", "row1"), "dflt");
    // Only the whole label matches: neither a shorter nor a longer key.
    EXPECT_EQ(t.GetAt("cost", "row"), "dflt");
    EXPECT_EQ(t.GetAt("cost", "row10"), "dflt");
    EXPECT_EQ(t.GetAt("costs", "row1"), "dflt");
    EXPECT_EQ(t.GetAt("cos", "row1"), "dflt");
    // The column comes first, then the row: (2, 0) is Cost of row1. The empty level cell of Row2
    // converts to 0.
    EXPECT_EQ(t.GetAtLong(2, 0), 100);
    EXPECT_EQ(t.GetAtLong(1, 1), 0);
    C2DATable numeric;
    // A numeric default makes misses visible as 42. One label gives two columns, so column 2 is
    // the first one outside, as row 1 is for the single row.
    Load(numeric, "2DA V1.0\n42\nA\nr 1\n");
    EXPECT_EQ(numeric.GetAtLong(-1, 0), 42);
    EXPECT_EQ(numeric.GetAtLong(0, numeric.GetRowCount()), 42);
    EXPECT_EQ(numeric.GetAtLong(numeric.GetColumnCount(), 0), 42);
    // By position: the extra column exists (empty), one past it is outside.
    EXPECT_EQ(t.GetAtPosition(0, 2), "Staff");
    EXPECT_EQ(t.GetAtPosition(3, 0), "extra");
    // With four columns and three rows, each pair steps just outside one edge.
    for (auto [c, r] : {std::pair{-1, 0}, {4, 0}, {0, -1}, {0, 3}})
        EXPECT_EQ(t.GetAtPosition(c, r), "dflt") << c << "," << r;
}

TEST(C2DATableTest, FindChecksLabelsBeforeCells)
{
    C2DATable t;
    Load(t, "2DA V1.0\n0\nA B\nR1 b x\nR2 y a\n");
    std::pair<int, int> at;
    // The last argument says whether labels are searched too. In the result, -1 marks the label
    // side: (1, -1) is the label of column 1 and (-1, 1) that of row 1.
    ASSERT_TRUE(t.Find("b", at, true));
    EXPECT_EQ(at, std::make_pair(1, -1));           // column label B, not cell (0, 0)
    ASSERT_TRUE(t.Find("r2", at, true));
    EXPECT_EQ(at, std::make_pair(-1, 1));
    EXPECT_FALSE(t.Find("r2", at, false));
    // Cells are compared with the upper-cased value, so lower-case cells miss.
    EXPECT_FALSE(t.Find("b", at, false));
    C2DATable upper;
    Load(upper, "2DA V1.0\n0\nA B\nR1 B X\nR2 Y A\n");
    ASSERT_TRUE(upper.Find("a", at, false));
    // With labels left out, "a" is upper-cased and found as the cell in column B of R2, not as the
    // label of column A.
    EXPECT_EQ(at, std::make_pair(1, 1));
    CString column, row;
    ASSERT_TRUE(upper.FindLabels("x", column, row, false));
    EXPECT_EQ(column, "B");
    EXPECT_EQ(row, "R1");
    ASSERT_TRUE(upper.FindLabels("a", column, row, true));
    EXPECT_EQ(column, "A");
    // A hit on a column label has no row to name, so the row comes back empty.
    EXPECT_EQ(row, "");
}

TEST(C2DATableTest, LineRestKeepsWholeRestInFirstColumn)
{
    // For "snd 10 20 30" the first column gets the whole rest of the line, while the others still
    // get their own value by place, 20 and 30. No unlabelled column is added in this form.
    const std::string text = "2DA V1.0\n*\nALL SECOND THIRD\nsnd 10 20 30\n\nother  a\n";
    C2DATable t;
    t.LoadLineRestText(text.data(), text.size());
    EXPECT_EQ(t.GetColumnCount(), 3);
    EXPECT_EQ(t.GetRowCount(), 3);               // the empty line counts
    EXPECT_EQ(t.GetAt("all", "snd"), "10 20 30");
    EXPECT_EQ(t.GetAt("second", "snd"), "20");
    EXPECT_EQ(t.GetAt("third", "snd"), "30");
    EXPECT_EQ(t.GetAt("all", "other"), "a");
    EXPECT_EQ(t.GetAt("second", "other"), "");
}

TEST(C2DATableTest, EmptyAndOddTexts)
{
    C2DATable t;
    Load(t, "");
    EXPECT_EQ(t.GetRowCount(), 0);
    // Nothing was loaded, so the default itself is empty.
    EXPECT_EQ(t.GetAt("a", "b"), "");
    EXPECT_EQ(t.GetAtLong(0, 0), 0);
    std::pair<int, int> at;
    EXPECT_FALSE(t.Find("x", at, true));
    t.LoadLineRestText("", 0);
    EXPECT_EQ(t.GetRowCount(), 0);
    // More rows than the 16-bit count holds are cut, not wrapped.
    std::string big = "2DA\n0\nA\n";
    // Rows sharing one label are still counted separately, so this text really asks for 33,000
    // rows.
    for (int i = 0; i < 33000; ++i)
        big += "r 1\n";
    Load(t, big);
    EXPECT_EQ(t.GetRowCount(), C2DATable::kMaxCount);
}

TEST(C2DATableTest, GridsOverTheCellBudgetAreRefusedInBothForms)
{
    // 20,000 labels and 20,000 rows in about 80 KB of text ask for 400
    // million cells.
    auto text = [](int columns, int rows) {
        // Each label and each row costs two bytes, so 20,000 of both take 80,000 bytes plus 12 for
        // the header lines and the line break after the labels.
        std::string t = "2DA V1.0\n*\n";
        for (int i = 0; i < columns; ++i)
            t += "c ";
        t += "\n";
        for (int j = 0; j < rows; ++j)
            t += "r\n";
        return t;
    };
    const std::string huge = text(20000, 20000);
    EXPECT_LT(huge.size(), 81000u);
    for (bool lineRest : {false, true}) {
        C2DATable table;
        LogCapture log;
        if (lineRest)
            table.LoadLineRestText(huge.data(), huge.size());
        else
            table.LoadText(huge.data(), huge.size());
        // A refused table stays empty in both directions instead of keeping a part of the grid.
        EXPECT_EQ(table.GetRowCount(), 0) << lineRest;
        EXPECT_EQ(table.GetColumnCount(), 0) << lineRest;
        EXPECT_TRUE(log.Contains("2DA: (unnamed) refused: ")) << lineRest;
        EXPECT_TRUE(log.Contains("rows is over the table budget")) << lineRest;
    }
    // A large real-sized table still loads whole.
    const std::string big = text(300, 3000);
    C2DATable table;
    table.LoadText(big.data(), big.size());
    // The 300 labels bring one extra column, so about 903,000 cells must pass the budget.
    EXPECT_EQ(table.GetColumnCount(), 301);
    EXPECT_EQ(table.GetRowCount(), 3000);
}
