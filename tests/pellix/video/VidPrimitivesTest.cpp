// Lines, dashes, frames, fills, rings and arcs as queued vertices.

#include "pellix/video/CVidBitmapImage.h"
#include "pellix/video/CVidDisplay.h"
#include "pellix/video/DrawInspect.h"
#include "pellix/video/DrawLayer.h"
#include "pellix/video/VidPrimitives.h"
#include "pellix/video/VidScreen.h"
#include "tests/pellix/video/ImageTestData.h"
#include "tests/support/FakeDrawLayer.h"
#include "tools/datakit/BmpWriter.h"

namespace {
class VidPrimitivesTest : public FakeDrawTest {
protected:
    void SetUp() override
    {
        FakeDrawTest::SetUp();
        VidSetVirtualScreenSize(640, 480);
        VidSetDrawableSize(640, 480);
        DrawSetScreenSize(640, 480);
        DrawResetState();
    }
    static int Queued(int first) { return DrawGetVertexTotal() - first; }
    CVidDisplay m_display;
};
}

TEST_F(VidPrimitivesTest, ClipLineToRectMovesEndpointsOntoTheClip)
{
    struct Case {
        int x1, y1, x2, y2;
        VidRect clip;
        bool accepted;
        int ex1, ey1, ex2, ey2;
    };
    const Case cases[] = {
        {0, 0, 10, 0, {2, -5, 8, 5}, true, 2, 0, 8, 0},
        {-10, 0, -2, 5, {0, 0, 10, 10}, false, 0, 0, 0, 0},       // wholly left
        {-5, 4, 4, -5, {0, 0, 10, 10}, false, 0, 0, 0, 0},        // passes just outside the corner
        {-5, 5, 5, -5, {0, 0, 10, 10}, true, 0, 0, 0, 0},         // touches the corner (inclusive)
        {-5, 15, 15, -5, {0, 0, 10, 10}, true, 0, 10, 10, 0},     // crosses it: cut at both ends
        {3, 3, 4, 4, {0, 0, 10, 10}, true, 3, 3, 4, 4},           // inside
        {5, -10, 5, 20, {0, 0, 10, 10}, true, 5, 0, 5, 10},
    };
    for (const Case& c : cases) {
        int x1 = c.x1, y1 = c.y1, x2 = c.x2, y2 = c.y2;
        EXPECT_EQ(ClipLineToRect(x1, y1, x2, y2, c.clip), c.accepted) << c.x1 << "," << c.y1;
        if (c.accepted) {
            EXPECT_EQ(x1, c.ex1);
            EXPECT_EQ(y1, c.ey1);
            EXPECT_EQ(x2, c.ex2);
            EXPECT_EQ(y2, c.ey2);
        }
    }
}

TEST_F(VidPrimitivesTest, LinesAndOutlines)
{
    const VidRect clip{2, -5, 8, 5};
    int first = DrawGetVertexTotal();
    EXPECT_TRUE(m_display.DrawLine(0, 0, 10, 0, clip, 0xFF00FF00u));
    ASSERT_EQ(Queued(first), 2);
    EXPECT_EQ(DrawGetVertices()[first].x, 2);
    EXPECT_EQ(DrawGetVertices()[first + 1].x, 8);
    EXPECT_FALSE(m_display.DrawLine(20, 0, 30, 0, clip, 0));

    const VidPoint triangle[3] = {{10, 10}, {50, 10}, {30, 40}};
    first = DrawGetVertexTotal();
    EXPECT_TRUE(m_display.DrawPolygonOutline(triangle, 3, VidRect{0, 0, 640, 480}, 0x00112233u, VidPoint{5, 0}));
    ASSERT_EQ(Queued(first), 6);
    const DrawVertexData* v = DrawGetVertices() + first;
    EXPECT_EQ(v[4].x, 25);  // the last line runs from the last corner back to the first
    EXPECT_EQ(v[5].x, 5);
    EXPECT_EQ(v[0].color, 0xFF112233u);
    EXPECT_FALSE(m_display.DrawPolyline(triangle, 0, VidRect{0, 0, 640, 480}, 0, VidPoint{}));

    first = DrawGetVertexTotal();
    EXPECT_TRUE(m_display.DrawRectOutline(VidRect{10, 10, 20, 20}, VidRect{}, 0x00FFFFFFu));
    EXPECT_EQ(Queued(first), 10);
    EXPECT_EQ(DrawGetStackDepth(), 0);
}

TEST_F(VidPrimitivesTest, DashedTexturedLineCountsItsPieces)
{
    // The line texture: a 32 x 32 bitmap.
    ImageTestLibrary library;
    datakit::BmpImage circle;
    circle.width = circle.height = 32;
    circle.bits = 24;
    circle.pixels.assign(32 * 32 * 3, 0xFF);
    library.AddBitmap("CIRCLE00", datakit::WriteBmp(circle));
    const VidRect clip{0, 0, 640, 480};

    // Before the pixel format is set up the display holds no line texture.
    int first = DrawGetVertexTotal();
    m_display.DrawTexturedLine(0, 0, 100, 0, clip, 0, 2.0f, 0.0f, 0.0f, 10, 5);
    EXPECT_EQ(Queued(first), 0);  // no texture, nothing drawn

    // Setting up the pixel format loads "circle00" into the first bitmap.
    ASSERT_TRUE(m_display.InitPixelFormat());
    EXPECT_STREQ(m_display.m_bitmapImages[0].GetResRef(), "CIRCLE00");
    struct Case {
        int length;
        float startInset, endInset;
        int dash, gap;
        int pieces;
    };
    const Case cases[] = {
        {100, 0, 0, 10, 5, 7},    // six dashes plus the last
        {100, 0, 0, -1, 5, 1},    // negative dash: solid
        {100, 0, 0, 60, 5, 1},    // dash longer than half: solid
        {100, 0, 0, 10, 0, 10},   // no gap: no extra piece
        {20, 15, 10, 10, 5, 0},   // shorter than its insets
    };
    for (const Case& c : cases) {
        first = DrawGetVertexTotal();
        m_display.DrawTexturedLine(0, 0, c.length, 0, clip, 0x000000FFu, 2.0f, c.startInset, c.endInset, c.dash,
                                   c.gap);
        EXPECT_EQ(Queued(first), 8 * c.pieces) << c.length << " " << c.dash << " " << c.gap;
    }
    first = DrawGetVertexTotal();
    m_display.DrawTexturedLine(0, 0, 100, 0, clip, 0x000000FFu, 2.0f, 0, 0, 10, 5);
    const DrawVertexData* v = DrawGetVertices() + first;
    EXPECT_EQ(v[0].color, 0xAA0000FFu);
    EXPECT_EQ(v[7].u, 32);
    EXPECT_EQ(v[8 * 6 + 6].x, 100 + 2);  // the last dash's end cap reaches past the end by the half width
}

TEST_F(VidPrimitivesTest, RingsArcsAndFills)
{
    int first = DrawGetVertexTotal();
    EXPECT_TRUE(m_display.DrawRing(VidPoint{100, 100}, 20, 10, 0x000000FFu));
    EXPECT_EQ(Queued(first), 18 * 4 * 3);

    // Mean radius 30: 12-degree steps, 30 bands of six triangles (width 2.5).
    EXPECT_EQ(VidArcStep(false, 30, 30), 12);
    first = DrawGetVertexTotal();
    VidDrawArc(0, 360, VidPoint{200, 200}, 0x00FF0000u, false, 0, 40, 20, 2.5f);
    EXPECT_EQ(Queued(first), 30 * 18);
    EXPECT_EQ(DrawGetStackDepth(), 0);
    // The ellipse is one quad from the ring cache, or that band where a quad
    // could not match it: reaching past the left edge, or with the drawable
    // half as large again as the virtual screen (corners off whole pixels).
    struct Ellipse {
        VidPoint at;
        int drawableWidth, vertices;
    };
    for (const Ellipse& e : {Ellipse{{200, 200}, 640, 6}, Ellipse{{30, 200}, 640, 30 * 18},
                             Ellipse{{201, 201}, 960, 30 * 18}, Ellipse{{200, 200}, 960, 6}}) {
        VidSetDrawableSize(e.drawableWidth, e.drawableWidth * 3 / 4);
        first = DrawGetVertexTotal();
        DrawEllipse(e.at, 40, 20, 0x00FF0000u);
        EXPECT_EQ(Queued(first), e.vertices) << e.at.x << " on " << e.drawableWidth;
        EXPECT_EQ(DrawGetStackDepth(), 0);
    }
    VidSetDrawableSize(640, 480);
    struct Step {
        bool closed;
        int rx, ry, step;
    };
    for (const Step& s : {Step{false, 60, 50, 9}, Step{false, 50, 50, 12}, Step{false, 20, 2, 18},
                          Step{false, 10, 10, 24}, Step{true, 100, 100, 12}})
        EXPECT_EQ(VidArcStep(s.closed, s.rx, s.ry), s.step) << s.rx;

    // A closed thin arc: its segments plus two joining bands of four triangles.
    first = DrawGetVertexTotal();
    m_display.DrawArc(15, 75, VidPoint{100, 100}, 0, true, 45, 30, 30, 1.5f);
    EXPECT_EQ(Queued(first), 5 * 12 + 2 * 12);

    const VidPoint square[4] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    first = DrawGetVertexTotal();
    EXPECT_TRUE(m_display.DrawFilledPolygon(square, 4, 0x000000FFu, VidPoint{-3, 0}));
    ASSERT_EQ(Queued(first), 6);
    EXPECT_EQ(DrawGetVertices()[first + 1].x, 13);
    EXPECT_EQ(DrawGetVertices()[first].color, 0x400000FFu);
    // A polygon past the fixed fan is drawn in several fans.
    std::vector<VidPoint> many(100, VidPoint{1, 1});
    first = DrawGetVertexTotal();
    m_display.DrawFilledPolygon(many.data(), 100, 0, VidPoint{});
    EXPECT_EQ(Queued(first), 98 * 3);
}

TEST_F(VidPrimitivesTest, EllipseStepsAndMarker)
{
    uint8_t buffer[64] = {};
    const int steps = CVidDisplay::ComputeEllipseSteps(10, 5, buffer);
    // Region one of the midpoint ellipse: x advances each step, y when stored 1.
    EXPECT_EQ(steps, 9);
    int ySteps = 0;
    for (int i = 0; i < steps; ++i)
        ySteps += buffer[i];
    EXPECT_EQ(ySteps, 3);
    EXPECT_EQ(CVidDisplay::ComputeEllipseSteps(0, 5, buffer), 0);

    const int first = DrawGetVertexTotal();
    VidEllipse e;
    e.center = VidPoint{300, 300};
    e.rx = 30;
    e.ry = 20;
    EXPECT_TRUE(m_display.DrawEllipseMarker(e, 0x0000FF00u));
    EXPECT_EQ(Queued(first), 4 * (5 * 12 + 2 * 12));
}
