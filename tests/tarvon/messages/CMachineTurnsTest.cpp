#include "tests/support/MachineTurns.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace {

// A run that makes no end gives up after the wall limit times
// TARVON_TEST_TIME_SCALE with a line naming the machine, whether the machine
// keeps pumping and finding nothing or keeps its turn without ever pumping
// (which no turn hand-over would notice).
TEST(CMachineTurnsDeathTest, ARunThatMakesNoEndAbortsAfterTheScaledLimit)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const struct {
        const char* what;
        const char* scale;
        bool pumps;
        const char* line;
    } cases[] = {
        {"pumps and finds nothing", "1", true, "machine 0 still waits after 1 seconds"},
        {"never pumps", "2", false, "machine 0 keeps its turn after 2 seconds"},
    };
    for (const auto& k : cases) {
        EXPECT_DEATH(
            {
                setenv("TARVON_TEST_TIME_SCALE", k.scale, 1);
                CMachineTurns turns(1, [](int) {});
                turns.SetWallLimit(std::chrono::seconds(1));
                turns.Run({[&turns, &k] {
                    for (;;) {
                        if (k.pumps)
                            turns.Idle(0);
                        std::this_thread::sleep_for(std::chrono::milliseconds(5));
                    }
                }});
            },
            k.line)
            << k.what;
    }
}

} // namespace
