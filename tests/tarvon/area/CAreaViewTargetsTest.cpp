// The view's aim previews and drag feedback drawn on a real GL context
// through the application's display and read back.

#include "pellix/app/AppDisplay.h"
#include "pellix/app/CTarvonPellix.h"
#include "pellix/base/PellixClock.h"
#include "pellix/video/CVidDisplay.h"
#include "pellix/video/DrawLayer.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/ui/CGameCursor.h"
#include "tests/support/DrawLayerGL.h"
#include "tests/support/GLContext.h"
#include "tests/support/TarvonAppSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

bool Lit(uint32_t pixel)
{
    return (pixel & 0xFFFFFF) != 0;
}

class CAreaViewTargetsTest : public TarvonAppTest {
protected:
    void SetUp() override
    {
        TarvonAppTest::SetUp();
        MakeWithEngines();
        m_gl = std::make_unique<GLContext>(256, 256);
        ASSERT_TRUE(m_gl->Ok());
        ASSERT_TRUE(StartDrawLayer(256, 256, 256, 256));
        m_display = &g_pPellix->GetDisplay()->m_vid;
        m_area = std::make_unique<CGameArea>(0);
        CAreaView& view = m_area->m_view;
        view.m_screenRect = view.m_viewRect = CRect(0, 0, 256, 256);
        view.m_lastRenderPosition = CPoint(0, 0);
        m_cursor = GameCursorGet();
        ASSERT_NE(m_cursor, nullptr);
        PellixFreezeTicks(1000);
    }
    void TearDown() override
    {
        m_area.reset();
        DrawShutdown();
        m_gl.reset();
        TarvonAppTest::TearDown();
    }
    void Clear()
    {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        DrawResetState();
    }
    // The lit pixels' count and their centre.
    int LitPixels(CPoint& centre) const
    {
        int count = 0;
        long sx = 0, sy = 0;
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x)
                if (Lit(m_gl->PixelAt(x, y))) {
                    ++count;
                    sx += x;
                    sy += y;
                }
        centre = count ? CPoint(int(sx / count), int(sy / count)) : CPoint(-1, -1);
        return count;
    }

    std::unique_ptr<GLContext> m_gl;
    CVidDisplay* m_display = nullptr;
    std::unique_ptr<CGameArea> m_area;
    CGameCursor* m_cursor = nullptr;
};

// A circle follows the pointer at its offset, only while the pointer shows
// the targeting cursor; cleared shapes draw nothing.
TEST_F(CAreaViewTargetsTest, ACirclePreviewFollowsThePointerWhileAiming)
{
    CAreaView& view = m_area->m_view;
    view.AddTargetCircle(CPoint(10, 0), 30, 0x00FFFF);
    const struct {
        CPoint pointer;
        int32_t cursor;
        bool drawn;
    } cases[] = {
        {{100, 100}, 20, true},
        {{150, 120}, 20, true},
        {{150, 120}, 0, false},
    };
    for (const auto& c : cases) {
        m_area->m_pointerPosition = c.pointer;
        m_cursor->SetCursor(c.cursor, false, -1);
        Clear();
        view.DrawTargetShapes(m_display);
        DrawFlush();
        CPoint centre;
        const int lit = LitPixels(centre);
        EXPECT_EQ(lit > 0, c.drawn) << c.pointer.x << " cursor " << c.cursor;
        if (c.drawn) {
            EXPECT_NEAR(centre.x, c.pointer.x + 10, 2);
            EXPECT_NEAR(centre.y, c.pointer.y, 3);
        }
    }
    m_cursor->SetCursor(20, false, -1);
    view.ClearTargetShapes();
    Clear();
    view.DrawTargetShapes(m_display);
    DrawFlush();
    CPoint centre;
    EXPECT_EQ(LitPixels(centre), 0);
}

// A cone's arc starts half its angle plus 22.5 degrees a direction,
// truncated to whole degrees; a line runs from its origin to the pointer.
TEST_F(CAreaViewTargetsTest, ConesTurnWithTheAimAndLinesReachThePointer)
{
    const struct {
        int32_t angle, direction, start;
    } cones[] = {{90, 0, 45}, {90, 1, 67}, {90, 3, 112}, {60, 15, 367}};
    for (const auto& c : cones)
        EXPECT_EQ(CAreaView::TargetConeStart(c.angle, c.direction), c.start) << c.direction;

    CAreaView& view = m_area->m_view;
    view.AddTargetLine(CPoint(40, 128), 0, 0, 0xFFFFFF);
    m_area->m_pointerPosition = CPoint(200, 128);
    m_cursor->SetCursor(20, false, -1);
    Clear();
    view.DrawTargetShapes(m_display);
    DrawFlush();
    // The pulse at the frozen clock shifts the line by int(sin(1000 / 180)
    // x 3 - 1) pixels on both axes.
    const int p = int(std::sin(1000.0f / 180.0f) * 3.0f - 1.0f);
    EXPECT_TRUE(Lit(m_gl->PixelAt(120 + p, 128 + p)));
    EXPECT_FALSE(Lit(m_gl->PixelAt(120, 160)));
    EXPECT_FALSE(Lit(m_gl->PixelAt(230, 128 + p))) << "not beyond the pointer";
}

// The drag rectangle is outlined at its view position, its far edges kept
// inside the view; the fade step draws nothing.
TEST_F(CAreaViewTargetsTest, TheDragRectangleIsOutlinedAndTheFadeDrawsNothing)
{
    CAreaView& view = m_area->m_view;
    view.m_lastRenderPosition = CPoint(100, 50);
    Clear();
    view.DrawRectAt(m_display, CRect(180, 150, 140, 110), 0x00FF00);
    DrawFlush();
    // World (140, 110)-(180, 150) is view (40, 60)-(80, 100).
    EXPECT_TRUE(Lit(m_gl->PixelAt(40, 80)));
    EXPECT_TRUE(Lit(m_gl->PixelAt(60, 60)));
    EXPECT_FALSE(Lit(m_gl->PixelAt(60, 80))) << "an outline, not a fill";

    glClearColor(0.5f, 0.25f, 0.0f, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    const uint32_t before = m_gl->PixelAt(10, 10);
    view.FadeScreen(m_display, 0xFFFFFF, 128);
    view.FadeScreen(m_display, 0xFFFFFF, 255);
    DrawFlush();
    EXPECT_EQ(m_gl->PixelAt(10, 10), before);
    EXPECT_EQ(m_gl->PixelAt(200, 200), before);
}

} // namespace
