// A colour effect on a drawn creature, read back from the real GL context:
// the tint reaches the body's pixels through the creature's own statistics
// passes, and its end gives the body back as it was.

#include "tests/tarvon/creature/CreatureDrawFixture.h"

#include "tarvon/effects/CGameEffect.h"

#include <gtest/gtest.h>

class CGameSpriteColorEffectDrawTest : public CreatureDrawTest {
protected:
    void Pass(CGameSprite& creature)
    {
        ++creature.m_nUpdateCount;
        creature.RefreshDerivedStats(1);
    }
    void SetTime(uint32_t ticks) { m_game->GetWorldTimer()->m_gameTime = ticks; }
};

// The guard's body (a monster animation without colour ranges) under a
// half-grey tint of 10 seconds.
TEST_F(CGameSpriteColorEffectDrawTest, ATintDarkensTheBodyWhileItLastsAndTheResetGivesItBack)
{
    m_game->GetWorldTimer()->m_active = 1;
    SetTime(1000);
    Draw(m_guard);
    const uint32_t before = BodyAt(kGuardAt);
    ASSERT_TRUE(Near(before, kLight)) << std::hex << before;

    CItemEffectRecord record;
    record.InitForOpcode(51);
    record.m_effectAmount = 0x80808000;  // the colour in bytes 1 to 3
    record.m_dWFlags = 255;              // every location
    record.m_durationType = CGameEffect::kTimingSeconds;
    record.m_duration = 10;
    CGameEffect* tint = CGameEffect::CreateFromItemEffect(&record, kGuardAt, -1, kGuardAt, -1);
    ASSERT_NE(tint, nullptr);
    m_guard->AddEffect(tint, 1, 1, 1);
    m_guard->m_bStatsChanged = 1;
    Pass(*m_guard);
    Draw(m_guard);
    const uint32_t tinted = BodyAt(kGuardAt);
    // Darker in every channel, and plainly so.
    EXPECT_FALSE(Near(tinted, before, 32)) << std::hex << tinted;
    for (int shift = 0; shift < 24; shift += 8)
        EXPECT_LE(tinted >> shift & 0xFF, before >> shift & 0xFF) << shift;

    // Passes while it lasts keep it.
    for (uint32_t tick = 1; tick <= 30; ++tick) {
        SetTime(1000 + tick);
        Pass(*m_guard);
    }
    Draw(m_guard);
    EXPECT_EQ(BodyAt(kGuardAt), tinted) << std::hex << BodyAt(kGuardAt);

    // Its time runs out: the pass that ends it, then the pass after it.
    const uint32_t postedBefore = m_app->m_router.GetPostedCount();
    SetTime(1000 + 10 * 15 + 1);
    Pass(*m_guard);
    Pass(*m_guard);
    EXPECT_EQ(m_guard->m_timedEffectList.GetCount(), 0);
    Draw(m_guard);
    EXPECT_EQ(BodyAt(kGuardAt), before) << std::hex << BodyAt(kGuardAt);
    // Outside a session the reset is counted, not queued: the other
    // machines run it (the session test shows it arriving).
    EXPECT_GT(m_app->m_router.GetPostedCount(), postedBefore) << "the other machines are told to clear the colours";
}
