#pragma once
// Sound container "WAVC": a 28-byte header in front of an ACM stream.

#include <cstdint>
#include <string>

namespace datakit {

struct WavcHeader {
    uint32_t pcmSize = 0;
    uint16_t channels = 1;
    uint16_t bitsPerSample = 16;
    uint16_t samplesPerSecond = 22050;
};

// The compressed size and data offset are derived from the stream given.
std::string WriteWavc(const WavcHeader& header, const std::string& acmStream);

} // namespace datakit
