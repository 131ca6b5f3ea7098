#pragma once
// Points the draw layer's shader loader at the source tree's data/shaders
// (the engine itself finds them as type 1029 resources).

#include <cstdlib>
#include <fstream>
#include <sstream>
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

inline bool LoadSourceShader(const char* name, std::string& text)
{
    std::ifstream in(SourceTreeRoot() + "/data/shaders/" + name + ".glsl", std::ios::binary);
    if (!in)
        return false;
    std::ostringstream s;
    s << in.rdbuf();
    text = s.str();
    return true;
}

inline void UseSourceShaders()
{
    VidSetShaderLoader(LoadSourceShader);
}
