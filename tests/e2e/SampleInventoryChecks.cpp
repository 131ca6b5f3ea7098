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
constexpr uint32_t kSword = 0xB8C0C8, kCup = 0xC89858, kArrows = 0xC8A060;
// The centres of the first weapon slot (slot_inv_1), of a pack slot and of
// the first ground slot (slot_inv_68).
constexpr int kWeaponX = kLeft + 64, kWeaponY = kTop + 364;
constexpr int kGroundX = kLeft + 424, kGroundY = kTop + 348;
int PackX(int pack) { return kLeft + 424 + 52 * (pack % 4); }
int PackY(int pack) { return kTop + 84 + 52 * (pack / 4); }

uint32_t Rgb(const SampleScreenshot& shot, int x, int y)
{
    const unsigned char* p = shot.At(x, y);
    return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
}

// The pack slot a logged line names ("... pack slot N ..."), 18 to 33.
int LoggedPackSlot(const std::string& line)
{
    int slot = 0;
    const size_t at = line.find("pack slot ");
    if (at == std::string::npos || std::sscanf(line.c_str() + at, "pack slot %d", &slot) != 1)
        return -1;
    return slot >= 18 && slot <= 33 ? slot : -1;
}

// Rowan's gear steps: the cup on the ground at his start on the pile's
// only page, his sword from the first weapon slot to the pack and back
// through the paper doll (both screenshots), his draught onto the ground
// and back; Bryn's quiver split and merged.
void ExpectSwordAndGround(const GameProcess& game, const std::string& home)
{
    const char* const logged[] = {
        "to his start, 120 199, onto the pile holding 0:CUP01",
        "SCENARIO: inventory: the ground shows ICUP01 (empty 0), the next slot \"\"",
        // Seven items or fewer: the page arrows stay on the only page.
        "SCENARIO: inventory: the ground shows page 1 of 1; inventoryGroundNext: page 1 of 1, ICUP01; "
        "inventoryGroundBack: page 1 of 1, ICUP01",
        "SCENARIO: inventory: the sword put on the paper doll is back in slot 35, the first weapon slot shows ISWORD01 "
        "(empty 0); Rowan holds \"Sword\"",
        "SCENARIO: inventory: the draught went on the ground: the pile holds 0:CUP01 1:POTN01, its second slot shows "
        "IPOTN01, the pack's first slot lights 0",
        "SCENARIO: inventory: the draught is back in slot 15; the pile holds 0:CUP01",
        "SCENARIO: inventory: Rowan walked back to 216 354; the cup stays on the ground at his start",
        // Half of the stack into the pack, then merged again.
        "SCENARIO: inventory: Bryn's quiver of 30 split: it holds 15, pack slot 18 holds 15",
        "SCENARIO: inventory: the arrows went back onto the quiver, which holds 30",
    };
    for (const char* line : logged)
        EXPECT_EQ(game.LinesWith(line).size(), 1u) << line << "\n" << game.Log();
    const auto away = game.LinesWith("SCENARIO: inventory: the sword went to pack slot ");
    ASSERT_EQ(away.size(), 1u) << game.Log();
    const int slot = LoggedPackSlot(away[0]);
    ASSERT_NE(slot, -1) << away[0];
    EXPECT_NE(away[0].find("which shows ISWORD01; the first weapon slot shows STONWEAP (empty 1); Rowan holds "
                           "\"Fist\", held \"Sword\" before"),
              std::string::npos)
        << away[0];

    SampleScreenshot inPack, inSlot;
    ASSERT_TRUE(inPack.Load(SampleScreenshotFor(game, home, "the sword in the pack"))) << game.Log();
    ASSERT_TRUE(inSlot.Load(SampleScreenshotFor(game, home, "the sword in its slot"))) << game.Log();
    ASSERT_EQ(inPack.width, 1024);
    ASSERT_EQ(inSlot.width, 1024);
    const int pack = slot - 18;
    const struct {
        const char* name;
        const SampleScreenshot& shot;
        int x, y;
        uint32_t rgb;
    } spots[] = {
        // In the pack, the weapon slot shows its empty look; back, the
        // sword's icon (ISWORD01) fills it and the pack slot is plain.
        {"the empty first weapon slot", inPack, kWeaponX, kWeaponY, kEmptySlot},
        {"the sword in the pack", inPack, PackX(pack), PackY(pack), kSword},
        {"the sword in the first weapon slot", inSlot, kWeaponX, kWeaponY, kSword},
        {"the pack slot the sword left", inSlot, PackX(pack), PackY(pack), kEmptySlot},
        // The cup (ICUP01) in the first ground slot on both.
        {"the cup on the ground", inPack, kGroundX, kGroundY, kCup},
        {"the cup on the ground, later", inSlot, kGroundX, kGroundY, kCup},
    };
    for (const auto& s : spots)
        EXPECT_EQ(Rgb(s.shot, s.x, s.y), s.rgb) << s.name << " at " << s.x << "," << s.y;
    // Back in the slot, the sword is in Rowan's hand on the paper doll.
    ExpectPaperDoll(inSlot, kLeft + 136, kTop + 100, "CPMC1INV", "WPQSWINV", "the sword in its slot");
}

} // namespace

void ExpectInventoryStep(const GameProcess& game, const std::string& home)
{
    ExpectSwordAndGround(game, home);
    const auto moved = game.LinesWith("SCENARIO: inventory: the wand went to pack slot ");
    ASSERT_EQ(moved.size(), 1u) << game.Log();
    const int slot = LoggedPackSlot(moved[0]);
    ASSERT_NE(slot, -1) << moved[0];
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
        {"the wand in the pack", PackX(pack), PackY(pack), kWand},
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
    // Bryn's split quiver: the arrows' icon in his first quiver slot
    // (slot_inv_15) and in the pack slot half of them went to (18).
    SampleScreenshot split;
    ASSERT_TRUE(split.Load(SampleScreenshotFor(game, home, "Bryn's arrows split"))) << game.Log();
    ASSERT_EQ(split.width, 1024);
    EXPECT_EQ(Rgb(split, kLeft + 64, kTop + 416), kArrows) << "the quiver's half";
    EXPECT_EQ(Rgb(split, PackX(0), PackY(0)), kArrows) << "the pack's half";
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
