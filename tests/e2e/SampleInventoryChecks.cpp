#include "tests/e2e/SampleInventoryChecks.h"

#include "tests/e2e/SampleScreenshot.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// The INVENTORY menu (inventory.menu): 900 x 600 centred in the 1024 x 768
// window; slot middles as the menu places them.
constexpr int kLeft = 62, kTop = 84;
struct Spot {
    const char* name;
    int x, y;
    uint32_t rgb;
};
constexpr Spot kSpots[] = {
    // The wand's icon (IWAND01) in the pack's first slot.
    {"the wand in the pack", kLeft + 424, kTop + 84, 0x8060C0},
    // Its quick slot shows the plain slot, the draught's keeps the draught.
    {"the empty quick slot", kLeft + 116, kTop + 468, 0x181E28},
    {"the draught", kLeft + 64, kTop + 468, 0xD03040},
    // The pack's second slot is empty.
    {"the pack's second slot", kLeft + 476, kTop + 84, 0x181E28},
    // The weight's backdrop (CONTBACK frame 0: the pack is not full).
    {"the weight's backdrop", kLeft + 180, kTop + 530, 0x283848},
};

uint32_t Rgb(const SampleScreenshot& shot, int x, int y)
{
    const unsigned char* p = shot.At(x, y);
    return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
}

} // namespace

void ExpectInventoryStep(const GameProcess& game, const std::string& home)
{
    EXPECT_EQ(game.LinesWith("SCENARIO: inventory: the wand in the pack shows IWAND01, its quick slot  (empty 1)").size(),
              1u)
        << game.Log();
    EXPECT_EQ(game.LinesWith("SCENARIO: inventory: the draught went to Tamsin (slot 18) and back to Rowan (slot 18), "
                             "then to slot 15")
                  .size(),
              1u)
        << game.Log();
    EXPECT_EQ(game.LinesWith("SCENARIO: inventory closed, the world runs; gear as before: Rowan 1:CHAIN01x0 10:FISTx0 "
                             "15:POTN01x1 16:WAND01x3 17:WAND02x1 35:SWORD01x0; Tamsin ")
                  .size(),
              1u)
        << game.Log();

    SampleScreenshot shot;
    ASSERT_TRUE(shot.Load(SampleScreenshotFor(game, home, "the inventory"))) << game.Log();
    ASSERT_EQ(shot.width, 1024);
    for (const Spot& s : kSpots)
        EXPECT_EQ(Rgb(shot, s.x, s.y), s.rgb) << s.name << " at " << s.x << "," << s.y;
}
