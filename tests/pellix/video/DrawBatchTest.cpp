// Reordering between DrawBatchBegin and DrawBatchEnd: primitives join the
// latest batch of their state word that nothing later overlaps.

#include "pellix/video/DrawInspect.h"
#include "tests/support/FakeDrawLayer.h"

#include <string>
#include <vector>

namespace {

class DrawBatchTest : public FakeDrawTest {
protected:
    void SetUp() override
    {
        FakeDrawTest::SetUp();
        UseScreen(256, 256);
        DrawSetOrtho(0, 256, 256, 0, 0);
        DrawFlush();
    }
    void TearDown() override
    {
        DrawAllowReorder(true);
        FakeDrawTest::TearDown();
    }

    // A quad (two triangles) of texture `slot`, its first vertex's y = `tag`
    // so that the vertex order can be read back.
    static void Quad(int slot, int x, int y, int size, int tag = 0)
    {
        DrawBindTexture(slot);
        DrawBegin(DRAW_TRIANGLES);
        const int xs[6] = {x, x, x + size, x + size, x, x + size};
        const int ys[6] = {y, y + size, y, y, y + size, y + size};
        for (int i = 0; i < 6; ++i)
            DrawVertex(int16_t(xs[i]), int16_t(i == 0 && tag ? tag : ys[i]));
        DrawEnd();
    }

    // The list as "slot:count" per entry.
    static std::string Entries()
    {
        std::string out;
        for (int i = 0; i < DrawGetListLength(); ++i) {
            const DrawListEntry e = DrawGetListEntry(i);
            out += std::to_string((e.state & DRAW_TEX_MASK) >> DRAW_TEX_SHIFT) + ":" + std::to_string(e.count) + " ";
        }
        return out;
    }
};

struct QuadCase {
    int slot, x, y, size;
};

TEST_F(DrawBatchTest, PrimitivesMovePastOnlyWhatTheyCannotTouch)
{
    struct Case {
        const char* what;
        std::vector<QuadCase> quads;
        const char* entries;
    };
    const Case cases[] = {
        {"disjoint items alternate two states", {{1, 0, 0, 20}, {2, 0, 30, 20}, {1, 40, 0, 20}, {2, 40, 30, 20}, {1, 80, 0, 20}, {2, 80, 30, 20}},
         "1:18 2:18 "},
        {"each one on top of the last", {{1, 0, 0, 20}, {2, 5, 5, 20}, {1, 10, 10, 20}, {2, 15, 15, 20}}, "1:6 2:6 1:6 2:6 "},
        {"blocked by the one it covers, then free again", {{1, 0, 0, 20}, {2, 100, 0, 20}, {1, 110, 10, 20}, {2, 200, 200, 20}},
         "1:6 2:12 1:6 "},
        {"a later run joins the earlier batch", {{1, 0, 0, 20}, {2, 100, 0, 20}, {1, 0, 100, 20}, {1, 30, 100, 20}, {2, 100, 100, 20}},
         "1:18 2:12 "},
        // Two pixels of margin on every box: gaps of up to four pixels touch.
        {"a four-pixel gap is too close", {{1, 0, 0, 20}, {2, 24, 0, 20}, {1, 48, 0, 20}}, "1:6 2:6 1:6 "},
        {"five pixels apart is not", {{1, 0, 0, 20}, {2, 25, 0, 20}, {1, 50, 0, 20}}, "1:12 2:6 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DrawBatchBegin();
        for (const QuadCase& q : c.quads)
            Quad(q.slot, q.x, q.y, q.size);
        EXPECT_EQ(DrawGetListLength(), 0);  // nothing reaches the list before the end
        DrawBatchEnd();
        EXPECT_EQ(Entries(), c.entries);
        DrawFlush();
    }
}

TEST_F(DrawBatchTest, BatchesKeepTheQueuedOrderOfTheirPrimitivesAndVertices)
{
    DrawBatchBegin();
    Quad(1, 0, 0, 10, 101);
    Quad(2, 50, 0, 10, 201);
    Quad(1, 100, 0, 10, 102);
    Quad(2, 150, 0, 10, 202);
    Quad(1, 200, 0, 10, 103);
    DrawBatchEnd();
    ASSERT_EQ(Entries(), "1:18 2:12 ");
    const DrawVertexData* v = DrawGetVertices();
    const int expected[] = {101, 102, 103, 201, 202};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(v[6 * i].y, expected[i]) << i;
    EXPECT_EQ(v[6].x, 100);
    EXPECT_EQ(v[29].x, 160);
    m_gl.Clear();
    DrawFlush();
    const auto draws = m_gl.Named("DrawArrays");
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].args, (std::vector<long long>{GL_TRIANGLES, 0, 18}));
    EXPECT_EQ(draws[1].args, (std::vector<long long>{GL_TRIANGLES, 18, 12}));
}

TEST_F(DrawBatchTest, StripsNeverMergeAndOverlapIsJudgedAcrossProjections)
{
    // Strips of one state stay apart, and a quad cannot pass a strip it touches.
    DrawBatchBegin();
    Quad(1, 0, 50, 10);
    DrawBindTexture(3);
    for (int x : {0, 100}) {
        DrawBegin(DRAW_TRIANGLE_STRIP);
        for (int i = 0; i < 4; ++i)
            DrawVertex(int16_t(x + (i & 1) * 20), int16_t((i >> 1) * 20));
        DrawEnd();
    }
    Quad(1, 5, 5, 10);
    DrawBatchEnd();
    EXPECT_EQ(Entries(), "1:6 3:4 3:4 1:6 ");
    DrawFlush();

    // A virtual screen of half the drawable: virtual (0..10) is pixels 0..20.
    VidSetVirtualScreenSize(128, 128);
    DrawSetOrtho(0, 128, 128, 0, 0);
    DrawBatchBegin();
    Quad(1, 0, 0, 10);     // pixels 0..20
    DrawUseScreenProjection();
    Quad(2, 15, 15, 10);   // pixels 15..25
    DrawUseVirtualProjection();
    Quad(1, 8, 8, 4);      // pixels 16..24: under the screen quad, though 8..12 is not 15..25
    DrawUseScreenProjection();
    Quad(2, 200, 0, 10);   // free: joins the screen batch
    DrawUseVirtualProjection();
    DrawBatchEnd();
    EXPECT_EQ(Entries(), "1:6 2:12 1:6 ");
}

TEST_F(DrawBatchTest, FlushesClearsAndNestingEmitWhatWasQueued)
{
    // A flush inside the batch draws what was queued so far.
    DrawBatchBegin();
    Quad(1, 0, 0, 10);
    Quad(2, 50, 0, 10);
    Quad(1, 100, 0, 10);
    m_gl.Clear();
    DrawFlush();
    EXPECT_EQ(m_gl.Named("DrawArrays").size(), 2u);
    Quad(2, 0, 0, 10);
    Quad(1, 50, 0, 10);
    Quad(2, 100, 0, 10);
    DrawResetState();  // a clear enters after what was queued
    Quad(1, 0, 0, 10);
    DrawBatchEnd();
    EXPECT_EQ(Entries(), "2:12 1:6 2:-1 1:6 ");
    DrawFlush();

    // Inner ends do not emit; the outer one does.
    DrawBatchBegin();
    DrawBatchBegin();
    Quad(1, 0, 0, 10);
    Quad(2, 50, 0, 10);
    DrawBatchEnd();
    EXPECT_EQ(DrawGetListLength(), 0);
    Quad(1, 100, 0, 10);
    DrawBatchEnd();
    EXPECT_EQ(Entries(), "1:12 2:6 ");
    DrawFlush();

    // Not allowed: the queued order goes straight to the list.
    DrawAllowReorder(false);
    DrawBatchBegin();
    Quad(1, 0, 0, 10);
    Quad(2, 50, 0, 10);
    Quad(1, 100, 0, 10);
    EXPECT_EQ(Entries(), "1:6 2:6 1:6 ");
    DrawBatchEnd();
    EXPECT_EQ(Entries(), "1:6 2:6 1:6 ");
}

} // namespace
