#pragma once
// Points the draw layer's shader loader at the source tree's data/shaders.

#include <cstdlib>
#include <string>

#include "pellix/video/VidSeams.h"

inline std::string SourceTreeRoot()
{
    if (const char* root = std::getenv("TARVON_TEST_SOURCE_DIR"))
        return root;
    // Without the variable: this header sits in <root>/tests/support/.
    std::string here = __FILE__;
    return here.substr(0, here.rfind("/tests/support/"));
}

inline void UseSourceShaders()
{
    VidSetShaderLoader(nullptr);
    VidSetShaderFolder(SourceTreeRoot() + "/data/shaders");
}
