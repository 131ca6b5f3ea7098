#include "tests/e2e/SampleRecordChecks.h"

#include "tests/e2e/SampleBodyChecks.h"
#include "tests/e2e/SampleScreenshot.h"
#include "tarvon/creature/CreatureColors.h"
#include "tools/datakit/BodyCellWriter.h"
#include "tools/mkinstall/SampleBodies.h"
#include "tools/mkinstall/SamplePalette.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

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

// The record's breakdown panel (recordDetailsPanel) on the sheet, and the
// text area in it (recordDetailsText).
constexpr int kDetailsLeft = kSheetLeft + 220, kDetailsTop = kSheetTop + 152, kDetailsWidth = 400,
              kDetailsHeight = 278;
constexpr int kDetailsTextLeft = kSheetLeft + 232, kDetailsTextTop = kSheetTop + 160, kDetailsTextWidth = 376,
              kDetailsTextHeight = 262;

// The light pixels (white text strokes) of a rectangle, and the lines they
// make: runs of rows holding any, with a row of none between two lines.
struct LightText {
    int pixels = 0, lines = 0;
};

LightText ReadLightText(const SampleScreenshot& shot, int left, int top, int width, int height)
{
    LightText text;
    bool inLine = false;
    for (int y = top; y < top + height; ++y) {
        int row = 0;
        for (int x = left; x < left + width; ++x) {
            const unsigned char* p = shot.At(x, y);
            row += p[0] > 0xB0 && p[1] > 0xB0 && p[2] > 0xB0;
        }
        text.pixels += row;
        text.lines += row > 0 && !inLine;
        inLine = row > 0;
    }
    return text;
}

} // namespace

void ExpectRecordDetailsPanel(const GameProcess& game, const std::string& home)
{
    // What the panel's own item held for each of Rowan's values, worked by
    // hand from his files and the sample's tables: his chain mail's base
    // armour class; his strength of 17 (STRMOD) hits and deals 1 more with
    // his sword, used at rating 1 (no points in swords, WSPECIAL gives
    // nothing); no hit-dice tables and engine mode 0, so nothing changes
    // his hit points and the panel says so.
    const char* const kShown[] = {
        "AC shown: Chain mail | Base armour class: 5",
        "HP shown: Nothing changes this value.",
        "damage shown: Sword: 1d8 | Strength: +1",
        "THAC0 shown: THAC0: 18 | Strength to-hit: -1",
    };
    for (const std::string shown : kShown) {
        const auto lines = game.LinesWith("SCENARIO: record details of Rowan, " + shown.substr(0, shown.find(' ')) + " ");
        ASSERT_EQ(lines.size(), 1u) << shown << "\n" << game.Log();
        const std::string& line = lines[0];
        EXPECT_TRUE(line.size() >= shown.size() && line.compare(line.size() - shown.size(), shown.size(), shown) == 0)
            << line << "\nnot ending in " << shown;
    }

    // The THAC0's two lines are drawn in the text area, and no stroke of
    // them beside or below the panel.
    SampleScreenshot shot;
    ASSERT_TRUE(shot.Load(SampleScreenshotFor(game, home, "the record's breakdown"))) << game.Log();
    ASSERT_EQ(shot.width, 1024);
    EXPECT_TRUE(RecordNear(RecordRgb(shot, kDetailsLeft + 4, kDetailsTop + kDetailsHeight - 4), 0x181424))
        << "the panel's fill: " << std::hex << RecordRgb(shot, kDetailsLeft + 4, kDetailsTop + kDetailsHeight - 4);
    const LightText inside = ReadLightText(shot, kDetailsTextLeft, kDetailsTextTop, kDetailsTextWidth, kDetailsTextHeight);
    EXPECT_EQ(inside.lines, 2) << "the THAC0 text's lines in the panel";
    EXPECT_GT(inside.pixels, 150) << "the THAC0 text's strokes in the panel";
    struct Strip {
        const char* where;
        int left, top, width, height;
    };
    const Strip outside[] = {
        {"left of the panel", kDetailsLeft - 16, kDetailsTop, 14, kDetailsHeight},
        {"right of the panel", kDetailsLeft + kDetailsWidth + 2, kDetailsTop, 16, kDetailsHeight},
        {"below the panel", kDetailsLeft - 16, kDetailsTop + kDetailsHeight + 2, kDetailsWidth + 34, 16},
    };
    for (const Strip& strip : outside)
        EXPECT_EQ(ReadLightText(shot, strip.left, strip.top, strip.width, strip.height).pixels, 0) << strip.where;
}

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
    // Rowan's hit points before depend on the fights; the level adds one
    // to both.
    int hp = 0, maxHp = 0;
    ASSERT_EQ(std::sscanf(shown[0].c_str() + shown[0].find("HP "), "HP %d/%d", &hp, &maxHp), 2) << shown[0];
    const std::string done = "SCENARIO: record level up done: HP " + std::to_string(hp + 1) + "/"
                           + std::to_string(maxHp + 1) + "   AC 5   XP 8000; level 4";
    EXPECT_EQ(game.LinesWith(done).size(), 1u) << done << "\n" << game.Log();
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
