#pragma once
// A short WebM clip for tests: VP8 frames encoded with libvpx, optionally a
// Vorbis track (packets taken from an oggenc file), muxed by our own EBML
// writer into one cluster of simple blocks.

#include <cstdint>
#include <string>
#include <vector>

namespace datakit {

// A recognisable I420 frame: a horizontal luma ramp moved by the index, and
// chroma planes that change with it.
std::vector<uint8_t> TestFrameI420(int width, int height, int index);

struct WebmClipSpec {
    int width = 64;
    int height = 48;
    int frames = 10;
    int fps = 25;
    // Every frame one colour (Y, U, V) instead of the moving ramp: a frame
    // whose colour a reader of the screen can check. Y below 0: the ramp.
    int fillY = -1;
    int fillU = 128;
    int fillV = 128;
    // Vorbis track: PCM interleaved over the channels (empty: no audio).
    std::vector<int16_t> pcm;
    int channels = 2;
    int rate = 22050;
    // The I420 picture of each frame; null takes TestFrameI420.
    std::vector<uint8_t> (*picture)(int width, int height, int index) = nullptr;
};

// The clip's bytes; empty when encoding failed. `workDir` holds oggenc's
// temporary files.
std::string WebmMakeClip(const WebmClipSpec& spec, const std::string& workDir);

// The packets of the first logical stream of an Ogg file (headers first).
std::vector<std::string> OggPackets(const std::string& ogg);

// EBML building blocks (also for hand-made broken files).
std::string EbmlElement(uint32_t id, const std::string& payload);
std::string EbmlUint(uint32_t id, uint64_t value);

} // namespace datakit
