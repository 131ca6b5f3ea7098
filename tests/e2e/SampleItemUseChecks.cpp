#include "tests/e2e/SampleItemUseChecks.h"

#include "tests/e2e/SampleScreenshot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>

// Named apart: the end-to-end program is built in batches that join the
// check files.
namespace item_use_checks {

// The INVENTORY menu (inventory.menu): 900 x 600 centred in the 1024 x 768
// window; the pack's slots four to a row from (400, 60), 52 pixels apart;
// the item panel's name at (620, 324), 180 x 40.
constexpr int kLeft = 62, kTop = 84;
constexpr uint32_t kRingIcon = 0xC8C8D8, kEmptySlot = 0x181E28;

uint32_t Rgb(const SampleScreenshot& shot, int x, int y)
{
    const unsigned char* p = shot.At(x, y);
    return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
}

// Light pixels (a text's strokes) in the rectangle.
int LightPixels(const SampleScreenshot& shot, int left, int top, int width, int height)
{
    int light = 0;
    for (int y = top; y < top + height; ++y)
        for (int x = left; x < left + width; ++x)
            light += shot.At(x, y)[0] > 200;
    return light;
}

// The centre of the pack slot of a creature item slot (18 the pack's
// first).
int PackX(int slot) { return kLeft + 400 + 52 * ((slot - 18) % 4) + 24; }
int PackY(int slot) { return kTop + 60 + 52 * ((slot - 18) / 4) + 24; }

void Expect(const GameProcess& game, const std::string& home)
{
    const char* const lines[] = {
        "SCENARIO: item use: Rowan's POTN01 in slot ",
        "shown as \"Healing Draught\", identified 1, use kind 0, its button \"Drink\"",
        "SCENARIO: item use: Edda's SCRL01 in slot 19 shown as \"Scroll of Mist Step\", identified 1, use kind 1, "
        "its button \"Learn\"",
        "SCENARIO: item use: Edda learnt from the scroll: \"The spell is written into the book.\"; the book had it "
        "false, has it true; scrolls left 0",
        "SCENARIO: item use: Edda's ring before it is shown: \"Plain ring\", identified 0",
        "SCENARIO: item use: Edda's RING02 in slot 20 shown as \"Heron's Ring\", identified 1, use kind -1, its "
        "button \"\"",
        "SCENARIO: item use: Edda's AMUL01 in slot 22 shown as \"Dull amulet\", identified 0, use kind -1, its "
        "button \"\"",
        "SCENARIO: item use: Edda's amulet identified 0 when shown, then by the scroll: \"Amulet of the Ford "
        "Warden\", identified 1; scrolls of true names left 0",
        "SCENARIO: the party holds together after the item uses",
    };
    for (const char* line : lines)
        EXPECT_EQ(game.LinesWith(line).size(), 1u) << line << "\n" << game.Log();
    // The thorn took 5 and the draught gave 8 back, up to his maximum.
    const auto drunk = game.LinesWith("SCENARIO: item use: Rowan drank a draught: ");
    ASSERT_EQ(drunk.size(), 1u) << game.Log();
    int full = 0, hurt = 0, now = 0, most = 0, before = 0, after = 0;
    ASSERT_EQ(std::sscanf(drunk[0].c_str() + drunk[0].find("hit points"),
                          "hit points %d, hurt to %d, now %d of %d; draughts %d, now %d", &full, &hurt, &now, &most,
                          &before, &after),
              6)
        << drunk[0];
    EXPECT_EQ(hurt, full - 5) << drunk[0];
    EXPECT_EQ(now, std::min(most, hurt + 8)) << drunk[0];
    EXPECT_EQ(after, before - 1) << drunk[0];

    SampleScreenshot learnt;
    ASSERT_TRUE(learnt.Load(SampleScreenshotFor(game, home, "the spell learnt"))) << game.Log();
    ASSERT_EQ(learnt.width, 1024);
    // The popup (520 x 240 centred over the dimmed inventory): its Done
    // button and the light text of its line.
    EXPECT_EQ(Rgb(learnt, 252 + 174, 264 + 168), 0x285078u) << "the popup's button";
    EXPECT_GT(LightPixels(learnt, 272, 284, 480, 130), 200) << "no text on the popup";

    SampleScreenshot ring;
    ASSERT_TRUE(ring.Load(SampleScreenshotFor(game, home, "the ring identified"))) << game.Log();
    ASSERT_EQ(ring.width, 1024);
    EXPECT_EQ(Rgb(ring, PackX(20), PackY(20)), kRingIcon) << "the ring in pack slot 20";
    EXPECT_EQ(Rgb(ring, PackX(19), PackY(19)), kEmptySlot) << "the learnt scroll's slot";
    EXPECT_GT(LightPixels(ring, kLeft + 620, kTop + 324, 180, 40), 60) << "no name in the item panel";
}

} // namespace item_use_checks

void ExpectItemUses(const GameProcess& game, const std::string& home)
{
    item_use_checks::Expect(game, home);
}
