#pragma once
// VEF resources (type 1020): a 0x18-byte header naming two arrays of
// 224-byte components, written after it in order. Offsets and counts can
// be overridden to point anywhere, and `length` cuts or pads the image.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace datakit {

struct VefComponent {
    int32_t startTick = 0;
    int32_t repeatInterval = 0;
    int32_t type = 1;
    std::string resource;
    uint8_t flags = 0;
};

struct VefFileData {
    std::string signature = "VEF V2.0";
    std::vector<VefComponent> components;
    std::vector<VefComponent> extraComponents;
    // Written in place of the true offsets and counts when set.
    std::optional<uint32_t> componentsOffset, componentsCount;
    std::optional<uint32_t> extraComponentsOffset, extraComponentsCount;
    // 0 writes the whole image.
    size_t length = 0;
};

constexpr size_t kVefComponentSize = 224;

std::string WriteVefFile(const VefFileData& data);

} // namespace datakit
