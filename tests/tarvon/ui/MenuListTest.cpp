// List rows, their Lua state, scrolling and the spring.

#include "pellix/app/EngineIdentity.h"
#include "tarvon/ui/MenuDraw.h"
#include "tarvon/ui/MenuItems.h"
#include "tarvon/ui/MenuList.h"
#include "tests/tarvon/ui/MenuDrawFixture.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Draws single items by name and reads back the row heights that a list keeps in Lua. Draw calls
// and vertices are recorded by the base fixture.
class MenuListTest : public MenuDrawFixture {
protected:
    void Draw(const char* name, int alpha = 255)
    {
        MenuItem* item = uiFindItem(name);
        ASSERT_NE(item, nullptr);
        // The item is drawn at offset 0, 0 and clipped to its own area, so expected positions are
        // plain item coordinates.
        uiDrawItem(item, 0, 0, GuiClip{item->x, item->y, item->width, item->height}, alpha, item->menu);
    }
    // Length and entries of the list's "list%p" table.
    std::vector<int> ListState(const char* name)
    {
        char global[64];
        // The global's name contains the address of the item's table field, so two lists never
        // share their state.
        std::snprintf(global, sizeof global, "list%p", static_cast<void*>(&uiFindItem(name)->table));
        lua_getglobal(L, global);
        std::vector<int> out;
        // If the global is missing, its raw length is 0 and the result is empty. Each value read
        // is popped at once to keep the Lua stack level.
        for (int i = 1; i <= int(lua_rawlen(L, -1)); ++i) {
            lua_rawgeti(L, -1, i);
            out.push_back(int(lua_tointeger(L, -1)));
            lua_pop(L, 1);
        }
        lua_pop(L, 1);
        return out;
    }
};

const char* kRows = "rows = {} for i = 1, 20 do rows[i] = i end";

TEST_F(MenuListTest, TwentyRowsOfThirtyInAHundredPixels)
{
    AddCell("CELL");
    Run(kRows);
    Load("menu { name 'M' list { column { width 100 button { area 0 0 -1 -1 cev 'CELL' } } "
         "name 'l' area 0 0 200 100 table \"rows\" rowheight 30 } }");
    Draw("l");
    EXPECT_EQ(Calls("cell").size(), 4u); // rows at 0, 30, 60, 90
    // Four rows are drawn, but the heights of all twenty are stored. The extent of 20 * 30 = 600
    // needs the unseen rows too.
    EXPECT_EQ(ListState("l"), std::vector<int>(20, 30));
    EXPECT_EQ(uiFindItem("l")->contentExtent, 600);
    EXPECT_EQ(Number("rowNumber"), 20);
    lua_getglobal(L, "listMetaInfo");
    lua_getfield(L, -1, "l");
    lua_getfield(L, -1, "rowPosY");
    // Row positions count from 1, so row 3 starts at 2 * 30 = 60.
    lua_rawgeti(L, -1, 3);
    EXPECT_EQ(lua_tointeger(L, -1), 60);
    lua_pop(L, 4);
    // Cells get the column's width when theirs is -1, and the row's height.
    EXPECT_EQ(Calls("cell")[1].destination.Width(), 200);
    EXPECT_EQ(Calls("cell")[1].destination.top, 30);
    EXPECT_EQ(Calls("cell")[1].destination.Height(), 30);
}

TEST_F(MenuListTest, ClunkyStepStartsRowsOnAWholeStep)
{
    AddCell("CELL");
    Run(kRows);
    Load("menu { name 'M' list { column { width 100 button { area 0 0 10 10 cev 'CELL' } } "
         "name 'l' area 0 0 200 100 table \"rows\" rowheight 30 scrollbar clunkyScroll 30 } }");
    MenuItem* list = uiFindItem("l");
    list->contentExtent = 600;
    // -45 lies between two steps and is cut towards zero to -30. The first row is therefore drawn
    // at -30 and not at -45.
    list->scrollPosition = -45;
    Draw("l");
    ASSERT_FALSE(Calls("cell").empty());
    EXPECT_EQ(Calls("cell")[0].destination.top, -30);
}

TEST_F(MenuListTest, FailingOrNonTableFunctionDrawsNoRows)
{
    AddCell("CELL");
    Load("menu { name 'M' list { column { width 100 button { area 0 0 10 10 cev 'CELL' } } "
         "name 'l' area 0 0 200 100 table \"notTable\" rowheight 30 } }");
    // A marker value: a draw that gets no rows must leave the last known extent alone.
    uiFindItem("l")->contentExtent = 55;
    Run("notTable = 5");
    Draw("l");
    Run("notTable = nil");
    Draw("l"); // indexing nil fails: logged, nothing drawn
    EXPECT_TRUE(Calls("cell").empty());
    EXPECT_EQ(uiFindItem("l")->contentExtent, 55);
}

TEST_F(MenuListTest, SingleColumnTextCellsMakeRoomForTheScrollBar)
{
    AddCell("CELL");
    Run(kRows);
    // The text makes this a text cell, and the width of -1 makes it follow its column.
    const std::string cell = "button { area 0 0 -1 30 cev 'CELL' text 'x' }";
    Load("menu { name 'M' list { column { width 100 " + cell + " } name 'one' area 0 0 200 100 table \"rows\" "
         "rowheight 30 scrollbar 'SB' } list { column { width 50 " + cell + " } column { width 50 " + cell + " } "
         "name 'two' area 0 0 200 100 table \"rows\" rowheight 30 scrollbar 'SB' } }");
    // Whether a scroll bar is needed depends on the extent, which is known only after a draw. The
    // second draw therefore has the final widths, and the calls of the first are dropped.
    for (const char* name : {"one", "two"}) {
        Draw(name); // the first draw learns the extent
        s_calls.clear();
        Draw(name);
    }
    // "two" was drawn last: its first cell keeps its column width (50% of 184).
    EXPECT_EQ(Calls("cell")[0].destination.Width(), 92);
    s_calls.clear();
    Draw("one");
    // The scroll bar takes 16 from 200, leaving 184. The text cell of a lone column gives up
    // another 16, which makes 168. "one" was drawn in the loop already, so its extent is known.
    EXPECT_EQ(Calls("cell")[0].destination.Width(), 184 - 16);
}

TEST_F(MenuListTest, ImageCellsFadeAsTheirRowLeavesTheList)
{
    AddCell("CELL");
    Run(kRows);
    Load("menu { name 'M' list { column { width 100 button { area 0 0 10 10 cev 'CELL' } "
         "button { area 0 0 10 10 cev 'CELL' text 'x' } } name 'l' area 0 0 200 100 table \"rows\" rowheight 30 } }");
    // Row 1 now spans -15 to 15, so 15 of its 30 pixels are visible and an image cell gets 200 *
    // 15 / 30 = 100.
    uiFindItem("l")->scrollPosition = -15; // row 1 half above the top
    Draw("l", 200);
    const std::vector<MenuDrawCall> cells = Calls("cell");
    ASSERT_GE(cells.size(), 2u);
    EXPECT_EQ(cells[0].alpha, 100); // image cell at half the row alpha
    EXPECT_EQ(cells[1].alpha, 200); // text cells keep it and are clipped
    EXPECT_EQ(cells[1].clip.top, 0);
}

TEST_F(MenuListTest, SelectedRowFromTheVariableIsHighlighted)
{
    AddCell("CELL");
    Run(kRows);
    Run("chosen = 2");
    Load("menu { name 'M' list { column { width 100 button { area 0 0 10 10 cev 'CELL' } } "
         "name 'l' area 0 0 200 100 table \"rows\" rowheight 30 var 'chosen' } }");
    // Vertices pile up over draws, so the total is noted first to look at this draw alone.
    const int before = DrawGetVertexTotal();
    Draw("l");
    EXPECT_EQ(uiFindItem("l")->selectedRow, 2);
    const std::vector<DrawVertexData> v = VerticesSince(before);
    ASSERT_TRUE(HasColor(v, 0xCC000088u));
    for (const DrawVertexData& vertex : v) {
        if (vertex.color == 0xCC000088u) {
            // Row 2 spans 30 to 60, so the highlight's corners can have no other y.
            EXPECT_TRUE(vertex.y == 30 || vertex.y == 60);
        }
    }
}

TEST_F(MenuListTest, SeparatorBarsByEngineMode)
{
    AddCell("CELL");
    Run(kRows);
    Load("menu { name 'M' list { column { width 100 button { area 0 0 10 10 cev 'CELL' } } "
         "name 'l' area 0 0 200 100 table \"rows\" rowheight 30 scrollbar 'SB' seperator \"true\" } }");
    struct Case {
        int mode;
        uint32_t color;
        int bars, barTop, barBottom, cellTop;
    } cases[] = {
        // Mode 2: 2 px at the row's top, the cells 2 px lower; the fourth
        // row's bar (at 90) still lies inside the list.
        {2, 0xFF3A3A3Au, 4, 0, 2, 2},
        // Otherwise 4 px ending at the row's bottom; the fourth row's bar
        // (116-120) is clipped away.
        {0, 0xFF01470Au, 3, 26, 30, 0},
    };
    // The engine mode is a global shared with other tests, so it is saved here and put back after
    // the loop.
    const int savedMode = g_engineIdentity.engineMode;
    for (const Case& c : cases) {
        g_engineIdentity.engineMode = c.mode;
        s_calls.clear();
        const int before = DrawGetVertexTotal();
        Draw("l");
        std::vector<DrawVertexData> bar;
        for (const DrawVertexData& v : VerticesSince(before))
            if (v.color == c.color)
                bar.push_back(v);
        // A bar is two triangles, thus six vertices: 24 for the four bars of mode 2 and 18 for
        // three. The loop below relies on at least six being there.
        ASSERT_EQ(bar.size(), size_t(6 * c.bars)) << "mode " << c.mode;
        // The limits start beyond any coordinate in the list, so the first vertex replaces them
        // all. Six vertices cover just the first row's bar.
        int left = 1000, right = -1000, top = 1000, bottom = -1000;
        for (size_t i = 0; i < 6; ++i) {
            left = std::min(left, int(bar[i].x));
            right = std::max(right, int(bar[i].x));
            top = std::min(top, int(bar[i].y));
            bottom = std::max(bottom, int(bar[i].y));
        }
        EXPECT_EQ(left, 0) << "mode " << c.mode;
        EXPECT_EQ(right, 200 - 16) << "mode " << c.mode; // the scroll bar's width is left out
        EXPECT_EQ(top, c.barTop) << "mode " << c.mode;
        EXPECT_EQ(bottom, c.barBottom) << "mode " << c.mode;
        ASSERT_FALSE(Calls("cell").empty());
        EXPECT_EQ(Calls("cell")[0].destination.top, c.cellTop) << "mode " << c.mode;
    }
    g_engineIdentity.engineMode = savedMode;
}

TEST_F(MenuListTest, SpringClosesHalfTheGapOrOneStep)
{
    // The range runs from min(0, height - extent) to 0. From -340 with the limit at -300 the gap
    // of 40 halves to -320, -310 and -305; then 5 / 2 = 2 gives -303, and from there it moves by
    // 1. With a step, the last move is cut short: 5 goes to 0, not -5. Content shorter than the
    // item has 0 as its only resting place.
    struct Case {
        int position, step, height, extent;
        std::vector<int> path;
    } cases[] = {
        {8, 0, 200, 500, {4, 2, 1, 0}},
        {-340, 0, 200, 500, {-320, -310, -305, -303, -302, -301, -300, -300}},
        {-6, 0, 200, 150, {-3, -2, -1, 0}},
        {25, 10, 200, 500, {15, 5, 0}},
        {-25, 10, 200, 150, {-15, -5, 0}},
        {-322, 10, 200, 500, {-312, -302, -300}},
        {-100, 0, 200, 500, {-100}}, // in range: left alone
    };
    for (const Case& c : cases) {
        // The result is fed back in, so one call stands for one frame of the spring.
        int p = c.position;
        for (size_t i = 0; i < c.path.size(); ++i) {
            p = uiSpringStep(p, c.step, c.height, c.extent);
            EXPECT_EQ(p, c.path[i]) << "from " << c.position << " step " << i;
        }
    }
}

TEST_F(MenuListTest, ScrollFunctionNilKeepsTheSpringZeroPinsTheList)
{
    Load("menu { name 'M' text { name 't' area 0 0 200 100 text 'x' scrollbar 'SB' scrollbar func 'onScroll' } }");
    MenuItem* item = uiFindItem("t");
    // The function receives position, height and extent, and keeps them in "seen" for the check at
    // the end. Its answer comes from a global, so the test can change it between draws.
    Run("function onScroll(p, h, e) seen = {p, h, e} return answer end");
    Run("answer = nil");
    item->scrollPosition = 8;
    Draw("t");
    // A nil answer leaves the spring at work: half of the gap of 8 is closed.
    EXPECT_EQ(item->scrollPosition, 4);
    Run("answer = 0");
    item->scrollPosition = 8;
    Draw("t");
    EXPECT_EQ(item->scrollPosition, 0);
    Run("answer = -37.9");
    Draw("t");
    EXPECT_EQ(item->scrollPosition, -37); // taken over: no spring this frame
    // The last call was given the position 0 left by the draw before, not the new one.
    Run("assert(seen[1] == 0 and seen[2] == 100)");
}

// A box that scrolls to its last line is placed by the text it draws in the
// same frame: a text that grew since the last frame shows its new end.
TEST_F(MenuListTest, TheScrollFunctionMeasuresTheTextOfItsOwnFrame)
{
    Load("menu { name 'M' text { name 't' area 0 0 200 40 text lua 'boxText' scrollbar func 'toEnd' } }");
    MenuItem* item = uiFindItem("t");
    // Returns the position that shows the last line, or 0 while the text still fits.
    Run("function toEnd(p, h, e) seen = e return math.min(0, h - e) end");
    Run("boxText = 'one'");
    Draw("t");
    const int shortExtent = item->contentExtent;
    Run("boxText = 'one\\ntwo\\nthree\\nfour\\nfive\\nsix'");
    Draw("t");
    // Without real growth an extent from the previous frame would pass the next check as well.
    ASSERT_GT(item->contentExtent, shortExtent);
    Run("assert(seen == " + std::to_string(item->contentExtent) + ", tostring(seen))");
    EXPECT_EQ(item->scrollPosition, 40 - item->contentExtent);
}

TEST_F(MenuListTest, ScrollItemStaysInRangeAndOnSteps)
{
    Load("menu { name 'M' text { name 'a' area 0 0 10 100 } text { name 'b' area 0 0 10 100 scrollbar clunkyScroll 30 } }");
    MenuItem* a = uiFindItem("a");
    MenuItem* b = uiFindItem("b");
    // Both items are 100 high, so the range is -300 to 0.
    a->contentExtent = b->contentExtent = 400;
    uiScrollItem(a, -45.7f);
    // The fraction is dropped towards zero.
    EXPECT_EQ(a->scrollPosition, -45);
    uiScrollItem(a, -1000.0f);
    EXPECT_EQ(a->scrollPosition, -300);
    uiScrollItem(a, 1000.0f);
    EXPECT_EQ(a->scrollPosition, 0);
    uiScrollItem(b, -5.0f); // below one step: one whole step
    EXPECT_EQ(b->scrollPosition, -30);
    uiScrollItem(b, -1000.0f);
    EXPECT_EQ(b->scrollPosition, -300); // the end itself, not a step
    uiScrollItem(b, 44.0f);
    // 44 holds one whole step of 30, so the item moves from -300 to -270.
    EXPECT_EQ(b->scrollPosition, -270);
}

TEST_F(MenuListTest, ScrollBarGeometryAndPieces)
{
    AddCell("SB");
    Load("menu { name 'M' text { name 't' area 0 0 100 144 text 'x' scrollbar 'SB' } }");
    MenuItem* item = uiFindItem("t");
    item->contentExtent = 244;
    item->scrollPosition = -50;
    const MenuScrollBarGeometry g = uiScrollBarGeometry(item, GuiClip{0, 0, 100, 144});
    EXPECT_EQ(g.trough.top, 22);
    EXPECT_EQ(g.trough.bottom, 122);
    // The content can scroll by 244 - 144 = 100 and stands at 50. The trough is 100 high and the
    // thumb can travel 78 of it, so the thumb starts at 22 + 39 = 61.
    EXPECT_EQ(g.thumb.top, 22 + 50 * 78 / 100);
    uiDrawScrollBar(item, GuiClip{0, 0, 100, 144}, false);
    std::vector<int> frames;
    for (const MenuDrawCall& c : Calls("cell"))
        frames.push_back(c.frame);
    // Four tiles cover 88 pixels of the trough, so a fifth is needed to fill 100.
    EXPECT_EQ(frames, (std::vector<int>{0, 5, 5, 5, 5, 5, 2, 4})); // 100 px of 22-px tiles
    // An extent equal to the height is the limit case, where the scroll range is empty.
    item->contentExtent = 144;
    s_calls.clear();
    uiDrawScrollBar(item, GuiClip{0, 0, 100, 144}, false);
    EXPECT_TRUE(Calls("cell").empty()); // nothing to scroll: no bar
}

} // namespace
