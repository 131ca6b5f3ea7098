/*
 * Reads a whole font file in binary through stream iterators; a failed open gives an empty string.
 */
#include "tools/datakit/FontFiles.h"

#include <fstream>
#include <iterator>

namespace datakit {

std::string InstalledFontFile(const std::string& file)
{
    std::ifstream in("/usr/share/fonts/truetype/dejavu/" + file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace datakit
