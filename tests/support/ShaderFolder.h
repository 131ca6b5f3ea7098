#pragma once
// Points the draw layer's shader loader at the source tree's data/shaders.

#include <cstdlib>
#include <string>

#include "pellix/video/VidSeams.h"

inline void UseSourceShaders()
{
    const char* root = std::getenv("TARVON_TEST_SOURCE_DIR");
    VidSetShaderLoader(nullptr);
    VidSetShaderFolder(std::string(root ? root : ".") + "/data/shaders");
}
