#pragma once
// A screenshot the sample game wrote, decoded to RGBA rows top-down, for
// the checks that read what a step of the scenario showed.

#include <stb_image.h>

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
