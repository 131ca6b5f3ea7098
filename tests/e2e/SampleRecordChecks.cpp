#include "tests/e2e/SampleRecordChecks.h"

#include "tests/e2e/SampleBodyChecks.h"
#include "tests/e2e/SampleScreenshot.h"
#include "tarvon/creature/CreatureColors.h"
#include "tools/datakit/BodyCellWriter.h"
#include "tools/mkinstall/SampleBodies.h"
#include "tools/mkinstall/SamplePalette.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>

namespace {

// The CHARACTER menu (character.menu): 900 x 600 centred in the 1024 x 768
// window; CHARACTER_COLOR 420 x 360 over it.
constexpr int kSheetLeft = 62, kSheetTop = 84;
constexpr int kColorLeft = 302, kColorTop = 204;
// The record's paper doll (recordDoll) on the sheet, and the colour
// panel's (colorDoll).
constexpr int kDollLeft = kSheetLeft + 40, kDollTop = kSheetTop + 110;
constexpr int kColorDollLeft = kColorLeft + 240, kColorDollTop = kColorTop + 172;
constexpr uint32_t kLevelUpFill = 0x287838, kSheetPanel = 0x2C243C, kSecondHair = 0x783C1E;

uint32_t RecordRgb(const SampleScreenshot& shot, int x, int y)
{
    const unsigned char* p = shot.At(x, y);
    return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
}

// Each channel within a few steps: the panel's alpha lets the dimmed world
// through.
bool RecordNear(uint32_t a, uint32_t b)
{
    for (int shift : {0, 8, 16})
        if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > 6)
            return false;
    return true;
}

} // namespace

void ExpectRecordStep(const GameProcess& game, const std::string& home)
{
    const auto shown = game.LinesWith("SCENARIO: record of Rowan: HP ");
    ASSERT_EQ(shown.size(), 1u) << game.Log();
    EXPECT_NE(shown[0].find("level up offered"), std::string::npos) << shown[0];
    // The level up through the creation screen's review: its lines, then
    // the record at the next level with one hit point more (the sample has
    // no hit dice).
    const auto review = game.LinesWith("SCENARIO: record level review: step 28, Level increase |  | ");
    ASSERT_EQ(review.size(), 1u) << game.Log();
    EXPECT_NE(review[0].find(" | Hit points: 1 | "), std::string::npos) << review[0];
    EXPECT_EQ(game.LinesWith("SCENARIO: record level up done: HP 81/81   AC 5   XP 8000; level 4").size(), 1u)
        << game.Log();
    const auto customised = game.LinesWith("SCENARIO: record customised: hair ");
    ASSERT_EQ(customised.size(), 1u) << game.Log();
    EXPECT_NE(customised[0].find(" to 2, items option true to false"), std::string::npos) << customised[0];
    EXPECT_EQ(game.LinesWith("SCENARIO: record closed, the world runs; experience back to ").size(), 1u) << game.Log();

    SampleScreenshot sheet;
    ASSERT_TRUE(sheet.Load(SampleScreenshotFor(game, home, "the character record"))) << game.Log();
    ASSERT_EQ(sheet.width, 1024);
    EXPECT_EQ(RecordRgb(sheet, kSheetLeft + 650, kSheetTop + 115), kLevelUpFill) << "the level-up button";
    EXPECT_TRUE(RecordNear(RecordRgb(sheet, kSheetLeft + 300, kSheetTop + 450), kSheetPanel))
        << "the sheet's panel: " << std::hex << RecordRgb(sheet, kSheetLeft + 300, kSheetTop + 450);

    // Rowan's paper doll: he wears his chain mail and holds his sword.
    ExpectPaperDoll(sheet, kDollLeft, kDollTop, "CPMC1INV", "WPQSWINV", "the record");

    SampleScreenshot colours;
    ASSERT_TRUE(colours.Load(SampleScreenshotFor(game, home, "the record's colours"))) << game.Log();
    EXPECT_EQ(RecordRgb(colours, kColorLeft + 320, kColorTop + 80), kSecondHair) << "the new hair's swatch";

    // The colour panel's paper doll shows the new hair at once, from the
    // creature's own palette: the sample's figures draw their hair location
    // (colour range 6) in the badge squares, so the body badge's white and
    // black markers, shades 7 and 0 of the range, now show those shades of
    // the chosen colour's gradient row instead of white and black.
    const size_t to = customised[0].find(" to ");
    ASSERT_NE(to, std::string::npos) << customised[0];
    const int position = std::atoi(customised[0].c_str() + to + 4);
    int32_t count = 0;
    const uint8_t* hairs = CreatureColors::GetColorChoiceList(6, count);
    ASSERT_TRUE(hairs != nullptr && position >= 0 && position < count) << customised[0];
    const uint8_t hair = hairs[position];
    ASSERT_LT(hair, mkinstall::kColourBadge) << "the sample's gradient has no row " << int(hair);
    const auto shades = datakit::ShadeRow(mkinstall::SampleColourRgb(mkinstall::SampleColour(hair)));
    const int x = kColorDollLeft + mkinstall::kDollBodyBadge.dx + 1, y = kColorDollTop + mkinstall::kDollBodyBadge.dy + 1;
    EXPECT_EQ(RecordRgb(colours, x, y), shades[datakit::kBadgeWhite] & 0xFFFFFF)
        << "the doll's hair range, light shade: " << std::hex << RecordRgb(colours, x, y);
    EXPECT_EQ(RecordRgb(colours, x + datakit::kBadgeSquare, y), shades[datakit::kBadgeBlack] & 0xFFFFFF)
        << "the doll's hair range, dark shade: " << std::hex << RecordRgb(colours, x + datakit::kBadgeSquare, y);
}
