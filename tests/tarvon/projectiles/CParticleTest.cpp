// Particles drawn as lines and dots through the display, as queued vertices.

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
    // screen row is 3y/4 - z); row + z a multiple of 3 keeps y whole.
    static CParticlePosition At(int x, int row, int z = 0)
    {
        return CParticlePosition{x * 1024, (row + z) * 1024 * 4 / 3, z * 1024};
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

TEST_F(CParticleTest, ScreenPointFoldsHeightIntoTheRow)
{
    EXPECT_EQ(CParticle::ScreenPoint(CParticlePosition{10 * 1024, 400 * 1024, 0}), (CPoint{10, 300}));
    EXPECT_EQ(CParticle::ScreenPoint(CParticlePosition{10 * 1024 + 1023, 400 * 1024, 50 * 1024}), (CPoint{10, 250}));
    // Above the top edge the row stays negative instead of rounding to 0.
    EXPECT_EQ(CParticle::ScreenPoint(CParticlePosition{-512, 0, 512}), (CPoint{-1, -1}));
}

TEST_F(CParticleTest, RenderKindsAndTheClip)
{
    CParticle particle;
    particle.m_color = 0x40302010u;
    particle.MoveTo(At(10, 25, 5));
    particle.MoveTo(At(30, 24));
    particle.MoveTo(At(50, 42));
    particle.MoveTo(At(700, 42));  // the newest position is off the clip
    ASSERT_EQ(particle.m_nTrailLength, 4);
    const CPoint offset{5, 10};
    const CRect clip{0, 0, 639, 479};

    // Kind 0: the line from the previous position, clipped at the right.
    int first = DrawGetVertexTotal();
    EXPECT_TRUE(particle.Render(m_display, offset, clip, CParticle::kRenderLine));
    EXPECT_EQ(Queued(first), (std::vector<CPoint>{{45, 32}, {639, 32}}));
    EXPECT_EQ(LastKind(), DRAW_LINES);
    EXPECT_EQ(DrawGetVertices()[first].color, 0x40302010u);

    // Kinds 1 and 2: opaque dots at the position and the trail, those
    // outside skipped (the newest, and the start at (0, 0) before the offset).
    for (int kind : {CParticle::kRenderDots, CParticle::kRenderLargeDots}) {
        first = DrawGetVertexTotal();
        EXPECT_TRUE(particle.Render(m_display, offset, clip, kind));
        EXPECT_EQ(Queued(first), (std::vector<CPoint>{{45, 32}, {25, 14}, {5, 15}})) << kind;
        EXPECT_EQ(LastKind(), DRAW_POINTS) << kind;
        EXPECT_EQ(DrawGetVertices()[first].color, 0xFF302010u) << kind;
    }

    // A line wholly outside the clip is not drawn.
    CParticle outside;
    outside.MoveTo(At(700, 9));
    outside.MoveTo(At(800, 9));
    first = DrawGetVertexTotal();
    EXPECT_FALSE(outside.Render(m_display, CPoint{}, clip, CParticle::kRenderLine));
    EXPECT_EQ(DrawGetVertexTotal(), first);
}

TEST_F(CParticleTest, TheDisplayDrawsParticlesInsideTheParticleClip)
{
    CParticle particle;
    particle.MoveTo(At(20, 21));
    particle.MoveTo(At(120, 21));
    ASSERT_TRUE(m_display.BeginParticles(CRect{0, 0, 100, 100}));
    const int first = DrawGetVertexTotal();
    ASSERT_TRUE(m_display.DrawParticle(particle, CPoint{}, CParticle::kRenderDots));
    EXPECT_EQ(Queued(first), (std::vector<CPoint>{{20, 21}, {0, 0}}));
    EXPECT_TRUE(m_display.EndParticles());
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
    EXPECT_EQ(steady.m_posPrevious.z, 10000);
}
