#include "tests/e2e/SampleCreationChecks.h"

#include "tests/e2e/SampleScreenshot.h"
#include "tests/support/GameProcess.h"
#include "tools/mkinstall/SampleCreation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace {

bool CreationNear(const unsigned char* p, uint32_t rgb, int tolerance)
{
    return std::abs(p[0] - int(rgb >> 16 & 0xFF)) <= tolerance && std::abs(p[1] - int(rgb >> 8 & 0xFF)) <= tolerance
           && std::abs(p[2] - int(rgb & 0xFF)) <= tolerance;
}

std::string Rgb(const unsigned char* p)
{
    return std::to_string(p[0]) + "," + std::to_string(p[1]) + "," + std::to_string(p[2]);
}

// chargen.menu: the screen's fill, the portrait box and the summary area.
constexpr uint32_t kCreationFill = 0x201C30;
constexpr int kSummaryLeft = 200, kSummaryTop = 120, kSummaryRight = 760, kSummaryBottom = 540;
constexpr int kPortraitLeft = 60, kPortraitTop = 120;
// The portrait panel (420 x 360, centred on 1024 x 768) and its picture.
constexpr int kPanelPictureLeft = (1024 - 420) / 2 + 155, kPanelPictureTop = (768 - 360) / 2 + 30;

} // namespace

void ExpectCreationIntroduction(const std::string& path, const GameProcess& game)
{
    EXPECT_EQ(game.LinesWith("SCENARIO: creation introduction: A new character begins as a stranger: choose a portrait "
                             "and write a biography. (step 0, portrait \"\")")
                  .size(),
              1u)
        << game.Log();
    SampleScreenshot shot;
    ASSERT_TRUE(shot.Load(path)) << "no screenshot at " << path;
    ASSERT_EQ(shot.width, 1024);
    for (const auto& [x, y] : {std::pair{20, 20}, {1000, 740}, {kPortraitLeft + 50, kPortraitTop + 80}})
        EXPECT_TRUE(CreationNear(shot.At(x, y), kCreationFill, 8)) << "at " << x << "," << y << ": " << Rgb(shot.At(x, y));
    int ink = 0, light = 0;
    for (int y = kSummaryTop; y < kSummaryBottom; ++y)
        for (int x = kSummaryLeft; x < kSummaryRight; ++x) {
            const unsigned char* p = shot.At(x, y);
            if (CreationNear(p, kCreationFill, 24))
                continue;
            ++ink;
            light += std::min({p[0], p[1], p[2]}) >= 0xB0;
        }
    EXPECT_GT(light, 200) << "no introduction written in the summary (" << ink << " pixels of ink)";
}

void ExpectCreationPortrait(const std::string& path, uint32_t rgb, const char* what)
{
    SampleScreenshot shot;
    ASSERT_TRUE(shot.Load(path)) << "no screenshot at " << path;
    const int w = mkinstall::kLargePortraitWidth, h = mkinstall::kLargePortraitHeight;
    const uint32_t band = (((rgb >> 16 & 0xFF) + 0xFF) / 2) << 16 | (((rgb >> 8 & 0xFF) + 0xFF) / 2) << 8
                          | ((rgb & 0xFF) + 0xFF) / 2;
    const struct {
        int x, y;
        uint32_t colour;
        const char* part;
    } points[] = {
        {w / 4, h / 8, rgb, "top"},          {w * 3 / 4, h * 7 / 8, rgb, "bottom"},
        {w / 2, h / 2, band, "middle band"}, {w / 8, h / 2, band, "band's left"},
    };
    for (const auto& point : points) {
        const unsigned char* p = shot.At(kPanelPictureLeft + point.x, kPanelPictureTop + point.y);
        EXPECT_TRUE(CreationNear(p, point.colour, 24)) << what << "'s " << point.part << " is " << Rgb(p);
    }
}
