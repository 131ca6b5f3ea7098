#pragma once
// Builds an install root from the readable sample sources: the key file and
// its data archive (with the generated pointer and line images), the talk
// tables, engine.lua, luaAuto.cfg, the override
// folder (with generated images), the music playlists with generated ACM
// sections and the automation script.

#include <string>
#include <vector>

namespace mkinstall {

struct SampleInstallOptions {
    std::string sourceDir;   // data/sample
    std::string shaderDir;   // data/shaders
    std::string fontPath;    // a TrueType font file
    std::string outputDir;   // the install root (made anew)
};

// Names the engine asks for when it looks up its fonts by default.
const std::vector<std::string>& DefaultFontNames();

// Writes the install root; on failure returns false with a message.
bool BuildSampleInstall(const SampleInstallOptions& options, std::string* error);

} // namespace mkinstall
