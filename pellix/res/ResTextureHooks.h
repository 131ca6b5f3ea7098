#pragma once
// The few drawing-layer services the resource classes need: texture slots,
// uploads and the display's channel order. The drawing layer installs the
// real functions at start-up; until then slots are 0 (none) and uploads do
// nothing, which keeps the parsers usable without a graphics context.

#include <cstddef>
#include <cstdint>

constexpr int kResFilterLinear = 9729;
constexpr int kResFilterNearest = 9728;

struct ResTextureHooks {
    // A new texture slot (1..511) with the given filter, or 0.
    int (*createTexture)(int filter) = nullptr;
    void (*releaseTexture)(int slot) = nullptr;
    // 32-bit pixels in the display's upload format, rows top to bottom.
    bool (*uploadPixels)(int slot, int width, int height, const uint32_t* pixels) = nullptr;
    // A compressed texture page as stored (PVRTC formats 0-3). Where the
    // graphics library lacks PVRTC, this function decodes to RGBA itself.
    bool (*uploadPVR)(int slot, uint32_t format, int width, int height,
                      const uint8_t* image, size_t length) = nullptr;
    // Bit positions of red, green and blue in an uploaded pixel.
    int shiftRed = 0, shiftGreen = 8, shiftBlue = 16;
    // Textures take blue in the first byte (PNG pixels are swapped).
    bool blueFirst = false;
};

const ResTextureHooks& ResGetTextureHooks();
void ResSetTextureHooks(const ResTextureHooks& hooks);

// Helpers that tolerate missing hooks.
int ResCreateTexture(int filter);
void ResReleaseTexture(int& slot);
