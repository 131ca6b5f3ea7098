#include "tests/e2e/SampleFaultChecks.h"

#include "tests/e2e/SampleAreaChecks.h"
#include "tests/e2e/SamplePriestChecks.h"
#include "tests/e2e/SampleScreenshot.h"
#include "tests/support/GameProcess.h"

#include <gtest/gtest.h>

namespace {

// Light text pixels in a box of the 1024 x 768 screenshot.
int TextInk(const SampleScreenshot& shot, int left, int top, int right, int bottom)
{
    int ink = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) {
            const unsigned char* p = shot.At(x, y);
            ink += p[0] > 150 && p[1] > 150 && p[2] > 150 ? 1 : 0;
        }
    return ink;
}

// The action bar along the bottom (world.menu "WORLD_ACTIONBAR"): its hint
// at the left, white on the bar, and the message box's lines at the right.
void ExpectActionBarDrawn(const std::string& path)
{
    SampleScreenshot shot;
    ASSERT_TRUE(shot.Load(path)) << "no screenshot at " << path;
    ASSERT_EQ(shot.width, 1024);
    ASSERT_EQ(shot.height, 768);
    EXPECT_GT(TextInk(shot, 12, 718, 592, 758), 200) << "no hint on the action bar in " << path;
    int lines = 0;
    for (int y = 710; y < 766; ++y)
        for (int x = 600; x < 1016; ++x) {
            const unsigned char* p = shot.At(x, y);
            lines += p[0] > 120 || p[1] > 120 || p[2] > 120 ? 1 : 0;
        }
    EXPECT_GT(lines, 100) << "no message box lines in " << path;
}

} // namespace

void ExpectEscapeClosesBookAndConsole(const GameProcess& game, const std::string& home)
{
    for (const char* step : {"priest book closed by Escape", "cheat console closed by Escape",
                             "the party holds together after the priest book's Escape",
                             "the party holds together after the console's Escape"})
        EXPECT_EQ(game.LinesWith(std::string("SCENARIO: ") + step).size(), 1u) << step << "\n" << game.Log();
    const std::string book = SampleScreenshotFor(game, home, "the world after the priest book's Escape");
    ExpectActionBarDrawn(book);
    ExpectPartyOnTheRiverbank(book, game, "after the book's Escape");
    ExpectActionBarDrawn(SampleScreenshotFor(game, home, "the world after the console's Escape"));
}

void ExpectCowAnswers(const GameProcess& game)
{
    EXPECT_EQ(game.LinesWith("SCENARIO: cow answers: Cow: I have nothing to say to you.").size(), 1u) << game.Log();
    EXPECT_EQ(game.LinesWith("SCENARIO: walked to the point ordered before the talk").size(), 1u) << game.Log();
    EXPECT_EQ(game.LinesWith("SCENARIO: invariants hold after the talk to the cow").size(), 1u) << game.Log();
}

void ExpectChestClosed(const GameProcess& game, const std::string& home)
{
    for (const char* how : {"Escape", "the world button"}) {
        SCOPED_TRACE(how);
        EXPECT_EQ(game.LinesWith(std::string("SCENARIO: chest closed by ") + how).size(), 1u) << game.Log();
        ExpectActionBarDrawn(SampleScreenshotFor(game, home, std::string("the chest closed by ") + how));
    }
    EXPECT_EQ(game.LinesWith("SCENARIO: invariants hold after the chest closed by Escape").size(), 1u) << game.Log();
}

void ExpectCancelledLoad(const GameProcess& game, const std::string& home)
{
    EXPECT_EQ(game.LinesWith("SCENARIO: load cancelled: the game goes on, its clock as before").size(), 1u)
        << game.Log();
    EXPECT_EQ(game.LinesWith("SCENARIO: invariants hold after the cancelled load").size(), 1u) << game.Log();
    const std::string shot = SampleScreenshotFor(game, home, "after the cancelled load");
    ExpectSampleAreaScreenshot(shot, game);
    ExpectActionBarDrawn(shot);
}
