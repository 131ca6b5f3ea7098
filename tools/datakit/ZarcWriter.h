#pragma once
// Writes ZARC data archives: a 20-byte header, the data, then a table of
// file entries (16 bytes) followed by tile-set entries (20 bytes).

#include <cstdint>
#include <string>
#include <vector>

namespace datakit {

class ZarcWriter {
public:
    // Returns the file's index (the low bits of its locator).
    uint32_t AddFile(const std::string& bytes, uint16_t type);
    // Tiles of equal size; returns the tile-set number (1-based).
    uint32_t AddTileSet(const std::vector<std::string>& tiles, uint16_t type);
    // Extra bytes written before the next data (to place data off page
    // boundaries or far into the file).
    void Pad(size_t count) { m_pending += count; }

    std::string Build() const;

private:
    struct Item {
        size_t pad;
        std::string bytes;
        uint16_t type;
        uint32_t tileCount;  // 0 for a file
        uint32_t tileSize;
    };
    std::vector<Item> m_files;
    std::vector<Item> m_tileSets;
    size_t m_pending = 0;
};

} // namespace datakit
