// The fog of war drawn through the real draw layer on a real GL context
// over white ground and read back.

#include "pellix/base/PellixClock.h"
#include "pellix/res/CResTables.h"
#include "pellix/resman/ResOverrides.h"
#include "pellix/resman/ResTable.h"
#include "pellix/video/CVidDisplay.h"
#include "pellix/video/DrawLayer.h"
#include "tarvon/area/CAreaTileCache.h"
#include "tarvon/area/CAreaView.h"
#include "tarvon/area/CAreaVisibilityMap.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/area/AreaSearchCells.h"
#include "tarvon/game/CVasGame.h"
#include "tests/support/DrawLayerGL.h"
#include "tests/support/GLContext.h"
#include "tests/support/TarvonAppSupport.h"
#include "tools/datakit/GameFileWriter.h"
#include "tools/datakit/TisWriter.h"

#include <memory>

namespace {

// The red channel of a pixel read back (0xAABBGGRR).
int Red(uint32_t pixel)
{
    return int(pixel & 0xFF);
}

} // namespace

class CAreaViewFogTest : public TarvonAppTest {
protected:
    void SetUp() override
    {
        TarvonAppTest::SetUp();
        MakeWithEngines();
        m_gl = std::make_unique<GLContext>(256, 256);
        ASSERT_TRUE(m_gl->Ok());
        ASSERT_TRUE(StartDrawLayer(256, 256, 256, 256));
        m_cache.Init();
        m_area = std::make_unique<CGameArea>(0);
        CAreaView::ComputeZoomLimits(256, 256);
        PellixFreezeTicks(1000);
    }
    void TearDown() override
    {
        PellixUnfreezeTicks();
        m_area.reset();
        m_cache.Release();
        DrawShutdown();
        m_gl.reset();
        TarvonAppTest::TearDown();
    }
    void White()
    {
        glClearColor(1, 1, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        DrawResetState();
    }
    // One fog cell of 64 x 64 at the origin with the four quarter codes.
    void Cell(uint8_t q0, uint8_t q1, uint8_t q2, uint8_t q3)
    {
        White();
        const uint8_t codes[4] = {q0, q1, q2, q3};
        DrawDisable(GL_TEXTURE_2D);
        DrawEnable(GL_BLEND);
        DrawBlendFunc(DRAW_SRC_ALPHA, DRAW_ONE_MINUS_SRC_ALPHA);
        CAreaVisibilityMap::DrawFogCell(&m_display, 0, 0, CRect(0, 0, 256, 256), codes, 64, 64, 1);
        DrawFlush();
    }
    int At(int x, int y) const { return Red(m_gl->PixelAt(x, y)); }

    std::unique_ptr<GLContext> m_gl;
    CAreaTileCache m_cache;
    std::unique_ptr<CGameArea> m_area;
    CVidDisplay m_display;
};

TEST_F(CAreaViewFogTest, QuartersShadeTheirCornerPatterns)
{
    // Top-left quarter unexplored at its top-left corner only: dark there,
    // clear in its centre; the other quarters untouched.
    Cell(0x11, 0, 0, 0);
    EXPECT_LT(At(1, 1), 40);
    EXPECT_GT(At(16, 16), 240);
    EXPECT_GT(At(48, 16), 250);
    EXPECT_GT(At(16, 48), 250);
    // Three corners: the centre goes dark too; the clear corner stays light.
    Cell(0x77, 0, 0, 0);
    EXPECT_LT(At(16, 16), 40);
    EXPECT_GT(At(30, 2), 180);
    // Two corners (the left side): two triangles, dark on the left edge,
    // clear on the right edge.
    Cell(0x33, 0, 0, 0);
    EXPECT_LT(At(1, 16), 40);
    EXPECT_GT(At(31, 16), 200);
    // Explored everywhere but seen nowhere: about half dark.
    Cell(0, 0, 0, 0xF0);
    EXPECT_NEAR(At(48, 48), 128, 12);
    EXPECT_GT(At(16, 16), 250);
    // Seen corners of explored ground draw nothing.
    Cell(0, 0, 0, 0);
    EXPECT_GT(At(32, 32), 250);
}

TEST_F(CAreaViewFogTest, DrawFogOfWarDarkensOnlyAroundTheUnexploredCell)
{
    std::vector<datakit::TisTile> tiles(1);
    tiles[0].palette.assign(256, 0);
    tiles[0].palette[0] = 0xFFFFFF;
    tiles[0].pixels.assign(64 * 64, 0);
    Override("FOGGRND.tis", datakit::WriteTisTiles(tiles));
    datakit::WedOverlay ground{2, 2, "FOGGRND"};
    for (uint16_t i = 0; i < 4; ++i) {
        datakit::WedTileEntry e;
        ground.entries.push_back(e);
    }
    ground.lookup = {0};
    Override("FOG.wed", datakit::WedFile({ground}, 0));
    dimmBuildOverrideList();
    dimmScanOverrides("*", "*");
    auto* map = dynamic_cast<CResWED*>(dimmGetResByName("FOG", 1001, 0));
    ASSERT_NE(map, nullptr);
    CAreaView& view = m_area->m_view;
    view.SetTileCache(&m_cache);
    ASSERT_EQ(view.LoadTileSets(map, 0, 0), 1);
    view.SetTileCache(&m_cache);
    ASSERT_EQ(view.InitViewport(CRect(0, 0, 256, 256)), 1);
    view.m_viewPosition = CPoint(0, 0);

    // A viewer sees the whole 128 x 128 area (5 x 5 cells); then every
    // cell but (1, 1) is explored.
    CAreaVisibilityMap& fog = m_area->m_visibility;
    fog.Init(128, 128);
    fog.AddViewer(CPoint(64, 64), 1, DEFAULT_VISIBLE_TERRAIN_TABLE, 23);
    fog.ClearExplored();
    std::string bits(4, '\xff');
    bits[0] = char(0xFF & ~(1 << 6));  // cell 6 = (1, 1)
    fog.LoadExplored(reinterpret_cast<const uint8_t*>(bits.data()), bits.size());

    White();
    ASSERT_EQ(view.Render(&m_display), 1);
    view.DrawFogOfWar(&m_display, fog);
    DrawFlush();
    // The four quarters meeting at the cell's top-left corner shade it.
    EXPECT_LT(At(32, 32), 60);
    EXPECT_LT(At(40, 40), 200);
    for (const CPoint& far : {CPoint(5, 5), CPoint(100, 20), CPoint(20, 100), CPoint(120, 120)})
        EXPECT_GT(At(far.x, far.y), 245) << far.x << "," << far.y;
    // Without fog cells nothing is drawn.
    CAreaVisibilityMap none;
    White();
    view.DrawFogOfWar(&m_display, none);
    DrawFlush();
    EXPECT_GT(At(32, 32), 250);
}
