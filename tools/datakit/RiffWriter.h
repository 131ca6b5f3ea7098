#pragma once
// RIFF "WAVE" sound files, chunk by chunk so tests can reorder or cut them.

#include <cstdint>
#include <string>
#include <vector>

namespace datakit {

struct RiffChunk {
    std::string id;   // four characters
    std::string body; // odd bodies are padded to even length
};

// The body of a PCM "fmt " chunk (16 bytes).
std::string RiffPcmFormat(uint16_t channels, uint32_t rate, uint16_t bits);

std::string WriteRiffWave(const std::vector<RiffChunk>& chunks);

} // namespace datakit
