// Blood sprays with scripted rolls: the burst, drops landing and throwing
// splashes, the end of the spray, and the drawing in the area's view and
// tint.

#include "pellix/base/PellixRandom.h"
#include "pellix/video/DrawInspect.h"
#include "pellix/video/DrawLayer.h"
#include "tarvon/projectiles/CBlood.h"
#include "tarvon/projectiles/CParticle.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The rolls answered in turn, from the start again when they run out.
void Script(const std::vector<int>& values)
{
    PellixScriptRand(values.data(), values.size());
}

std::vector<CParticle*> Drops(const CBlood& blood)
{
    std::vector<CParticle*> drops;
    for (POSITION pos = blood.m_drops.GetHeadPosition(); pos;)
        drops.push_back(blood.m_drops.GetNext(pos));
    return drops;
}

} // namespace

class CBloodTest : public ::testing::Test {
protected:
    void TearDown() override { PellixScriptRand(nullptr, 0); }
};

TEST_F(CBloodTest, ABurstThrowsTheRolledDrops)
{
    // Round one: r4 = 0x1000 gives (0x1000 * 5) >> 13 = 2 extra drops; the
    // sum roll 0x7FFF adds 4. Rounds until the sum reaches 30: eight.
    std::vector<int> rolls;
    for (int round = 0; round < 8; ++round) {
        const int r1 = 0x4000, r2 = 0x2000, r3 = round == 0 ? 0 : 0x7FFF, r4 = 0x1000;
        rolls.insert(rolls.end(), {r1, r2, r3, r4, 0x4000 /* second colour */});
        rolls.insert(rolls.end(), {0, 0, 0x4000, 0x7FFF});  // two drops: colour, vz
        rolls.push_back(0x7FFF);
    }
    Script(rolls);
    CBlood blood(nullptr, 100, 300, 25, 0, CBlood::kBurst, 50);
    const std::vector<CParticle*> drops = Drops(blood);
    ASSERT_EQ(drops.size(), 8u * 3u);
    EXPECT_EQ(blood.m_drawKind, 2);
    EXPECT_EQ(blood.m_bounds, CRect(0, 300 - 25 - 256, 356, 300 - 25 + 256));
    // The first drop falls straight from the lowest start: 50 px / 5.
    EXPECT_EQ(drops[0]->m_vel.x, 0);
    EXPECT_EQ(drops[0]->m_vel.y, 0);
    EXPECT_EQ(drops[0]->m_vel.z, 0);
    EXPECT_EQ(drops[0]->m_pos.z, 10 * 1024);
    EXPECT_EQ(drops[0]->m_color, 0x002A9Fu);
    EXPECT_EQ(drops[0]->m_pos.x, 100 * 1024);
    EXPECT_EQ(drops[0]->m_pos.y, 300 * 1024 * 4 / 3);
    EXPECT_EQ(drops[0]->m_nTrail, 1);
    // Its two followers: dx = 6000 - 6000 = 0 then 50; dy = 3000 * 3 - 18000
    // = -9000 then +150, a quarter of it as vy.
    EXPECT_EQ(drops[1]->m_color, 0x00246Du);
    EXPECT_EQ(drops[1]->m_vel.x, 0);
    EXPECT_EQ(drops[1]->m_vel.y, -9000 >> 2);
    EXPECT_EQ(drops[1]->m_vel.z, 0);
    EXPECT_EQ(drops[2]->m_vel.x, 50);
    EXPECT_EQ(drops[2]->m_vel.y, -8850 >> 2);
    EXPECT_EQ(drops[2]->m_color, 0x002A9Fu);
    EXPECT_EQ(drops[2]->m_vel.z, (0x7FFF * 8000) >> 15);
    // Later rounds start at the top of the range, 40 px, and carry the last
    // velocity set.
    EXPECT_EQ(drops[3]->m_pos.z, 10 * 1024 + ((0x7FFF * int64_t(30 * 1024)) >> 15));
    EXPECT_EQ(drops[3]->m_vel.x, 50);
    for (const CParticle* drop : drops) {
        EXPECT_GE(drop->m_pos.z, 10 * 1024);
        EXPECT_LE(drop->m_pos.z, 40 * 1024);
        EXPECT_EQ(drop->m_nGravity, 1024);
        EXPECT_EQ(drop->m_nMotion, 2);
        EXPECT_EQ(drop->m_nStartTick, 0);
    }
}

TEST_F(CBloodTest, LandingDropsThrowSplashesAndTheSprayEndsWhenAllAreGone)
{
    // Rounds of one drop each (r4 = 0), the sum growing by 4: eight drops.
    Script({0, 0, 0, 0, 0, 0x7FFF});
    CBlood blood(nullptr, 100, 300, 25, 0, CBlood::kBurst, 0);
    ASSERT_EQ(blood.m_drops.GetCount(), 8);
    // Height 0 body: every drop starts on the ground and lands at once.
    for (POSITION pos = blood.m_drops.GetHeadPosition(); pos;) {
        CParticle* drop = blood.m_drops.GetNext(pos);
        drop->m_vel.y = 400;
    }
    Script({0x2000});  // splash vz (1 + 1) * 1024
    EXPECT_EQ(blood.Update(), 1);
    ASSERT_EQ(blood.m_splashes.GetCount(), 8) << "one splash per landing drop";
    const CParticle* splash = blood.m_splashes.GetHead();
    EXPECT_EQ(splash->m_pos.z, 0);
    EXPECT_EQ(splash->m_vel.y, 300);
    EXPECT_EQ(splash->m_vel.z, 2048);
    EXPECT_EQ(splash->m_nTrail, 2);
    // Next step: the drops finish (trail 1 spent), the splashes rise.
    EXPECT_EQ(blood.Update(), 1);
    EXPECT_TRUE(blood.m_drops.IsEmpty());
    EXPECT_EQ(blood.m_splashes.GetCount(), 8);
    // A splash thrown from the ground at 2048 rises 1024, holds, lands:
    // trail 2 reports landed twice, then it is finished.
    CParticle probe(0, 0, 0, 0, 0, 2048, 0, 2, 1024, 2);
    const int expected[] = {CParticle::kMoving, CParticle::kMoving, CParticle::kLanded, CParticle::kLanded,
                            CParticle::kFinished};
    for (int e : expected)
        EXPECT_EQ(probe.Update(), e);
    int steps = 0;
    while (blood.Update() != 0 && steps < 100)
        ++steps;
    EXPECT_EQ(steps, 3) << "held, landed, landed, then finished";
    EXPECT_TRUE(blood.m_splashes.IsEmpty());
    EXPECT_EQ(blood.Update(), 0);
}
