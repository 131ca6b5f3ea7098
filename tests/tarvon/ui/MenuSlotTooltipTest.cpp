// Slot icons, figures, the dragged icon and tooltip placement and timing.

#include "tarvon/ui/MenuDraw.h"
#include "tarvon/ui/MenuItems.h"
#include "tarvon/ui/MenuRegistry.h"
#include "tarvon/ui/MenuTooltip.h"
#include "tests/tarvon/ui/MenuDrawFixture.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

using MenuSlotIconTest = MenuDrawFixture;
using MenuTooltipTest = MenuDrawFixture;

const MenuRect kSlot{100, 200, 140, 240};

TEST_F(MenuSlotIconTest, IconsShrinkToFitAndCentre)
{
    struct Case {
        int width, height;
        MenuRect expected;
    } cases[] = {
        {64, 64, {102, 202, 138, 238}},
        {20, 30, {110, 205, 130, 235}},
        {80, 40, {102, 211, 138, 229}}, // width first: 36 x 18, halves downwards
        {30, 72, {112, 202, 127, 238}}, // then height: 15 x 36
    };
    for (const Case& c : cases) {
        AddCell("ICON", 1, 2, MenuFrame{c.width, c.height, 1, 2});
        s_calls.clear();
        uiDrawSlotIcon(100, 200, kSlot, "ICON", 0, 0, false, 0, false, MenuRect{0, 0, 1000, 1000}, 255);
        ASSERT_EQ(Calls("cell").size(), 1u);
        const MenuDrawCall d = Calls("cell")[0];
        EXPECT_EQ(d.frame, 1);
        EXPECT_EQ(d.destination.left, c.expected.left) << c.width << "x" << c.height;
        EXPECT_EQ(d.destination.top, c.expected.top) << c.width << "x" << c.height;
        EXPECT_EQ(d.destination.right, c.expected.right) << c.width << "x" << c.height;
        EXPECT_EQ(d.destination.bottom, c.expected.bottom) << c.width << "x" << c.height;
        EXPECT_EQ(d.x, c.expected.left + 1);
        EXPECT_EQ(d.flags, 0xC002u);
    }
}

TEST_F(MenuSlotIconTest, FrameOneIsSoughtInLaterSequences)
{
    s_cells["ICON"] = FakeCell{"ICON", {{MenuFrame{10, 10, 0, 0}}, {MenuFrame{10, 10, 0, 0}, MenuFrame{10, 10, 0, 0}}}};
    s_cells["BARE"] = FakeCell{"BARE", {{MenuFrame{10, 10, 0, 0}}, {MenuFrame{10, 10, 0, 0}}}};
    uiDrawSlotIcon(100, 200, kSlot, "ICON", 0, 0, false, 0, false, kSlot, 255);
    uiDrawSlotIcon(100, 200, kSlot, "BARE", 0, 0, false, 0, false, kSlot, 255);
    uiDrawSlotIcon(100, 200, kSlot, "MISSING", 0, 0, false, 0, false, kSlot, 255);
    uiDrawSlotIcon(100, 200, kSlot, "", 0, 0, false, 0, false, kSlot, 255);
    ASSERT_EQ(Calls("cell").size(), 1u);
    EXPECT_EQ(Calls("cell")[0].sequence, 1);
}

TEST_F(MenuSlotIconTest, DarkenedAndTonedIconsAndTheClip)
{
    AddCell("ICON", 1, 2, MenuFrame{20, 20, 0, 0});
    uiDrawSlotIcon(100, 200, kSlot, "ICON", 1, 0, false, 0, false, kSlot, 255);
    uiDrawSlotIcon(100, 200, kSlot, "ICON", 2, 0, false, 0, false, kSlot, 255);
    uiDrawSlotIcon(100, 200, kSlot, "ICON", 0, 0, false, 0, false, MenuRect{0, 0, 50, 50}, 255);
    const std::vector<MenuDrawCall> d = Calls("cell");
    EXPECT_EQ(d[0].flags, 0xC002u | 0x20000u);
    EXPECT_EQ(d[0].tint, 0x3C3C3Cu);
    EXPECT_EQ(d[1].flags, 0xC002u | 0x20000u | 0x2000000u);
    EXPECT_EQ(d[1].tint, 0xB4B4B4u);
    EXPECT_TRUE(d[2].clip.IsEmpty());
}

TEST_F(MenuSlotIconTest, CountFiguresRightToLeftUsagesLeftToRight)
{
    AddCell("ICON", 1, 2, MenuFrame{20, 20, 0, 0});
    AddCell("NUMBER", 1, 10, MenuFrame{6, 8, 0, 0});
    uiDrawSlotIcon(100, 200, kSlot, "ICON", 0, 123, false, 45, false, kSlot, 255);
    std::vector<MenuDrawCall> figures;
    for (const MenuDrawCall& c : Calls("cell"))
        if (c.name == "NUMBER")
            figures.push_back(c);
    ASSERT_EQ(figures.size(), 5u);
    const int frames[] = {3, 2, 1, 4, 5};
    const int lefts[] = {130, 124, 118, 104, 110};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(figures[size_t(i)].frame, frames[i]) << i;
        EXPECT_EQ(figures[size_t(i)].destination.left, lefts[i]) << i;
        EXPECT_EQ(figures[size_t(i)].destination.bottom, 236) << i;
    }
    s_calls.clear();
    uiDrawSlotIcon(100, 200, kSlot, "ICON", 0, 0, false, 0, false, kSlot, 255);
    EXPECT_EQ(Calls("cell").size(), 1u); // no figures for zero
    uiDrawSlotIcon(100, 200, kSlot, "ICON", 0, 0, true, 0, false, kSlot, 255);
    EXPECT_EQ(Calls("cell").back().name, "NUMBER");
    EXPECT_EQ(Calls("cell").back().frame, 0);
}

TEST_F(MenuSlotIconTest, DraggedIconCentresOnTheMovedRectangle)
{
    AddCell("DRAG", 2, 1, MenuFrame{30, 30, 0, 0});
    AddCell("NUMBER", 1, 10, MenuFrame{6, 8, 0, 0});
    Load("menu { name 'M' offset 5 7 label { area 0 0 10 10 } }");
    MenuSlotDrag& drag = uiDrawState().drag;
    drag.menu = uiFindMenu("M", 0, 0);
    drag.icon = "DRAG";
    drag.rect = MenuRect{100, 100, 140, 140};
    drag.count = 2;
    uiDrawDraggedSlot(MenuRect{0, 0, 1024, 768});
    const std::vector<MenuDrawCall> d = Calls("cell");
    ASSERT_EQ(d.size(), 2u);
    EXPECT_EQ(d[0].x, 105 + 5);
    EXPECT_EQ(d[0].y, 107 + 5);
    EXPECT_EQ(d[1].flags, 0x8000u);
}

TEST_F(MenuTooltipTest, PlacementKindsAndFallback)
{
    const MenuRect screen{0, 0, 1024, 768};
    struct Case {
        const char* what;
        int x, y, kind;
        MenuRect rect;
        MenuRect box;
    } cases[] = {
        {"above", 0, 0, 3, {400, 300, 500, 340}, {410, 260, 490, 300}},
        {"above, no room: left", 0, 0, 3, {400, 20, 500, 60}, {320, 20, 400, 60}},
        {"right", 0, 0, 2, {400, 300, 500, 340}, {500, 300, 580, 340}},
        {"right edge: left side", 0, 0, 2, {900, 300, 1000, 340}, {820, 300, 900, 340}},
        {"right edge, no room left: below", 0, 0, 2, {40, 300, 1000, 340}, {480, 340, 560, 380}},
        {"below", 0, 0, 1, {400, 300, 500, 340}, {410, 340, 490, 380}},
        {"at the point", 600, 500, 0, {}, {600, 460, 680, 500}},
        {"at the point, right edge", 980, 500, 0, {}, {900, 460, 980, 500}},
        {"near the top", 600, 10, 0, {}, {600, 32, 680, 72}},
    };
    for (const Case& c : cases) {
        const MenuRect b = uiPlaceTooltip(c.x, c.y, c.kind, c.rect, screen, 80, 40);
        EXPECT_EQ(b.left, c.box.left) << c.what;
        EXPECT_EQ(b.top, c.box.top) << c.what;
        EXPECT_EQ(b.right, c.box.right) << c.what;
        EXPECT_EQ(b.bottom, c.box.bottom) << c.what;
    }
}

TEST_F(MenuTooltipTest, MinimumBoxAndOneSoundPerNewText)
{
    AddPage("BOX8", 128, 128);
    const MenuRect screen{0, 0, 1024, 768};
    const int before = DrawGetVertexTotal();
    uiDrawTooltip(600, 500, "", 0, MenuRect{}, screen, 255);
    std::vector<DrawVertexData> v = VerticesSince(before);
    ASSERT_FALSE(v.empty());
    int left = 10000, right = -10000, top = 10000, bottom = -10000;
    for (const DrawVertexData& d : v) {
        left = std::min(left, int(d.x));
        right = std::max(right, int(d.x));
        top = std::min(top, int(d.y));
        bottom = std::max(bottom, int(d.y));
    }
    // Box (600, 468) - (664, 500), framed 30 further left and 10 higher.
    EXPECT_EQ(left, 570);
    EXPECT_EQ(right, 664);
    EXPECT_EQ(top, 458);
    EXPECT_EQ(bottom, 500);

    s_calls.clear();
    uiDrawTooltip(600, 500, "Help", 0, MenuRect{}, screen, 255);
    uiDrawTooltip(600, 500, "Help", 0, MenuRect{}, screen, 255);
    uiDrawTooltip(600, 500, "More", 0, MenuRect{}, screen, 255);
    EXPECT_EQ(Calls("sound").size(), 2u);
    EXPECT_EQ(Calls("sound")[0].name, "PAPER");
}

TEST_F(MenuTooltipTest, HoverTooltipAfterTheDelayUntilThePointerMoves)
{
    AddPage("BOX8", 128, 128);
    Load("menu { name 'M' button { name 'b' area 100 100 50 50 tooltip 'Help' } "
         "label { name 'l' area 300 100 50 50 tooltip 'Label' } }");
    uiPushMenu("M");
    uiHoverPointerMoved(120, 120);
    for (int frame = 0; frame < 6; ++frame)
        uiRender();
    EXPECT_TRUE(Calls("page").empty()); // the delay is 5 frames: the counter must pass it
    uiRender();
    EXPECT_EQ(Calls("page").size(), 1u);
    EXPECT_EQ(Calls("sound").size(), 1u);
    uiRender();
    EXPECT_EQ(Calls("sound").size(), 1u);
    uiHoverPointerMoved(121, 120);
    s_calls.clear();
    uiRender();
    EXPECT_TRUE(Calls("page").empty());
    // Labels give no hover tooltip.
    uiHoverPointerMoved(320, 120);
    for (int frame = 0; frame < 10; ++frame)
        uiRender();
    EXPECT_TRUE(Calls("page").empty());
    // Never with a delay of 99.
    uiDrawServices().tooltipDelay = [] { return 99; };
    uiHoverPointerMoved(120, 120);
    for (int frame = 0; frame < 120; ++frame)
        uiRender();
    EXPECT_TRUE(Calls("page").empty());
}

TEST_F(MenuTooltipTest, ForcedTopTooltipsWaitForTheEndOfTheFrame)
{
    AddPage("BOX8", 128, 128);
    AddCell("CELL");
    Load("menu { name 'A' button { area 100 100 50 50 tooltip 'Top' tooltip force top tooltip force lua \"showTop\" } } "
         "menu { name 'B' button { area 100 100 50 50 cev 'CELL' } }");
    uiPushMenu("A");
    uiPushMenu("B");
    Run("showTop = true");
    uiRender();
    EXPECT_EQ(Trace(), (std::vector<std::string>{"cell:CELL", "sound:PAPER", "page:BOX8"}));
    EXPECT_TRUE(uiDrawState().forcedTop.empty());

    // "force top" only says where a forced tooltip goes; without the force
    // reading true nothing is shown.
    s_calls.clear();
    Run("showTop = false");
    uiRender();
    EXPECT_EQ(Trace(), (std::vector<std::string>{"cell:CELL"}));
}

} // namespace
