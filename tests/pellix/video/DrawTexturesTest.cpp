// Texture slots and the streaming textures.

#include "pellix/video/DrawInspect.h"
#include "tests/support/FakeDrawLayer.h"

#include <algorithm>

using DrawStreamAllocTest = FakeDrawTest;

// Both rectangles are 600 wide, and 600 + 600 = 1200 does not fit in a 1024 wide texture, so the
// second opens a new row at y 10, right below the first. The two pointers are therefore 10 whole
// rows apart, with the pitch counted in bytes.
TEST_F(DrawStreamAllocTest, ShelvesRowsAndRestartsAfterFlushWhenFull)
{
    uint8_t* first = DrawStreamAlloc(600, 10, GL_NEAREST);
    uint8_t* second = DrawStreamAlloc(600, 10, GL_NEAREST);
    int x, y;
    DrawGetStreamOrigin(0, x, y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 10);
    EXPECT_EQ(second - first, 10 * DrawStreamPitch());
    // Height 0: the previous rectangle again, nothing moves.
    EXPECT_EQ(DrawStreamAlloc(0, 0, GL_NEAREST), second);
    EXPECT_EQ(DrawGetStreamUsedHeight(0), 20);

    // Queue a draw that uses the texture, then fill it up: the allocation
    // that would reach row 1024 flushes first and lands at the top.
    first[0] = 0x7F;
    // The queued triangle holds coordinates that point into the current layout, so the restart has
    // to draw it before the rows are cleared and reused.
    DrawBegin(DRAW_TRIANGLES);
    DrawTexCoord(1, 2);
    DrawVertex(0, 0);
    DrawVertex(1, 0);
    DrawVertex(0, 1);
    DrawEnd();
    EXPECT_EQ(DrawGetVertices()[0].v, 12); // moved by the rectangle's origin
    // 600 + 1000 passes the right edge too, so this takes a new row from 20 to 1020. That still
    // fits, hence no draw call yet.
    DrawStreamAlloc(1000, 1000, GL_NEAREST);
    EXPECT_EQ(m_gl.Count("DrawArrays"), 0u);
    uint8_t* top = DrawStreamAlloc(30, 10, GL_NEAREST); // new row at 1020: too low
    DrawGetStreamOrigin(0, x, y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    EXPECT_EQ(m_gl.Count("DrawArrays"), 1u);
    auto uploads = m_gl.Named("TexSubImage2D");
    ASSERT_EQ(uploads.size(), 1u); // the linear texture was unused
    EXPECT_EQ(uploads[0].args[2], 1024);
    EXPECT_EQ(uploads[0].args[3], 1020); // rows used: 10 + 10 + 1000
    // The byte written through first is the low byte of the first texel and the other three are
    // still zero, so the recorded value is 0x7F.
    EXPECT_EQ(uploads[0].args[5], 0x7F); // the staging rows went up...
    EXPECT_EQ(top[0], 0);                // ...and were cleared
}

// Filtering at the lower edge of an image blends in the row below it, so that row has to be blank
// on the GPU as well: 16 + 1 = 17 rows.
TEST_F(DrawStreamAllocTest, LinearTextureUploadsOneBlankRowMore)
{
    DrawStreamAlloc(16, 16, GL_LINEAR);
    Primitive(DRAW_TRIANGLES, 3);
    DrawFlush();
    auto uploads = m_gl.Named("TexSubImage2D");
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_EQ(uploads[0].args[3], 17);
}

TEST_F(DrawStreamAllocTest, FrameWithoutAllocationsUploadsNothing)
{
    Primitive(DRAW_TRIANGLES, 3);
    DrawPresent();
    EXPECT_EQ(m_gl.Count("TexSubImage2D"), 0u);
}

// 1024 is the inclusive limit in both directions, and null is the refusal. The blank row of the
// linear texture does not count against the limit.
TEST_F(DrawStreamAllocTest, OversizedImageIsRefused)
{
    EXPECT_EQ(DrawStreamAlloc(1025, 4, GL_NEAREST), nullptr);
    EXPECT_EQ(DrawStreamAlloc(4, 1025, GL_LINEAR), nullptr);
    EXPECT_NE(DrawStreamAlloc(1024, 1024, GL_LINEAR), nullptr);
}

// A plain TEST with its own FakeGL, because the calls made during DrawInit are what is checked.
// The fake has to exist before DrawInit runs.
TEST(DrawInitTest, WhiteTexelsInTheFirstStreamingTexture)
{
    FakeGL gl;
    // One stub body serves whatever shader is asked for, so no shader files are needed. The loader
    // is reset after DrawInit so that it does not stay set for later tests.
    VidSetShaderLoader([](const char*, std::string& text) {
        text = "void main() {}";
        return true;
    });
    DrawInit();
    VidSetShaderLoader(nullptr);
    auto uploads = gl.Named("TexSubImage2D");
    ASSERT_EQ(uploads.size(), 1u);
    // The block covers texels 1022 and 1023 in both directions, which makes (1024, 1024) its outer
    // corner.
    EXPECT_EQ(uploads[0].args, (std::vector<long long>{1022, 1022, 2, 2, GL_RGBA, 0xFFFFFFFF}));
    // Untextured drawing selects that texture and samples its corner.
    DrawDisable(GL_TEXTURE_2D);
    DrawBegin(DRAW_POINTS);
    DrawVertex(0, 0);
    DrawEnd();
    EXPECT_EQ(DrawGetStateWord() >> DRAW_TEX_SHIFT, 1u);
    EXPECT_EQ(DrawGetVertices()[0].u, 1024);
    EXPECT_EQ(DrawGetVertices()[0].v, 1024);
}

using DrawCreateTextureTest = FakeDrawTest;

TEST_F(DrawCreateTextureTest, SlotsRunFromOneTo511ThenZero)
{
    std::vector<int> slots;
    // Zero means no slot is free and ends the loop. Slots 3 to 511 give 511 - 3 + 1 = 509.
    for (int slot; (slot = DrawCreateTexture(GL_NEAREST, false, 0, false)) != 0;)
        slots.push_back(slot);
    ASSERT_EQ(slots.size(), 509u); // 1 and 2 hold the streaming textures
    EXPECT_EQ(slots.front(), 3);
    EXPECT_EQ(slots.back(), 511);
    DrawReleaseTexture(40);
    EXPECT_EQ(DrawCreateTexture(GL_NEAREST, false, 0, false), 0); // not before present
    DrawPresent();
    EXPECT_EQ(DrawCreateTexture(GL_NEAREST, false, 0, false), 40);
}

TEST_F(DrawCreateTextureTest, NonPowerOfTwoForcesClamp)
{
    struct Case {
        int width, height;
        GLenum wrap;
    };
    const Case cases[] = {{100, 64, GL_CLAMP_TO_EDGE}, {64, 100, GL_CLAMP_TO_EDGE}, {64, 128, GL_REPEAT}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width * 1000 + c.height);
        // Dropping the earlier calls makes the search below find the first wrap parameter set for
        // this case's slot, from its creation on.
        m_gl.Clear();
        const int slot = DrawCreateTexture(GL_LINEAR, false, 1, false);
        DrawBindTexture(slot);
        DrawTexImage(c.width, c.height, nullptr, 0);
        auto params = m_gl.Named("TexParameteri");
        auto wrapS = std::find_if(params.begin(), params.end(),
                                  [](const FakeGLCall& p) { return p.args[1] == GL_TEXTURE_WRAP_S; });
        ASSERT_NE(wrapS, params.end());
        EXPECT_EQ(wrapS->args[2], long(c.wrap));
        EXPECT_EQ(DrawGetTextureInfo(slot).wrapT, int(c.wrap));
    }
}

TEST_F(DrawCreateTextureTest, DualSlotBindsBothUnitsAndRecreationDropsTheSecond)
{
    const int slot = DrawCreateTexture(GL_LINEAR, true, 0, true);
    EXPECT_NE(DrawGetTextureInfo(slot).second, 0u);
    DrawBindTexture(slot);
    DrawTexImage(64, 64, nullptr, 0);
    DrawTexImage(32, 32, nullptr, 1);
    EXPECT_EQ(m_gl.Named("TexImage2D")[1].args[3], GL_LUMINANCE);
    // From here the log holds just the binds made by the flush. Unit 1 comes first in that order.
    m_gl.Clear();
    Primitive(DRAW_TRIANGLES, 3);
    DrawFlush();
    EXPECT_EQ(m_gl.Names({"ActiveTexture", "BindTexture"}),
              (std::vector<std::string>{"ActiveTexture", "BindTexture", "ActiveTexture", "BindTexture"}));
    EXPECT_EQ(m_gl.Named("ActiveTexture")[0].args[0], GL_TEXTURE1);

    DrawReleaseTexture(slot);
    DrawPresent();
    // One deletion for each of the slot's two GL textures, made once the present has run.
    EXPECT_EQ(m_gl.Count("DeleteTextures"), 2u);
    EXPECT_EQ(DrawCreateTexture(GL_LINEAR, false, 0, false), slot);
    EXPECT_EQ(DrawGetTextureInfo(slot).second, 0u);
}

TEST_F(DrawCreateTextureTest, CompressedUploadMapsFormatIndex)
{
    const int slot = DrawCreateTexture(GL_LINEAR, false, 0, false);
    DrawBindTexture(slot);
    // 2048 is the size of 64 x 64 pixels at 4 bits each. Index 3 has a format, while 9 has none
    // and is passed on as 0 instead of being dropped.
    DrawCompressedTexImage(64, 64, 3, 2048, "x");
    DrawCompressedTexImage(64, 64, 9, 2048, "x");
    auto uploads = m_gl.Named("CompressedTexImage2D");
    ASSERT_EQ(uploads.size(), 2u);
    EXPECT_EQ(uploads[0].args[0], GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG);
    EXPECT_EQ(uploads[1].args[0], 0);
    EXPECT_EQ(DrawGetTextureInfo(slot).width, 64);
}
