// The font code's default drawing table over the draw layer (recording GL).

#include <gtest/gtest.h>

#include "libgui/GuiFont.h"
#include "pellix/video/DrawInspect.h"
#include "pellix/video/VidScreen.h"
#include "tests/support/FakeDrawLayer.h"
#include "tests/support/TestFonts.h"

namespace {

// The mask is applied before the shift, so it has to sit where the field sits in the word: 0x50
// with mask 0xF0 and shift 4 gives 5.
uint32_t Field(uint32_t word, uint32_t mask, int shift) { return (word & mask) >> shift; }

// Runs the real drawing table with a drawable exactly twice the virtual screen (2048 / 1024 and
// 1536 / 768), so each conversion to pixels in these tests is a doubling on both axes.
class GuiDrawTest : public FakeDrawTest {
protected:
    void SetUp() override
    {
        FakeDrawTest::SetUp();
        // Null puts the default table in use. A table left installed by another test would take
        // the calls, and the draw list would stay empty.
        GuiSetDrawOps(nullptr);
        VidSetVirtualScreenSize(1024, 768);
        VidSetDrawableSize(2048, 1536);
        const auto& bytes = DejaVuBytes();
        ASSERT_FALSE(bytes.empty());
        m_font = GuiFontLoad("SANS", bytes.data(), bytes.size());
        ASSERT_NE(m_font, nullptr);
    }
    void TearDown() override
    {
        // The font goes first because freeing it marks its sheet textures for release in the draw
        // layer, which must still be up.
        GuiFontFree(m_font);
        FakeDrawTest::TearDown();
    }
    // The six vertices of the last queued quad.
    static std::vector<DrawVertexData> LastQuad()
    {
        // The pointer covers the whole vertex queue. At least six vertices must be queued, or
        // total - 6 would point before its start. The result is a copy, so later drawing does not
        // change it.
        const DrawVertexData* v = DrawGetVertices();
        const int total = DrawGetVertexTotal();
        return std::vector<DrawVertexData>(v + total - 6, v + total);
    }
    GuiFont* m_font = nullptr;
};

} // namespace

TEST_F(GuiDrawTest, SheetsAreNearestClampedLuminanceAndUploadsKeepTheDrawState)
{
    // Making a sheet and uploading to it needs binds of its own. A texture bound beforehand gives
    // the state word something to lose, so a missing restore shows up below.
    DrawBindTexture(5);
    const uint32_t before = DrawGetStateWord();
    GuiGlyph* g = GuiFontMakeGlyph(m_font, 'H', 20);
    ASSERT_NE(g, nullptr);
    ASSERT_TRUE(g->hasImage);
    const int slot = m_font->sheets[0].slot;
    ASSERT_GT(slot, 2); // the streaming textures hold 1 and 2
    EXPECT_EQ(DrawGetStateWord(), before);
    EXPECT_EQ(DrawGetStackDepth(), 0);

    const DrawTextureInfo info = DrawGetTextureInfo(slot);
    EXPECT_EQ(info.width, 1024);
    EXPECT_EQ(info.height, 1024);
    EXPECT_EQ(info.filter, GL_NEAREST);
    EXPECT_EQ(info.wrapS, GL_CLAMP_TO_EDGE);
    EXPECT_EQ(info.wrapT, GL_CLAMP_TO_EDGE);
    const auto images = m_gl.Named("TexImage2D");
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0].args[0], GL_LUMINANCE); // internal format
    const auto uploads = m_gl.Named("TexSubImage2D");
    ASSERT_EQ(uploads.size(), 1u);
    // The packed rectangle with its padding.
    EXPECT_EQ(uploads[0].args[0], g->rect.x);
    EXPECT_EQ(uploads[0].args[1], g->rect.y);
    // One padding column is added and the sum rounded up to a multiple of four: a width of 10
    // gives 14 & ~3 = 12, and 12 gives 16 & ~3 = 16, so at least one column always stays free.
    EXPECT_EQ(uploads[0].args[2], (g->rect.w + 1 + 3) & ~3);
    EXPECT_EQ(uploads[0].args[4], GL_LUMINANCE);

    // Freeing the font releases the sheet at the next present.
    GuiFontFree(m_font);
    EXPECT_TRUE(DrawGetTextureInfo(slot).release);
    DrawPresent();
    EXPECT_EQ(DrawGetTextureInfo(slot).name, 0u);
    // The test has freed the fixture's font, and TearDown frees m_font again, so it must point to
    // a live font.
    m_font = GuiFontLoad("SANS", DejaVuBytes().data(), DejaVuBytes().size());
}

TEST_F(GuiDrawTest, GlyphIsABlendedFontProgramQuadCutToTheClip)
{
    GuiGlyph* g = GuiFontMakeGlyph(m_font, 'M', 40);
    ASSERT_NE(g, nullptr);
    const int w = g->rect.w, h = g->rect.h;
    const uint32_t before = DrawGetStateWord();
    // x0 and y0 are the image's offsets from the pen, so subtracting them here cancels them in the
    // quad.
    const int x = 100 - g->x0, y = 200 - g->y0; // the image lands at (100, 200)
    const struct {
        bool clipped;
        GuiClip clip;
        // The second case ends the clip in the middle of the glyph: with w = 33 the quad runs from
        // 100 to 116.
        int left, right; // expected x range of the quad
    } cases[] = {{false, {}, 100, 100 + w}, {true, {0, 0, 100 + w / 2, 1000}, 100, 100 + w / 2}};
    for (const auto& c : cases) {
        GuiFontDrawGlyph(m_font, GuiFontFindPointSize(m_font, 40), g->glyphIndex, 0, x, y,
                         c.clipped ? &c.clip : nullptr);
        ASSERT_GT(DrawGetListLength(), 0);
        // Each pass looks only at the newest entry, since the quad of the pass before may still be
        // in the list.
        const DrawListEntry e = DrawGetListEntry(DrawGetListLength() - 1);
        EXPECT_EQ(Field(e.state, DRAW_PROGRAM_MASK, 0), 6u);
        EXPECT_TRUE(e.state & DRAW_BLEND_BIT);
        EXPECT_EQ(Field(e.state, 0xFu << DRAW_SRC_SHIFT, DRAW_SRC_SHIFT), unsigned(DRAW_SRC_ALPHA));
        EXPECT_EQ(Field(e.state, 0xFu << DRAW_DST_SHIFT, DRAW_DST_SHIFT), unsigned(DRAW_ONE_MINUS_SRC_ALPHA));
        EXPECT_EQ(Field(e.state, DRAW_TEX_MASK, DRAW_TEX_SHIFT), unsigned(m_font->sheets[0].slot));
        const auto quad = LastQuad();
        // The minima start far above and the maxima below any coordinate used here, so the first
        // vertex replaces them all.
        int minX = 1 << 20, maxX = -1, minY = 1 << 20, maxY = -1, minU = 1 << 20, minV = 1 << 20, maxU = -1;
        for (const DrawVertexData& v : quad) {
            minX = std::min<int>(minX, v.x), maxX = std::max<int>(maxX, v.x);
            minY = std::min<int>(minY, v.y), maxY = std::max<int>(maxY, v.y);
            minU = std::min<int>(minU, v.u), maxU = std::max<int>(maxU, v.u), minV = std::min<int>(minV, v.v);
        }
        EXPECT_EQ(minX, c.left);
        EXPECT_EQ(maxX, c.right);
        EXPECT_EQ(minY, 200);
        EXPECT_EQ(maxY, 200 + h);
        // Texels of the sheet, cut in step with the quad.
        EXPECT_EQ(minU, g->rect.x);
        EXPECT_EQ(minV, g->rect.y);
        // The texel range must shrink by as much as the quad does. If only the corners moved, the
        // whole glyph would be squeezed into the clipped width.
        EXPECT_EQ(maxU - minU, c.right - c.left);
        EXPECT_EQ(DrawGetStateWord(), before);
        EXPECT_EQ(DrawGetStackDepth(), 0);
    }
}

TEST_F(GuiDrawTest, FillIsUntexturedBlendedAndClipped)
{
    const uint32_t before = DrawGetStateWord();
    // The colour is state of the table: it is set before the fill and ends up in every vertex of
    // it.
    GuiDraw().color(0x800000FFu);
    GuiClip clip{0, 0, 30, 30};
    // The rectangle runs past the clip, so its right corners move to 30 while the left ones stay
    // at 10.
    GuiDraw().fillRect(10, 10, 40, 40, &clip);
    ASSERT_EQ(DrawGetListLength(), 1);
    const DrawListEntry e = DrawGetListEntry(0);
    EXPECT_EQ(e.count, 6);
    EXPECT_TRUE(e.state & DRAW_BLEND_BIT);
    EXPECT_EQ(Field(e.state, DRAW_TEX_MASK, DRAW_TEX_SHIFT), 1u); // the white texels
    for (const DrawVertexData& v : LastQuad()) {
        EXPECT_TRUE(v.x == 10 || v.x == 30);
        // All six vertices carry the same u, so the fill does not run across the texture and its
        // colour comes from the vertices.
        EXPECT_EQ(v.u, 1024);
        EXPECT_EQ(v.color, 0x800000FFu);
    }
    EXPECT_EQ(DrawGetStateWord(), before);
}

TEST_F(GuiDrawTest, ConversionsFollowTheDrawableOverTheVirtualScreen)
{
    const GuiDrawOps& ops = GuiDraw();
    EXPECT_FLOAT_EQ(ops.toPixelsX(5.0f), 10.0f);
    EXPECT_FLOAT_EQ(ops.fromPixelsY(30.0f), 15.0f);
    GuiClip pixels{};
    const GuiClip rect{10, 20, 30, 40};
    // Position and size are both scaled: 10, 20, 30, 40 becomes 20, 40, 60, 80.
    ops.rectToPixels(&rect, &pixels);
    EXPECT_EQ(pixels.x, 20);
    EXPECT_EQ(pixels.y, 40);
    EXPECT_EQ(pixels.width, 60);
    EXPECT_EQ(pixels.height, 80);
    // An unbounded text height converts without overflowing.
    const GuiClip tall{0, 0, 10, 16777215};
    ops.rectToPixels(&tall, &pixels);
    // 16777215 is 2^24 - 1, which a float still holds exactly, so doubling it gives 33554430
    // without rounding and well inside an int.
    EXPECT_EQ(pixels.height, 33554430);
}
