// The draw list: merging, sorting, clears and the fixed capacities.

#include "pellix/video/DrawInspect.h"
#include "tests/support/FakeDrawLayer.h"
#include "tests/support/LogCapture.h"

using DrawEndTest = FakeDrawTest;

TEST_F(DrawEndTest, MergesSameWordButNeverStrips)
{
    struct Case {
        int kind;
        int entries;
        int firstCount;
    };
    // Two primitives of three vertices become one entry of six, except for strips: joining those
    // would add triangles between the end of one and the start of the next.
    const Case cases[] = {{DRAW_TRIANGLES, 1, 6}, {DRAW_LINES, 1, 6}, {DRAW_POINTS, 1, 6}, {DRAW_TRIANGLE_STRIP, 2, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // Empties the list and vertex store left by the case before, so counts start at zero.
        DrawFlush();
        Primitive(c.kind, 3);
        Primitive(c.kind, 3);
        ASSERT_EQ(DrawGetListLength(), c.entries);
        EXPECT_EQ(DrawGetListEntry(0).count, c.firstCount);
        EXPECT_EQ(DrawGetVertexTotal(), 6);
    }
}

TEST_F(DrawEndTest, EmptyPrimitiveAddsNothing)
{
    DrawBegin(DRAW_TRIANGLES);
    DrawEnd();
    // An entry without vertices would cost a draw call and could split a merge for nothing.
    EXPECT_EQ(DrawGetListLength(), 0);
}

TEST_F(DrawEndTest, TextureOrBlendChangeEndsTheMerge)
{
    DrawBindTexture(5);
    Primitive(DRAW_TRIANGLES, 3);
    DrawBindTexture(6);
    Primitive(DRAW_TRIANGLES, 3);
    DrawEnable(GL_BLEND);
    Primitive(DRAW_TRIANGLES, 3);
    ASSERT_EQ(DrawGetListLength(), 3);
    // Each entry's first vertex is the number of vertices stored before it: 0, 3 and 6 here.
    EXPECT_EQ(DrawGetListEntry(1).first, 3);
    EXPECT_EQ(DrawGetListEntry(2).first, 6);
}

// A clear entry carries the state word too; drawing right after it with the
// same word must not turn the clear into a draw.
TEST_F(DrawEndTest, DoesNotGrowAClearEntry)
{
    DrawFlush();
    DrawResetState();
    Primitive(DRAW_POINTS, 1);
    ASSERT_EQ(DrawGetListLength(), 2);
    // A count of -1 marks a clear. Growing it by this one point would give 0 and lose the clear.
    EXPECT_EQ(DrawGetListEntry(0).count, -1);
    m_gl.Clear();
    DrawFlush();
    EXPECT_EQ(m_gl.Names({"Clear", "DrawArrays"}), (std::vector<std::string>{"Clear", "DrawArrays"}));
    // The draw starts at vertex 0 because a clear takes up no vertices.
    EXPECT_EQ(m_gl.Named("DrawArrays")[0].args, (std::vector<long long>{GL_POINTS, 0, 1}));
}

TEST_F(DrawEndTest, SortEndOrdersTwoOrMoreEntriesOnly)
{
    DrawBindTexture(9);
    Primitive(DRAW_TRIANGLES, 3);
    DrawSortBegin();
    DrawBindTexture(3);
    Primitive(DRAW_TRIANGLES, 3);
    DrawSortEnd(); // one entry after the mark: nothing moves
    EXPECT_EQ(DrawGetListEntry(1).first, 3);

    // A new mark: the sort that follows must leave the two entries already in the list where they
    // are.
    DrawSortBegin();
    DrawBindTexture(8);
    Primitive(DRAW_TRIANGLES, 3);
    DrawBindTexture(4);
    Primitive(DRAW_TRIANGLES, 3);
    DrawBindTexture(6);
    Primitive(DRAW_TRIANGLES, 3);
    DrawSortEnd();
    ASSERT_EQ(DrawGetListLength(), 5);
    EXPECT_EQ(DrawGetListEntry(0).state >> DRAW_TEX_SHIFT, 9u); // before the first mark
    // Textures queued as 8, 4, 6 come out as 4, 6, 8.
    EXPECT_EQ(DrawGetListEntry(2).state >> DRAW_TEX_SHIFT, 4u);
    EXPECT_EQ(DrawGetListEntry(3).state >> DRAW_TEX_SHIFT, 6u);
    EXPECT_EQ(DrawGetListEntry(4).state >> DRAW_TEX_SHIFT, 8u);
    // Sorting moves entries, not vertices. Texture 8 was queued first after the mark, so its entry
    // still points at vertex 6 although it is now last.
    EXPECT_EQ(DrawGetListEntry(4).first, 6);

    // The last entry now owns vertices 6-8, not the newest ones: a primitive
    // with its word must start a new entry rather than grow it.
    Primitive(DRAW_TRIANGLES, 3);
    ASSERT_EQ(DrawGetListLength(), 6);
    // Five earlier primitives of three vertices fill 0 to 14.
    EXPECT_EQ(DrawGetListEntry(5).first, 15);
    EXPECT_EQ(DrawGetListEntry(4).count, 3);
}

TEST_F(DrawEndTest, ListOverflowIsRefusedAndLogged)
{
    LogCapture log;
    // The bound is inclusive, which makes one primitive more than the list can hold.
    for (int i = 0; i <= DRAW_LIST_CAPACITY; ++i) {
        // Alternating between textures 1 and 2 keeps neighbours from merging, so every primitive
        // needs its own entry.
        DrawBindTexture(1 + i % 2);
        Primitive(DRAW_POINTS, 1);
    }
    EXPECT_EQ(DrawGetListLength(), DRAW_LIST_CAPACITY);
    // The refused primitive must give back its vertex too, or the total would be one higher than
    // the entries account for.
    EXPECT_EQ(DrawGetVertexTotal(), DRAW_LIST_CAPACITY);
    EXPECT_TRUE(log.Contains("draw list full"));
    DrawFlush();
    EXPECT_EQ(m_gl.Count("DrawArrays"), size_t(DRAW_LIST_CAPACITY));
}

TEST_F(DrawEndTest, VertexStoreOverflowDropsThePrimitive)
{
    LogCapture log;
    // Leaves room for two vertices. The triangle needs three and is dropped whole, without leaving
    // two behind.
    Primitive(DRAW_POINTS, DRAW_VERTEX_CAPACITY - 2);
    Primitive(DRAW_TRIANGLES, 3);
    EXPECT_TRUE(log.Contains("vertex store full"));
    EXPECT_EQ(DrawGetListLength(), 1);
    EXPECT_EQ(DrawGetVertexTotal(), DRAW_VERTEX_CAPACITY - 2);
    // After the flush the store is free again.
    DrawFlush();
    Primitive(DRAW_TRIANGLES, 3);
    EXPECT_EQ(DrawGetListLength(), 1);
}

using DrawPushStateTest = FakeDrawTest;

TEST_F(DrawPushStateTest, StackBoundsAreKept)
{
    LogCapture log;
    // One push too many: the last, with texture 10 + DRAW_STACK_DEPTH, is refused and the saved
    // states stay as they were.
    for (int i = 0; i < DRAW_STACK_DEPTH + 1; ++i) {
        DrawBindTexture(10 + i);
        DrawPushState();
    }
    EXPECT_EQ(DrawGetStackDepth(), DRAW_STACK_DEPTH);
    EXPECT_TRUE(log.Contains("state stack full"));
    for (int i = 0; i < DRAW_STACK_DEPTH; ++i)
        DrawPopState();
    // After as many pops as there were accepted pushes, the first saved state is back, with
    // texture 10.
    EXPECT_EQ(DrawGetStateWord() >> DRAW_TEX_SHIFT, 10u);
    // A value that was never pushed shows that popping an empty stack leaves the current state
    // alone.
    DrawBindTexture(77);
    DrawPopState();
    EXPECT_TRUE(log.Contains("state stack empty"));
    EXPECT_EQ(DrawGetStateWord() >> DRAW_TEX_SHIFT, 77u);
    EXPECT_EQ(DrawGetStackDepth(), 0);
}

using DrawVertexTest = FakeDrawTest;

TEST_F(DrawVertexTest, CurrentValuesLandInTheVertex)
{
    DrawColor(0x11223344u);
    // Only the top byte of the argument is used, and the former alpha comes back in the same
    // position. Colour 0x11223344 thus becomes 0x80223344 and 0x11000000 is returned.
    EXPECT_EQ(DrawAlpha(0x80FFFFFFu), 0x11000000u);
    EXPECT_EQ(DrawGetCurrentColor(), 0x80223344u);
    DrawBindTexture(7);
    DrawBegin(DRAW_TRIANGLES);
    DrawTexCoord(5, 6);
    DrawVertex(100, 200);
    DrawTexCoord(9, 10); // after the first vertex: reference point stays
    DrawVertex(101, 201);
    DrawVertex(102, 202);
    DrawEnd();
    const DrawVertexData* v = DrawGetVertices();
    EXPECT_EQ(v[0].x, 100);
    EXPECT_EQ(v[0].u, 5);
    EXPECT_EQ(v[1].u, 9);
    // Each vertex takes the texture coordinate current at its call, while the reference point is
    // fixed by the first vertex of the primitive: 5, 6 for all three.
    EXPECT_EQ(v[1].refX, 5);
    EXPECT_EQ(v[1].refY, 6);
    EXPECT_EQ(v[2].color, 0x80223344u);
    // GL reads the colour as bytes in memory, so its order is checked there and not through the
    // integer. The colour starts at byte 12.
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&v[2]);
    EXPECT_EQ(bytes[12], 0x44); // red first
    EXPECT_EQ(bytes[15], 0x80);
}

using DrawSetProgramTest = FakeDrawTest;

TEST_F(DrawSetProgramTest, SelectionsGiveProgramAndTone)
{
    struct Case {
        int before; // selection made first (tone to carry into 8)
        int selection;
        uint32_t program;
        uint32_t tone;
    };
    // Selection 8 keeps the tone already set: after 2 it is 2, and after 4 it is 1, the tone that
    // 4 selects. After 5 it falls back to 0. Selections 9 and 14 use program 1 with the selection
    // less 8 as tone, 1 and 6.
    const Case cases[] = {{0, 0, 0, 0}, {0, 1, 1, 1}, {0, 2, 1, 2}, {0, 3, 3, 3}, {0, 4, 4, 1},
                          {0, 5, 5, 5}, {0, 6, 6, 6}, {0, 7, 7, 7}, {2, 8, 8, 2}, {4, 8, 8, 1},
                          {5, 8, 8, 0}, {0, 9, 1, 1}, {0, 14, 1, 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.selection);
        DrawSetProgram(c.before);
        DrawSetProgram(c.selection);
        EXPECT_EQ(DrawGetStateWord() & DRAW_PROGRAM_MASK, c.program);
        EXPECT_EQ((DrawGetStateWord() & DRAW_TONE_MASK) >> DRAW_TONE_SHIFT, c.tone);
    }
}

using DrawSetOrthoTest = FakeDrawTest;

TEST_F(DrawSetOrthoTest, ProjectionsAndZoom)
{
    float p[4];
    DrawSetOrtho(0, 1024, 768, 0, 0);
    // The four values are x scale, y scale, x offset and y offset. x from 0 to 1024 maps to -1 to
    // 1; y is flipped, so 0 gives 1 and 768 gives -1.
    DrawGetProjection(0, p);
    EXPECT_FLOAT_EQ(p[0], 2.0f / 1024);
    EXPECT_FLOAT_EQ(p[1], -2.0f / 768);
    EXPECT_FLOAT_EQ(p[2], -1.0f);
    EXPECT_FLOAT_EQ(p[3], 1.0f);
    // A 512 x 384 view fills 1024 x 768, so the x scale doubles from 2/1024 to 4/1024. The zoom
    // has a projection of its own, number 1, and leaves number 0 for DrawEndZoom to return to.
    DrawBeginZoom(0, 0, 512, 384, 0, 0, 1024, 768);
    DrawGetProjection(1, p);
    EXPECT_FLOAT_EQ(p[0], 4.0f / 1024);
    EXPECT_FLOAT_EQ(p[3], 1.0f);
    EXPECT_TRUE(DrawGetStateWord() & DRAW_SCISSOR_BIT);
    EXPECT_EQ((DrawGetStateWord() & DRAW_PROJ_MASK) >> DRAW_PROJ_SHIFT, 1u);
    DrawEndZoom();
    EXPECT_FALSE(DrawGetStateWord() & DRAW_SCISSOR_BIT);
    EXPECT_EQ((DrawGetStateWord() & DRAW_PROJ_MASK) >> DRAW_PROJ_SHIFT, 0u);
}
