#include "tests/e2e/SampleFightChecks.h"

#include "tests/e2e/SampleBodyChecks.h"
#include "tests/e2e/SamplePriestChecks.h"
#include "tests/e2e/SampleScreenshot.h"
#include "tests/support/GameProcess.h"
#include "tools/mkinstall/SampleBodies.h"
#include "tools/mkinstall/SampleFight.h"

#include <gtest/gtest.h>

#include <algorithm>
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

// The longest row of shaft pixels in the box that reaches `across` either
// side of a window point, `up` above it and 8 below.
int LongestShaftRun(const SampleScreenshot& picture, int wx, int wy, int across, int up)
{
    int longest = 0;
    for (int y = wy - up; y <= wy + 8; ++y) {
        int run = 0;
        for (int x = wx - across; x <= wx + across; ++x) {
            const bool inside = x >= 0 && y >= 0 && x < picture.width && y < picture.height;
            run = inside && Shaft(picture.At(x, y)) ? run + 1 : 0;
            longest = std::max(longest, run);
        }
    }
    return longest;
}

// Of the named bodies logged for a picture, those whose badges show: in
// the world's view clear of the portrait column (from x 944) and the
// screen's edges, and with no other logged body drawn over them (a body
// lower on the screen is drawn later; in a fight bodies overlap, and one
// drawn over another hides its badge).
std::vector<std::string> StandingClear(const GameProcess& game, const std::string& what,
                                       const std::vector<std::string>& names)
{
    const std::vector<LoggedBody> bodies = LoggedBodies(game, what);
    std::vector<std::string> clear;
    for (const std::string& name : names)
        for (const LoggedBody& b : bodies) {
            if (b.name != name)
                continue;
            bool alone = b.wx >= 40 && b.wx + 40 < 944 && b.wy >= 80 && b.wy <= 690;
            for (const LoggedBody& other : bodies)
                alone = alone && (other.name == name || other.wy < b.wy || std::abs(other.wx - b.wx) > 40 ||
                                  other.wy - b.wy > 72);
            if (alone)
                clear.push_back(name);
        }
    return clear;
}

std::vector<std::string> Everyone()
{
    std::vector<std::string> names(std::begin(kParty), std::end(kParty));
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

    // Every body that stands clear of the others shows its badge where its
    // point says, in the frame its sequence picks: on the swing Rowan and
    // the raider among them.
    // Of Rowan and the raider, who stand together, the one drawn over the
    // other shows.
    const std::vector<std::string> swing = StandingClear(game, "the swing", Everyone());
    const LoggedBody rowan = LoggedBodyOf(game, "the swing", "Rowan");
    const LoggedBody swinging = LoggedBodyOf(game, "the swing", "Raider");
    EXPECT_EQ(rowan.sequence, 0) << "Rowan is not pictured in a swing of his sword";
    const std::string front = rowan.wy > swinging.wy ? "Rowan" : "Raider";
    EXPECT_NE(std::find(swing.begin(), swing.end(), front), swing.end()) << front << " stood in another's way";
    ExpectBodiesAsTheirKindsShowThem(game, home, "the swing", swing);
    // His next blow lands on the attack file's hit frame, the blade fully
    // out, on the picture of the frame of its to-hit roll.
    const LoggedBody blow = LoggedBodyOf(game, "the blow", "Rowan");
    EXPECT_EQ(blow.sequence, 0) << "Rowan's blow did not land in a swing";
    EXPECT_EQ(blow.frame, mkinstall::kPaperDollHitFrame) << "Rowan's blow did not land on the hit frame";
    ExpectBodiesAsTheirKindsShowThem(game, home, "the blow", StandingClear(game, "the blow", Everyone()));
    ExpectBodiesAsTheirKindsShowThem(game, home, "the arrow in flight",
                                     StandingClear(game, "the arrow in flight", Everyone()));
    // The arrow in flight: each logged point has the shaft drawn there.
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
        // The arrow flies above its point by its height.
        EXPECT_GE(LongestShaftRun(flight, wx, wy, 24, 64), 6) << "no arrow drawn at window " << wx << "," << wy << " on "
                                                      << flightPath;
    }
    // With no arrow in flight the picture shows no shaft anywhere (the
    // test for the shaft is no test if the riverbank matches it).
    SampleScreenshot fallen;
    const std::string fallenPath = SampleScreenshotFor(game, home, "bodies the fallen");
    ASSERT_TRUE(fallen.Load(fallenPath)) << game.Log();
    EXPECT_LT(LongestShaftRun(fallen, fallen.width / 2, fallen.height, fallen.width / 2, fallen.height), 6)
        << "a shaft drawn with no arrow in flight on " << fallenPath;

    // The fallen lie on the ground in a death sequence (falling, or lying
    // still), clear of the living, who stepped back; the raider who yielded
    // stands.
    const std::vector<std::string> clearOfThem = StandingClear(game, "the fallen", Everyone());
    for (const char* name : {"Lookout", "Poacher"})
        EXPECT_NE(std::find(clearOfThem.begin(), clearOfThem.end(), name), clearOfThem.end())
            << name << " lay under another body";
    ExpectBodiesAsTheirKindsShowThem(game, home, "the fallen", clearOfThem);
    for (const char* name : {"Lookout", "Poacher"}) {
        const LoggedBody body = LoggedBodyOf(game, "the fallen", name);
        EXPECT_TRUE(body.sequence == 5 || body.sequence == 9) << name << " shows sequence " << body.sequence;
    }
    const LoggedBody raider = LoggedBodyOf(game, "the fallen", "Raider");
    EXPECT_NE(raider.sequence, 5);
    EXPECT_NE(raider.sequence, 9);

    // After the loot, the rest and the load, everyone as the fight left
    // them.
    ExpectBodiesAsTheirKindsShowThem(game, home, "after the fight", StandingClear(game, "after the fight", Everyone()));
    for (const char* name : {"Lookout", "Poacher", "Raider"}) {
        const LoggedBody before = LoggedBodyOf(game, "the fallen", name);
        const LoggedBody after = LoggedBodyOf(game, "after the fight", name);
        EXPECT_EQ(after.x, before.x) << name;
        EXPECT_EQ(after.y, before.y) << name;
    }
    EXPECT_EQ(game.LinesWith("SCENARIO: the rest healed the ").size(), 1u) << game.Log();
}
