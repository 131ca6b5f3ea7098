/*
 * Judges how the sample game went on after a screen was closed, a load was cancelled or repeated,
 * or the party died. The checks want their SCENARIO lines exactly once; where the picture matters
 * too, SampleScreenshotFor finds it by the name the scenario gave it, and pixels of the expected
 * colours are counted in a box. Thresholds on these counts leave the wording and shapes of the
 * text open. Several checks share ExpectActionBarDrawn as the sign that the world screen is drawn
 * again.
 */
#include "tests/e2e/SampleFaultChecks.h"

#include "tests/e2e/SampleAreaChecks.h"
#include "tests/e2e/SamplePriestChecks.h"
#include "tests/e2e/SampleScreenshot.h"
#include "tests/support/GameProcess.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace {

// Light text pixels in a box of the 1024 x 768 screenshot.
int TextInk(const SampleScreenshot& shot, int left, int top, int right, int bottom)
{
    // The box excludes right and bottom and must lie inside the picture, as nothing is clipped
    // here. All three channels have to pass 150, so one strong colour alone is not ink.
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
    // The boxes below are fixed to this size; in a smaller frame they would reach past its edge.
    ASSERT_EQ(shot.width, 1024);
    ASSERT_EQ(shot.height, 768);
    EXPECT_GT(TextInk(shot, 12, 718, 592, 758), 200) << "no hint on the action bar in " << path;
    // One channel above 120 is enough here, unlike in TextInk, so coloured message lines count as
    // well as white ones.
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
    // One picture serves both checks: the bar for the world's screen, the party check for the
    // figures on the ground.
    const std::string book = SampleScreenshotFor(game, home, "the world after the priest book's Escape");
    ExpectActionBarDrawn(book);
    ExpectPartyOnTheRiverbank(book, game, "after the book's Escape", false);
    ExpectActionBarDrawn(SampleScreenshotFor(game, home, "the world after the console's Escape"));
}

void ExpectCowAnswers(const GameProcess& game)
{
    EXPECT_EQ(game.LinesWith("SCENARIO: cow answers: Cow: I have nothing to say to you.").size(), 1u) << game.Log();
    // The walk was ordered before the talk and must still reach its point, so a talk that dropped
    // the order fails here.
    EXPECT_EQ(game.LinesWith("SCENARIO: walked to the point ordered before the talk").size(), 1u) << game.Log();
    EXPECT_EQ(game.LinesWith("SCENARIO: invariants hold after the talk to the cow").size(), 1u) << game.Log();
}

void ExpectChestClosed(const GameProcess& game, const std::string& home)
{
    // The text completes both the log line and the screenshot's name, so these must agree with the
    // scenario's wording. SCOPED_TRACE also adds it to failures raised inside
    // ExpectActionBarDrawn.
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
    // The same picture has to pass as an ordinary area screenshot and show the action bar, which
    // backs the log's word that the game goes on.
    const std::string shot = SampleScreenshotFor(game, home, "after the cancelled load");
    ExpectSampleAreaScreenshot(shot, game);
    ExpectActionBarDrawn(shot);
}

// Dimmed colours keep their hue, so the steadiness is measured as absolute brightness, on Rowan's
// tunic around the window position the game logged for him.
void ExpectSteadyColours(const GameProcess& game, const std::string& home)
{
    EXPECT_EQ(game.LinesWith("SCENARIO: drawn colours steady after the quick loads").size(), 1u) << game.Log();
    EXPECT_EQ(game.LinesWith("SCENARIO: invariants hold after the quick loads, the colours steady").size(), 1u)
        << game.Log();
    const auto lines = game.LinesWith("SCENARIO: steady Rowan at window ");
    ASSERT_EQ(lines.size(), 1u) << game.Log();
    int wx = 0, wy = 0;
    // Both numbers must parse, or the box below would be placed from the zeros set above.
    ASSERT_EQ(std::sscanf(lines[0].c_str() + lines[0].find("window "), "window %d %d", &wx, &wy), 2);
    SampleScreenshot shot;
    const std::string path = SampleScreenshotFor(game, home, "steady colours after the quick loads");
    ASSERT_TRUE(shot.Load(path)) << "no screenshot at " << path;
    // The blue of his tunic in full light; at half light its blue would
    // fall below 110.
    int tunic = 0;
    // The box is 29 x 61 pixels, mostly above the logged point: for 512,400 it covers x 498 to 526
    // and y 344 to 404. Parts beyond the frame are skipped, as he may stand near an edge.
    for (int y = wy - 56; y <= wy + 4; ++y)
        for (int x = wx - 14; x <= wx + 14; ++x) {
            if (x < 0 || y < 0 || x >= shot.width || y >= shot.height)
                continue;
            const unsigned char* p = shot.At(x, y);
            // A pixel of 30,60,140 counts. At half light it is 15,30,70, which still passes both
            // comparisons between channels and fails only the limit of 110.
            tunic += p[2] >= 110 && p[2] > 2 * p[1] && p[1] > p[0] ? 1 : 0;
        }
    EXPECT_GE(tunic, 40) << "Rowan's tunic not in full light at " << wx << "," << wy << " in " << path;
}

void ExpectPartyDeath(const GameProcess& game, const std::string& home)
{
    for (const char* line : {"Bryn dead: slot 2 holds him true, alive false, in an area false, hit points 0 of 70",
                             "the cow's body: animation c100, now 0230, still in the area true", "death screen up",
                             "the quick save loaded from the death screen",
                             "invariants hold after the load after the party's death"})
        EXPECT_EQ(game.LinesWith(std::string("SCENARIO: ") + line).size(), 1u) << line << "\n" << game.Log();
    // Only the start of this line is fixed. The items after it are searched one by one, so their
    // order and any further items do not matter.
    const auto rowan = game.LinesWith("SCENARIO: Rowan's body lies in the area true with ");
    ASSERT_EQ(rowan.size(), 1u) << game.Log();
    for (const char* item : {"POTN01", "WAND01"})
        EXPECT_NE(rowan[0].find(item), std::string::npos) << item << " not at his feet: " << rowan[0];

    // The menu in the middle of the 1024 x 768 frame: "Load" on its blue
    // and "Quit" on its red.
    SampleScreenshot shot;
    const std::string path = SampleScreenshotFor(game, home, "the death screen");
    ASSERT_TRUE(shot.Load(path)) << "no screenshot at " << path;
    struct Button {
        const char* name;
        int top, r, g, b;
    };
    // Each button covers 240 x 60, or 14400 pixels, and more than 8000 of them must be within 23
    // of its fill on every channel. The remainder leaves room for the lettering.
    for (const Button& button : {Button{"Load", 354, 40, 80, 120}, Button{"Quit", 444, 120, 32, 32}}) {
        int fill = 0;
        for (int y = button.top; y < button.top + 60; ++y)
            for (int x = 392; x < 632; ++x) {
                const unsigned char* p = shot.At(x, y);
                fill += std::abs(p[0] - button.r) < 24 && std::abs(p[1] - button.g) < 24 &&
                                std::abs(p[2] - button.b) < 24
                            ? 1
                            : 0;
            }
        EXPECT_GT(fill, 8000) << button.name << " button not drawn in " << path;
    }
    // This is the Load button's own box. Its fill of 40,80,120 stays below TextInk's 150, so the
    // fill itself adds nothing to the count.
    EXPECT_GT(TextInk(shot, 392, 354, 632, 414), 100) << "no text on the Load button in " << path;
}
