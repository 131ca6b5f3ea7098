#include "tests/e2e/SampleMagicChecks.h"

#include "tests/e2e/SamplePriestChecks.h"
#include "tests/e2e/SampleScreenshot.h"
#include "tests/support/GameProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace {

// The colours of the sample's magic (SampleMagic.cpp, SampleTraps.cpp): the
// spark's disc and its rim, the hold's glow, the traps' bolt and its rim.
constexpr unsigned kSparkInk = 0xFFE040;
constexpr unsigned kSparkRim = 0xF08010;
constexpr unsigned kHoldGlow = 0x80C8F0;
constexpr unsigned kTrapBoltInk = 0x60F0B0;
constexpr unsigned kTrapBoltRim = 0x20A070;
// The spark's disc (rim and all) holds 49 pixels in its first frame, of
// which 13 are of its inner colour, the bolt's more, and the hold's glow
// more; a few are enough to tell it is drawn.
constexpr int kEnoughPixels = 12;

// The lines that end with the text (step names are prefixes of one
// another: "the blessing", "the blessing's end").
size_t LinesEndingWith(const GameProcess& game, const std::string& text)
{
    size_t count = 0;
    for (std::string line : game.LinesWith(text)) {
        while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back())))
            line.pop_back();
        count += line.size() >= text.size() && line.compare(line.size() - text.size(), text.size(), text) == 0;
    }
    return count;
}

} // namespace

int SamplePixelsNear(const std::string& path, unsigned rgb, int left, int top, int right, int bottom)
{
    SampleScreenshot shot;
    if (!shot.Load(path))
        return -1;
    int near = 0;
    for (int y = std::max(top, 0); y < std::min(bottom, shot.height); ++y)
        for (int x = std::max(left, 0); x < std::min(right, shot.width); ++x) {
            const unsigned char* p = shot.At(x, y);
            bool close = true;
            for (int c = 0; c < 3; ++c)
                close = close && std::abs(int(p[c]) - int(rgb >> (16 - 8 * c) & 0xFF)) <= 12;
            near += close;
        }
    return near;
}

void ExpectMagic(const GameProcess& game, const std::string& home)
{
    for (const char* step : {"the memorising and the rest", "the spark", "the ember burst", "the hold", "the release",
                             "the blessing", "the blessing's end", "the draught", "the wand", "the ring on",
                             "the ring off", "the wand of motes", "the search", "the disarm", "the strongbox's trap",
                             "the witch's fall", "the shrine", "the grace's end", "the rest on the riverbank",
                             "the magic's load"})
        EXPECT_EQ(LinesEndingWith(game, std::string("SCENARIO: the riverbank and its magic hold after ") + step), 1u)
            << step << "\n"
            << game.Log();
    for (const char* line : {"the spark burns the witch for ", "the ember burst: Rowan loses ", "held: Rowan at ",
                             "released: Rowan walked on to ", "blessed: Rowan's strength 17 to 19",
                             "the blessing has worn off: Rowan's strength 17", "Rowan drank the draught: ",
                             "the wand's use 3: 0 charges left", "the ring on (refusal -1): Rowan's dexterity 14 to 15",
                             "the ring off: Rowan's dexterity 14", "Corin disarmed the snare from ",
                             "the strongbox's bolt hits Rowan for ", "the witch's spark burnt ",
                             "the witch fell: hit points ", "the wand of motes: 3 motes in flight at once",
                             "the wand of rime: the cone and ",
                             "the shrine: gold ", "the shrine read its 40 signs in 5 readings: 5",
                             "the shrine's due: gold ", "the shrine's ward: 59 of its 59 guards on Rowan",
                             "the heron's dialog: Heron / The heron bows its long neck to you.",
                             "the grace after the grace's end: Rowan: no effect of it",
                             "the spells, charges, effects and hit points are as they were saved"})
        EXPECT_FALSE(game.LinesWith(std::string("SCENARIO: ") + line).empty()) << line << "\n" << game.Log();

    // The spark in flight, the wand's spark and the strongbox's bolt on its
    // way from the trap's launch point: the disc where the play saw the
    // projectile when it asked for the picture. The box allows for the
    // height the projectile flies at and for the few frames before the
    // picture is taken. The hold: the glow over Rowan.
    struct Flight {
        const char* what;
        unsigned ink, rim;
    };
    for (const Flight& flight : {Flight{"the spark in flight", kSparkInk, kSparkRim},
                                 Flight{"the wand's spark in flight", kSparkInk, kSparkRim},
                                 Flight{"the strongbox's bolt in flight", kTrapBoltInk, kTrapBoltRim}}) {
        const char* what = flight.what;
        const std::string path = SampleScreenshotFor(game, home, what);
        ASSERT_FALSE(path.empty()) << what << "\n" << game.Log();
        const auto place = game.LinesWith(std::string("SCENARIO: ") + what + ": the projectile at window ");
        ASSERT_EQ(place.size(), 1u) << what << "\n" << game.Log();
        int wx = 0, wy = 0;
        ASSERT_EQ(std::sscanf(place[0].c_str() + place[0].find("window "), "window %d %d", &wx, &wy), 2) << place[0];
        EXPECT_GE(SamplePixelsNear(path, flight.ink, wx - 64, wy - 96, wx + 64, wy + 32) +
                      SamplePixelsNear(path, flight.rim, wx - 64, wy - 96, wx + 64, wy + 32),
                  kEnoughPixels)
            << what << " near window " << wx << " " << wy << ": " << path;
    }
    const std::string held = SampleScreenshotFor(game, home, "the hold on Rowan");
    ASSERT_FALSE(held.empty()) << game.Log();
    EXPECT_GE(SamplePixelsNear(held, kHoldGlow), kEnoughPixels) << held;
}
