// A menu with a list, a slider, buttons, an edit field and a tooltip drawn
// on a real GL context; the read-back is checked region by region.

#include "tests/tarvon/ui/MenuGLTest.h"

#include "pellix/video/DrawInspect.h"

#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// Cell animations of the test are plain colours: one per name and frame.
const std::map<std::string, uint32_t> kCellColors = {
    {"BUTTON0", 0xFFC00000u}, {"BUTTON3", 0xFF00C0C0u}, {"KNOB0", 0xFF0000FFu}, {"TRACK0", 0xFF404040u}};

void* FindCell(const char* name)
{
    static const std::string names[] = {"BUTTON", "KNOB", "TRACK"};
    for (const std::string& n : names)
        if (n == name)
            return const_cast<std::string*>(&n);
    return nullptr;
}
int Sequences(void*)
{
    return 1;
}
MenuFrame Frame(void* cell, int, int)
{
    const std::string& name = *static_cast<std::string*>(cell);
    return name == "KNOB" ? MenuFrame{16, 16, 0, 0} : MenuFrame{60, 30, 0, 0};
}
void DrawCell(void* cell, int, int frame, int x, int y, const MenuRect& clip, const MenuRect& destination,
              uint32_t flags, uint32_t, int alpha)
{
    const std::string& name = *static_cast<std::string*>(cell);
    auto it = kCellColors.find(name + std::to_string(frame));
    if (it == kCellColors.end())
        return;
    const MenuFrame f = Frame(cell, 0, frame);
    const MenuRect r = (flags & MENU_DRAW_STRETCH) ? destination : MenuRect{x, y, x + f.width, y + f.height};
    const uint32_t color = (it->second & 0x00FFFFFFu) | (uint32_t(alpha) << 24);
    uiFillRect(GuiClip{r.left, r.top, r.Width(), r.Height()}, color,
               GuiClip{clip.left, clip.top, clip.Width(), clip.Height()});
}

// The tooltip frame page: one solid yellow texture.
int g_page = 0;
int Page(const char* name, int* width, int* height)
{
    if (std::string(name) != "BOX8")
        return 0;
    if (g_page == 0) {
        std::vector<uint32_t> texels(128 * 128, 0xFF00E0E0u);
        g_page = DrawCreateTexture(GL_NEAREST, false, 0, false);
        DrawBindTexture(g_page);
        DrawTexImage(128, 128, texels.data(), 0);
    }
    *width = *height = 128;
    return g_page;
}

class MenuDrawGLTest : public MenuGLTest {
protected:
    void SetUp() override
    {
        MenuGLTest::SetUp();
        g_page = 0;
        MenuDrawServices& s = uiDrawServices();
        s.findCell = &FindCell;
        s.cellSequenceCount = &Sequences;
        s.cellFrame = &Frame;
        s.drawCell = &DrawCell;
        s.texturePage = &Page;
        s.tooltipDelay = [] { return 0; };
        s.fontZoom = [] { return 100; };
    }
    // Pixels brighter than 150 in every channel (white ink).
    int CountWhite(int left, int top, int right, int bottom) { return CountNear(left, top, right, bottom, 0xFFFFFFFFu); }
};

TEST_F(MenuDrawGLTest, TestMenuMatchesItsLayout)
{
    ASSERT_EQ(luaL_dostring(L, "rows = {1, 2, 3} chosen = 2 sliderPos = 2 editText = 'Hello'"), 0);
    const std::string menu =
        "menu { name 'M'\n"
        " list { column { width 100 label { area 0 0 -1 26 fill 0 160 0 255 } }\n"
        "   name 'l' area 10 10 100 100 table \"rows\" rowheight 30 var 'chosen' }\n"
        " slider { name 's' area 10 120 100 16 cev 'KNOB' sliderBackground 'TRACK' position 'sliderPos' settings 5 }\n"
        " button { name 'ok' area 130 10 60 30 cev 'BUTTON' text 'OK' text point 16 text color 255 255 255 255 }\n"
        " button { name 'off' area 130 50 60 30 cev 'BUTTON' clickable 0 }\n"
        " edit { name 'e' area 130 100 110 30 fill 20 20 20 255 var 'editText' text point 16 "
        "text color 255 255 255 255 }\n"
        " button { name 'tip' area 20 200 40 30 cev 'BUTTON' tooltip 'Tip' }\n"
        "}\n";
    uiLoadMenuText(menu.data(), int(menu.size()));
    ASSERT_EQ(uiPushMenu("M"), 1);
    uiHoverPointerMoved(30, 210);
    uiRender(); // arms the tooltip
    DrawFrame();

    // List: rows at 10, 40, 70 (26 high) in green, the selected row's bar
    // under its cell, nothing below the rows.
    EXPECT_GT(CountNear(12, 12, 108, 34, 0xFF00A000u), 96 * 20);
    EXPECT_GT(CountNear(12, 72, 108, 94, 0xFF00A000u), 96 * 20);
    EXPECT_EQ(CountNear(12, 37, 108, 39, 0xFF00A000u), 0); // the gap between rows 1 and 2
    EXPECT_EQ(CountNear(12, 100, 108, 110, 0xFF00A000u), 0);
    // Slider: the track, the knob at 10 + 2 * 100 / 4 - 8 = 52, 16 wide.
    EXPECT_GT(CountNear(54, 122, 66, 134, 0xFF0000FFu), 100);
    EXPECT_GT(CountNear(20, 122, 40, 134, 0xFF404040u), 200);
    EXPECT_EQ(CountNear(20, 122, 40, 134, 0xFF0000FFu), 0);
    // Buttons: frame 0 in blue with white text, the unclickable one in frame 3.
    EXPECT_GT(CountNear(130, 10, 190, 40, 0xFFC00000u), 600);
    EXPECT_GT(CountWhite(130, 10, 190, 40), 20);
    EXPECT_GT(CountNear(132, 52, 188, 78, 0xFF00C0C0u), 1000);
    // Edit field: dark box with white text inside it only.
    EXPECT_GT(CountNear(130, 100, 240, 130, 0xFF141414u), 1000);
    EXPECT_GT(CountWhite(130, 100, 240, 130), 30);
    // Tooltip: kind 2, right of the hovered button: box (60, 200)-(124, 232)
    // framed from x 30; yellow page, nothing of it beyond.
    EXPECT_GT(CountNear(32, 192, 60, 200, 0xFF00E0E0u), 150);
    EXPECT_EQ(CountNear(130, 190, 256, 256, 0xFF00E0E0u), 0);
    // Untouched space stays black.
    EXPECT_EQ(CountNear(200, 150, 256, 190, 0xFF000000u), 56 * 40);
}

TEST_F(MenuDrawGLTest, RegroupedDrawingKeepsEveryPixel)
{
    ASSERT_EQ(luaL_dostring(L, "lit = 1"), 0);
    // A grid of labels, buttons and progress bars (fills, cells, text and
    // strips side by side), then a translucent wash and a text laid over
    // part of it, where the drawing order shows in the blend.
    std::string menu = "menu { name 'Mixed'\n";
    for (int i = 0; i < 24; ++i) {
        const std::string area =
            "area " + std::to_string((i % 4) * 64 + 2) + " " + std::to_string((i / 4) * 40 + 2) + " 58 34 ";
        switch (i % 3) {
        case 0: menu += "label { " + area + "fill 30 60 200 255 text 'Ab' text point 14 }\n"; break;
        case 1: menu += "button { " + area + "cev 'BUTTON' text 'Go' text point 16 }\n"; break;
        default: menu += "label { " + area + "progressbar lua \"40\" progressbar color 0 200 0 255 }\n"; break;
        }
    }
    menu += "label { area 0 0 100 60 fill 255 0 0 128 }\n"
            "label { area 0 20 120 24 text 'Over' text point 16 text color 255 255 255 255 }\n"
            "}\n";
    uiLoadMenuText(menu.data(), int(menu.size()));
    ASSERT_EQ(uiPushMenu("Mixed"), 1);

    // Entries the frame needs at least: one per state word of its mergeable
    // primitives, one per strip.
    int needed = 0;
    auto frame = [&](bool regroup, int* entries) {
        DrawAllowReorder(regroup);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        uiRender();
        *entries = DrawGetListLength();
        std::set<uint32_t> states;
        int strips = 0;
        for (int i = 0; i < *entries; ++i) {
            const DrawListEntry e = DrawGetListEntry(i);
            if (((e.state & DRAW_KIND_MASK) >> DRAW_KIND_SHIFT) == DRAW_TRIANGLE_STRIP)
                ++strips;
            else
                states.insert(e.state);
        }
        needed = int(states.size()) + strips;
        DrawFlush();
        DrawAllowReorder(true);
        return m_gl->ReadPixels();
    };
    int queued = 0, regrouped = 0;
    const std::vector<uint8_t> inOrder = frame(false, &queued);
    const std::vector<uint8_t> grouped = frame(true, &regrouped);
    ASSERT_EQ(inOrder.size(), grouped.size());
    size_t differing = 0;
    for (size_t i = 0; i < inOrder.size(); ++i)
        differing += inOrder[i] != grouped[i] ? 1 : 0;
    EXPECT_EQ(differing, 0u);
    EXPECT_LT(regrouped, queued);
    EXPECT_LE(regrouped, 2 * needed) << queued << " entries in queued order, " << needed << " needed";

    // The picture is the one asked for: the wash over the first label (red
    // over blue), a label outside it still blue, the text over the wash.
    auto channel = [](uint32_t pixel, int shift) { return int((pixel >> shift) & 0xFF); };
    const uint32_t washed = m_gl->PixelAt(4, 4), plain = m_gl->PixelAt(4, 124);
    EXPECT_GT(channel(washed, 0), channel(washed, 16));
    EXPECT_GT(channel(plain, 16), channel(plain, 0));
    EXPECT_GT(CountWhite(0, 20, 120, 44), 20);
}

} // namespace
