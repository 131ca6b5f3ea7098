#pragma once
// Talk tables "TLK ": a header, 26-byte entries and the string data.

#include <cstdint>
#include <string>
#include <vector>

namespace datakit {

struct TlkEntry {
    uint16_t flags = 1;       // bit 0 text, bit 1 sound, bit 2 tokens
    std::string sound;        // up to 8 characters
    uint32_t volumeVariance = 0;
    uint32_t pitchVariance = 0;
    std::string text;
};

std::string WriteTlk(const std::vector<TlkEntry>& entries, uint16_t language = 0);

} // namespace datakit
