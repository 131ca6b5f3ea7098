#pragma once
// The compressed container of cell animations and mosaics: the signature
// with its fourth byte replaced by 'C', the version, the uncompressed length
// and zlib data.

#include <string>

namespace datakit {

// Wraps a whole cev or mos file (signature at 0, version at 4).
std::string WrapCompressed(const std::string& plain);

// zlib at level 9 (used by the container and the texture pages).
std::string Deflate(const std::string& plain);

} // namespace datakit
