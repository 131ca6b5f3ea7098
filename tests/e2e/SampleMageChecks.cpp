#include "tests/e2e/SampleMageChecks.h"

#include "tests/e2e/SampleScreenshot.h"
#include "tests/support/GameProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

namespace {

// The MAGE menu (mage.menu): 640 x 440 centred in the 1024 x 768 window,
// its lists 36 pixels a row, each row a 32-pixel button.
constexpr int kMageLeft = 192, kMageTop = 164;
constexpr int kMageKnownX = kMageLeft + 20, kMageSlotsX = kMageLeft + 330, kMageRowsY = kMageTop + 92;
constexpr uint32_t kMagePanel = 0x1C284C, kMageKnownRow = 0x3868A8, kMageSlotRow = 0x583878;
constexpr int kMageRowEnd = 280;

int MageRowY(int n) { return kMageRowsY + 36 * (n - 1) + 18; }

uint32_t MageRgb(const SampleScreenshot& shot, int x, int y)
{
    const unsigned char* p = shot.At(x, y);
    return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
}

// Pixels of the box that are not its fill: a label drawn over it.
int MageInkOver(const SampleScreenshot& shot, int left, int top, int right, int bottom, uint32_t fill)
{
    int ink = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            ink += MageRgb(shot, x, y) != fill;
    return ink;
}

} // namespace

void ExpectMageBook(const GameProcess& game, const std::string& home)
{
    for (const char* line : {
             "SCENARIO: mage book of Edda, level 1, enabled true: known Frost Needle, Warding Glyph; slots - free "
             "slot -, - free slot -",
             // The memorised count the page shows and the one the character
             // table logs for the spell.
             "SCENARIO: mage book memorised: Frost Needle (after rest), - free slot -; copies on the page 1, logged "
             "SPWI101 1",
             "SCENARIO: mage book closed",
             "SCENARIO: the party holds together after the mage book",
             "SCENARIO: contingency for Edda: 1 spell(s) up to level 1, charm SPWI617, contingency shown true",
             "SCENARIO: contingency chosen: Frost Needle",
             "SCENARIO: contingency finished",
             "SCENARIO: contingency stored: Waiting: Frost Needle",
             "SCENARIO: contingency dispelled",
             "SCENARIO: the party holds together after the contingency",
         })
        EXPECT_EQ(game.LinesWith(line).size(), 1u) << line << "\n" << game.Log();

    SampleScreenshot shot;
    ASSERT_TRUE(shot.Load(SampleScreenshotFor(game, home, "the memorised mage spell"))) << game.Log();
    ASSERT_EQ(shot.width, 1024);
    ASSERT_EQ(shot.height, 768);
    // Two known spells; the first slot holds the copy (its name over it),
    // the second is free; nothing below.
    for (int row = 1; row <= 2; ++row) {
        EXPECT_EQ(MageRgb(shot, kMageKnownX + kMageRowEnd, MageRowY(row)), kMageKnownRow) << "known row " << row;
        EXPECT_EQ(MageRgb(shot, kMageSlotsX + kMageRowEnd, MageRowY(row)), kMageSlotRow) << "slot row " << row;
    }
    EXPECT_EQ(MageRgb(shot, kMageKnownX + kMageRowEnd, MageRowY(3)), kMagePanel);
    EXPECT_EQ(MageRgb(shot, kMageSlotsX + kMageRowEnd, MageRowY(3)), kMagePanel);
    const int copyInk =
        MageInkOver(shot, kMageSlotsX + 2, MageRowY(1) - 12, kMageSlotsX + 200, MageRowY(1) + 12, kMageSlotRow);
    const int freeInk =
        MageInkOver(shot, kMageSlotsX + 2, MageRowY(2) - 12, kMageSlotsX + 200, MageRowY(2) + 12, kMageSlotRow);
    EXPECT_GT(copyInk, 40) << "no name of the copy in the first slot";
    // "Frost Needle (after rest)" is longer than "- free slot -".
    EXPECT_GT(copyInk, freeInk);
    // Beside the book the area lies under the dark veil: no channel above
    // what a 0xB0 black over full white leaves.
    for (const int x : {900, 1000})
        for (const int y : {60, 700}) {
            const unsigned char* p = shot.At(x, y);
            EXPECT_LE(std::max({p[0], p[1], p[2]}), 0x50) << "not darkened at " << x << "," << y;
        }
}
