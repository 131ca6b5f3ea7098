#include "pellix/base/PellixClock.h"
#include "pellix/base/PellixLog.h"
#include "pellix/base/PellixRandom.h"
#include "tests/support/LogCapture.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

TEST(PellixLogTest, LinesReachTheSinkWithoutTrailingNewline)
{
    LogCapture log;
    PellixLog("can't open %s!!\n", "pellix.key");
    PellixLog("%d", 7);
    ASSERT_EQ(log.Lines().size(), 2u);
    EXPECT_EQ(log.Lines()[0], "can't open pellix.key!!");
    EXPECT_EQ(log.Lines()[1], "7");
}

TEST(PellixLogTest, OverlongLineIsCutNotOverrun)
{
    LogCapture log;
    std::string big(20000, 'x');
    PellixLog("%s", big.c_str());
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_LT(log.Lines()[0].size(), big.size());
}

TEST(PellixRandTest, ScriptedValuesRepeatMaskedTo15Bits)
{
    const int values[] = {1, 0x18000, 32767};
    PellixScriptRand(values, 3);
    EXPECT_EQ(PellixRand(), 1);
    EXPECT_EQ(PellixRand(), 0);
    EXPECT_EQ(PellixRand(), 32767);
    EXPECT_EQ(PellixRand(), 1);
    PellixScriptRand(nullptr, 0);
    for (int i = 0; i < 100; ++i) {
        int r = PellixRand();
        EXPECT_GE(r, 0);
        EXPECT_LE(r, 32767);
    }
}

TEST(PellixClockTest, FrozenClockMovesOnlyByHand)
{
    PellixFreezeTicks(1000);
    EXPECT_EQ(PellixGetTicks(), 1000u);
    PellixAdvanceTicks(33);
    EXPECT_EQ(PellixGetTicks(), 1033u);
    PellixUnfreezeTicks();
}

// The automated play's clock: whole frames of the rate (a second over the
// rate's count of frames, whatever the wall clock does meanwhile) and the
// sleeps, which are real waits; the seed taken "from the time" is then the
// same in every run.
TEST(PellixClockTest, FrameClockMovesByFramesAndSleepsAndFixesTheSeed)
{
    PellixStartFrameClock(10000);
    EXPECT_TRUE(PellixFrameClockRuns());
    std::vector<uint32_t> seen;
    for (int frame = 0; frame < 30; ++frame) {
        PellixStepFrameClock(30);
        seen.push_back(PellixGetTicks());
    }
    EXPECT_EQ(seen[0], 10033u);
    EXPECT_EQ(seen[2], 10100u);
    EXPECT_EQ(seen.back(), 11000u);
    PellixStepFrameClock(0); // no rate: no step
    EXPECT_EQ(PellixGetTicks(), 11000u);
    const uint32_t wall = SDL_GetTicks();
    PellixSleep(20);
    EXPECT_EQ(PellixGetTicks(), 11020u);
    EXPECT_GE(SDL_GetTicks() - wall, 20u);

    PellixScriptRand(nullptr, 0);
    PellixSeedRandFromTime();
    const int first[] = {PellixRand(), PellixRand(), PellixRand()};
    PellixSeedRandFromTime();
    EXPECT_EQ((std::vector<int>{PellixRand(), PellixRand(), PellixRand()}),
              (std::vector<int>(std::begin(first), std::end(first))));

    // A frozen clock (tests) rolls from the same seed as the frame clock,
    // does not take frame steps, and the real one is back after both.
    PellixFreezeTicks(500);
    EXPECT_TRUE(PellixTicksFrozen());
    PellixSeedRandFromTime();
    EXPECT_EQ((std::vector<int>{PellixRand(), PellixRand(), PellixRand()}),
              (std::vector<int>(std::begin(first), std::end(first))));
    EXPECT_FALSE(PellixFrameClockRuns());
    PellixStepFrameClock(30);
    EXPECT_EQ(PellixGetTicks(), 500u);
    PellixUnfreezeTicks();
    EXPECT_FALSE(PellixFrameClockRuns());
    EXPECT_FALSE(PellixTicksFrozen());
}

// The time other machines and threads live by: a minute of back-to-back
// frames on the frame clock passes no minute of it (an XMPP request's
// time-out must not fire because the headless frames ran fast), while a
// frozen clock (tests) holds it as it holds the game's.
TEST(PellixClockTest, RealTicksKeepTheTimerWhileTheFrameClockRunsAndFreezeWithTheClock)
{
    PellixStartFrameClock(10000);
    const uint32_t real = PellixGetRealTicks();
    for (int frame = 0; frame < 1800; ++frame)
        PellixStepFrameClock(30);
    EXPECT_EQ(PellixGetTicks(), 70000u);
    EXPECT_LT(PellixGetRealTicks() - real, 15000u);
    const uint32_t ours = PellixGetRealTicks();
    EXPECT_LE(SDL_GetTicks() - ours, 1u);

    PellixFreezeTicks(500);
    EXPECT_EQ(PellixGetRealTicks(), 500u);
    PellixAdvanceTicks(15000);
    EXPECT_EQ(PellixGetRealTicks(), 15500u);
    PellixUnfreezeTicks();
}

// The engine's generator draws what the C library's rand() draws for the
// same seed, without its lock.
TEST(PellixRandTest, SeededSequencesMatchTheLibraryGenerator)
{
    PellixScriptRand(nullptr, 0);
    for (unsigned seed : {0u, 1u, 2u, 12345u, 0x7FFFFFFFu, 0xFFFFFFFFu}) {
        PellixSeedRand(seed);
        std::srand(seed);
        for (int i = 0; i < 2000; ++i)
            ASSERT_EQ(PellixRand(), std::rand() & 0x7FFF) << "seed " << seed << " draw " << i;
    }
}
