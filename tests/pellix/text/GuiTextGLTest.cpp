#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include "libgui/GuiFont.h"
#include "pellix/text/GuiText.h"
#include "tests/support/GLContext.h"
#include "tests/support/GLFontOps.h"
#include "tests/support/TestFonts.h"

namespace {

using GuiTextGLTest = GLTest;

// Counts inked pixels (red above a threshold) inside and outside a box.
struct InkCount {
    int inside = 0, outside = 0;
};
InkCount CountInk(const GLContext& gl, int left, int top, int right, int bottom) {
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

TEST_F(GuiTextGLTest, TextAppearsInsideItsMeasuredBox) {
    GLFontOps ops(m_gl->Width(), m_gl->Height());
    ASSERT_TRUE(ops.Ok());
    const auto& bytes = DejaVuBytes();
    ASSERT_FALSE(bytes.empty());
    GuiFont* font = GuiFontLoad("SANS", bytes.data(), bytes.size());
    ASSERT_NE(font, nullptr);

    const struct {
        const char* text;
        uint32_t horizontal;
    } cases[] = {{"Hello, world", 0}, {"Quiet\nzebras", GUI_ALIGN_RIGHT}, {"Wrapped text runs on", GUI_ALIGN_CENTER}};
    for (const auto& c : cases) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        GuiClip rect{30, 40, 180, 160};
        GuiDraw().color(0xFFFFFFFFu);
        int bottom = GuiTextDraw(c.text, rect, &rect, c.horizontal, 0, font, -1, 0, -1, -1, 0, 24, 0, false, false);
        ASSERT_GT(bottom, 0) << c.text;
        int width = GuiTextWidth(font, rect.width, c.text, 24, false, false);
        int left = c.horizontal == GUI_ALIGN_RIGHT    ? rect.x + rect.width - width
                   : c.horizontal == GUI_ALIGN_CENTER ? rect.x + (rect.width - width) / 2
                                                      : rect.x;
        InkCount ink = CountInk(*m_gl, left, rect.y, left + width + 1, rect.y + bottom);
        EXPECT_GT(ink.inside, 200) << c.text;
        EXPECT_EQ(ink.outside, 0) << c.text;
    }
    GuiFontFree(font);
}

TEST_F(GuiTextGLTest, ClipCutsTheInk) {
    GLFontOps ops(m_gl->Width(), m_gl->Height());
    ASSERT_TRUE(ops.Ok());
    const auto& bytes = DejaVuBytes();
    GuiFont* font = GuiFontLoad("SANS", bytes.data(), bytes.size());
    ASSERT_NE(font, nullptr);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    GuiClip rect{10, 10, 230, 100};
    GuiClip clip{10, 10, 60, 100};
    GuiDraw().color(0xFFFFFFFFu);
    GuiTextDraw("MMMMMMMMMM", rect, &clip, 0, 0, font, -1, 0, -1, -1, 0, 30, 0, false, false);
    InkCount ink = CountInk(*m_gl, 10, 10, 70, 110);
    EXPECT_GT(ink.inside, 100);
    EXPECT_EQ(ink.outside, 0);
    GuiFontFree(font);
}

} // namespace
