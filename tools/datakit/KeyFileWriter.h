#pragma once
// Writes key files: "KEY "/"V1  ", a table of data-archive paths and a
// table of resources (name, type, 32-bit locator).

#include <cstdint>
#include <string>
#include <vector>

namespace datakit {

class KeyFileWriter {
public:
    // Locator: archive index in bits 20-31, tile set (1-based, 0 for a
    // file) in bits 14-19, file index in bits 0-13.
    static uint32_t Locator(uint32_t archive, uint32_t tileSet, uint32_t file)
    {
        return (archive << 20) | ((tileSet & 0x3F) << 14) | (file & 0x3FFF);
    }

    // Returns the archive's index.
    uint32_t AddArchive(const std::string& path);
    void AddResource(const std::string& name, uint16_t type, uint32_t locator);

    // The whole file: header, archive table, resource table, then the paths.
    std::string Build() const;

private:
    std::vector<std::string> m_archives;
    struct Resource {
        std::string name;
        uint16_t type;
        uint32_t locator;
    };
    std::vector<Resource> m_resources;
};

} // namespace datakit
