#pragma once
// Texture hooks that record what the resource classes create, upload and
// release, so their texture handling is checked without a graphics context.

#include "pellix/res/ResTextureHooks.h"

#include <cstdint>
#include <set>
#include <vector>

struct FakeTextures {
    FakeTextures();
    ~FakeTextures();

    static FakeTextures* s_current;
    int nextSlot = 1;
    std::set<int> live;
    std::vector<int> released;
    std::vector<int> uploadedPVR;      // slots in upload order
    uint32_t lastFormat = 0;
    int lastWidth = 0, lastHeight = 0;
    size_t lastLength = 0;
    std::vector<uint32_t> lastPixels;
};
