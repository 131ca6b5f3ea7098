#include "tests/e2e/SampleStartChecks.h"

#include "tests/e2e/SampleScreenshot.h"
#include "tests/support/GameProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace {

bool StartNear(const unsigned char* p, int r, int g, int b, int tolerance)
{
    return std::abs(p[0] - r) <= tolerance && std::abs(p[1] - g) <= tolerance && std::abs(p[2] - b) <= tolerance;
}

// Pixels of a rectangle that differ from its fill (ink), and of those the
// ones light in every channel.
struct StartInk {
    int ink = 0, light = 0;
};

StartInk CountInk(const SampleScreenshot& shot, int left, int top, int right, int bottom, int r, int g, int b)
{
    StartInk count;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) {
            const unsigned char* p = shot.At(x, y);
            if (StartNear(p, r, g, b, 24))
                continue;
            ++count.ink;
            count.light += std::min({p[0], p[1], p[2]}) >= 0xB0;
        }
    return count;
}

} // namespace

void ExpectLogoFrame(const std::string& path)
{
    SampleScreenshot shot;
    ASSERT_TRUE(shot.Load(path)) << "no screenshot at " << path;
    ASSERT_EQ(shot.width, 1024);
    ASSERT_EQ(shot.height, 768);
    // 160 x 90 scaled to 1024 x 576, 96 rows of black above and below; the
    // band covers rows 35 to 54 of the movie, 320 to 448 of the window.
    const struct {
        const char* what;
        int x, y;
        bool (*holds)(const unsigned char*);
    } points[] = {
        {"bar above", 512, 40, [](const unsigned char* p) { return std::max({p[0], p[1], p[2]}) < 16; }},
        {"bar below", 512, 730, [](const unsigned char* p) { return std::max({p[0], p[1], p[2]}) < 16; }},
        {"red field, top left", 60, 140, [](const unsigned char* p) { return p[0] > 90 && p[1] < 50 && p[2] < 50; }},
        {"red field, bottom right", 960, 620,
         [](const unsigned char* p) { return p[0] > 90 && p[1] < 50 && p[2] < 50; }},
        {"gold band, centre", 512, 384,
         [](const unsigned char* p) { return p[0] > 180 && p[1] > 160 && p[2] < 150; }},
        {"gold band, left", 40, 400, [](const unsigned char* p) { return p[0] > 180 && p[1] > 160 && p[2] < 150; }},
    };
    for (const auto& point : points) {
        const unsigned char* p = shot.At(point.x, point.y);
        EXPECT_TRUE(point.holds(p)) << point.what << " at " << point.x << "," << point.y << " is " << int(p[0])
                                    << "," << int(p[1]) << "," << int(p[2]);
    }
}

void ExpectGreyedLabel(const std::string& path, int left, int top, int right, int bottom, const char* what)
{
    SampleScreenshot shot;
    ASSERT_TRUE(shot.Load(path)) << "no screenshot at " << path;
    const unsigned char* fill = shot.At(left + 2, top + 2);
    const StartInk count = CountInk(shot, left, top, right, bottom, fill[0], fill[1], fill[2]);
    EXPECT_GT(count.ink, 50) << "no label on " << what;
    EXPECT_EQ(count.light, 0) << what << " is not greyed";
}

void ExpectMoviesList(const std::string& path, const GameProcess& game)
{
    EXPECT_EQ(game.LinesWith("SCENARIO: movies listed: LOGO The sample's logo").size(), 1u) << game.Log();
    SampleScreenshot shot;
    ASSERT_TRUE(shot.Load(path)) << "no screenshot at " << path;
    // movies.menu: the list at (212, 140), 600 wide, rows of 60 over the
    // menu's fill; the logo's description in the first row only.
    const StartInk first = CountInk(shot, 230, 142, 790, 198, 0x18, 0x28, 0x58);
    const StartInk second = CountInk(shot, 230, 202, 790, 258, 0x18, 0x28, 0x58);
    EXPECT_GT(first.ink, 50) << "no description in the first row";
    EXPECT_GT(first.light, 0) << "the first row's text is not in the label colour";
    EXPECT_EQ(second.ink, 0) << "a second row is listed";
    // No row is selected: play is greyed, done is not.
    ExpectGreyedLabel(path, 220, 566, 454, 618, "the play button");
    const StartInk done = CountInk(shot, 570, 566, 804, 618, 168, 96, 32);
    EXPECT_GT(done.light, 0) << "the done button's label is greyed";
}

void ExpectPartyCreation(const std::string& path)
{
    SampleScreenshot shot;
    ASSERT_TRUE(shot.Load(path)) << "no screenshot at " << path;
    // party.menu: portraits 64 x 90 at (112 or 512, 140 + 100 n), names
    // right of them; the lower half of each portrait is the member's tunic
    // colour (tools/mkinstall SampleArea), in the start game's party order.
    const struct {
        const char* name;
        int r, g, b;
    } members[] = {{"Rowan", 0x28, 0x50, 0xD8}, {"Tamsin", 0xC8, 0x30, 0x28}, {"Bryn", 0x30, 0x90, 0x40},
                   {"Corin", 0x78, 0x38, 0xA8}, {"Dalla", 0xD0, 0x88, 0x20}, {"Edda", 0x70, 0x70, 0x70}};
    for (int position = 0; position < 6; ++position) {
        const auto& member = members[position];
        const int left = position < 3 ? 112 : 512, top = 140 + 100 * (position % 3);
        const unsigned char* p = shot.At(left + 32, top + 70);
        EXPECT_TRUE(StartNear(p, member.r, member.g, member.b, 24))
            << member.name << "'s portrait is " << int(p[0]) << "," << int(p[1]) << "," << int(p[2]);
        const StartInk name = CountInk(shot, left + 78, top + 20, left + 378, top + 70, 0x18, 0x28, 0x58);
        EXPECT_GT(name.light, 10) << "no name beside " << member.name << "'s portrait";
    }
}
