// A small scene drawn through the layer on a real GL context, read back.

#include "pellix/video/DrawLayer.h"
#include "pellix/video/DrawQuads.h"
#include "pellix/video/VidScreen.h"
#include "tests/support/GLContext.h"
#include "tests/support/DrawLayerScene.h"

#include <cstdio>
#include <cstring>

namespace {
class DrawSceneTest : public GLTest {
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        ASSERT_TRUE(StartDrawLayerScene(256, 256));
    }
    static void Fill(const CRect& r, uint32_t color)
    {
        DrawDisable(GL_TEXTURE_2D);
        DrawColor(color);
        DrawRectQuad(r, r);
    }
};

// Near a colour, each channel within a small tolerance.
::testing::AssertionResult Near(uint32_t actual, uint32_t expected, int tolerance = 3)
{
    for (int shift = 0; shift < 32; shift += 8) {
        const int a = int((actual >> shift) & 0xFF), e = int((expected >> shift) & 0xFF);
        if (std::abs(a - e) > tolerance)
        {
            char text[64];
            std::snprintf(text, sizeof(text), "0x%08X is not near 0x%08X", actual, expected);
            return ::testing::AssertionFailure() << text;
        }
    }
    return ::testing::AssertionSuccess();
}
}

TEST_F(DrawSceneTest, FilledTexturedTonedAndBlendedQuads)
{
    // Filled, untextured: the white texels times the colour.
    Fill(CRect{10, 10, 50, 50}, 0xFF0000FFu);

    // A 2 x 2 texture of four colours, stretched over 40 x 40 pixels.
    const uint32_t texels[4] = {0xFF0000FFu, 0xFF00FF00u, 0xFFFF0000u, 0xFFFFFFFFu};
    const int slot = DrawCreateTexture(GL_NEAREST, false, 0, false);
    DrawBindTexture(slot);
    DrawTexImage(2, 2, texels, 0);
    DrawColor(0xFFFFFFFFu);
    DrawTexturedQuad(CRect{100, 10, 140, 50}, CRect{0, 0, 2, 2});

    // Streamed pixels: a 4 x 4 block, drawn with coordinates relative to it.
    uint8_t* block = DrawStreamAlloc(4, 4, GL_NEAREST);
    ASSERT_NE(block, nullptr);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            std::memcpy(block + y * DrawStreamPitch() + x * 4, "\x10\x20\xF0\xFF", 4);
    DrawTexturedQuad(CRect{200, 10, 240, 50}, CRect{0, 0, 4, 4});

    // The tone program in greyscale: green becomes its luminance.
    DrawPushState();
    DrawSetProgram(1);
    Fill(CRect{10, 100, 50, 140}, 0xFF00FF00u);
    DrawPopState();

    // Half-transparent white over the red quad.
    DrawPushState();
    DrawEnable(GL_BLEND);
    DrawBlendFunc(DRAW_SRC_ALPHA, DRAW_ONE_MINUS_SRC_ALPHA);
    Fill(CRect{30, 30, 50, 50}, 0x80FFFFFFu);
    DrawPopState();
    DrawFlush();

    EXPECT_TRUE(Near(m_gl->PixelAt(20, 20), 0xFF0000FFu));
    EXPECT_TRUE(Near(m_gl->PixelAt(40, 40), 0xBF7F7FFFu)); // alpha blends too
    EXPECT_TRUE(Near(m_gl->PixelAt(105, 15), 0xFF0000FFu));
    EXPECT_TRUE(Near(m_gl->PixelAt(135, 15), 0xFF00FF00u));
    EXPECT_TRUE(Near(m_gl->PixelAt(105, 45), 0xFFFF0000u));
    EXPECT_TRUE(Near(m_gl->PixelAt(135, 45), 0xFFFFFFFFu));
    EXPECT_TRUE(Near(m_gl->PixelAt(220, 30), 0xFFF02010u));
    EXPECT_TRUE(Near(m_gl->PixelAt(30, 120), 0xFF969696u));
    EXPECT_TRUE(Near(m_gl->PixelAt(70, 70), 0x00000000u)); // cleared, untouched
}

TEST_F(DrawSceneTest, ScissoredZoomAndClearInTheMiddle)
{
    Fill(CRect{0, 0, 256, 256}, 0xFF0000FFu);
    DrawResetState(); // clears what came before it
    glScissor(0, 256 - 64, 64, 64); // top-left 64 x 64 of the screen
    DrawBeginZoom(0, 0, 128, 128, 0, 0, 256, 256);
    Fill(CRect{0, 0, 100, 100}, 0xFF00FF00u); // twice as large on screen
    DrawEndZoom();
    DrawFlush();
    EXPECT_TRUE(Near(m_gl->PixelAt(10, 10), 0xFF00FF00u));
    EXPECT_TRUE(Near(m_gl->PixelAt(70, 10), 0x00000000u)); // scissored away
    EXPECT_TRUE(Near(m_gl->PixelAt(200, 200), 0x00000000u)); // the red was cleared
}

// A scaled pass puts the view rectangle onto the screen rectangle: both
// moved and scaled, and the projection is plain again after it.
TEST_F(DrawSceneTest, AScaledPassMapsTheViewOntoTheScreenRectangle)
{
    DrawResetState();
    // View (100, 50)-(164, 114) onto the screen at (32, 64), twice as large.
    DrawBeginScaledPass(100, 50, 64, 64, 32, 64, 128, 128);
    Fill(CRect{100, 50, 116, 66}, 0xFF00FF00u);
    Fill(CRect{148, 98, 164, 114}, 0xFFFF0000u);
    DrawEndScaledPass();
    Fill(CRect{0, 0, 8, 8}, 0xFF0000FFu);
    DrawFlush();
    EXPECT_TRUE(Near(m_gl->PixelAt(33, 65), 0xFF00FF00u));
    EXPECT_TRUE(Near(m_gl->PixelAt(62, 94), 0xFF00FF00u));
    EXPECT_TRUE(Near(m_gl->PixelAt(66, 98), 0x00000000u));
    EXPECT_TRUE(Near(m_gl->PixelAt(130, 162), 0xFFFF0000u));
    EXPECT_TRUE(Near(m_gl->PixelAt(159, 191), 0xFFFF0000u));
    EXPECT_TRUE(Near(m_gl->PixelAt(101, 51), 0x00000000u)) << "nothing at the view's own place";
    EXPECT_TRUE(Near(m_gl->PixelAt(4, 4), 0xFF0000FFu)) << "after the pass, unscaled";
    EXPECT_TRUE(Near(m_gl->PixelAt(12, 12), 0x00000000u));
}
