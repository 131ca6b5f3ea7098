// What a flush sends to GL.

#include "pellix/video/DrawInspect.h"
#include "tests/support/FakeDrawLayer.h"

using DrawFlushTest = FakeDrawTest;

namespace {
// Names() filters the recorded calls by this list and keeps their order, so an exact comparison
// with it also catches a redundant state call.
const std::vector<std::string> kStateCalls = {"Enable", "Disable", "BlendFunc", "UseProgram", "BindTexture",
                                              "Uniform4fv", "Uniform2f", "DrawArrays"};
}

// With no earlier flush to compare against, states that are off must be sent too. Later flushes
// send only what differs from the last one sent.
TEST_F(DrawFlushTest, FirstFlushAppliesEveryStateThenOnlyChanges)
{
    Primitive(DRAW_TRIANGLES, 3);
    DrawFlush();
    EXPECT_EQ(m_gl.Count("DrawArrays"), 1u);
    auto enables = m_gl.Named("Disable");
    ASSERT_EQ(enables.size(), 2u); // scissor and blending, both off
    EXPECT_EQ(enables[0].args[0], GL_SCISSOR_TEST);
    EXPECT_EQ(enables[1].args[0], GL_BLEND);
    // Blend factors go out although blending is disabled. No factors were chosen here, and that
    // state translates to GL_ZERO for both.
    EXPECT_EQ(m_gl.Named("BlendFunc")[0].args, (std::vector<long long>{GL_ZERO, GL_ZERO}));
    EXPECT_EQ(m_gl.Named("UseProgram")[0].args[0], long(DrawGetProgram(0)));
    EXPECT_EQ(m_gl.UniformCalls("uColorTone").size(), 1u);
    EXPECT_EQ(m_gl.UniformCalls("uST").size(), 1u);
    EXPECT_EQ(m_gl.UniformCalls("uTcScale").size(), 1u);

    m_gl.Clear();
    Primitive(DRAW_TRIANGLES, 3);
    DrawFlush();
    // The same state word again costs one draw call and nothing else.
    EXPECT_EQ(m_gl.Names(kStateCalls), (std::vector<std::string>{"DrawArrays"}));

    m_gl.Clear();
    DrawEnable(GL_BLEND);
    DrawBlendFunc(DRAW_SRC_ALPHA, DRAW_ONE_MINUS_SRC_ALPHA);
    Primitive(DRAW_TRIANGLES, 3);
    DrawFlush();
    // The scissor state, program and texture are unchanged, so only blending is touched before the
    // draw.
    EXPECT_EQ(m_gl.Names(kStateCalls), (std::vector<std::string>{"Enable", "BlendFunc", "DrawArrays"}));
    EXPECT_EQ(m_gl.Named("BlendFunc")[0].args, (std::vector<long long>{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA}));
}

TEST_F(DrawFlushTest, ProgramChangeResendsToneProjectionAndTexture)
{
    const int slot = DrawCreateTexture(GL_NEAREST, false, 0, false);
    DrawBindTexture(slot);
    // Width and height differ so that swapped scale factors would fail the checks at the end.
    DrawTexImage(64, 32, nullptr, 0);
    Primitive(DRAW_TRIANGLES, 3);
    DrawFlush();
    m_gl.Clear();

    Primitive(DRAW_TRIANGLES, 3);
    DrawSetProgram(8); // same tone (0), projection and texture
    Primitive(DRAW_TRIANGLES, 3);
    DrawFlush();
    // Uniform values belong to a GL program object, so the new program has none of those sent to
    // the old one. The two Uniform4fv calls are uColorTone and uST, and Uniform2f is uTcScale; all
    // are repeated although their values are the same.
    EXPECT_EQ(m_gl.Names(kStateCalls), (std::vector<std::string>{"DrawArrays", "UseProgram", "Uniform4fv",
                                                                 "Uniform4fv", "Uniform2f", "BindTexture",
                                                                 "DrawArrays"}));
    auto scale = m_gl.UniformCalls("uTcScale");
    ASSERT_EQ(scale.size(), 1u);
    EXPECT_FLOAT_EQ(scale[0].floats[0], 1.0f / 64);
    EXPECT_FLOAT_EQ(scale[0].floats[1], 1.0f / 32);
}

TEST_F(DrawFlushTest, TextureChangeBindsAndScalesOncePerSize)
{
    int slots[3];
    const int sizes[3][2] = {{64, 64}, {64, 64}, {128, 64}};
    for (int i = 0; i < 3; ++i) {
        slots[i] = DrawCreateTexture(GL_LINEAR, false, 0, false);
        DrawBindTexture(slots[i]);
        DrawTexImage(sizes[i][0], sizes[i][1], nullptr, 0);
    }
    // Creation and upload make GL calls of their own; only those of the flush are to be counted.
    m_gl.Clear();
    for (int slot : slots) {
        DrawBindTexture(slot);
        Primitive(DRAW_TRIANGLES, 3);
    }
    DrawFlush();
    EXPECT_EQ(m_gl.Count("DrawArrays"), 3u);
    EXPECT_EQ(m_gl.Count("BindTexture"), 3u);
    EXPECT_EQ(m_gl.UniformCalls("uTcScale").size(), 2u); // the second has the first's size
}

TEST_F(DrawFlushTest, ClearEntryAndReadPixels)
{
    Primitive(DRAW_TRIANGLES, 3);
    DrawResetState();
    Primitive(DRAW_LINES, 2);
    uint8_t pixel[4];
    DrawReadPixels(1, 2, 1, 1, pixel);
    // The read first flushes the queued entries, then waits with Finish. The last Clear comes from
    // the read itself, as only one was queued.
    EXPECT_EQ(m_gl.Names({"DrawArrays", "Clear", "Finish", "ReadPixels"}),
              (std::vector<std::string>{"DrawArrays", "Clear", "DrawArrays", "Finish", "ReadPixels", "Clear"}));
    EXPECT_EQ(m_gl.Named("Clear")[0].args[0], GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    EXPECT_EQ(DrawGetListLength(), 0);
}

TEST_F(DrawFlushTest, ViewportCallSkippedWhenUnchanged)
{
    DrawViewport(0, 0, 100, 50);
    DrawViewport(0, 0, 100, 50);
    DrawViewport(0, 10, 100, 50);
    // The second call repeats the first and is dropped; the third differs only in y and still goes
    // through.
    EXPECT_EQ(m_gl.Count("Viewport"), 2u);
}

TEST_F(DrawFlushTest, ReleaseWaitsForPresent)
{
    const int slot = DrawCreateTexture(GL_NEAREST, false, 0, false);
    DrawReleaseTexture(slot);
    DrawFlush();
    // A flush can happen in mid-frame, so it leaves released textures alone; presenting deletes
    // them, even with nothing to draw.
    EXPECT_EQ(m_gl.Count("DeleteTextures"), 0u);
    DrawPresent();
    EXPECT_EQ(m_gl.Count("DrawArrays"), 0u);
    EXPECT_EQ(m_gl.Count("DeleteTextures"), 1u);
    EXPECT_EQ(DrawGetTextureInfo(slot).name, 0u);
}
