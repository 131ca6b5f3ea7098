#include "tests/e2e/SampleMagicChecks.h"

#include "tests/e2e/SamplePriestChecks.h"
#include "tests/e2e/SampleScreenshot.h"
#include "tests/support/GameProcess.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <utility>

namespace {

// The colours of the sample's magic (SampleMagic.cpp, SampleTraps.cpp): the
// spark's disc, the hold's glow, the traps' bolt.
constexpr unsigned kSparkInk = 0xFFE040;
constexpr unsigned kHoldGlow = 0x80C8F0;
constexpr unsigned kTrapBoltInk = 0x60F0B0;
// A disc of radius 4 holds some 50 pixels; a few are enough to tell it is
// drawn.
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

int SamplePixelsNear(const std::string& path, unsigned rgb)
{
    SampleScreenshot shot;
    if (!shot.Load(path))
        return -1;
    int near = 0;
    for (int y = 0; y < shot.height; ++y)
        for (int x = 0; x < shot.width; ++x) {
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
                             "the ring off", "the search", "the disarm", "the strongbox's trap", "the witch's fall",
                             "the rest on the riverbank", "the magic's load"})
        EXPECT_EQ(LinesEndingWith(game, std::string("SCENARIO: the riverbank and its magic hold after ") + step), 1u)
            << step << "\n"
            << game.Log();
    for (const char* line : {"the spark burns the witch for ", "the ember burst: Rowan loses ", "held: Rowan at ",
                             "released: Rowan walked on to ", "blessed: Rowan's strength 17 to 19",
                             "the blessing has worn off: Rowan's strength 17", "Rowan drank the draught: ",
                             "the wand's use 3: 0 charges left", "the ring on (refusal -1): Rowan's dexterity 14 to 15",
                             "the ring off: Rowan's dexterity 14", "Corin disarmed the snare from ",
                             "the strongbox's bolt hits Rowan for ", "the witch's spark burnt ",
                             "the witch fell: hit points ",
                             "the spells, charges, effects and hit points are as they were saved"})
        EXPECT_FALSE(game.LinesWith(std::string("SCENARIO: ") + line).empty()) << line << "\n" << game.Log();

    // The spark in flight and the wand's spark: its disc between the caster
    // and the witch; the strongbox's bolt on its way from the trap's launch
    // point. The hold: the glow over Rowan.
    const std::pair<const char*, unsigned> flights[] = {{"the spark in flight", kSparkInk},
                                                        {"the wand's spark in flight", kSparkInk},
                                                        {"the strongbox's bolt in flight", kTrapBoltInk}};
    for (const auto& [what, ink] : flights) {
        const std::string path = SampleScreenshotFor(game, home, what);
        ASSERT_FALSE(path.empty()) << what << "\n" << game.Log();
        EXPECT_GE(SamplePixelsNear(path, ink), kEnoughPixels) << what << ": " << path;
    }
    const std::string held = SampleScreenshotFor(game, home, "the hold on Rowan");
    ASSERT_FALSE(held.empty()) << game.Log();
    EXPECT_GE(SamplePixelsNear(held, kHoldGlow), kEnoughPixels) << held;
}
