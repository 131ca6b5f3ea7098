// Particles stepped, and drawn as lines and points through the display, as
// queued vertices.

#include "pellix/video/CVidDisplay.h"
#include "pellix/video/DrawInspect.h"
#include "pellix/video/DrawLayer.h"
#include "pellix/video/VidScreen.h"
#include "tarvon/projectiles/CParticle.h"
#include "tests/support/FakeDrawLayer.h"

#include <vector>

namespace {
class CParticleTest : public FakeDrawTest {
protected:
    void SetUp() override
    {
        FakeDrawTest::SetUp();
        UseScreen(640, 480);
    }
    // Screen x, row and height z in whole units as world 1/1024 units (the
    // screen row is 3y/4 - z); y is rounded up so that 3y/4 comes back to
    // the whole row.
    static CParticlePosition At(int x, int row, int z = 0)
    {
        return CParticlePosition{x * 1024, ((row + z) * 4096 + 2) / 3, z * 1024};
    }
    std::vector<CPoint> Queued(int first) const
    {
        std::vector<CPoint> points;
        for (int i = first; i < DrawGetVertexTotal(); ++i)
            points.push_back(CPoint{DrawGetVertices()[i].x, DrawGetVertices()[i].y});
        return points;
    }
    static int LastKind()
    {
        return int((DrawGetListEntry(DrawGetListLength() - 1).state & DRAW_KIND_MASK) >> DRAW_KIND_SHIFT);
    }
    CVidDisplay m_display;
};
}

TEST_F(CParticleTest, ScreenPointFoldsHeightIntoTheRowWithArithmeticShifts)
{
    const struct {
        CParticlePosition at;
        CPoint screen;
    } cases[] = {
        {{10 * 1024, 400 * 1024, 0}, {10, 300}},
        {{10 * 1024 + 1023, 400 * 1024, 50 * 1024}, {10, 250}},
        // Just above and left of the world: a division toward zero would
        // give 0 for both.
        {{-1, -1, 0}, {-1, -1}},
        {{-512, 0, 512}, {-1, -1}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CParticle::ScreenPoint(c.at), c.screen) << c.at.x << "," << c.at.y << "," << c.at.z;
}

TEST_F(CParticleTest, ALineRunsFromOneStepBackToTheParticle)
{
    CParticle particle(At(50, 42).x, At(50, 42).y, 0, 20 * 1024, 0, 0, 0x40302010u, 0, 1024, 2);
    const CPoint origin{5, 10};
    const CRect clip{0, 0, 639, 479};
    int first = DrawGetVertexTotal();
    EXPECT_TRUE(particle.Render(m_display, origin, clip, CParticle::kRenderLine, 1));
    EXPECT_EQ(Queued(first), (std::vector<CPoint>{{25, 32}, {45, 32}}));
    EXPECT_EQ(LastKind(), DRAW_LINES);
    EXPECT_EQ(DrawGetVertices()[first].color, 0x40302010u) << "the colour word as it is";

    // A line wholly outside the clip is not drawn.
    particle.m_pos.x = 800 * 1024;
    first = DrawGetVertexTotal();
    EXPECT_FALSE(particle.Render(m_display, CPoint{}, clip, CParticle::kRenderLine, 1));
    EXPECT_EQ(DrawGetVertexTotal(), first);
}

TEST_F(CParticleTest, PointsTraceTheTrailBackUnderAGravityOf1024)
{
    const CRect clip{0, 0, 640, 480};
    // At rest on its start: one point whatever the trail.
    CParticle young(At(100, 100).x, At(100, 100).y, 0, 1024, 0, 0, 0x302010u, 4, 50, 2);
    int first = DrawGetVertexTotal();
    EXPECT_TRUE(young.Render(m_display, CPoint{}, clip, CParticle::kRenderDots, 5));
    EXPECT_EQ(Queued(first), (std::vector<CPoint>{{100, 100}}));
    EXPECT_EQ(LastKind(), DRAW_POINTS);
    EXPECT_EQ(DrawGetVertices()[first].color, 0xFF302010u) << "opaque";
    EXPECT_EQ(DrawGetStateWord() & DRAW_BLEND_BIT, 0u);

    // Age 10, trail 4: five points, each a step back along x, the height
    // taken back by vz, vz + 1024, ... whatever the particle's own gravity.
    CParticle old = young;
    old.m_nAge = 10;
    old.m_pos.z = 40 * 1024;
    old.m_vel.z = -3 * 1024;
    first = DrawGetVertexTotal();
    old.Render(m_display, CPoint{}, clip, CParticle::kRenderDots, 5);
    // Rows 100 - z for z = 40, 43, 45, 46, 46.
    EXPECT_EQ(Queued(first), (std::vector<CPoint>{{100, 60}, {99, 57}, {98, 55}, {97, 54}, {96, 54}}));

    // The clip takes its left and top edges, not its right and bottom ones.
    const struct {
        CPoint at;
        bool drawn;
    } edges[] = {{{0, 0}, true}, {{639, 479}, true}, {{640, 100}, false}, {{100, 480}, false}, {{-1, 100}, false}};
    for (const auto& e : edges) {
        CParticle p(At(e.at.x, e.at.y).x, At(e.at.x, e.at.y).y, 0, 0, 0, 0, 0, 0, 1024, 2);
        first = DrawGetVertexTotal();
        p.Render(m_display, CPoint{}, clip, CParticle::kRenderDots, 5);
        EXPECT_EQ(DrawGetVertexTotal() - first, e.drawn ? 1 : 0) << e.at.x << "," << e.at.y;
    }
}

TEST_F(CParticleTest, SizedPointsAskTheDrawLayerForTheirSize)
{
    const CRect clip{0, 0, 640, 480};
    CParticle p(At(10, 10).x, At(10, 10).y, 0, 0, 0, 0, 0, 0, 1024, 2);
    const float sizes[] = {1.0f, 1.0f, 1.0f, 2.0f, 2.0f, 3.0f, 1.0f};
    for (int size = 0; size <= 6; ++size) {
        DrawPointSize(7.0f);
        const int first = DrawGetVertexTotal();
        p.Render(m_display, CPoint{}, clip, CParticle::kRenderSizedDots, size);
        EXPECT_EQ(DrawGetPointSize(), sizes[size]) << size;
        EXPECT_EQ(Queued(first), (std::vector<CPoint>{{10, 10}})) << size;
    }
    // Kind 1 asks for no size; other kinds draw nothing.
    DrawPointSize(7.0f);
    p.Render(m_display, CPoint{}, clip, CParticle::kRenderDots, 5);
    EXPECT_EQ(DrawGetPointSize(), 7.0f);
    const int first = DrawGetVertexTotal();
    EXPECT_FALSE(p.Render(m_display, CPoint{}, clip, 3, 5));
    EXPECT_EQ(DrawGetVertexTotal(), first);
}

TEST_F(CParticleTest, TheDisplayDrawsParticlesInsideTheParticleClip)
{
    CParticle inside(At(20, 21).x, At(20, 21).y, 0, 0, 0, 0, 0, 0, 1024, 2);
    CParticle outside(At(120, 21).x, At(120, 21).y, 0, 0, 0, 0, 0, 0, 1024, 2);
    ASSERT_TRUE(m_display.BeginParticles(CRect{0, 0, 100, 100}));
    const int first = DrawGetVertexTotal();
    ASSERT_TRUE(m_display.DrawParticle(inside, CPoint{}, CParticle::kRenderDots, 5));
    ASSERT_TRUE(m_display.DrawParticle(outside, CPoint{}, CParticle::kRenderDots, 5));
    EXPECT_EQ(Queued(first), (std::vector<CPoint>{{20, 21}}));
    EXPECT_TRUE(m_display.EndParticles());
}

TEST(CParticleRecordTest, ConstructorsAndCopiesGiveTheDefaults)
{
    const CParticle d;
    EXPECT_EQ(d.m_pos.z, -1);
    EXPECT_EQ(d.m_nMotion, 2);
    EXPECT_EQ(d.m_nLifetime, 2147483647);
    EXPECT_EQ(d.m_nGravity, 1024);
    EXPECT_EQ(d.m_color, 0u);
    CParticle v(1, 2, 3, 4, 5, 6, 0x123456, 7, 8, 1);
    EXPECT_EQ(v.m_nAge, 0);
    EXPECT_EQ(v.m_nStartTick, 0);
    EXPECT_EQ(v.m_nLifetime, 2147483647);
    EXPECT_EQ(v.m_nTrail, 7);
    EXPECT_EQ(v.m_nMotion, 1);
    v.m_reserved = 9;
    v.m_nStartTick = 4;
    const CParticle copy = v;
    EXPECT_EQ(copy.m_reserved, 0) << "a copy clears the reserved byte";
    EXPECT_EQ(copy.m_nStartTick, 4);
    EXPECT_EQ(copy.m_vel.z, 6);
    CParticle assigned;
    assigned.m_reserved = 3;
    assigned = v;
    EXPECT_EQ(assigned.m_reserved, 0);
    EXPECT_EQ(assigned.m_color, 0x123456u);
}

// The step: gravity or constant fall, landing, the trail counted down on
// the ground, and the lifetime.
TEST(CParticleUpdateTest, AParticleRisesFallsLandsAndFinishes)
{
    EXPECT_EQ(CParticle().Update(), CParticle::kFinished) << "height -1 and no trail";

    // Thrown up at 4096 against a gravity of 1024.
    CParticle thrown(0, 0, 0, 7, 3, 4096, 0, 3, 1024, 2);
    const int32_t heights[] = {3072, 5120, 6144, 6144, 5120, 3072};
    for (int32_t height : heights) {
        ASSERT_EQ(thrown.Update(), CParticle::kMoving);
        EXPECT_EQ(thrown.m_pos.z, height);
    }
    EXPECT_EQ(thrown.m_pos.x, 6 * 7);
    EXPECT_EQ(thrown.m_pos.y, 6 * 3);
    EXPECT_EQ(thrown.m_nAge, 6);
    for (int step = 7; step <= 9; ++step)
        EXPECT_EQ(thrown.Update(), CParticle::kLanded) << step;
    EXPECT_EQ(thrown.Update(), CParticle::kFinished);

    CParticle limited(0, 0, 100000, 0, 0, 0, 0, 0, 1024, 2);
    limited.m_nLifetime = 0;
    EXPECT_EQ(limited.Update(), CParticle::kFinished) << "lifetime 0 ends it in the air";

    CParticle steady(0, 0, 10000, 0, 0, -500, 0, 0, 300, CParticle::kConstantFall);
    ASSERT_EQ(steady.Update(), CParticle::kMoving);
    EXPECT_EQ(steady.m_pos.z, 9700);
    EXPECT_EQ(steady.m_vel.z, 0) << "constant fall keeps no vertical speed";
}
