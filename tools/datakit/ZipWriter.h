#pragma once
// Writes zip archives through minizip (content archives, mod files).

#include <string>
#include <vector>

namespace datakit {

struct ZipMember {
    std::string name;
    std::string bytes;
    bool compress = false;  // stored unless asked
};

// Writes the archive at path (folders made); false when it cannot be written.
bool WriteZip(const std::string& path, const std::vector<ZipMember>& members);

} // namespace datakit
