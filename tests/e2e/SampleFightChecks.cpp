#include "tests/e2e/SampleFightChecks.h"

#include "tests/e2e/SampleBodyChecks.h"
#include "tests/e2e/SamplePriestChecks.h"
#include "tests/e2e/SampleScreenshot.h"
#include "tests/support/GameProcess.h"
#include "tools/mkinstall/SampleFight.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

const char* const kParty[] = {"Rowan", "Tamsin", "Bryn", "Corin", "Dalla", "Edda"};
const char* const kRaiders[] = {"Raider", "Poacher", "Lookout"};

// The arrow's shaft as the light leaves it: the cell's colour scaled by
// one factor, so the channels keep their proportions (green about 0.6 of
// red, blue as red).
bool Shaft(const unsigned char* p)
{
    const int r = p[0], g = p[1], b = p[2];
    const int cr = mkinstall::kArrowShaftColour >> 16 & 0xFF, cg = mkinstall::kArrowShaftColour >> 8 & 0xFF;
    return r >= 48 && std::abs(r - b) * 8 <= r && std::abs(g * cr - r * cg) * 8 <= r * cg;
}

// The longest row of shaft pixels in the box around a window point: the
// arrow flies above its point by its height, so the box reaches higher.
int LongestShaftRun(const SampleScreenshot& picture, int wx, int wy)
{
    int longest = 0;
    for (int y = wy - 64; y <= wy + 8; ++y) {
        int run = 0;
        for (int x = wx - 24; x <= wx + 24; ++x) {
            const bool inside = x >= 0 && y >= 0 && x < picture.width && y < picture.height;
            run = inside && Shaft(picture.At(x, y)) ? run + 1 : 0;
            longest = std::max(longest, run);
        }
    }
    return longest;
}

std::vector<std::string> Names(std::initializer_list<const char*> first, bool raiders)
{
    std::vector<std::string> names(first.begin(), first.end());
    if (raiders)
        names.insert(names.end(), std::begin(kRaiders), std::end(kRaiders));
    return names;
}

} // namespace

void ExpectRiverbankFight(const GameProcess& game, const std::string& home)
{
    for (const char* line : {"the raiders cry the alarm: the raider attacks, the lookout guards the poacher",
                             "the attack pointer shows over the raider", "the raider yields: true"})
        EXPECT_EQ(game.LinesWith(std::string("SCENARIO: ") + line).size(), 1u) << line << "\n" << game.Log();
    // The pause on the enemy sighted, as the message box showed it.
    bool paused = false;
    for (const std::string& line : game.LinesWith("SCENARIO: paused: "))
        paused = paused || line.find(": Enemy sighted") != std::string::npos;
    EXPECT_TRUE(paused) << game.Log();
    // Rowan's rolls and hits, Bryn's shots, a blow taken.
    for (const char* line : {"fight log: Rowan: Attack roll ", "fight log: Rowan: hits Raider for ",
                             "fight log: Bryn: Attack roll ", "fight log: Experience gained: "})
        EXPECT_FALSE(game.LinesWith(std::string("SCENARIO: ") + line).empty()) << line << "\n" << game.Log();

    // The swing: Rowan and the raider where their points say, in the
    // frames their sequences pick.
    ExpectBodiesAsTheirKindsShowThem(game, home, "the swing", {"Rowan", "Raider"});
    // The arrow in flight: each logged point has the shaft drawn there.
    ExpectBodiesAsTheirKindsShowThem(game, home, "the arrow in flight", {"Bryn", "Poacher"});
    SampleScreenshot flight;
    const std::string flightPath = SampleScreenshotFor(game, home, "bodies the arrow in flight");
    ASSERT_TRUE(flight.Load(flightPath)) << "no picture of the arrow in flight:\n" << game.Log();
    const std::vector<std::string> arrows = game.LinesWith("SCENARIO: an arrow flies at ");
    ASSERT_FALSE(arrows.empty()) << game.Log();
    for (const std::string& line : arrows) {
        int x = 0, y = 0, wx = 0, wy = 0;
        ASSERT_EQ(std::sscanf(line.c_str() + line.find("flies at "), "flies at %d %d, window %d %d", &x, &y, &wx, &wy),
                  4)
            << line;
        EXPECT_GE(LongestShaftRun(flight, wx, wy), 6) << "no arrow drawn at window " << wx << "," << wy << " on "
                                                      << flightPath;
    }
    // Away from any arrow the riverbank shows no shaft.
    const std::vector<std::string> fallenNames = Names({"Rowan", "Bryn"}, true);
    SampleScreenshot fallen;
    const std::string fallenPath = SampleScreenshotFor(game, home, "bodies the fallen");
    ASSERT_TRUE(fallen.Load(fallenPath)) << game.Log();
    const LoggedBody poacher = LoggedBodyOf(game, "the arrow in flight", "Poacher");
    EXPECT_LT(LongestShaftRun(fallen, poacher.wx, poacher.wy), 6) << "a shaft drawn with no arrow in flight on "
                                                                  << fallenPath;

    // The fallen lie on the ground in a death sequence (falling, or lying
    // still); the raider who yielded stands.
    ExpectBodiesAsTheirKindsShowThem(game, home, "the fallen", fallenNames);
    for (const char* name : {"Lookout", "Poacher"}) {
        const LoggedBody body = LoggedBodyOf(game, "the fallen", name);
        EXPECT_TRUE(body.sequence == 5 || body.sequence == 9) << name << " shows sequence " << body.sequence;
    }
    const LoggedBody raider = LoggedBodyOf(game, "the fallen", "Raider");
    EXPECT_NE(raider.sequence, 5);
    EXPECT_NE(raider.sequence, 9);

    // After the loot, the rest and the load, everyone as the fight left
    // them.
    std::vector<std::string> everyone(std::begin(kParty), std::end(kParty));
    everyone.insert(everyone.end(), std::begin(kRaiders), std::end(kRaiders));
    ExpectBodiesAsTheirKindsShowThem(game, home, "after the fight", everyone);
    for (const char* name : {"Lookout", "Poacher", "Raider"}) {
        const LoggedBody before = LoggedBodyOf(game, "the fallen", name);
        const LoggedBody after = LoggedBodyOf(game, "after the fight", name);
        EXPECT_EQ(after.x, before.x) << name;
        EXPECT_EQ(after.y, before.y) << name;
    }
    EXPECT_EQ(game.LinesWith("SCENARIO: the rest healed every member by ").size(), 1u) << game.Log();
}
