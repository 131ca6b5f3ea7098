#pragma once
// Writes the game's own files in their smallest valid forms: a signed
// header (creatures, areas, stores, game files ...), tile layouts (WED) and
// item or spell files with abilities and effects.

#include <cstdint>
#include <string>
#include <vector>

namespace datakit {

// Signature and version, then size zero bytes.
std::string SignedFile(const std::string& signature, const std::string& version, size_t bodySize = 16);

struct WedTileEntry {
    uint16_t lookupStart = 0;
    uint16_t tileCount = 1;
    int16_t secondary = -1;
    uint8_t overlayMask = 0;
    uint8_t animationDivisor = 0;
    uint16_t stateFlags = 0;
};
struct WedOverlay {
    uint16_t width;
    uint16_t height;
    std::string tileSet = {};   // up to 8 characters
    uint16_t layerFlags = 0;
    // Row by row; empty: each entry holds its own index in its first u16.
    std::vector<WedTileEntry> entries = {};
    // Empty: one zero entry.
    std::vector<uint16_t> lookup = {};
};
// "WED V1.3": the overlays (each with a tile map whose entries hold their
// own index in the first u16), doorCount doors of 26 bytes (first byte =
// door number), a secondary header and a polygon index table.
std::string WedFile(const std::vector<WedOverlay>& overlays, uint32_t doorCount);

// A door entry: its name, the layer-0 tile-map indices of its cells and the
// flag byte of each open and closed wall polygon (bit 0x02 inactive).
struct WedDoor {
    std::string name;
    std::vector<uint16_t> cells = {};
    std::vector<uint8_t> openPolygons = {};
    std::vector<uint8_t> closedPolygons = {};
};
// The same with a door table: the entries (26 bytes), the door tile-cell
// list of every door's cells in order (left out, offset 0, with
// withCellList false) and the polygon records (18 bytes) they name.
std::string WedFile(const std::vector<WedOverlay>& overlays, const std::vector<WedDoor>& doors,
                    bool withCellList = true);

struct AbilityRecord {
    uint16_t effectCount;
    uint16_t firstEffect;
};
// Item ("ITM ", abilities of 56 bytes) or spell ("SPL ", 40 bytes) file:
// effectCount effect records of 48 bytes whose first u16 is their index,
// of which the first ownEffects are the file's equipping or casting effects.
std::string AbilityFile(const std::string& signature, size_t abilitySize, const std::vector<AbilityRecord>& abilities,
                        uint16_t effectCount, uint16_t ownEffects);

} // namespace datakit
