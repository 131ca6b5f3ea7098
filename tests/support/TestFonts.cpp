/*
 * Reads font files into a process-long cache and builds one GuiFont over the cached bytes.
 */
#include "tests/support/TestFonts.h"

#include "libgui/GuiFont.h"

#include <fstream>
#include <iterator>
#include <map>

#include <gtest/gtest.h>

const std::vector<unsigned char>& DejaVuBytes(const std::string& file) {
    static std::map<std::string, std::vector<unsigned char>> cache;
    auto it = cache.find(file);
    if (it != cache.end()) {
        return it->second;
    }
    std::string path = "/usr/share/fonts/truetype/dejavu/" + file;
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_FALSE(bytes.empty()) << "missing test font " << path << " (fonts-dejavu-core)";
    // Map entries stay in place as others are added, so references handed out earlier remain
    // valid; an empty result is cached too.
    return cache[file] = std::move(bytes);
}

GuiFont* DejaVuGuiFont()
{
    // A null font is not final: the next call tries again.
    static GuiFont* font = nullptr;
    if (!font) {
        const auto& bytes = DejaVuBytes();
        if (!bytes.empty())
            font = GuiFontLoad("SANS", bytes.data(), bytes.size());
    }
    return font;
}
