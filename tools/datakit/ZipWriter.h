#pragma once
// Writes zip archives through minizip (content archives, mod files).

#include <cstdint>
#include <string>
#include <vector>

namespace datakit {

struct ZipMember {
    std::string name;
    std::string bytes;
    bool compress = false;  // stored unless asked
    // Damaged or unusual members: bytes written as they stand under this
    // method number with this checksum (the directory says so, whatever the
    // bytes are). Negative: an ordinary member.
    int rawMethod = -1;
    uint32_t rawCrc = 0;
};

// Writes the archive at path (folders made); false when it cannot be written.
bool WriteZip(const std::string& path, const std::vector<ZipMember>& members);

} // namespace datakit
