#pragma once
// Writes the game's own files in their smallest valid forms: a signed
// header (creatures, areas, stores, game files ...), tile layouts (WED) and
// item or spell files with abilities and effects.

#include <cstdint>
#include <map>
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
// A ground layer of width x height cells, each its own entry, all showing
// tile 0 of the tile set.
WedOverlay UniformGround(uint16_t width, uint16_t height, const std::string& tileSet);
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

// A wall polygon: its flags (0x01 base line from the first two points, 0x02
// hovering, 0x04 outline without the base-line points, 0x08 second mask
// mode) and its points; the bounding box is computed from them.
struct WedWallPoint {
    uint16_t x;
    uint16_t y;
};
struct WedWallPolygon {
    uint8_t flags = 0;
    std::vector<WedWallPoint> points = {};
};
// The walls of a tile map: the polygons and, block by block (640 x 480
// world pixels, row by row), the polygon indices each block's group lists.
struct WedWalls {
    std::vector<WedWallPolygon> polygons = {};
    std::vector<std::vector<uint16_t>> groups = {};
};
// The same with wall polygons, their vertices, the wall groups and the
// polygon lookup in the secondary header's tables.
std::string WedFile(const std::vector<WedOverlay>& overlays, const std::vector<WedDoor>& doors,
                    const WedWalls& walls, bool withCellList = true);

struct AbilityRecord {
    uint16_t effectCount;
    uint16_t firstEffect;
};
// Item ("ITM ", abilities of 56 bytes) or spell ("SPL ", 40 bytes) file:
// effectCount effect records of 48 bytes whose first u16 is their index,
// of which the first ownEffects are the file's equipping or casting effects.
std::string AbilityFile(const std::string& signature, size_t abilitySize, const std::vector<AbilityRecord>& abilities,
                        uint16_t effectCount, uint16_t ownEffects);

// The game file ("GAMEV2.0", type 1013, resource "TARVON"): the start game
// file of an install and saved games. A creature entry carries its creature
// image (resRef "*NAME") or names a creature resource (data empty).
struct GameFileCreature {
    std::string resRef;
    std::string data;
    uint16_t flags = 0;           // bit 0 selected, bit 15 left outside its area
    int16_t portraitSlot = -1;
    std::string area;
    uint16_t x = 0xFFFF, y = 0xFFFF;
    uint16_t facing = 0;
    std::string name;             // the name text of the entry
};
struct GameFileJournalEntry {
    uint32_t strref = 0;
    uint32_t time = 0;
    uint8_t chapter = 0;
    // The bytes after the chapter: reserved, type, mask.
    uint8_t states[3] = {0, 0, 0};
};
struct GameFileLocation {
    std::string area;
    uint16_t x = 0, y = 0;
};
struct GameFileFamiliar {
    int alignment = 0;            // 0-8
    int rank = 0;                 // 0-8
    std::string name;
};
struct GameFileContent {
    std::string version = "V2.0";
    uint32_t seconds = 0;
    uint16_t formationIndex = 0;
    int16_t formations[5] = {1, 2, 3, 4, 5};
    uint32_t gold = 0;
    uint16_t visibleSlot = 0;
    uint16_t weather = 0;
    std::string currentArea;
    int32_t reputation = 100;
    std::string masterArea;
    uint32_t flags = 0;
    uint32_t campaignKind = 0;
    uint32_t realTime = 0;
    uint32_t zoom = 0;
    std::string worldMap = "WORLDMAP";
    std::string campaign;
    int32_t scriptPartySlot = 0;
    // The world map's journey: area and entrance (cut to 20 characters).
    std::string destinationArea;
    std::string destinationEntrance;
    std::vector<GameFileCreature> party;
    std::vector<GameFileCreature> globals;
    // GLOBAL variables: name and integer value.
    std::vector<std::pair<std::string, int32_t>> variables;
    std::vector<GameFileJournalEntry> journal;
    // Without the block, offset 104 stays 0.
    bool familiarBlock = true;
    std::vector<std::string> defaultFamiliars;  // up to nine
    std::vector<GameFileFamiliar> familiarPool;
    std::vector<GameFileLocation> locations;
    std::vector<GameFileLocation> locations2;
    // Another writer's order: the sections after the header back to front.
    bool reversedSections = false;
    // Damaged files: header 32-bit values stored over what the writer laid
    // out (offset -> value), and entry fields (entry index over both lists,
    // party first; entry offset -> value).
    std::map<size_t, uint32_t> headerOverrides;
    std::map<std::pair<size_t, size_t>, uint32_t> entryOverrides;
};
std::string WriteGameFile(const GameFileContent& content);

} // namespace datakit
