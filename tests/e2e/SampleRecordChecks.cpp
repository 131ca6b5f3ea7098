#include "tests/e2e/SampleRecordChecks.h"

#include "tests/e2e/SampleBodyChecks.h"
#include "tests/e2e/SampleScreenshot.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>

namespace {

// The CHARACTER menu (character.menu): 900 x 600 centred in the 1024 x 768
// window; CHARACTER_COLOR 420 x 360 over it.
constexpr int kSheetLeft = 62, kSheetTop = 84;
constexpr int kColorLeft = 302, kColorTop = 204;
// The record's paper doll (recordDoll) on the sheet.
constexpr int kDollLeft = kSheetLeft + 40, kDollTop = kSheetTop + 110;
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
}
