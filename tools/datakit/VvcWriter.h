#pragma once
// VVC resources (type 1019): an 8-byte signature and version, then the
// effect cell's record, 0x1EC bytes in all, every field settable. `length`
// cuts or pads the image to any size, so short files are written the same
// way.

#include <cstdint>
#include <string>

namespace datakit {

struct VvcFileData {
    std::string signature = "VVC V1.0";
    std::string animation;
    std::string underlayAnimation;
    uint32_t displayFlags = 0;
    uint32_t sequenceFlags = 0x8;
    int32_t offsetX = 0, offsetY = 0;
    uint32_t offsetFlags = 0;
    int32_t frameRate = 15;
    int32_t directionCount = 1;
    int32_t direction = 0;
    uint32_t facingFlags = 0;
    std::string paletteBitmap;
    int32_t height = 0;
    int32_t lightWidth = 0, lightHeight = 0, lightIntensity = 0;
    int32_t duration = -1;
    int32_t firstSequence = 1, secondSequence = 0, currentSequence = 0;
    std::string startSound;
    std::string loopSound;
    std::string overlayAnimation;
    int32_t endingSequence = 0;
    std::string endSound;

    // 0 writes the whole image.
    size_t length = 0;
};

constexpr size_t kVvcImageSize = 0x1EC;

std::string WriteVvcFile(const VvcFileData& data);

} // namespace datakit
