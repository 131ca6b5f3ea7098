// One item's layers: order, frames by state, flags, styles, text sizes and
// the slider knob.

#include "pellix/app/EngineIdentity.h"
#include "tarvon/ui/MenuDraw.h"
#include "tarvon/ui/MenuItems.h"
#include "tests/tarvon/ui/MenuDrawFixture.h"

#include <algorithm>
#include <string>

namespace {

std::string Menu(const std::string& items, const std::string& options = "")
{
    return "menu { name 'M' " + options + " " + items + " }\n";
}

// Draws single items through uiDrawItem without opening the menu, so a test controls origin, clip
// and alpha. Items are found by name, so the names within a test have to differ.
class MenuDrawItemTest : public MenuDrawFixture {
protected:
    // Draws the item named `name` of menu M at the origin.
    bool DrawNamed(const char* name, int alpha = 255)
    {
        MenuItem* item = uiFindItem(name);
        EXPECT_NE(item, nullptr) << name;
        if (!item)
            return false;
        // The clip equals the item's own area, which fits because the menu origin is 0, 0. The
        // result is false for a disabled item.
        return uiDrawItem(item, 0, 0, GuiClip{item->x, item->y, item->width, item->height}, alpha, item->menu);
    }
    // Forgets earlier calls, draws the item and returns the frame of the first cell drawn, which
    // is the item's own since icon and tint cells come later. With no cell drawn it returns -100,
    // which no case expects as a frame.
    int DrawnFrame(const char* name)
    {
        s_calls.clear();
        DrawNamed(name);
        std::vector<MenuDrawCall> cells = Calls("cell");
        return cells.empty() ? -100 : cells.front().frame;
    }
};

TEST_F(MenuDrawItemTest, LayersComeInTheirFixedOrder)
{
    AddCell("CELL");
    AddCell("ICON", 1, 2, MenuFrame{20, 20, 0, 0});
    AddCell("TINTED");
    AddImage("BMP", 8, 8);
    AddImage("MOS", 8, 8);
    AddPage("BOX3", 256, 256);
    Run("barRes = nil");
    Load(Menu("button { name 'b' area 0 0 60 60 fill 255 0 0 255 bitmap 'BMP' mosaic 'MOS' rectangle 2 "
              "cev 'CELL' tint 'TINTED' icon 'ICON' glow 1 }"));
    // The queue keeps growing through a test, so the total before the draw marks where this item's
    // vertices begin.
    const int before = DrawGetVertexTotal();
    ASSERT_TRUE(DrawNamed("b"));
    EXPECT_EQ(Trace(), (std::vector<std::string>{"bitmap:BMP", "image:MOS", "page:BOX3", "cell:CELL", "cell:TINTED",
                                                 "cell:ICON"}));
    // The fill comes first of all and the glow after the icon: first and last colours.
    const std::vector<DrawVertexData> v = VerticesSince(before);
    ASSERT_FALSE(v.empty());
    // The fill 255 0 0 255 packs with red lowest and alpha highest, giving 0xFF0000FF. The glow is
    // white with an alpha of 0x40.
    EXPECT_EQ(v.front().color, 0xFF0000FFu);
    EXPECT_EQ(v.back().color, 0x40FFFFFFu);
}

// The layers between the cell and the end: progress bar before the icon,
// text after it, then the glow, then the scroll bar.
TEST_F(MenuDrawItemTest, ProgressBarTextGlowAndScrollBarFollowTheIcon)
{
    AddCell("CELL");
    AddCell("ICON", 1, 2, MenuFrame{20, 20, 0, 0});
    AddCell("SB");
    std::string longText;
    for (int i = 0; i < 40; ++i)
        longText += "word ";
    Load(Menu("button { name 'b' area 0 0 100 60 cev 'CELL' progressbar lua \"50\" progressbar color 0 0 255 255 "
              "icon 'ICON' text '" + longText + "' text point 16 text color 255 255 255 255 glow 1 scrollbar 'SB' }"));
    const int before = DrawGetVertexTotal();
    ASSERT_TRUE(DrawNamed("b"));
    const std::vector<MenuDrawCall> cells = Calls("cell");
    ASSERT_GE(cells.size(), 3u);
    ASSERT_EQ(cells[0].name, "CELL");
    ASSERT_EQ(cells[1].name, "ICON");
    ASSERT_EQ(cells[2].name, "SB");
    // Index of the first and last queued vertex of a colour.
    const DrawVertexData* all = DrawGetVertices();
    // The fake cells queue no vertices, so geometry is placed in time against them by comparing an
    // index found here with a call's vertexMark.
    auto first = [&](uint32_t color) {
        for (int i = before; i < DrawGetVertexTotal(); ++i)
            if (all[i].color == color)
                return i;
        return -1;
    };
    auto last = [&](uint32_t color) {
        for (int i = DrawGetVertexTotal() - 1; i >= before; --i)
            if (all[i].color == color)
                return i;
        return -1;
    };
    // 0xFF323232 is the dark outline of the progress bar, the first part of it to be queued.
    const int progress = first(0xFF323232u), text = first(0xFFFFFFFFu), glow = first(0x40FFFFFFu);
    ASSERT_GE(progress, 0);
    ASSERT_GE(text, 0);
    ASSERT_GE(glow, 0);
    // An index from the mark of CELL up to, but not including, the mark of ICON means the bar was
    // queued between the two calls.
    EXPECT_GE(progress, cells[0].vertexMark);
    EXPECT_LT(progress, cells[1].vertexMark);
    EXPECT_GE(text, cells[1].vertexMark);
    EXPECT_GT(glow, last(0xFFFFFFFFu));
    EXPECT_LE(last(0x40FFFFFFu), cells[2].vertexMark);
}

// Text of a button moves with its pressed frame and greys while it cannot
// be clicked.
TEST_F(MenuDrawItemTest, ButtonTextMovesWhenCapturedAndGreysWhenUnclickable)
{
    Load(Menu("button { name 'b' area 20 30 120 40 text 'Press' text point 16 text color 255 255 255 255 }"
              "button { name 'off' area 20 30 120 40 text 'Press' text point 16 text color 255 255 255 255 "
              "clickable lua \"false\" }"));
    // The order matters: the uncaptured 'b' comes first because its position is the base the later
    // cases are measured from. 'off' has the same area and text, so it should land on the same
    // spot and differ in colour alone.
    struct Case {
        const char* item;
        bool captured;
        uint32_t color;
        int dx, dy;
    } cases[] = {
        {"b", false, 0xFFFFFFFFu, 0, 0},
        {"b", true, 0xFFFFFFFFu, 2, 2},
        {"off", false, 0xFF808080u, 0, 0},
    };
    int plainLeft = 0, plainTop = 0;
    for (const Case& c : cases) {
        // Being the captured item is what makes a button draw as pressed.
        uiDrawState().capturedItem = c.captured ? uiFindItem(c.item) : nullptr;
        const int before = DrawGetVertexTotal();
        DrawNamed(c.item);
        // Starts far beyond any real coordinate so that the first matching vertex replaces it.
        int left = 1 << 20, top = 1 << 20, inked = 0;
        for (const DrawVertexData& v : VerticesSince(before)) {
            // Vertices of another colour are skipped, so text drawn in the wrong colour leaves
            // inked at 0 and fails the assertion below.
            if (v.color != c.color)
                continue;
            ++inked;
            left = std::min(left, int(v.x));
            top = std::min(top, int(v.y));
        }
        ASSERT_GT(inked, 0) << c.item << " captured " << c.captured;
        if (c.item == std::string("b") && !c.captured) {
            plainLeft = left;
            plainTop = top;
        }
        EXPECT_EQ(left - plainLeft, c.dx) << c.item << " captured " << c.captured;
        EXPECT_EQ(top - plainTop, c.dy) << c.item << " captured " << c.captured;
    }
}

TEST_F(MenuDrawItemTest, DisabledItemDrawsNothingAndReportsIt)
{
    AddCell("CELL");
    // The forced tooltip is there to show that even it asks for no drawing service once the item
    // is disabled.
    Load(Menu("button { name 'b' area 0 0 10 10 cev 'CELL' enabled \"false\" tooltip force 1 }"));
    EXPECT_FALSE(DrawNamed("b"));
    EXPECT_TRUE(s_calls.empty());
}

TEST_F(MenuDrawItemTest, ButtonFrameFollowsCaptureClickableAndToggle)
{
    AddCell("CELL");
    Load(Menu("button { name 'plain' area 0 0 10 10 cev 'CELL' }"
              "button { name 'off' area 0 0 10 10 cev 'CELL' clickable lua \"false\" }"
              "button { name 'tog' area 0 0 10 10 cev 'CELL' toggle 'toggleOn' }"
              "button { name 'tog1' area 0 0 10 10 cev 'CELL' frame 1 toggle 'toggleOn' }"));
    // Capture beats the unclickable state: 'off' shows frame 3 at rest but frame 1 while captured.
    // A toggle that is on moves 'tog' from frame 0 to 2, while 'tog1', which asks for frame 1,
    // shows 0 either way.
    struct Case {
        const char* item;
        bool captured;
        int toggle;
        int frame;
    } cases[] = {
        {"plain", false, 0, 0}, {"plain", true, 0, 1}, {"off", false, 0, 3}, {"off", true, 0, 1},
        {"tog", false, 1, 2},   {"tog", false, 0, 0},  {"tog1", false, 1, 0}, {"tog1", false, 0, 0},
    };
    for (const Case& c : cases) {
        Run("toggleOn = " + std::to_string(c.toggle));
        uiDrawState().capturedItem = c.captured ? uiFindItem(c.item) : nullptr;
        EXPECT_EQ(DrawnFrame(c.item), c.frame) << c.item << " captured " << c.captured << " toggle " << c.toggle;
    }
}

TEST_F(MenuDrawItemTest, FirstButtonOfAHighlightGroupClaimsIt)
{
    AddCell("CELL");
    Load(Menu("button { name 'a' area 0 0 10 10 cev 'CELL' highlightgroup 'grp' }"
              "button { name 'b' area 0 0 10 10 cev 'CELL' highlightgroup 'grp' }"));
    // Loading has already put the first button into grp. Clearing it shows that drawing claims a
    // free group as well.
    Run("grp = nil");
    // The draw order decides: 'a' finds the group empty, takes it and shows the highlighted frame
    // 2, so 'b' drawn after it stays at 0.
    EXPECT_EQ(DrawnFrame("a"), 2);
    EXPECT_EQ(DrawnFrame("b"), 0);
    EXPECT_EQ(Pointer("grp"), uiFindItem("a"));
    EXPECT_EQ(DrawnFrame("a"), 2);
}

TEST_F(MenuDrawItemTest, SlotHighlightChoosesFrameAndThreeGetsAGreenOutline)
{
    AddCell("CELL");
    Load(Menu("slot { name 's' area 0 0 40 40 cev 'CELL' highlight lua \"slotHi\" }"));
    Run("slotHi = 1");
    // Taken outside DrawnFrame, which clears the recorded calls but not the queued vertices. It
    // has to be taken again before the second draw, or both draws would be searched together.
    int before = DrawGetVertexTotal();
    EXPECT_EQ(DrawnFrame("s"), 1);
    EXPECT_FALSE(HasColor(VerticesSince(before), 0xFF00FF00u));
    Run("slotHi = 3");
    before = DrawGetVertexTotal();
    EXPECT_EQ(DrawnFrame("s"), 3);
    EXPECT_TRUE(HasColor(VerticesSince(before), 0xFF00FF00u));
}

TEST_F(MenuDrawItemTest, CellFlagsAndSequenceOnce)
{
    // Eight sequences make both 5 and 2 valid, so the frozen value at the end cannot come from a
    // range check.
    AddCell("CELL", 8);
    Load(Menu("button { name 'a' area 0 0 10 10 cev 'CELL' usealpha 0 greyscale 1 scaleToClip }"
              "button { name 'b' area 0 0 10 10 cev 'CELL' overlayTint 10 20 30 useOverlayTint \"true\" }"
              "button { name 'c' area 0 0 10 10 cev 'CELL' sequenceonce lua \"seqNow\" }"));
    DrawnFrame("a");
    EXPECT_EQ(Calls("cell").front().flags, 0x2u | 0x80000u | 0x208u | 0x8000u);
    DrawnFrame("b");
    EXPECT_EQ(Calls("cell").front().flags, 0x2u | 0x20000u);
    // The overlay colour packs like the others, first number lowest: 10, 20, 30 gives 0x1E140A.
    EXPECT_EQ(Calls("cell").front().tint, 10u | 20u << 8 | 30u << 16);
    Run("seqNow = 5");
    // The first draw evaluates the option and fixes the sequence at 5. The second draw clears the
    // earlier call, so the front entry checked below belongs to the draw made with seqNow at 2.
    DrawnFrame("c");
    Run("seqNow = 2");
    DrawnFrame("c");
    EXPECT_EQ(Calls("cell").front().sequence, 5); // frozen at the first draw
}

TEST_F(MenuDrawItemTest, CellCentresWithoutTextAndClipsToItsRectangle)
{
    AddCell("CELL", 1, 1, MenuFrame{20, 10, 3, 4});
    Load(Menu("button { name 'b' area 10 20 100 50 cev 'CELL' align center center }"));
    MenuItem* item = uiFindItem("b");
    // With the origin at 5, 5 the item covers 15, 25 to 115, 75. The cell goes to the middle, plus
    // its centre, minus half its size: x = 15 + 50 + 3 - 10 = 58 and y = 25 + 25 + 4 - 5 = 49. Its
    // clip is the overlap of the item and the given 60 by 60 area, so the left edge comes from the
    // item and the right and bottom edges from the clip.
    uiDrawItem(item, 5, 5, GuiClip{0, 0, 60, 60}, 255, item->menu);
    const MenuDrawCall c = Calls("cell").front();
    EXPECT_EQ(c.x, 15 + 50 + 3 - 10);
    EXPECT_EQ(c.y, 25 + 25 + 4 - 5);
    EXPECT_EQ(c.clip.left, 15);
    EXPECT_EQ(c.clip.right, 60);
    EXPECT_EQ(c.clip.bottom, 60);
}

TEST_F(MenuDrawItemTest, RectangleStylesByNumber)
{
    // Rectangle 0 and 4 use the page numbered one higher, BOX1 and BOX5, but 5 uses BOX8 and 7
    // uses BOX1. No page is registered, since the request itself is recorded.
    Load(Menu("label { name 'a' area 0 0 10 10 rectangle 0 } label { name 'b' area 0 0 10 10 rectangle 5 }"
              "label { name 'c' area 0 0 10 10 rectangle 7 } label { name 'd' area 0 0 10 10 rectangle 4 }"));
    for (const char* n : {"a", "b", "c", "d"})
        DrawNamed(n);
    EXPECT_EQ(Trace(), (std::vector<std::string>{"page:BOX1", "page:BOX8", "page:BOX1", "page:BOX5"}));
}

TEST_F(MenuDrawItemTest, OpacityOptionReplacesTheGivenAlpha)
{
    AddCell("CELL");
    Load(Menu("button { name 'a' area 0 0 10 10 cev 'CELL' } button { name 'b' area 0 0 10 10 cev 'CELL' opacity 40 }"));
    DrawNamed("a", 99);
    DrawNamed("b", 99);
    EXPECT_EQ(Calls("cell")[0].alpha, 99);
    // The item's opacity takes the place of the 99 passed in and is not multiplied with it, which
    // would have given about 15.
    EXPECT_EQ(Calls("cell")[1].alpha, 40);
}

TEST_F(MenuDrawItemTest, ButtonPointSizeFollowsTheLanguageFont)
{
    // Replaces the fixture's services with ones that report the language xx_XX, the key under
    // which options.Fonts is searched. There is no font function, which is enough because the test
    // measures sizes and draws nothing.
    static const TextFontServices fonts = {nullptr, [] { return "xx_XX"; }, nullptr, nullptr};
    SetTextFontServices(&fonts);
    Load(Menu("button { name 'b' area 0 0 10 10 text 'x' text point 20 }"
              "label { name 'l' area 0 0 10 10 text 'x' text point 20 text useFontZoom 1 }"));
    // Sizes for a button of 20 points: 32 is 1.6 times as large, 40 is double and 20 is unchanged.
    // The same font can give different results by engine mode, as SIMSUN does in modes 1 and 2 and
    // MEIRYO in modes 0 and 1.
    struct Case {
        const char* font;
        int mode;
        int size;
    } cases[] = {{"SIMSUN", 1, 32}, {"nanum", 0, 32}, {"SIMSUN", 2, 20}, {"MEIRYO", 0, 40},
                 {"MEIRYO", 1, 20}, {"", 0, 20}};
    // The engine mode is a global outside the fixture's care, so the test puts it back itself. The
    // loop uses EXPECT, which carries on after a failure, so the restoring line is still reached.
    const int savedMode = g_engineIdentity.engineMode;
    for (const Case& c : cases) {
        Run(std::string("options = { Fonts = { xx_XX = '") + c.font + "' } }");
        g_engineIdentity.engineMode = c.mode;
        EXPECT_EQ(uiItemPointSize(uiFindItem("b"), true), c.size) << c.font << " mode " << c.mode;
    }
    g_engineIdentity.engineMode = savedMode;
    EXPECT_EQ(uiItemPointSize(uiFindItem("l"), true), 20); // the rule is for buttons only
    // The label asks for the font zoom, so its size becomes 20 * 150 / 100 = 30.
    uiDrawServices().fontZoom = [] { return 150; };
    EXPECT_EQ(uiItemPointSize(uiFindItem("l"), true), 30);
}

TEST_F(MenuDrawItemTest, TextShrinksToFitOnlyWithoutAScrollBar)
{
    // Three hundred characters at 20 points need far more than the 40 pixels of height in a box
    // 120 wide, so both items start out too tall.
    std::string longText;
    for (int i = 0; i < 60; ++i)
        longText += "word ";
    Load(Menu("text { name 'fit' area 0 0 120 40 text '" + longText + "' text point 20 }"
              "text { name 'scroll' area 0 0 120 40 text '" + longText + "' text point 20 scrollbar 'SB' }"));
    DrawNamed("fit");
    DrawNamed("scroll");
    // A text that was not drawn at all would also be within 40, so the extent is first checked to
    // be above 0.
    EXPECT_GT(uiFindItem("fit")->contentExtent, 0);
    EXPECT_LE(uiFindItem("fit")->contentExtent, 40);
    EXPECT_GT(uiFindItem("scroll")->contentExtent, 40);
}

TEST_F(MenuDrawItemTest, TextOfAStringReferenceAndOfAFailingFunction)
{
    Load(Menu("text { name 'ref' area 0 0 200 40 text 12 }"
              "text { name 'bad' area 0 0 200 40 text lua \"{}\" }"));
    // The number 12 is a string reference, which the fixture's fetchString answers with "str12".
    std::string text;
    EXPECT_TRUE(uiItemText(uiFindItem("ref"), &text));
    EXPECT_EQ(text, "str12");
    MenuItem* bad = uiFindItem("bad");
    // A marker value that no layout produced. The function returns a table, which is not text, so
    // drawing must leave the marker as it is.
    bad->contentExtent = 77;
    DrawNamed("bad");
    EXPECT_EQ(bad->contentExtent, 77); // no text: the extent stays
}

TEST_F(MenuDrawItemTest, EditFieldShowsItsVariableOrThePlaceholder)
{
    Load(Menu("edit { name 'e' area 0 0 200 100 var 'editText' placeholder 'Type here' }"
              "edit { name 'n' area 0 0 200 100 var 'noText' }"));
    // With both variables nil, 'e' falls back on its placeholder, while 'n' has nothing to show
    // and ends with an extent of 0.
    Run("editText = nil noText = nil");
    DrawNamed("e");
    EXPECT_GT(uiFindItem("e")->contentExtent, 0);
    const int oneLine = uiFindItem("e")->contentExtent;
    // The doubled backslash leaves \n for Lua to turn into a line break, so the field holds three
    // lines and must come out taller than two.
    Run("editText = 'one\\ntwo\\nthree'");
    DrawNamed("e");
    EXPECT_GT(uiFindItem("e")->contentExtent, 2 * oneLine);
    DrawNamed("n");
    EXPECT_EQ(uiFindItem("n")->contentExtent, 0);
}

TEST_F(MenuDrawItemTest, SliderKnobAlongTheTrackAndWithOneSetting)
{
    AddCell("KNOB");
    // The padding takes 4 from the left and 8 from the right of 116, leaving a track of 104 that
    // starts at x 14. The knob counts as 16 wide although the cell's frame is 10.
    Load(Menu("slider { name 's' area 10 0 116 20 pad 4 0 8 0 cev 'KNOB' position 'sliderPos' settings lua \"steps\" }"));
    // Five settings make four steps, so position 2 lies 2 * 104 / 4 = 52 along the track and the
    // knob is centred there at 14 + 52 - 8 = 58. At the ends the knob is kept inside the track:
    // position 4 gives 14 + 104 - 16 = 102, and position 0 gives 14 and not 6.
    struct Case {
        int steps, position, knobX;
    } cases[] = {
        {5, 0, 14}, {5, 4, 14 + 104 - 16}, {5, 2, 14 + 52 - 8},
        // One setting or none: no division, the knob rests at the start.
        {1, 3, 14}, {0, 3, 14}, {-2, 1, 14},
    };
    for (const Case& c : cases) {
        Run("steps = " + std::to_string(c.steps) + " sliderPos = " + std::to_string(c.position));
        s_calls.clear();
        DrawNamed("s");
        ASSERT_EQ(Calls("cell").size(), 1u);
        EXPECT_EQ(Calls("cell")[0].x, c.knobX) << c.steps << " " << c.position;
        EXPECT_EQ(Calls("cell")[0].clip.Width(), 16);
    }
}

TEST_F(MenuDrawItemTest, ProgressBarOctagonFillAndColours)
{
    Load(Menu("label { name 'p' area 0 0 100 40 progressbar lua \"pct\" progressbar color 100 50 20 255 "
              "progressbar full 0 255 0 255 greyscale lua \"grey\" }"));
    // The filled part is the percentage of the width of 100. It stops at 100 for 150 percent, but
    // a negative value is not raised to 0: -20 ends at x -20. From 100 percent on the full colour
    // takes over.
    struct Case {
        int percent;
        bool grey;
        int fillRight;
        uint32_t light;
    } cases[] = {
        {50, false, 50, 0xFF143264u},
        {100, false, 100, 0xFF00FF00u},
        {150, false, 100, 0xFF00FF00u},
        {0, false, 0, 0xFF143264u},
        {-20, false, -20, 0xFF143264u},
        {50, true, 50, 0xFF383838u}, // 0.33 * (100 + 50 + 20) = 56
    };
    for (const Case& c : cases) {
        Run("pct = " + std::to_string(c.percent) + " grey = " + (c.grey ? "1" : "0"));
        const int before = DrawGetVertexTotal();
        DrawNamed("p");
        const std::vector<DrawVertexData> v = VerticesSince(before);
        // Eight vertices each for the outline, the empty bar and the filled part, in that order.
        // The filled part is queued even at 0 percent or below. The checks that follow index into
        // the vector, so a wrong count has to stop the test.
        ASSERT_EQ(v.size(), 24u) << c.percent;
        // Outline pushed out by 2, then the empty bar on the octagon (d = 10).
        EXPECT_EQ(v[0].x, -2);
        EXPECT_EQ(v[0].y, 8);
        EXPECT_EQ(v[8].x, 0);
        EXPECT_EQ(v[8].y, 10);
        EXPECT_EQ(v[10].x, 10);
        EXPECT_EQ(v[10].y, 0);
        EXPECT_EQ(v[0].color, 0xFF323232u);
        EXPECT_EQ(v[8].color, 0xFF646464u);
        // Starts below the lowest expected edge, which is -20.
        int right = -1000;
        for (int i = 16; i < 24; ++i)
            right = std::max(right, int(v[size_t(i)].x));
        EXPECT_EQ(right, c.fillRight) << c.percent;
        EXPECT_EQ(v[16].color, c.light) << c.percent; // (left, top + d): above the middle
        const uint32_t l = c.light;
        // The shade below the middle is the light colour less 60 in red, green and blue, never
        // under 0, with the alpha left at 255. For 100, 50, 20 that is 40, 0, 0, so 0xFF143264
        // becomes 0xFF000028.
        uint32_t dark = 0xFF000000u;
        for (int shift = 0; shift < 24; shift += 8)
            dark |= uint32_t(std::max(0, int((l >> shift) & 0xFF) - 60)) << shift;
        EXPECT_EQ(v[17].color, dark) << c.percent; // (left, bottom - d): below it
    }
}

} // namespace
