#pragma once
// Sound test files: the "SFAD" wrapper (a block of ready PCM before an ACM
// stream), raw PCM and encoded Ogg Vorbis made with Debian's oggenc.

#include <cstdint>
#include <string>
#include <vector>

namespace datakit {

// "SFAD", the block size big-endian, the block, then the ACM stream.
std::string SfadWrap(const std::string& pcmBlock, const std::string& acmStream);

// Little-endian bytes of 16-bit samples.
std::string PcmBytes(const std::vector<int16_t>& samples);

// A sine of `hz` at `amplitude`, interleaved over the channels (the second
// channel at half the amplitude so channel mix-ups show).
std::vector<int16_t> Sine(int frames, int channels, int rate, double hz, int amplitude);

// Runs a program (no shell) and waits; true on exit status 0.
bool RunTool(const std::vector<std::string>& argv);

// Encodes the PCM to an Ogg Vorbis file at `outPath` with oggenc.
bool OggEncode(const std::vector<int16_t>& pcm, int channels, int rate, const std::string& outPath);

} // namespace datakit
