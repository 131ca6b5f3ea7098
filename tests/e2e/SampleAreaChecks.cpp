#include "tests/e2e/SampleAreaChecks.h"

#include "tests/support/GameProcess.h"

#include <gtest/gtest.h>
#include <stb_image.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {

struct Rgb {
    int r, g, b;
};

struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> pixels;
    Rgb At(int x, int y) const
    {
        const unsigned char* p = &pixels[(size_t(y) * width + x) * 4];
        return {p[0], p[1], p[2]};
    }
    bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
};

bool LoadPicture(const std::string& path, Picture* picture)
{
    std::ifstream file(path, std::ios::binary);
    const std::string png((std::istreambuf_iterator<char>(file)), {});
    int channels = 0;
    unsigned char* pixels = stbi_load_from_memory(reinterpret_cast<const unsigned char*>(png.data()), int(png.size()),
                                                  &picture->width, &picture->height, &channels, 4);
    if (!pixels)
        return false;
    picture->pixels.assign(pixels, pixels + size_t(picture->width) * picture->height * 4);
    stbi_image_free(pixels);
    return true;
}

// Colour families of the generated tiles, loose enough for the software
// renderer's filtering and the area's light.
bool Grassy(Rgb c) { return c.g > c.r + 20 && c.g > c.b + 20; }
bool Stony(Rgb c) { return std::abs(c.r - c.g) < 24 && std::abs(c.b - c.g) < 32 && c.g > 60; }
bool Watery(Rgb c) { return c.b > c.r + 40 && c.b > c.g + 10; }
bool Woody(Rgb c) { return c.r > c.g + 20 && c.g > c.b + 20; }

// "SCENARIO: <prefix> X Y" lines as points, by the word after the prefix.
std::map<std::string, std::pair<int, int>> WindowPoints(const GameProcess& game, const std::string& prefix)
{
    std::map<std::string, std::pair<int, int>> points;
    for (const std::string& line : game.LinesWith("SCENARIO: " + prefix + " ")) {
        char name[32] = {};
        int x = 0, y = 0;
        const std::string format = "SCENARIO: " + prefix + " %31s at window %d %d";
        if (std::sscanf(line.c_str() + line.find("SCENARIO:"), format.c_str(), name, &x, &y) == 3)
            points[name] = {x, y};
    }
    return points;
}

} // namespace

void ExpectSampleAreaScreenshot(const std::string& path, const GameProcess& game)
{
    Picture picture;
    ASSERT_TRUE(LoadPicture(path, &picture)) << "no screenshot at " << path;
    const auto landmarks = WindowPoints(game, "landmark");
    const struct {
        const char* name;
        bool (*looks)(Rgb);
    } expected[] = {{"grass", Grassy}, {"wall", Stony}, {"pond", Watery},
                    // The door stands open, as the area file and the search
                    // map have it: ground in the gap, the leaf beside it.
                    {"doorway", Grassy}, {"door", Woody}};
    for (const auto& e : expected) {
        const auto found = landmarks.find(e.name);
        ASSERT_NE(found, landmarks.end()) << "no landmark " << e.name << " logged:\n" << game.Log();
        const auto [x, y] = found->second;
        ASSERT_TRUE(picture.Inside(x, y)) << e.name << " at " << x << "," << y;
        const Rgb c = picture.At(x, y);
        EXPECT_TRUE(e.looks(c)) << e.name << " at " << x << "," << y << " is " << c.r << "," << c.g << "," << c.b
                                << " in " << path;
    }
}

void ExpectPortraitBoxes(const std::string& path)
{
    Picture picture;
    ASSERT_TRUE(LoadPicture(path, &picture)) << "no screenshot at " << path;
    // The six boxes stand at (944, 8 + 96 n) of the 1024 x 768 screen,
    // 64 x 90 each: the lower half of each picture is the member's tunic
    // colour (no hit points lost, so no shade).
    const struct {
        int y;
        int r, g, b;
    } boxes[] = {{78, 0x28, 0x50, 0xD8},  {174, 0xC8, 0x30, 0x28}, {270, 0x30, 0x90, 0x40},
                 {366, 0x78, 0x38, 0xA8}, {462, 0xD0, 0x88, 0x20}, {558, 0x70, 0x70, 0x70}};
    for (const auto& box : boxes) {
        const int x = 974 * picture.width / 1024, y = box.y * picture.height / 768;
        ASSERT_TRUE(picture.Inside(x, y));
        const Rgb c = picture.At(x, y);
        EXPECT_TRUE(std::abs(c.r - box.r) <= 24 && std::abs(c.g - box.g) <= 24 && std::abs(c.b - box.b) <= 24)
            << "portrait box at " << x << "," << y << " is " << c.r << "," << c.g << "," << c.b << " in " << path;
    }
}

namespace {

// The sample's figures (tools/mkinstall SampleCreatures): a skin-coloured
// head over a tunic, Rowan's blue, the others red and brown, all dimmed by
// the area's light. The pond is blue too but lies far from the boxes read.
bool Skin(Rgb c)
{
    return c.r > c.g && c.g > c.b && c.r - c.b >= 40 && c.r >= 90 && 20 * c.g >= 13 * c.r && 20 * c.b >= 9 * c.r;
}
bool BlueTunic(Rgb c) { return c.b >= 110 && c.b > 2 * c.g && c.g > c.r; }

struct FigureCount {
    int skin = 0, tunic = 0;
};

// Pixels of a figure standing at a window point: the box its frame covers
// (24 x 44 above the foot) with room for the height map's offset.
FigureCount CountFigure(const Picture& picture, int x, int y)
{
    FigureCount count;
    for (int py = y - 56; py <= y + 4; ++py)
        for (int px = x - 14; px <= x + 14; ++px) {
            if (!picture.Inside(px, py))
                continue;
            const Rgb c = picture.At(px, py);
            count.skin += Skin(c);
            count.tunic += BlueTunic(c);
        }
    return count;
}

} // namespace

void ExpectMemberDrawn(const std::string& before, const std::string& after, const GameProcess& game)
{
    const auto start = WindowPoints(game, "member");
    const auto end = WindowPoints(game, "walked");
    ASSERT_EQ(start.count("Rowan"), 1u) << game.Log();
    ASSERT_EQ(end.count("Rowan"), 1u) << game.Log();
    Picture first, second;
    ASSERT_TRUE(LoadPicture(before, &first)) << "no screenshot at " << before;
    ASSERT_TRUE(LoadPicture(after, &second)) << "no screenshot at " << after;
    const auto [x0, y0] = start.at("Rowan");
    const auto [x1, y1] = end.at("Rowan");
    // The head is some 60 pixels, the tunic some 200.
    const FigureCount standing = CountFigure(first, x0, y0);
    EXPECT_GE(standing.skin, 30) << "no head of Rowan at " << x0 << "," << y0 << " in " << before;
    EXPECT_GE(standing.tunic, 100) << "no blue tunic of Rowan at " << x0 << "," << y0 << " in " << before;
    const FigureCount walked = CountFigure(second, x1, y1);
    EXPECT_GE(walked.skin, 30) << "no head of Rowan at " << x1 << "," << y1 << " in " << after;
    EXPECT_GE(walked.tunic, 100) << "no blue tunic of Rowan at " << x1 << "," << y1 << " in " << after;
    // Drawn where he stands now, not also where he started.
    EXPECT_EQ(CountFigure(second, x0, y0).tunic, 0) << "Rowan still drawn at his start in " << after;
}

namespace {

// The 4-bit search map of the install root: one terrain code per cell.
struct SearchMap {
    int width = 0, height = 0;
    std::vector<int> terrain;
    // Codes the walking search never enters (wall, deep water and the
    // like), as the area's terrain table has them.
    bool Blocked(int x, int y) const
    {
        if (x < 0 || y < 0 || x >= width || y >= height)
            return true;
        const int code = terrain[size_t(y) * width + x];
        return code == 0 || code == 8 || code == 10 || code == 12 || code == 13 || code == 14;
    }
};

bool LoadSearchMap(const std::string& path, SearchMap* map)
{
    std::ifstream file(path, std::ios::binary);
    const std::string bmp((std::istreambuf_iterator<char>(file)), {});
    auto u32 = [&](size_t at) {
        return uint32_t(uint8_t(bmp[at])) | uint32_t(uint8_t(bmp[at + 1])) << 8 | uint32_t(uint8_t(bmp[at + 2])) << 16 |
               uint32_t(uint8_t(bmp[at + 3])) << 24;
    };
    if (bmp.size() < 54 || bmp.compare(0, 2, "BM") != 0 || (uint8_t(bmp[28]) | uint8_t(bmp[29]) << 8) != 4)
        return false;
    const uint32_t data = u32(10);
    map->width = int(u32(18));
    map->height = int(int32_t(u32(22)));
    const size_t stride = ((size_t(map->width) * 4 + 31) / 32) * 4;
    if (map->width <= 0 || map->height <= 0 || data + stride * map->height > bmp.size())
        return false;
    map->terrain.resize(size_t(map->width) * map->height);
    for (int y = 0; y < map->height; ++y)
        for (int x = 0; x < map->width; ++x) {
            // Rows are stored bottom-up, two cells a byte, high nibble first.
            const uint8_t byte = uint8_t(bmp[data + stride * size_t(map->height - 1 - y) + x / 2]);
            map->terrain[size_t(y) * map->width + x] = x % 2 ? byte & 0xF : byte >> 4;
        }
    return true;
}

bool ReadCell(const std::string& line, const char* format, int* x, int* y)
{
    return std::sscanf(line.c_str() + line.find("SCENARIO:"), format, x, y) == 2;
}

} // namespace

void ExpectWalkThroughTheDoorway(const GameProcess& game, const std::string& installRoot)
{
    SearchMap map;
    ASSERT_TRUE(LoadSearchMap(installRoot + "/override/ar0100sr.bmp", &map));
    int x = 0, y = 0, targetX = 0, targetY = 0, endX = 0, endY = 0;
    const auto starts = game.LinesWith("SCENARIO: start cell");
    const auto sent = game.LinesWith("SCENARIO: sent to");
    const auto ends = game.LinesWith("SCENARIO: end cell");
    ASSERT_EQ(starts.size(), 1u) << game.Log();
    ASSERT_EQ(sent.size(), 1u) << game.Log();
    ASSERT_EQ(ends.size(), 1u) << game.Log();
    ASSERT_TRUE(ReadCell(starts[0], "SCENARIO: start cell %d %d", &x, &y));
    ASSERT_EQ(std::sscanf(sent[0].c_str() + sent[0].find(", cell"), ", cell %d %d", &targetX, &targetY), 2);
    ASSERT_TRUE(ReadCell(ends[0], "SCENARIO: end cell %d %d", &endX, &endY));
    EXPECT_LE(std::abs(endX - targetX), 2) << "ended at " << endX << "," << endY;
    EXPECT_LE(std::abs(endY - targetY), 2) << "ended at " << endX << "," << endY;

    // Every step from the start, cell by cell: a straight line between two
    // logged cells (a frame may cover more than one) crosses only open
    // cells.
    bool crossedTheWall = false;
    for (const std::string& line : game.LinesWith("SCENARIO: cell ")) {
        int nx = 0, ny = 0;
        ASSERT_TRUE(ReadCell(line, "SCENARIO: cell %d %d", &nx, &ny)) << line;
        const int steps = std::max(std::abs(nx - x), std::abs(ny - y));
        for (int s = 1; s <= steps; ++s) {
            const int cx = x + (nx - x) * s / steps, cy = y + (ny - y) * s / steps;
            EXPECT_FALSE(map.Blocked(cx, cy)) << "walked through blocked cell " << cx << "," << cy << " on the way to "
                                               << nx << "," << ny;
            // The wall is the one column of cells blocked at the top row.
            if (map.Blocked(cx, 0) && !map.Blocked(cx, cy))
                crossedTheWall = true;
        }
        x = nx;
        y = ny;
    }
    EXPECT_TRUE(crossedTheWall) << "the walk never passed the wall's doorway";
    EXPECT_EQ(x, endX) << "the last cell logged is not the end cell";
    EXPECT_EQ(y, endY) << "the last cell logged is not the end cell";
}

namespace {

uint32_t U32At(const std::string& bytes, size_t at)
{
    return uint32_t(uint8_t(bytes[at])) | uint32_t(uint8_t(bytes[at + 1])) << 8 | uint32_t(uint8_t(bytes[at + 2])) << 16
        | uint32_t(uint8_t(bytes[at + 3])) << 24;
}

std::string ReadWhole(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool Near(int a, int b)
{
    return std::abs(a - b) <= 24;
}

} // namespace

void ExpectSavedAndLoaded(const std::string& home, const GameProcess& game)
{
    const std::string folder = home + "/save/Quick-Save/";
    const std::string gameFile = ReadWhole(folder + "TARVON.gam");
    ASSERT_GT(gameFile.size(), 12u) << folder;
    // The game time (in seconds of 15 ticks) after one rest of 36000 ticks.
    EXPECT_GE(U32At(gameFile, 8), 36000u / 15);
    EXPECT_EQ(ReadWhole(folder + "TARVON.SAV").substr(0, 8), "SAV V1.0");
    // The centred 510 x 384 rectangle of a 1024 x 768 frame in 3 x 3 blocks.
    const std::string shot = ReadWhole(folder + "TARVON.bmp");
    ASSERT_GT(shot.size(), 54u);
    EXPECT_EQ(U32At(shot, 18), 170u);
    EXPECT_EQ(U32At(shot, 22), 128u);
    struct Portrait {
        const char* file;
        int r, g, b;
    };
    for (const Portrait& p : {Portrait{"PORTRT0.bmp", 0x28, 0x50, 0xD8}, Portrait{"PORTRT1.bmp", 0xC8, 0x30, 0x28},
                              Portrait{"PORTRT2.bmp", 0x30, 0x90, 0x40}, Portrait{"PORTRT3.bmp", 0x78, 0x38, 0xA8},
                              Portrait{"PORTRT4.bmp", 0xD0, 0x88, 0x20}, Portrait{"PORTRT5.bmp", 0x70, 0x70, 0x70}}) {
        const std::string bmp = ReadWhole(folder + p.file);
        ASSERT_GT(bmp.size(), 57u) << p.file;
        EXPECT_EQ(U32At(bmp, 18), 54u) << p.file;
        EXPECT_EQ(U32At(bmp, 22), 84u) << p.file;
        // The top row's first pixel (the last row of the bottom-up file, rows
        // padded to 4 bytes): the shade of a wound rises from the bottom,
        // and the fight leaves some members hurt.
        const size_t top = 54 + size_t(84 - 1) * ((54 * 3 + 3) / 4 * 4);
        ASSERT_GT(bmp.size(), top + 2) << p.file;
        const int b = uint8_t(bmp[top]), g = uint8_t(bmp[top + 1]), r = uint8_t(bmp[top + 2]);
        EXPECT_TRUE(Near(r, p.r) && Near(g, p.g) && Near(b, p.b)) << p.file << " " << r << "," << g << "," << b;
    }
    EXPECT_FALSE(std::ifstream(folder + "PORTRT6.bmp").good());
    // Three save and load cycles (the last after the chest), each load
    // putting him back.
    const std::vector<std::string> saved = game.LinesWith("SCENARIO: saved with Rowan at ");
    const std::vector<std::string> loaded = game.LinesWith("SCENARIO: loaded with Rowan at ");
    ASSERT_EQ(saved.size(), 3u) << game.Log();
    ASSERT_EQ(loaded.size(), 3u) << game.Log();
    for (size_t i = 0; i < saved.size(); ++i)
        EXPECT_EQ(saved[i].substr(saved[i].find(" at ")), loaded[i].substr(loaded[i].find(" at ")));
}

void ExpectMenuSaveAndLoad(const std::string& home, const std::string& escapeMenu, const std::string& loadList,
                           const GameProcess& game)
{
    std::string sample;
    long highestOther = -1;
    for (const auto& entry : std::filesystem::directory_iterator(home + "/save")) {
        const std::string name = entry.path().filename().string();
        size_t digits = 0;
        while (digits < name.size() && std::isdigit(static_cast<unsigned char>(name[digits])))
            ++digits;
        if (digits == 9 && name.substr(9) == "-Sample")
            sample = name;
        else
            highestOther = std::max(highestOther, digits > 0 ? std::stol(name.substr(0, digits)) : 0L);
    }
    ASSERT_FALSE(sample.empty()) << "no saved game Sample under " << home;
    EXPECT_GT(std::stol(sample.substr(0, 9)), highestOther) << sample;
    EXPECT_TRUE(std::ifstream(home + "/save/" + sample + "/TARVON.gam").good()) << sample;
    const std::vector<std::string> saved = game.LinesWith("SCENARIO: menu save Sample with Rowan at ");
    const std::vector<std::string> loaded = game.LinesWith("SCENARIO: menu load " + sample + " with Rowan at ");
    ASSERT_EQ(saved.size(), 1u) << game.Log();
    ASSERT_EQ(loaded.size(), 1u) << game.Log();
    EXPECT_EQ(saved[0].substr(saved[0].find(" at ")), loaded[0].substr(loaded[0].find(" at ")));

    auto near = [](const Rgb& c, int r, int g, int b) {
        return std::abs(c.r - r) <= 12 && std::abs(c.g - g) <= 12 && std::abs(c.b - b) <= 12;
    };
    auto at = [](const Picture& picture, int x, int y) {
        return picture.At(x * picture.width / 1024, y * picture.height / 768);
    };
    Picture picture;
    ASSERT_TRUE(LoadPicture(escapeMenu, &picture)) << "no screenshot at " << escapeMenu;
    // The escape menu (saveload.menu, centred 320 x 460): its save button.
    const Rgb button = at(picture, 512, 214);
    EXPECT_TRUE(near(button, 40, 80, 120)) << "the save button is " << button.r << "," << button.g << ","
                                           << button.b << " in " << escapeMenu;
    ASSERT_TRUE(LoadPicture(loadList, &picture)) << "no screenshot at " << loadList;
    // The load list (centred 640 x 480): its cancel button.
    const Rgb cancel = at(picture, 512, 574);
    EXPECT_TRUE(near(cancel, 120, 32, 32)) << "the cancel button is " << cancel.r << "," << cancel.g << ","
                                           << cancel.b << " in " << loadList;
    // The first row's picture (the list at 212, 164; the picture 152 x 112
    // four pixels in) shows the saved game's world, not the menu's panel.
    int panel = 0, samples = 0;
    for (int y = 172; y < 276; y += 8)
        for (int x = 220; x < 364; x += 8, ++samples)
            panel += near(at(picture, x, y), 16, 16, 24) ? 1 : 0;
    EXPECT_LT(panel, samples / 4) << "the first saved game's picture is missing from " << loadList;
}

void ExpectMessageBoxAndJournal(const std::string& paused, const std::string& journal)
{
    Picture picture;
    ASSERT_TRUE(LoadPicture(paused, &picture)) << "no screenshot at " << paused;
    // The message box: x 600 to 1016, y 710 to 766 of the 1024 x 768 screen.
    int red = 0;
    for (int y = 710 * picture.height / 768; y < 766 * picture.height / 768; ++y)
        for (int x = 600 * picture.width / 1024; x < 1016 * picture.width / 1024; ++x) {
            const Rgb c = picture.At(x, y);
            red += c.r > 120 && c.r > c.g + 60 && c.r > c.b + 60;
        }
    EXPECT_GT(red, 20) << "no red text in the message box of " << paused;

    ASSERT_TRUE(LoadPicture(journal, &picture)) << "no screenshot at " << journal;
    const Rgb c = picture.At(512 * picture.width / 1024, 400 * picture.height / 768);
    EXPECT_TRUE(std::abs(c.r - 120) <= 24 && std::abs(c.g - 40) <= 24 && std::abs(c.b - 140) <= 24)
        << "the journal panel is " << c.r << "," << c.g << "," << c.b << " in " << journal;
}

void ExpectHelpOverlay(const std::string& before, const std::string& help)
{
    // Inside the panel, clear of its text and its button (fill 232 208 96).
    const int points[][2] = {{282, 294}, {740, 470}, {290, 470}};
    auto isPanel = [](const Rgb& c) {
        return std::abs(c.r - 232) <= 8 && std::abs(c.g - 208) <= 8 && std::abs(c.b - 96) <= 8;
    };
    Picture picture;
    ASSERT_TRUE(LoadPicture(help, &picture)) << "no screenshot at " << help;
    for (const auto& p : points)
        EXPECT_TRUE(isPanel(picture.At(p[0] * picture.width / 1024, p[1] * picture.height / 768)))
            << "no help panel at " << p[0] << "," << p[1] << " of " << help;
    ASSERT_TRUE(LoadPicture(before, &picture)) << "no screenshot at " << before;
    EXPECT_FALSE(isPanel(picture.At(282 * picture.width / 1024, 294 * picture.height / 768)))
        << "the help panel shows already on " << before;
}

void ExpectZoomedAreaScreenshot(const std::string& path, const GameProcess& game)
{
    const auto plain = WindowPoints(game, "landmark");
    const auto zoomed = WindowPoints(game, "zoomed");
    for (const char* name : {"wall", "doorway"}) {
        ASSERT_NE(plain.find(name), plain.end()) << name << ":\n" << game.Log();
        ASSERT_NE(zoomed.find(name), zoomed.end()) << name << ":\n" << game.Log();
    }
    const auto [wx, wy] = zoomed.at("wall");
    EXPECT_NE(zoomed.at("wall"), plain.at("wall")) << "the wall did not move with the zoom";
    const auto distance = [](const std::pair<int, int>& a, const std::pair<int, int>& b) {
        return std::abs(a.first - b.first) + std::abs(a.second - b.second);
    };
    EXPECT_GT(distance(zoomed.at("wall"), zoomed.at("doorway")), distance(plain.at("wall"), plain.at("doorway")))
        << "the zoomed view is not closer";
    Picture picture;
    ASSERT_TRUE(LoadPicture(path, &picture)) << "no screenshot at " << path;
    ASSERT_TRUE(picture.Inside(wx, wy)) << "wall at " << wx << "," << wy;
    const Rgb c = picture.At(wx, wy);
    EXPECT_TRUE(Stony(c)) << "the zoomed wall at " << wx << "," << wy << " is " << c.r << "," << c.g << "," << c.b;
}

namespace {

bool Near(Rgb c, int r, int g, int b, int tolerance)
{
    return std::abs(c.r - r) <= tolerance && std::abs(c.g - g) <= tolerance && std::abs(c.b - b) <= tolerance;
}

// Pixels of the region (1024 x 768 coordinates) far from the colour: text
// or pictures drawn over a fill.
int InkOver(const Picture& picture, int left, int top, int right, int bottom, Rgb fill)
{
    int ink = 0;
    for (int y = top * picture.height / 768; y < bottom * picture.height / 768; ++y)
        for (int x = left * picture.width / 1024; x < right * picture.width / 1024; ++x)
            ink += Near(picture.At(x, y), fill.r, fill.g, fill.b, 40) ? 0 : 1;
    return ink;
}

Rgb PointOf(const Picture& picture, int x, int y)
{
    return picture.At(x * picture.width / 1024, y * picture.height / 768);
}

std::string Trimmed(std::string line)
{
    while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back())))
        line.pop_back();
    return line;
}

} // namespace

void ExpectJournalNoteAndLoot(const std::string& journal, const std::string& chest, const GameProcess& game)
{
    const std::string note = "The chest by the clearing holds gold and a ring.";
    for (const std::string& line :
         {"SCENARIO: journal lists 3000000: " + note, std::string("SCENARIO: chest shows IGOLD and IRING01")}) {
        bool found = false;
        for (const std::string& l : game.LinesWith(line))
            found = found || Trimmed(l).size() == Trimmed(l).find(line) + line.size();
        EXPECT_TRUE(found) << line << "\n" << game.Log();
    }
    // "took all: gold A to B, Rowan carries ..." and "loaded: gold B, ...".
    const auto took = game.LinesWith("SCENARIO: took all: gold ");
    ASSERT_EQ(took.size(), 1u) << game.Log();
    int before = -1, after = -1;
    ASSERT_EQ(std::sscanf(took[0].c_str() + took[0].find("gold "), "gold %d to %d", &before, &after), 2) << took[0];
    EXPECT_EQ(after, before + 25) << took[0];
    // The ring joins what Rowan carries (his draught and wand before it).
    EXPECT_NE(took[0].find("Rowan carries "), std::string::npos) << took[0];
    EXPECT_NE(took[0].find(" RING0100", took[0].find("Rowan carries ")), std::string::npos) << took[0];
    const auto loaded = game.LinesWith("SCENARIO: loaded: gold ");
    ASSERT_EQ(loaded.size(), 1u) << game.Log();
    int kept = -1;
    ASSERT_EQ(std::sscanf(loaded[0].c_str() + loaded[0].find("gold "), "gold %d", &kept), 1) << loaded[0];
    EXPECT_EQ(kept, after) << loaded[0];
    EXPECT_NE(loaded[0].find(" RING0100", loaded[0].find("Rowan carries ")), std::string::npos) << loaded[0];
    EXPECT_NE(loaded[0].find("note 3000000: " + note), std::string::npos) << "the note after the load: " << loaded[0];
    // The villager's entry, written by the dialog's first reply, came back
    // with the load.
    const size_t journalAt = loaded[0].find(", journal ");
    ASSERT_NE(journalAt, std::string::npos) << loaded[0];
    const std::string entries = " " + loaded[0].substr(journalAt + 10, loaded[0].find(", note ") - journalAt - 10) + " ";
    EXPECT_NE(entries.find(" 33 "), std::string::npos) << "no villager's entry after the load: " << loaded[0];

    Picture picture;
    ASSERT_TRUE(LoadPicture(journal, &picture)) << "no screenshot at " << journal;
    // The first row of the journal's list (x 322-702, y 240-284) carries the
    // note's text over the panel; the rows below it are empty.
    const Rgb panel = PointOf(picture, 700, 472);
    EXPECT_TRUE(Near(panel, 120, 40, 140, 24)) << "the journal panel is missing from " << journal;
    EXPECT_GT(InkOver(picture, 322, 240, 702, 284, panel), 50) << "no note listed on " << journal;
    EXPECT_EQ(InkOver(picture, 322, 300, 702, 405, panel), 0) << "more than the note listed on " << journal;

    ASSERT_TRUE(LoadPicture(chest, &picture)) << "no screenshot at " << chest;
    // The container's first two slots (y 648-696) hold the gold's yellow
    // icon and the ring's cyan one.
    EXPECT_TRUE(Near(PointOf(picture, 44, 672), 0xE8, 0xC0, 0x20, 24)) << "no gold icon on " << chest;
    EXPECT_TRUE(Near(PointOf(picture, 96, 672), 0x30, 0xC8, 0xD0, 24)) << "no ring icon on " << chest;
    EXPECT_FALSE(Near(PointOf(picture, 148, 672), 0x30, 0xC8, 0xD0, 24)) << "a third item on " << chest;
}

void ExpectAreaMap(const std::string& path)
{
    Picture picture;
    ASSERT_TRUE(LoadPicture(path, &picture)) << "no screenshot at " << path;
    int grass = 0, water = 0;
    for (int y = 84; y < 684; y += 4)
        for (int x = 112; x < 912; x += 4) {
            const Rgb c = PointOf(picture, x, y);
            grass += Grassy(c);
            water += Watery(c);
        }
    EXPECT_GT(grass, 100) << "no grass on the small map of " << path;
    EXPECT_GT(water, 5) << "no pond on the small map of " << path;
}

void ExpectPartyPicker(const std::string& picker, const std::string& chosen, const std::string& after,
                       const GameProcess& game)
{
    // The villager joined the full party: the picker listed the five
    // members besides the leader and him, he was removed, and the party
    // is the six it was.
    for (const std::string line :
         {"SCENARIO: party picker lists Tamsin Bryn Corin Dalla Edda Villager",
          "SCENARIO: party picker after the removal lists Tamsin Bryn Corin Dalla Edda",
          "SCENARIO: party after the picker: Rowan Tamsin Bryn Corin Dalla Edda"}) {
        bool found = false;
        for (const std::string& l : game.LinesWith(line))
            found = found || Trimmed(l).size() == Trimmed(l).find(line) + line.size();
        EXPECT_TRUE(found) << line << "\n" << game.Log();
    }
    Picture picture;
    ASSERT_TRUE(LoadPicture(picker, &picture)) << "no screenshot at " << picker;
    // world.menu "WORLD_PICKPARTY": the leader's portrait box at (232, 290)
    // and the six listed portraits 80 pixels apart from (314, 290), each
    // 64 x 90, in the tunic colours of Rowan, then Tamsin, Bryn, Corin,
    // Dalla, Edda and the villager; the done button greyed.
    const struct {
        int x;
        Rgb rgb;
    } portraits[] = {{264, {0x28, 0x50, 0xD8}}, {346, {0xC8, 0x30, 0x28}}, {426, {0x30, 0x90, 0x40}},
                     {506, {0x78, 0x38, 0xA8}}, {586, {0xD0, 0x88, 0x20}}, {666, {0x70, 0x70, 0x70}},
                     {746, {0x8C, 0x64, 0x30}}};
    for (const auto& p : portraits)
        EXPECT_TRUE(Near(PointOf(picture, p.x, 360), p.rgb.r, p.rgb.g, p.rgb.b, 24))
            << "no portrait at " << p.x << ",360 of " << picker;
    EXPECT_TRUE(Near(PointOf(picture, 540, 470), 90, 90, 90, 16)) << "done is not greyed on " << picker;
    EXPECT_TRUE(Near(PointOf(picture, 220, 500), 36, 44, 60, 24)) << "no picker panel on " << picker;
    // The villager (the last listed) chosen: a gold frame around his
    // portrait only.
    EXPECT_EQ(game.LinesWith("SCENARIO: party picker chose 5 of 6").size(), 1u) << game.Log();
    Picture marked;
    ASSERT_TRUE(LoadPicture(chosen, &marked)) << "no screenshot at " << chosen;
    EXPECT_TRUE(Near(PointOf(marked, 712, 330), 232, 192, 64, 24)) << "the chosen portrait is not framed in " << chosen;
    EXPECT_TRUE(Near(PointOf(marked, 746, 360), 0x8C, 0x64, 0x30, 24)) << "no chosen portrait in " << chosen;
    EXPECT_FALSE(Near(PointOf(marked, 312, 330), 232, 192, 64, 24)) << "an unchosen portrait is framed in " << chosen;
    EXPECT_FALSE(Near(PointOf(picture, 712, 330), 232, 192, 64, 24)) << "framed before the choice in " << picker;
    // Afterwards: the six portrait boxes again.
    ExpectPortraitBoxes(after);
}

void ExpectVillagerDialog(const std::string& path, const GameProcess& game)
{
    for (const std::string line :
         {"SCENARIO: dialog greeting: Villager / Good day. The chest by the clearing holds what the old miller left. "
          "It is yours.",
          "SCENARIO: dialog reply 1: We will see what it holds.", "SCENARIO: dialog reply 2: Farewell.",
          "SCENARIO: dialog reply 3: Come with us.",
          "SCENARIO: dialog reply chosen: Rowan: We will see what it holds.",
          // The entry's line in the message box under the journal's header
          // (the engine string the sample's table maps).
          "SCENARIO: journal line: Journal: The villager left us the chest by the clearing."}) {
        bool found = false;
        for (const std::string& l : game.LinesWith(line))
            found = found || Trimmed(l).size() == Trimmed(l).find(line) + line.size();
        EXPECT_TRUE(found) << line << "\n" << game.Log();
    }
    const auto journal = game.LinesWith("SCENARIO: journal after the dialog: ");
    ASSERT_EQ(journal.size(), 1u) << game.Log();
    EXPECT_NE((Trimmed(journal[0]) + " ").find(" 33 "), std::string::npos) << journal[0];

    Picture picture;
    ASSERT_TRUE(LoadPicture(path, &picture)) << "no screenshot at " << path;
    // The panel (world.menu "WORLD_DIALOG", 1024 x 220 along the bottom)
    // in its colour beside the text and the replies; the greeting's lines
    // in the text area, each reply's text on its row's button.
    const Rgb panel = {48, 36, 24}, button = {72, 56, 32};
    for (const auto& [x, y] : {std::pair{1014, 600}, std::pair{10, 700}, std::pair{500, 554}})
        EXPECT_TRUE(Near(PointOf(picture, x, y), panel.r, panel.g, panel.b, 16))
            << "no dialog panel at " << x << "," << y << " of " << path;
    EXPECT_GT(InkOver(picture, 20, 556, 1004, 652, panel), 200) << "no greeting on " << path;
    const int rows[] = {662, 694, 726};
    for (const int top : rows) {
        EXPECT_TRUE(Near(PointOf(picture, 990, top + 14), button.r, button.g, button.b, 16))
            << "no reply button at row " << top << " of " << path;
        EXPECT_GT(InkOver(picture, 20, top + 2, 1004, top + 26, button), 50)
            << "no reply text at row " << top << " of " << path;
    }
}

namespace {

// The standing bodies' tunics (tools/mkinstall SampleCreatures): the cow's
// white, the pilgrim's teal, dimmed by the area's light.
bool WhiteBody(Rgb c) { return c.r >= 150 && std::abs(c.r - c.g) < 24 && std::abs(c.g - c.b) < 24; }
bool TealBody(Rgb c) { return c.g > c.r + 50 && c.b > c.r + 50 && std::abs(c.g - c.b) < 40; }

// Pixels of the kind in the box a 24 x 44 figure standing at the window
// point covers.
int CountBody(const Picture& picture, int x, int y, bool (*looks)(Rgb))
{
    int found = 0;
    for (int py = y - 56; py <= y + 4; ++py)
        for (int px = x - 14; px <= x + 14; ++px)
            found += picture.Inside(px, py) && looks(picture.At(px, py)) ? 1 : 0;
    return found;
}

// "SCENARIO: <prefix> <name> at <x> <y>, window <wx> <wy>" lines.
struct Arrival {
    int x = 0, y = 0, wx = 0, wy = 0;
};
// "SCENARIO: <prefix> NAME at X Y, window WX WY" lines by name.
std::map<std::string, Arrival> Arrivals(const GameProcess& game, const std::string& prefix)
{
    std::map<std::string, Arrival> arrivals;
    const std::string format = "SCENARIO: " + prefix + " %31s at %d %d, window %d %d";
    for (const std::string& line : game.LinesWith("SCENARIO: " + prefix + " ")) {
        char name[32] = {};
        Arrival a;
        if (std::sscanf(line.c_str() + line.find("SCENARIO:"), format.c_str(), name, &a.x, &a.y, &a.wx, &a.wy) == 5)
            arrivals[name] = a;
    }
    return arrivals;
}

// The sample's world map picture and icons (tools/mkinstall
// SampleRiverbank): meadow, the visited icon white, the reachable one
// orange, the marker's red pennant.
bool Meadow(Rgb c) { return c.g > c.r + 30 && c.g > c.b + 30; }
bool Sandy(Rgb c) { return c.r > c.b + 50 && c.g > c.b + 30 && c.r >= 150; }

} // namespace

void ExpectStandingBodies(const std::string& path, const GameProcess& game)
{
    Picture picture;
    ASSERT_TRUE(LoadPicture(path, &picture)) << "no screenshot at " << path;
    const auto standing = WindowPoints(game, "standing");
    const struct {
        const char* name;
        bool (*looks)(Rgb);
    } bodies[] = {{"Cow", WhiteBody}, {"Pilgrim", TealBody}};
    for (const auto& body : bodies) {
        const auto found = standing.find(body.name);
        ASSERT_NE(found, standing.end()) << "no window point of " << body.name << " logged:\n" << game.Log();
        const auto [x, y] = found->second;
        // The tunic alone is some 200 pixels.
        EXPECT_GE(CountBody(picture, x, y, body.looks), 100) << body.name << " not drawn at " << x << "," << y
                                                             << " in " << path;
    }
}

void ExpectWorldMap(const std::string& path, const GameProcess& game)
{
    Picture picture;
    ASSERT_TRUE(LoadPicture(path, &picture)) << "no screenshot at " << path;
    const auto areas = WindowPoints(game, "world map");
    ASSERT_EQ(areas.size(), 2u) << game.Log();
    // The picture between the icons, away from the road and the labels.
    EXPECT_TRUE(Meadow(PointOf(picture, 400, 500))) << "no meadow in " << path;
    const auto [vx, vy] = areas.at("AR0100");
    const auto [rx, ry] = areas.at("AR0200");
    // The icons' discs: the village visited (white), the riverbank reachable
    // (orange), read beside their centres where the marker does not stand.
    const Rgb village = PointOf(picture, vx - 6, vy + 4);
    EXPECT_TRUE(Near(village, 0xF4, 0xF4, 0xF4, 40)) << village.r << "," << village.g << "," << village.b;
    const Rgb riverbank = PointOf(picture, rx - 6, ry + 4);
    EXPECT_TRUE(Near(riverbank, 0xF0, 0x8C, 0x28, 40)) << riverbank.r << "," << riverbank.g << "," << riverbank.b;
    // The labels under the icons: visited in light green, reachable in pink.
    int green = 0, pink = 0;
    for (int y = vy + 12; y < vy + 60; ++y)
        for (int x = vx - 60; x < vx + 60; ++x)
            green += Near(PointOf(picture, x, y), 0xE6, 0xFF, 0xE6, 40) ? 1 : 0;
    for (int y = ry + 12; y < ry + 60; ++y)
        for (int x = rx - 60; x < rx + 60; ++x)
            pink += Near(PointOf(picture, x, y), 0xFF, 0xA3, 0xA3, 40) ? 1 : 0;
    EXPECT_GE(green, 20) << "no label under the village in " << path;
    EXPECT_GE(pink, 20) << "no label under the riverbank in " << path;
    // The party's marker: a red pennant above the village's point.
    int red = 0;
    for (int y = vy - 26; y < vy - 10; ++y)
        for (int x = vx; x < vx + 14; ++x)
            red += Near(PointOf(picture, x, y), 0xE0, 0x18, 0x18, 50) ? 1 : 0;
    EXPECT_GE(red, 20) << "no marker at the village in " << path;
}

void ExpectJourney(const std::string& path, const GameProcess& game)
{
    // The clock moved by the road's time; the frames between the press and
    // the first look at the clock add a few ticks.
    const auto lines = game.LinesWith("SCENARIO: travelled to AR0200: the clock moved by ");
    ASSERT_EQ(lines.size(), 1u) << game.Log();
    int moved = 0, road = 0;
    ASSERT_EQ(std::sscanf(lines[0].c_str() + lines[0].find("moved by "), "moved by %d of the road's %d", &moved, &road),
              2);
    EXPECT_EQ(road, 36000);
    EXPECT_GE(moved, road);
    EXPECT_LT(moved, road + 600);
    // The message box told of the arrival, eight hours after the start at
    // midnight of day 1 and the rests before.
    const auto arrival = game.LinesWith("SCENARIO: arrival line: Arrived on day ");
    EXPECT_EQ(arrival.size(), 1u) << game.Log();
    ExpectPartyOnTheRiverbank(path, game, "arrived", true);
}

void ExpectPartyOnTheRiverbank(const std::string& path, const GameProcess& game, const std::string& prefix,
                               bool atTheEntry)
{
    Picture picture;
    ASSERT_TRUE(LoadPicture(path, &picture)) << "no screenshot at " << path;
    // The members' lines (the raiders' may stand among them).
    const auto arrivals = Arrivals(game, prefix);
    const struct {
        const char* name;
        int r, g, b;
    } members[] = {{"Rowan", 0x28, 0x50, 0xD8}, {"Tamsin", 0xC8, 0x30, 0x28}, {"Bryn", 0x30, 0x90, 0x40},
                   {"Corin", 0x78, 0x38, 0xA8}, {"Dalla", 0xD0, 0x88, 0x20}, {"Edda", 0x70, 0x70, 0x70}};
    int minX = 1 << 30, maxX = -1, minY = 1 << 30, maxY = -1;
    for (const auto& m : members) {
        const auto found = arrivals.find(m.name);
        ASSERT_NE(found, arrivals.end()) << m.name << " did not arrive:\n" << game.Log();
        const Arrival& a = found->second;
        minX = std::min(minX, a.x), maxX = std::max(maxX, a.x), minY = std::min(minY, a.y), maxY = std::max(maxY, a.y);
        // Drawn there in the tunic's colour (the light dims it a little).
        int tunic = 0;
        for (int py = a.wy - 56; py <= a.wy + 4; ++py)
            for (int px = a.wx - 14; px <= a.wx + 14; ++px)
                if (picture.Inside(px, py)) {
                    const Rgb c = picture.At(px, py);
                    tunic += Near(c, m.r * 200 / 255, m.g * 200 / 255, m.b * 200 / 255, 48) ? 1 : 0;
                }
        EXPECT_GE(tunic, 60) << m.name << " not drawn at " << a.wx << "," << a.wy << " in " << path;
    }
    // In formation: close together on the riverbank's east side (its entry
    // at 735, 288: 161 pixels in from the east edge of its 896, half its
    // height), not one on top of another (the scenario checked the cells).
    if (atTheEntry) {
        EXPECT_LE(maxX - minX, 160);
        EXPECT_LE(maxY - minY, 160);
        EXPECT_GT(maxX - minX + maxY - minY, 16);
        EXPECT_NEAR((minX + maxX) / 2, 735, 96);
        EXPECT_NEAR((minY + maxY) / 2, 288, 96);
    }
    // Sand around them.
    const Arrival& rowan = arrivals.at("Rowan");
    int sand = 0;
    for (int py = rowan.wy - 100; py <= rowan.wy + 100; py += 10)
        for (int px = rowan.wx - 100; px <= rowan.wx + 100; px += 10)
            sand += picture.Inside(px, py) && Sandy(picture.At(px, py)) ? 1 : 0;
    EXPECT_GE(sand, 100) << "no sand around the party in " << path;
}
