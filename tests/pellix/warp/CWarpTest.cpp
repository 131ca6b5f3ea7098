/*
 * Drives a screen's timers one update at a time and compares the updates on which they fire, and
 * the time they have left over, with figures worked out by hand. CountingTimer notes the current
 * update number each time it fires; the fixture's Run sets that number, updates the screen once
 * and then notes what each timer has accumulated. The frame rate decides how much one update adds,
 * so the fixture sets it to 30 around each of its tests. The last test needs no screen and checks
 * a key repeat entry alone.
 */
#include "pellix/app/FrameRate.h"
#include "pellix/warp/CGameTimer.h"
#include "pellix/warp/CKeyRepeatEntry.h"
#include "pellix/warp/CWarp.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

using ::testing::ElementsAre;

namespace {

struct CountingTimer : CGameTimer {
    using CGameTimer::CGameTimer;
    void Fire() override { fired.push_back(update); }
    int update = 0;
    std::vector<int> fired;
    std::vector<int64_t> kept;
};

class CWarpTest : public ::testing::Test {
protected:
    void SetUp() override { PellixSetFrameRate(30); }
    // IntervalsMinusOneAndZeroFireEveryUpdate leaves the rate at 0, and the rate is not part of
    // the fixture object, so it is put back here.
    void TearDown() override { PellixSetFrameRate(30); }

    // Runs the screen's timers `count` times, noting each timer's update
    // number and what it kept after every update.
    void Run(int count, std::vector<CountingTimer*> timers)
    {
        for (int i = 1; i <= count; ++i) {
            // Set before UpdateTimers because Fire reads it during that call. The numbers start
            // again at 1 in every Run.
            for (CountingTimer* timer : timers)
                timer->update = i;
            m_screen.UpdateTimers();
            for (CountingTimer* timer : timers)
                timer->kept.push_back(timer->m_nAccumulated);
        }
    }
    CWarp m_screen;
};

TEST_F(CWarpTest, IntervalTimerCarriesItsRemainder)
{
    CountingTimer timer(1000, false);
    timer.Start(&m_screen);
    Run(10, {&timer});
    // 333 per update: 1332 fires and keeps 332, 332 + 999 = 1331 keeps 331 ...
    EXPECT_THAT(timer.fired, ElementsAre(4, 7, 10));
    // Index 3 is the state after update 4, since the first entry belongs to update 1.
    EXPECT_EQ(timer.kept[3], 332);
    EXPECT_EQ(timer.kept[6], 331);
    EXPECT_EQ(timer.kept[9], 330);

    CountingTimer second(10000, false);
    second.Start(&m_screen);
    timer.Stop();
    Run(31, {&second});
    // Thirty updates give 30 * 333 = 9990, just short of 10000; the 31st brings 10323.
    EXPECT_THAT(second.fired, ElementsAre(31));
}

TEST_F(CWarpTest, IntervalsMinusOneAndZeroFireEveryUpdate)
{
    CountingTimer minusOne(-1, false), zero(0, false), everyFrame(5000, false, true);
    minusOne.Start(&m_screen);
    zero.Start(&m_screen);
    everyFrame.Start(&m_screen);
    Run(3, {&minusOne, &zero, &everyFrame});
    EXPECT_THAT(minusOne.fired, ElementsAre(1, 2, 3));
    EXPECT_THAT(minusOne.kept, ElementsAre(0, 0, 0));
    EXPECT_THAT(zero.fired, ElementsAre(1, 2, 3));
    // A zero interval fires without using up any time, so the total grows by 333 per update, while
    // an interval of -1 keeps nothing.
    EXPECT_THAT(zero.kept, ElementsAre(333, 666, 999));
    EXPECT_THAT(everyFrame.fired, ElementsAre(1, 2, 3));
    EXPECT_THAT(everyFrame.kept, ElementsAre(0, 0, 0));

    PellixSetFrameRate(0);
    // Run counts from 1 again, so the three earlier entries would hide whether the timer fires at
    // rate 0.
    zero.fired.clear();
    Run(1, {&zero});
    EXPECT_THAT(zero.fired, ElementsAre(1));
}

TEST_F(CWarpTest, OneShotTimerLeavesTheListWhenItFires)
{
    CountingTimer once(-1, true), after(-1, false);
    once.Start(&m_screen);
    after.Start(&m_screen);
    Run(2, {&once, &after});
    EXPECT_THAT(once.fired, ElementsAre(1));
    EXPECT_FALSE(once.m_bRunning);
    EXPECT_EQ(once.m_position, nullptr);
    // The timer after it still ran on the update that removed it.
    EXPECT_THAT(after.fired, ElementsAre(1, 2));
    EXPECT_EQ(m_screen.m_timers.GetCount(), 1);
}

TEST_F(CWarpTest, TimerMayStopItselfWhileTheListIsWalked)
{
    struct SelfStopping : CountingTimer {
        SelfStopping() : CountingTimer(-1, false) {}
        void Fire() override
        {
            // The firing is noted before the timer takes itself off the list that is being walked.
            CountingTimer::Fire();
            Stop();
        }
    } first;
    CountingTimer second(-1, false);
    first.Start(&m_screen);
    second.Start(&m_screen);
    Run(2, {&first, &second});
    EXPECT_THAT(first.fired, ElementsAre(1));
    EXPECT_THAT(second.fired, ElementsAre(1, 2));
}

TEST_F(CWarpTest, DestroyedScreenLeavesItsTimersUnlisted)
{
    // Declared outside the inner block so that it outlives the screen and can be examined
    // afterwards.
    CountingTimer timer(100, false);
    {
        CWarp screen;
        timer.Start(&screen);
        EXPECT_TRUE(timer.m_bRunning);
    }
    EXPECT_EQ(timer.m_position, nullptr);
    EXPECT_FALSE(timer.m_bRunning);
}

TEST(CKeyRepeatEntryTest, ZeroDelayOrRateTakesTheDefaults)
{
    CKeyRepeatEntry entry('k', 0, 0);
    EXPECT_EQ(entry.m_nKeyCode, uint32_t('k'));
    EXPECT_EQ(entry.m_nDelay, 4);
    EXPECT_EQ(entry.m_nRate, 1);
    entry.m_nRepeatCount = 9;
    entry.Reset(6, 2);
    EXPECT_EQ(entry.m_nDelay, 6);
    EXPECT_EQ(entry.m_nRate, 2);
    EXPECT_EQ(entry.m_nRepeatCount, 0);
    EXPECT_EQ(entry.m_nKeyCode, uint32_t('k'));
}

} // namespace
