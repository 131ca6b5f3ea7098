// The render pass: order, hiding, darkening, menu opacity and the debug
// overlay.

#include "tarvon/screens/CScreenWorld.h"
#include "tarvon/ui/MenuDraw.h"
#include "tarvon/ui/MenuItems.h"
#include "tarvon/ui/MenuRegistry.h"
#include "tarvon/ui/MenuTransition.h"
#include "tests/tarvon/ui/MenuDrawFixture.h"

#include <string>
#include <vector>

namespace {

std::string CellMenu(const std::string& name, const std::string& options = "")
{
    return "menu { name '" + name + "' " + options + " button { area 10 10 20 20 cev '" + name + "' } }\n";
}

int CountColor(const std::vector<DrawVertexData>& v, uint32_t color)
{
    int n = 0;
    for (const DrawVertexData& d : v)
        n += d.color == color ? 1 : 0;
    return n;
}

using MenuRenderTest = MenuDrawFixture;

TEST_F(MenuRenderTest, BackgroundStackOverlayDragTransitionTooltips)
{
    for (const char* name : {"BG", "A", "B", "OV", "DRAG", "NEXT"})
        AddCell(name);
    AddPage("BOX8", 128, 128);
    Load(CellMenu("BG") + CellMenu("A") + CellMenu("B") + CellMenu("OV") + CellMenu("NEXT"));
    uiSetBackgroundMenu("BG");
    uiSetOverlayMenu("OV");
    uiPushMenu("A");
    uiPushMenu("B");
    uiDrawState().drag = MenuSlotDrag{uiFindMenu("A", 0, 0), "DRAG", MenuRect{0, 0, 10, 10}, 0, 0};
    uiDrawState().hover.text = "Tip";
    uiDrawState().hover.rect = MenuRect{10, 10, 30, 30};
    uiStartTransition("NEXT", 0, 0);
    uiTransitionFrame(); // the fade is now at 75
    const int before = DrawGetVertexTotal();
    uiRender();
    EXPECT_EQ(Trace(), (std::vector<std::string>{"cell:BG", "cell:A", "cell:B", "cell:OV", "cell:DRAG", "sound:PAPER",
                                                 "page:BOX8"}));
    const std::vector<DrawVertexData> v = VerticesSince(before);
    EXPECT_EQ(CountColor(v, 0x4B000000u), 6); // one quad of the fade, before the tooltip frame
    EXPECT_NE(v.back().color, 0x4B000000u);
}

TEST_F(MenuRenderTest, NothingWhileHiddenOrSuppressed)
{
    AddCell("A");
    Load(CellMenu("A"));
    uiPushMenu("A");
    static bool s_world = false;
    uiHooks().worldScreenActive = [] { return s_world; };
    CScreenWorld world;
    uiDrawServices().worldScreen = &world;

    uiSetGuiHidden(1);
    s_world = true;
    uiRender();
    EXPECT_TRUE(s_calls.empty());
    s_world = false; // hidden counts only on the world screen
    uiRender();
    EXPECT_EQ(s_calls.size(), 1u);
    uiSetGuiHidden(0);
    world.m_nSuppressMenus = 1;
    s_calls.clear();
    uiRender();
    EXPECT_TRUE(s_calls.empty());
}

TEST_F(MenuRenderTest, ModalDarkensUnlessAModalIsAbove)
{
    Load(CellMenu("A", "modal") + CellMenu("B", "modal") + CellMenu("C"));
    uiPushMenu("A");
    int before = DrawGetVertexTotal();
    uiRender();
    EXPECT_EQ(CountColor(VerticesSince(before), 0xB0000000u), 6);
    uiPushMenu("B");
    uiPushMenu("C");
    before = DrawGetVertexTotal();
    uiRender();
    EXPECT_EQ(CountColor(VerticesSince(before), 0xB0000000u), 6); // only B darkens
}

TEST_F(MenuRenderTest, MenuOpacityDisabledMenusAndGreyscale)
{
    AddCell("A");
    AddCell("B");
    AddCell("C");
    Load(CellMenu("A", "opacity lua \"0.5\"") + CellMenu("B", "enabled \"false\"") +
         CellMenu("C", "greyscale 1 opacity 1 size 40 30"));
    uiPushMenu("A");
    uiPushMenu("B");
    uiPushMenu("C");
    const int before = DrawGetVertexTotal();
    uiRender();
    ASSERT_EQ(Trace(), (std::vector<std::string>{"cell:A", "cell:C"}));
    EXPECT_EQ(Calls("cell")[0].alpha, 127);
    EXPECT_EQ(Calls("cell")[1].alpha, 255);
    const std::vector<DrawVertexData> v = VerticesSince(before);
    ASSERT_EQ(CountColor(v, 0xB0000000u), 6);
    EXPECT_EQ(v.back().x, 40); // the greyed menu rectangle comes last
    EXPECT_EQ(v.back().y, 30);
}

TEST_F(MenuRenderTest, DebugOverlayOutlinesItemsAndHandlesTheCapturedOne)
{
    Load("menu { name 'A' label { name 'a' area 10 10 40 40 } label { name 'b' area 100 10 40 40 } }");
    uiPushMenu("A");
    uiDrawState().debugOverlay = true;
    uiDrawState().capturedItem = uiFindItem("b");
    uiDrawState().nearEdge[0] = true;
    const int before = DrawGetVertexTotal();
    uiRender();
    const std::vector<DrawVertexData> v = VerticesSince(before);
    EXPECT_EQ(CountColor(v, 0x1000FFFFu), 10); // one ring strip, for "a" only
    EXPECT_EQ(CountColor(v, 0x0000FF00u), 4);  // the left bar: pointer near it
    EXPECT_EQ(CountColor(v, 0x00FFBE00u), 12);
}

} // namespace
