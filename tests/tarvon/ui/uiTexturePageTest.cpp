// Rectangle styles drawn from generated texture pages through the services
// the engine wiring installs: the page comes from the resource lookup, is
// decoded in software (the test context has no PVRTC) and uploaded with
// nearest filtering; the read-back shows each piece where the style puts it.

#include "libgui/GuiDraw.h"
#include "pellix/base/PellixLog.h"
#include "pellix/res/CResPVR.h"
#include "pellix/res/ResTextureHooks.h"
#include "pellix/text/GuiText.h"
#include "pellix/video/DrawInspect.h"
#include "pellix/video/DrawLayer.h"
#include "pellix/video/VidImageSeams.h"
#include "pellix/video/VidResTextures.h"
#include "tarvon/ui/CGameCursor.h"
#include "tarvon/ui/MenuDraw.h"
#include "tarvon/ui/MenuDrawServices.h"
#include "tarvon/ui/MenuEngineWiring.h"
#include "tarvon/ui/MenuHooks.h"
#include "tarvon/ui/MenuInputHooks.h"
#include "tarvon/ui/MenuTooltip.h"
#include "tests/support/DrawLayerScene.h"
#include "tests/support/GLContext.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestFonts.h"
#include "tests/tarvon/ui/MenuPixels.h"
#include "tools/datakit/PvrtcWriter.h"
#include "tools/datakit/PvrzWriter.h"

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace {

// Read-back colours (0xAABBGGRR): the pages hold red (A), blue (B) and the
// 5/8 red + 3/8 blue mix.
constexpr uint32_t kRed = 0xFF0000FFu, kBlue = 0xFFFF0000u, kMix = 0xFF5F009Fu, kBlack = 0xFF000000u;
enum { RED = 0, MIX = 1, BLUE = 3 };

std::map<std::string, std::unique_ptr<CResPVR>> g_pages;

CResPVR* FindPage(const char* name)
{
    auto it = g_pages.find(name);
    return it == g_pages.end() ? nullptr : it->second.get();
}

void AddPage(const std::string& name, const std::string& bytes)
{
    auto page = std::make_unique<CResPVR>();
    page->SetData(const_cast<char*>(bytes.data()), int(bytes.size()), false, true);
    g_pages[name] = std::move(page);
}

// A square page of `texels` for a style designed at `design` units; `pick`
// chooses the colour by design coordinates.
void AddStylePage(const std::string& name, int texels, int design, const std::function<int(int, int)>& pick)
{
    const std::string image = datakit::WritePvrtcTwoColors(
        texels, texels, datakit::PvrtcOpaqueA(31, 0, 0), datakit::PvrtcOpaqueB(0, 0, 31),
        [&](int x, int y) { return pick(x * design / texels, y * design / texels); });
    AddPage(name, datakit::WritePvrz({2, uint32_t(texels), uint32_t(texels), "", image}));
}

class uiTexturePageTest : public GLTest {
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        ASSERT_TRUE(StartDrawLayerScene(256, 256));
        VidInstallResTextureHooks(nullptr);
        VidResourceLookups lookups;
        lookups.pageByName = &FindPage;
        VidSetResourceLookups(lookups);
        uiResetDrawServices();
        uiInstallEngineWiring();
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    void TearDown() override
    {
        uiResetDrawServices();
        uiResetInputHooks();
        uiResetHooks();
        GameCursorGetServices() = GameCursorServices{};
        GuiSetBoxDrawer(nullptr);
        CResPVR::ReleaseAll();
        g_pages.clear();
        VidSetResourceLookups(VidResourceLookups{});
        ResSetTextureHooks(ResTextureHooks{});
        DrawShutdown();
        GLTest::TearDown();
    }

    int Count(int left, int top, int right, int bottom, uint32_t color)
    {
        return CountNearColor(*m_gl, left, top, right, bottom, color);
    }
    static int Area(int left, int top, int right, int bottom) { return (right - left) * (bottom - top); }
};

} // namespace

TEST_F(uiTexturePageTest, StretchedStyleDrawsCornersEdgesAndCentreWhereItsPiecesGo)
{
    // "BOX2": 8-unit corners and edges around a centre, designed at 64 and
    // stored at 128 texels (every source rectangle scaled by 2).
    AddStylePage("BOX2", 128, 64, [](int x, int y) {
        const bool edgeX = x < 8 || x >= 56, edgeY = y < 8 || y >= 56;
        return edgeX && edgeY ? RED : edgeX || edgeY ? MIX : BLUE;
    });
    const GuiClip screen{0, 0, 256, 256};
    uiDrawBox(1, GuiClip{40, 40, 120, 80}, 255, screen);
    // The same style cut off by a clip at x = 100.
    uiDrawBox(1, GuiClip{40, 150, 120, 80}, 255, GuiClip{0, 0, 100, 256});
    DrawFlush();

    const int slot = g_pages["BOX2"]->m_nTexture;
    ASSERT_NE(slot, 0);
    EXPECT_EQ(DrawGetTextureInfo(slot).filter, GL_NEAREST);

    // Box (40, 40) - (160, 120): 8-pixel corners, edges between them, centre.
    const struct {
        const char* piece;
        int left, top, right, bottom;
        uint32_t color;
    } pieces[] = {
        {"top left", 40, 40, 48, 48, kRed},          {"top right", 152, 40, 160, 48, kRed},
        {"bottom right", 152, 112, 160, 120, kRed},  {"bottom left", 40, 112, 48, 120, kRed},
        {"top edge", 48, 40, 152, 48, kMix},         {"right edge", 152, 48, 160, 112, kMix},
        {"bottom edge", 48, 112, 152, 120, kMix},    {"left edge", 40, 48, 48, 112, kMix},
        {"centre", 48, 48, 152, 112, kBlue},         {"above", 0, 0, 256, 40, kBlack},
        {"right of it", 160, 40, 256, 120, kBlack},  {"clipped: corner", 40, 150, 48, 158, kRed},
        {"clipped: centre", 48, 158, 100, 222, kBlue}, {"cut off by the clip", 100, 150, 256, 256, kBlack},
    };
    for (const auto& p : pieces)
        EXPECT_EQ(Count(p.left, p.top, p.right, p.bottom, p.color), Area(p.left, p.top, p.right, p.bottom)) << p.piece;
}

TEST_F(uiTexturePageTest, TiledStyleRepeatsEdgesAtTheirOwnLength)
{
    // "BOX3": 64-unit corners, designed at 256 and stored at 128 texels. The
    // top edge's source (64..192) is red in its first half and mixed in its
    // second, so tiles show where they start again.
    AddStylePage("BOX3", 128, 256, [](int x, int y) {
        const bool edgeX = x < 64 || x >= 192, edgeY = y < 64 || y >= 192;
        if (edgeX && edgeY)
            return int(RED);
        if (y < 64)
            return x < 128 ? int(RED) : int(MIX);
        return edgeX || edgeY ? int(MIX) : int(BLUE);
    });
    uiDrawBox(2, GuiClip{0, 0, 250, 200}, 255, GuiClip{0, 0, 256, 256});
    DrawFlush();

    // The top edge runs from 32 to 218 (half a corner beyond each end) in
    // tiles of 128: red 32-96, mixed 96-160, red again 160-224; the corners
    // cover 0-64 and 186-250. Stretched, 160-186 would be mixed.
    EXPECT_EQ(Count(64, 0, 96, 64, kRed), Area(64, 0, 96, 64));
    EXPECT_EQ(Count(96, 0, 160, 64, kMix), Area(96, 0, 160, 64));
    EXPECT_EQ(Count(160, 0, 186, 64, kRed), Area(160, 0, 186, 64));
    EXPECT_EQ(Count(64, 64, 186, 136, kBlue), Area(64, 64, 186, 136));
    EXPECT_EQ(Count(186, 136, 250, 200, kRed), Area(186, 136, 250, 200));
}

TEST_F(uiTexturePageTest, MissingOrBrokenPageDrawsNothing)
{
    LogCapture log;
    AddPage("BOX5", "not a page");
    const GuiClip screen{0, 0, 256, 256};
    uiDrawBox(0, GuiClip{10, 10, 100, 100}, 255, screen);   // "BOX1" does not exist
    uiDrawBox(9, GuiClip{10, 10, 100, 100}, 255, screen);   // out of range: "BOX1" too
    uiDrawBox(4, GuiClip{120, 120, 100, 100}, 255, screen); // "BOX5" does not inflate
    uiDrawTooltipFrame(GuiClip{10, 130, 100, 100}, 255, screen);
    DrawFlush();
    EXPECT_EQ(Count(0, 0, 256, 256, kBlack), 256 * 256);
    EXPECT_TRUE(log.Contains("PVRZ: "));
    EXPECT_TRUE(log.Contains("refused: page does not inflate"));
}

TEST_F(uiTexturePageTest, TextDrawnWithABoxStandsOnTheSecondStyle)
{
    AddStylePage("BOX2", 64, 64, [](int x, int y) {
        const bool edgeX = x < 8 || x >= 56, edgeY = y < 8 || y >= 56;
        return edgeX || edgeY ? RED : BLUE;
    });
    DrawColor(0xFFFFFFFFu);
    const GuiClip rect{20, 100, 216, 60};
    ASSERT_GT(GuiTextDraw("Boxed", rect, &rect, GUI_ALIGN_CENTER, GUI_ALIGN_CENTER, DejaVuGuiFont(), -1, 0, -1, -1, 0, 20, 1, false, false), 0);
    DrawFlush();
    // The box is drawn at alpha 150 over black: its frame dark red, its
    // centre dark blue, with the white text on top.
    const uint32_t frame = 0xFF000096u, centre = 0xFF960000u;
    EXPECT_GT(Count(0, 80, 256, 180, frame), 200);
    EXPECT_GT(Count(0, 80, 256, 180, centre), 200);
    EXPECT_GT(Count(0, 80, 256, 180, 0xFFFFFFFFu), 30);
    EXPECT_EQ(Count(0, 0, 256, 80, frame) + Count(0, 0, 256, 80, centre), 0);
}
