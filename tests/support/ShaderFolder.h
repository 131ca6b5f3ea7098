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
#ifdef TARVON_SOURCE_ROOT
    // Benchmarks run by hand: their build names the tree.
    return TARVON_SOURCE_ROOT;
#endif
    // Otherwise this header sits in <root>/tests/support/ (a path that is
    // only usable when the compiler was given an absolute one).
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
