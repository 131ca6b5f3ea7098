// The search map's debug views drawn through the real draw layer on a real
// GL context and read back.

#include "pellix/video/DrawLayer.h"
#include "tarvon/area/CAreaSearchMap.h"
#include "tarvon/game/CGameOptions.h"
#include "tests/support/DrawLayerGL.h"
#include "tests/support/GLContext.h"
#include "tests/tarvon/area/SearchMapFixture.h"

// Runs the map's resource setup on top of a live GL context. Setup goes from context to resources
// and teardown goes back the other way, so the context outlives all that was started after it.
class CAreaSearchMapGLTest : public GLTest, public SearchMapResources {
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        Start();
    }
    void TearDown() override
    {
        Stop();
        VidSetShaderLoader(nullptr);
        GLTest::TearDown();
    }
    void Clear()
    {
        // The logical size equals the context's size, so one map unit is one pixel and the tests
        // can read cells by plain coordinates. A failed assertion here leaves only this helper;
        // the calling test carries on.
        ASSERT_TRUE(StartDrawLayer(m_gl->Width(), m_gl->Height(), m_gl->Width(), m_gl->Height()));
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }
};

TEST_F(CAreaSearchMapGLTest, TerrainOverlayFillsColouredCellsWhileShiftIsHeld)
{
    // Classes 0 and 1 are black in the palette, class 3 pure red.
    WriteOverride("GLSR", SearchBitmap({"#3.", ".#3"}, 4, {}, {0, 0, 0x0000FF00, 0x00FF0000}));
    CAreaSearchMap map;
    ASSERT_TRUE(map.Load(nullptr, "GLSR"));
    CGameOptions options;
    const CPoint origin(10, 20);
    const CRect view(0, 0, 256, 256);
    struct Case {
        int32_t option;
        uint32_t modifiers;
        bool drawn;
    } cases[] = {{1, 0x1, true}, {1, 0x2, true}, {1, 0, false}, {0, 0x3, false}, {1, 0x40, false}};
    // Either shift bit, 0x1 or 0x2, is enough, but the option must be on as well: option 0 with
    // both bits draws nothing, and neither does bit 0x40.
    for (const Case& c : cases) {
        Clear();
        options.m_bRenderSearchMap = c.option;
        map.DrawDebugOverlays(options, c.modifiers, origin, view);
        DrawFlush();
        // Cell (1, 0) covers x 26..41 and y 20..31; cell (2, 1) x 42..57, y 32..43.
        const uint32_t red = m_gl->PixelAt(30, 25), other = m_gl->PixelAt(50, 40);
        if (c.drawn) {
            // Full red, 255, comes back as about 0xA0 (160) over black, so the overlay does not
            // paint at full strength; the tolerance of 2 allows for rounding.
            EXPECT_NEAR(int(red & 0xFF), 0xA0, 2) << c.modifiers;
            EXPECT_EQ(red & 0xFFFF00, 0u);
            EXPECT_EQ(other, red);
        } else {
            EXPECT_EQ(red & 0xFFFFFF, 0u) << c.option << " " << c.modifiers;
        }
        // Black cells are left alone.
        EXPECT_EQ(m_gl->PixelAt(12, 22) & 0xFFFFFF, 0u);
        // With the origin at (10, 20) this pixel is in cell (1, 1): (30 - 10) / 16 = 1 and (35 -
        // 20) / 12 = 1, a class 0 cell.
        EXPECT_EQ(m_gl->PixelAt(30, 35) & 0xFFFFFF, 0u);
    }
}

TEST_F(CAreaSearchMapGLTest, MarksOverlayShowsObstaclesWhileCtrlIsHeld)
{
    WriteOverride("GLMSR", SearchBitmap({"...", "..."}));
    CAreaSearchMap map;
    ASSERT_TRUE(map.Load(nullptr, "GLMSR"));
    const CPoint wall(0, 0), glass(2, 1);
    map.MarkCells(&wall, 1, 0, 0);
    map.MarkCells(&glass, 1, 1, 0);
    CGameOptions options;
    options.m_bRenderDynamicSearchMap = 1;
    Clear();
    map.DrawDebugOverlays(options, 0x40, CPoint(0, 0), CRect(0, 0, 256, 256));
    DrawFlush();
    // Cells are 16 x 12 pixels, so (37, 17) falls in cell (2, 1). The low byte tells the two marks
    // apart: 0 for the first, about 0xAA for the second.
    const uint32_t green = m_gl->PixelAt(5, 5), cyan = m_gl->PixelAt(37, 17);
    EXPECT_EQ(green & 0xFF, 0u);
    EXPECT_NEAR(int(green >> 8 & 0xFF), 0xAA, 2);
    EXPECT_NEAR(int(cyan >> 8 & 0xFF), 0xAA, 2);
    EXPECT_NEAR(int(cyan & 0xFF), 0xAA, 2);
    EXPECT_EQ(m_gl->PixelAt(20, 5) & 0xFFFFFF, 0u);
}
