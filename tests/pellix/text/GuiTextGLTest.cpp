// Text drawn through the real draw layer on a real GL context, read back.

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include "libgui/GuiFont.h"
#include "pellix/text/GuiText.h"
#include "pellix/video/DrawLayer.h"
#include "tests/support/DrawLayerGL.h"
#include "tests/support/GLContext.h"
#include "tests/support/TestFonts.h"

namespace {

class GuiTextGLTest : public GLTest {
protected:
    void Load()
    {
        const auto& bytes = DejaVuBytes();
        ASSERT_FALSE(bytes.empty());
        m_font = GuiFontLoad("SANS", bytes.data(), bytes.size());
        ASSERT_NE(m_font, nullptr);
    }
    void TearDown() override
    {
        if (m_font != nullptr)
            GuiFontFree(m_font);
        VidSetShaderLoader(nullptr);
        GLTest::TearDown();
    }
    GuiFont* m_font = nullptr;
};

// Inked pixels (red above a threshold) inside and outside a pixel box.
struct InkCount {
    int inside = 0, outside = 0;
};
InkCount CountInk(const GLContext& gl, int left, int top, int right, int bottom)
{
    std::vector<uint8_t> pixels = gl.ReadPixels();
    InkCount count;
    for (int y = 0; y < gl.Height(); ++y) {
        for (int x = 0; x < gl.Width(); ++x) {
            if (pixels[static_cast<size_t>((y * gl.Width() + x) * 4)] > 16) {
                bool in = x >= left && x < right && y >= top && y < bottom;
                (in ? count.inside : count.outside)++;
            }
        }
    }
    return count;
}

} // namespace

// Virtual units at one and at two drawable pixels each: the ink must fall
// inside the box the layout measures, scaled to pixels, and nowhere else.
TEST_F(GuiTextGLTest, TextAppearsInsideItsMeasuredBox)
{
    Load();
    const struct {
        const char* text;
        uint32_t horizontal;
        int virtualSize; // of the 256-pixel drawable
    } cases[] = {{"Hello, world", 0, 256},
                 {"Quiet\nzebras", GUI_ALIGN_RIGHT, 256},
                 {"Wrapped text runs on", GUI_ALIGN_CENTER, 256},
                 {"Scaled up", 0, 128},
                 {"Two\nlines", GUI_ALIGN_CENTER, 128}};
    for (const auto& c : cases) {
        ASSERT_TRUE(StartDrawLayer(c.virtualSize, c.virtualSize, m_gl->Width(), m_gl->Height()));
        GuiFontFlushAll(); // glyphs of the previous pixel size
        const int scale = m_gl->Width() / c.virtualSize;
        GuiClip rect{15, 20, 90 * c.virtualSize / 128, 80 * c.virtualSize / 128};
        DrawColor(0xFFFFFFFFu);
        const int size = 12 * c.virtualSize / 128;
        int bottom = GuiTextDraw(c.text, rect, &rect, c.horizontal, 0, m_font, -1, 0, -1, -1, 0, size, 0, false,
                                 false);
        ASSERT_GT(bottom, 0) << c.text;
        DrawFlush();
        int width = GuiTextWidth(m_font, rect.width, c.text, size, false, false);
        int left = c.horizontal == GUI_ALIGN_RIGHT    ? rect.x + rect.width - width
                   : c.horizontal == GUI_ALIGN_CENTER ? rect.x + (rect.width - width) / 2
                                                      : rect.x;
        // One unit of slack for the truncating conversions.
        InkCount ink = CountInk(*m_gl, (left - 1) * scale, rect.y * scale, (left + width + 1) * scale,
                                (rect.y + bottom + 1) * scale);
        EXPECT_GT(ink.inside, 150) << c.text;
        EXPECT_EQ(ink.outside, 0) << c.text;
    }
}

TEST_F(GuiTextGLTest, ClipCutsTheInkDrawnInTheTextColour)
{
    Load();
    ASSERT_TRUE(StartDrawLayer(256, 256, m_gl->Width(), m_gl->Height()));
    GuiClip rect{10, 10, 230, 100};
    GuiClip clip{10, 10, 60, 100};
    DrawColor(0xFF0000FFu); // red
    GuiTextDraw("MMMMMMMMMM", rect, &clip, 0, 0, m_font, -1, 0, -1, -1, 0, 30, 0, false, false);
    DrawFlush();
    InkCount ink = CountInk(*m_gl, 10, 10, 70, 110);
    EXPECT_GT(ink.inside, 100);
    EXPECT_EQ(ink.outside, 0);
    // The glyphs are drawn in the text colour: red, never green or blue.
    std::vector<uint8_t> pixels = m_gl->ReadPixels();
    int other = 0;
    for (size_t i = 0; i < pixels.size(); i += 4)
        other += pixels[i + 1] > 16 || pixels[i + 2] > 16;
    EXPECT_EQ(other, 0);
}
