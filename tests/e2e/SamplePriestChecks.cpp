#include "tests/e2e/SamplePriestChecks.h"

#include "tests/support/GameProcess.h"

#include <gtest/gtest.h>
#include <stb_image.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// A screenshot's pixels as 0xRRGGBB.
struct PriestShot {
    int width = 0, height = 0;
    std::vector<uint32_t> rgb;
    uint32_t At(int x, int y) const { return rgb[size_t(y) * width + x]; }
};

bool LoadPriestShot(const std::string& path, PriestShot* shot)
{
    std::ifstream file(path, std::ios::binary);
    const std::string png((std::istreambuf_iterator<char>(file)), {});
    int channels = 0;
    unsigned char* pixels = stbi_load_from_memory(reinterpret_cast<const unsigned char*>(png.data()), int(png.size()),
                                                  &shot->width, &shot->height, &channels, 4);
    if (!pixels)
        return false;
    shot->rgb.resize(size_t(shot->width) * shot->height);
    for (size_t i = 0; i < shot->rgb.size(); ++i)
        shot->rgb[i] = uint32_t(pixels[4 * i]) << 16 | uint32_t(pixels[4 * i + 1]) << 8 | pixels[4 * i + 2];
    stbi_image_free(pixels);
    return true;
}

struct PriestSpot {
    const char* name;
    int x, y;
    uint32_t rgb;
};

void ExpectSpots(const PriestShot& shot, const std::vector<PriestSpot>& spots)
{
    for (const PriestSpot& s : spots)
        EXPECT_EQ(shot.At(s.x, s.y), s.rgb) << s.name << " at " << s.x << "," << s.y;
}

// Pixels of the box that are not its fill: a label drawn over it.
int PriestInkOver(const PriestShot& shot, int left, int top, int right, int bottom, uint32_t fill)
{
    int ink = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            ink += shot.At(x, y) != fill;
    return ink;
}

// The PRIEST menu (priest.menu): 640 x 440 centred in the 1024 x 768
// window, its lists 36 pixels a row, each row a 32-pixel button.
constexpr int kBookLeft = 192, kBookTop = 164;
constexpr int kKnownX = kBookLeft + 20, kSlotsX = kBookLeft + 330, kRowsY = kBookTop + 92;
constexpr uint32_t kBookPanel = 0x2C2448, kKnownRow = 0x4058A0, kSlotRow = 0x604028, kSparkle = 0xF8E860;
// Mid-height of row n (from 1), and a point at a row's right end, away from
// its left-aligned label.
int RowY(int n) { return kRowsY + 36 * (n - 1) + 18; }
constexpr int kRowEnd = 280;

// The cheatConsole menu: 1024 x 60 along the bottom.
constexpr int kConsoleTop = 708;
constexpr uint32_t kConsolePanel = 0x103818, kConsoleEdit = 0x08180C, kConsoleRun = 0x287838;

} // namespace

void ExpectPriestBook(const GameProcess& game, const std::string& home)
{
    EXPECT_EQ(game.LinesWith("SCENARIO: priest book of Tamsin, level 1, enabled true: known Dawn Blessing, Mending "
                             "Touch, Sun Spark, Ember Burst, Still Hand, Loosen; slots - free slot -, - free slot -, "
                             "- free slot -, - free slot -, - free slot -, - free slot -")
                  .size(),
              1u)
        << game.Log();
    EXPECT_EQ(game.LinesWith("SCENARIO: priest book memorised: Dawn Blessing (after rest), - free slot -, - free slot "
                             "-, - free slot -, - free slot -, - free slot -")
                  .size(),
              1u)
        << game.Log();

    PriestShot book, memorised, copy;
    ASSERT_TRUE(LoadPriestShot(SampleScreenshotFor(game, home, "the priest book"), &book)) << game.Log();
    ASSERT_TRUE(LoadPriestShot(SampleScreenshotFor(game, home, "the memorised spell"), &memorised)) << game.Log();
    ASSERT_TRUE(LoadPriestShot(SampleScreenshotFor(game, home, "the memorised copy"), &copy)) << game.Log();
    ASSERT_EQ(book.width, 1024);
    ASSERT_EQ(memorised.width, 1024);
    ASSERT_EQ(copy.width, 1024);
    // Six known spells and six free slots, nothing below them.
    for (int row = 1; row <= 6; ++row)
        ExpectSpots(book, {{"known spell", kKnownX + kRowEnd, RowY(row), kKnownRow},
                           {"free slot", kSlotsX + kRowEnd, RowY(row), kSlotRow}});
    ExpectSpots(book, {{"no seventh known spell", kKnownX + kRowEnd, RowY(7), kBookPanel},
                       {"no seventh slot", kSlotsX + kRowEnd, RowY(7), kBookPanel}});
    for (int row = 1; row <= 6; ++row)
        EXPECT_GT(PriestInkOver(book, kKnownX + 2, RowY(row) - 12, kKnownX + 200, RowY(row) + 12, kKnownRow), 40)
            << "no name on known row " << row;
    // The first slot holds the new copy under its sparkle; the second is
    // still free, and the known spells stay.
    ExpectSpots(memorised, {{"sparkle over the first slot", kSlotsX + kRowEnd, RowY(1), kSparkle},
                            {"second slot still free", kSlotsX + kRowEnd, RowY(2), kSlotRow},
                            {"first known spell", kKnownX + kRowEnd, RowY(1), kKnownRow},
                            {"second known spell", kKnownX + kRowEnd, RowY(2), kKnownRow}});
    // Once the sparkle is over, the copy's name shows in the first slot.
    EXPECT_FALSE(game.LinesWith("SCENARIO: priest book sparkle ended").empty()) << game.Log();
    ExpectSpots(copy, {{"first slot after the sparkle", kSlotsX + kRowEnd, RowY(1), kSlotRow},
                       {"second slot still free", kSlotsX + kRowEnd, RowY(2), kSlotRow}});
    EXPECT_GT(PriestInkOver(copy, kSlotsX + 2, RowY(1) - 12, kSlotsX + 200, RowY(1) + 12, kSlotRow), 40)
        << "no name of the copy in the first slot";
    EXPECT_FALSE(game.LinesWith("SCENARIO: priest book closed").empty()) << game.Log();
}

void ExpectDebugKeysAndConsole(const GameProcess& game, const std::string& home)
{
    // An hour of the debug clock, and the few ticks of the frames waited.
    const std::vector<std::string> time = game.LinesWith("SCENARIO: debug time: the clock moved by ");
    ASSERT_EQ(time.size(), 1u) << game.Log();
    const long moved = std::strtol(time[0].c_str() + time[0].find("moved by ") + 9, nullptr, 10);
    EXPECT_GE(moved, 4500) << time[0];
    EXPECT_LT(moved, 4500 + 60) << time[0];
    const std::vector<std::string> position = game.LinesWith("SCENARIO: debug position: Mouse Position:");
    ASSERT_EQ(position.size(), 1u) << game.Log();
    for (const char* part : {"  Tile Position:", "  Search Square:", " Area: AR0200"})
        EXPECT_NE(position[0].find(part), std::string::npos) << part << " in " << position[0];

    EXPECT_FALSE(game.LinesWith("SCENARIO: cheat console opened").empty()) << game.Log();
    PriestShot console;
    ASSERT_TRUE(LoadPriestShot(SampleScreenshotFor(game, home, "the cheat console"), &console)) << game.Log();
    ASSERT_EQ(console.height, 768);
    ExpectSpots(console, {{"console panel, left", 4, kConsoleTop + 4, kConsolePanel},
                          {"console panel, right", 1020, kConsoleTop + 30, kConsolePanel},
                          {"console line", 860, kConsoleTop + 30, kConsoleEdit},
                          {"run button", 884, kConsoleTop + 14, kConsoleRun}});
    EXPECT_GT(PriestInkOver(console, 8, kConsoleTop + 10, 148, kConsoleTop + 50, kConsolePanel), 40) << "no console label";
    bool gold = false;
    for (const std::string& line : game.LinesWith("SCENARIO: cheat console closed: gold "))
        gold = gold || [&] {
            int before = 0, after = 0;
            return std::sscanf(line.c_str() + line.find("gold "), "gold %d to %d", &before, &after) == 2 &&
                   after == before + 25;
        }();
    EXPECT_TRUE(gold) << game.Log();
    // The second line, typed and run with Return, echoed in the message log.
    EXPECT_EQ(game.LinesWith("SCENARIO: console echo: C:GetGlobal(\"consoleSeen\", \"GLOBAL\")").size(), 1u)
        << game.Log();
    PriestShot echo;
    EXPECT_TRUE(LoadPriestShot(SampleScreenshotFor(game, home, "the console line in the message log"), &echo))
        << game.Log();
    EXPECT_FALSE(game.LinesWith("SCENARIO: the party holds together after the priest book and the console").empty())
        << game.Log();
}
