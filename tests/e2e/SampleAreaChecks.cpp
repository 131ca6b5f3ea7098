#include "tests/e2e/SampleAreaChecks.h"

#include "tests/support/GameProcess.h"

#include <gtest/gtest.h>
#include <stb_image.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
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
    } expected[] = {{"grass", Grassy}, {"wall", Stony}, {"pond", Watery}};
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
