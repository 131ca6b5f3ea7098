#pragma once
// A screenshot the sample game wrote, decoded to RGBA rows top-down, for
// the checks that read what a step of the scenario showed, and the file of
// a screenshot found by its name in the game's log.

#include "tests/support/GameProcess.h"

#include <stb_image.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

struct SampleScreenshot {
    int width = 0, height = 0;
    std::vector<unsigned char> pixels;
    // False when there is no file or it does not decode.
    bool Load(const std::string& path)
    {
        std::ifstream file(path, std::ios::binary);
        const std::string png((std::istreambuf_iterator<char>(file)), {});
        int channels = 0;
        unsigned char* data = stbi_load_from_memory(reinterpret_cast<const unsigned char*>(png.data()),
                                                    int(png.size()), &width, &height, &channels, 4);
        if (!data)
            return false;
        pixels.assign(data, data + size_t(width) * height * 4);
        stbi_image_free(data);
        return true;
    }
    const unsigned char* At(int x, int y) const { return &pixels[(size_t(y) * width + x) * 4]; }
};

// The file of the screenshot the scenario requested as `what`, or "" when
// it requested none: screenshots are numbered in the order requested.
inline std::string SampleScreenshotFor(const GameProcess& game, const std::string& home, const std::string& what)
{
    const std::string head = "SCENARIO: screenshot requested: ";
    int index = 0;
    for (std::string line : game.LinesWith(head)) {
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
            line.pop_back();
        const size_t at = line.find(head);
        if (line.compare(at + head.size(), std::string::npos, what) == 0) {
            char name[32];
            std::snprintf(name, sizeof name, "/ScrnShot/Scrn%03d.png", index);
            return home + name;
        }
        ++index;
    }
    return std::string();
}
