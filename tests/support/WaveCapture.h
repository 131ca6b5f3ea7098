#pragma once
// Reads what OpenAL Soft's wave backend wrote: the 16-bit samples of the
// "data" chunk of a RIFF wave file (interleaved as written).

#include <cstdint>
#include <string>
#include <vector>

std::vector<int16_t> WaveCaptureSamples(const std::string& fileBytes);
