#include "tests/e2e/SampleInventoryChecks.h"

#include "tests/e2e/SampleBodyChecks.h"
#include "tests/e2e/SampleScreenshot.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>

namespace {

// The INVENTORY menu (inventory.menu): 900 x 600 centred in the 1024 x 768
// window; the pack's slots four to a row from (400, 60), 52 pixels apart,
// each 48 pixels square.
constexpr int kLeft = 62, kTop = 84;
constexpr uint32_t kWand = 0x8060C0, kDraught = 0xD03040, kEmptySlot = 0x181E28, kWeightBackdrop = 0x283848;

uint32_t Rgb(const SampleScreenshot& shot, int x, int y)
{
    const unsigned char* p = shot.At(x, y);
    return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
}

} // namespace

void ExpectInventoryStep(const GameProcess& game, const std::string& home)
{
    const auto moved = game.LinesWith("SCENARIO: inventory: the wand went to pack slot ");
    ASSERT_EQ(moved.size(), 1u) << game.Log();
    int slot = 0;
    const size_t at = moved[0].find("pack slot ");
    ASSERT_EQ(std::sscanf(moved[0].c_str() + at, "pack slot %d", &slot), 1) << moved[0];
    ASSERT_GE(slot, 18) << moved[0];
    ASSERT_LE(slot, 33) << moved[0];
    EXPECT_NE(moved[0].find("which shows IWAND01; its quick slot shows \"\" (empty 1)"), std::string::npos) << moved[0];
    EXPECT_EQ(game.LinesWith("SCENARIO: inventory: the draught went to Tamsin (slot ").size(), 1u) << game.Log();
    EXPECT_EQ(game.LinesWith("SCENARIO: inventory closed, the world runs; gear as before: Rowan ").size(), 1u)
        << game.Log();

    SampleScreenshot shot;
    ASSERT_TRUE(shot.Load(SampleScreenshotFor(game, home, "the inventory"))) << game.Log();
    ASSERT_EQ(shot.width, 1024);
    const int pack = slot - 18;
    const struct {
        const char* name;
        int x, y;
        uint32_t rgb;
    } spots[] = {
        // The wand's icon (IWAND01) in the pack slot it went to.
        {"the wand in the pack", kLeft + 424 + 52 * (pack % 4), kTop + 84 + 52 * (pack / 4), kWand},
        // Its quick slot shows the plain slot, the draught's the draught.
        {"the empty quick slot", kLeft + 116, kTop + 468, kEmptySlot},
        {"the draught", kLeft + 64, kTop + 468, kDraught},
        // The weight's backdrop (CONTBACK frame 0: the pack is not full).
        {"the weight's backdrop", kLeft + 180, kTop + 530, kWeightBackdrop},
    };
    for (const auto& s : spots)
        EXPECT_EQ(Rgb(shot, s.x, s.y), s.rgb) << s.name << " at " << s.x << "," << s.y;
    // Rowan's paper doll (inventoryDoll) between the worn slots: his chain
    // mail and his sword.
    ExpectPaperDoll(shot, kLeft + 136, kTop + 100, "CPMC1INV", "WPQSWINV", "the inventory");
}

void ExpectNoteRead(const GameProcess& game, const std::string& home)
{
    EXPECT_EQ(game.LinesWith("SCENARIO: inventory: Edda's note \"A folded note\" in slot 18, use kind 6, its button "
                             "\"Read\"")
                  .size(),
              1u)
        << game.Log();
    EXPECT_EQ(game.LinesWith("SCENARIO: inventory: the note read: \"You read the note; it is now in your journal.\"; the "
                             "journal lists it: true")
                  .size(),
              1u)
        << game.Log();
    EXPECT_EQ(game.LinesWith("SCENARIO: the party holds together after the note").size(), 1u) << game.Log();
    SampleScreenshot shot;
    ASSERT_TRUE(shot.Load(SampleScreenshotFor(game, home, "the note read"))) << game.Log();
    ASSERT_EQ(shot.width, 1024);
    // The popup (520 x 240 centred, over the dimmed inventory): its Done
    // button's corner and the light text of its line.
    EXPECT_EQ(Rgb(shot, 252 + 174, 264 + 168), 0x285078u) << "the popup's button";
    int light = 0;
    for (int y = 284; y < 414; ++y)
        for (int x = 272; x < 752; ++x)
            light += shot.At(x, y)[0] > 200;
    EXPECT_GT(light, 200) << "no text on the popup";
}
