#include "tools/mkinstall/SampleTiles.h"

#include "tools/mkinstall/SampleLayout.h"

#include "tools/datakit/GameFileWriter.h"
#include "tools/datakit/PvrtcWriter.h"
#include "tools/datakit/PvrzWriter.h"
#include "tools/datakit/TisWriter.h"

#include <cstdint>

namespace mkinstall {
namespace {

using namespace layout;

// One palette for every tile, in four ramps of 64 shades. Pure green is the
// tile drawing's transparent key, so no ramp reaches it.
enum : int { kGrass = 0, kStone = 64, kWater = 128, kWood = 192 };

uint32_t Shade(int index)
{
    const int ramp = index & ~63, k = index & 63;
    int r = 0, g = 0, b = 0;
    switch (ramp) {
    case kGrass: r = 40 + k / 2; g = 110 + k; b = 30 + k / 4; break;
    case kStone: r = g = 96 + k * 2; b = 104 + k * 2; break;
    case kWater: r = 20; g = 60 + k / 2; b = 150 + k; break;
    default:     r = 120 + k / 2; g = 78 + k / 3; b = 40; break;
    }
    return uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b);
}

// A small repeatable grain so the ground does not look flat.
int Grain(int x, int y)
{
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return int((h >> 24) & 15);
}

// Which way the sample's two doors stand in a tile's picture.
struct DoorStates {
    bool doorwayClosed = false;
    bool lockedClosed = false;
};

// The palette index of one pixel of the area picture, with the doorway's
// door open (the gap shows the ground, the leaf stands east of the wall
// along the doorway's top) or closed (planks across the gap), and the
// locked door's leaf upright with its lock plate or swung open.
uint8_t AreaPixel(int x, int y, DoorStates doors)
{
    if (InWall(x, y)) {
        // Courses of 12 pixels, joints offset every other course.
        const bool joint = y % 12 == 0 || (x - kWallLeft + (y / 12 % 2) * 8) % 16 == 0;
        return uint8_t(kStone + (joint ? 4 : 28 + Grain(x, y)));
    }
    const bool plank = doors.doorwayClosed ? x >= kWallLeft && x < kWallRight && InDoorway(y) : InOpenDoorLeaf(x, y);
    if (plank)
        return uint8_t(kWood + ((doors.doorwayClosed ? y - kDoorwayTop : x - kWallLeft) % 6 == 0 ? 8 : 32 + Grain(x, y)));
    if (InLockedDoorLeaf(x, y, doors.lockedClosed)) {
        if (doors.lockedClosed && y >= kLockPlateTop && y < kLockPlateBottom)
            return uint8_t(kStone + 4);
        const int along = doors.lockedClosed ? y - kLockedDoorTop : x - kLockedDoorLeft;
        return uint8_t(kWood + (along % 6 == 0 ? 8 : 32 + Grain(x, y)));
    }
    if (InPond(x + 0.5, y + 0.5))
        return uint8_t(kWater + 20 + Grain(x, y));
    return uint8_t(kGrass + 16 + Grain(x, y) + ((x / 64 + y / 64) % 2) * 8);
}

datakit::TisTile Tile(int column, int row, int darken, DoorStates doors = {})
{
    datakit::TisTile tile;
    tile.palette.resize(256);
    for (int i = 0; i < 256; ++i) {
        const uint32_t c = Shade(i);
        auto dim = [&](int shift) { return ((c >> shift & 0xFF) * uint32_t(4 - darken) / 4) << shift; };
        tile.palette[size_t(i)] = dim(16) | dim(8) | dim(0);
    }
    tile.pixels.resize(size_t(kTileSide) * kTileSide);
    for (int y = 0; y < kTileSide; ++y)
        for (int x = 0; x < kTileSide; ++x)
            tile.pixels[size_t(y) * kTileSide + x] = AreaPixel(column * kTileSide + x, row * kTileSide + y, doors);
    return tile;
}

// The map cells (64-pixel tiles) the doorway's door covers, open or closed.
std::vector<uint16_t> DoorwayTileCells()
{
    std::vector<uint16_t> cells;
    for (int row = kDoorwayTop / kTileSide; row <= (kDoorwayBottom - 1) / kTileSide; ++row)
        for (int column = kWallLeft / kTileSide; column <= (kOpenLeafRight - 1) / kTileSide; ++column)
            cells.push_back(uint16_t(row * kTilesAcross + column));
    return cells;
}

// The map cells the locked door's leaf covers, open or closed.
std::vector<uint16_t> LockedDoorTileCells()
{
    std::vector<uint16_t> cells;
    for (int row = kLockedDoorTop / kTileSide; row <= (kLockedLeafBottom - 1) / kTileSide; ++row)
        for (int column = kLockedDoorLeft / kTileSide; column <= (kLockedOpenRight - 1) / kTileSide; ++column)
            cells.push_back(uint16_t(row * kTilesAcross + column));
    return cells;
}

bool PondTile(int column, int row)
{
    return column * kTileSide < kPondRight && (column + 1) * kTileSide > kPondLeft && row * kTileSide < kPondBottom &&
           (row + 1) * kTileSide > kPondTop;
}

} // namespace

std::vector<SampleAreaFile> SampleTileMapFiles()
{
    // Tile n shows map cell n, with both doors open; after them the
    // second states: the darker bridge's cell (6, 4), and the doors' cells
    // with each door closed, which a door's tiles switch to when it closes.
    constexpr uint16_t kBridgeCell = 4 * kTilesAcross + 6;
    std::vector<datakit::TisTile> ground;
    for (int row = 0; row < kTilesDown; ++row)
        for (int column = 0; column < kTilesAcross; ++column)
            ground.push_back(Tile(column, row, 0));
    datakit::WedOverlay layer0{uint16_t(kTilesAcross), uint16_t(kTilesDown), "AR0100"};
    for (uint16_t i = 0; i < kTilesAcross * kTilesDown; ++i) {
        datakit::WedTileEntry e;
        e.lookupStart = i;
        e.overlayMask = PondTile(i % kTilesAcross, i / kTilesAcross) ? 2 : 0;
        layer0.entries.push_back(e);
        layer0.lookup.push_back(i);
    }
    layer0.entries[kBridgeCell].secondary = int16_t(ground.size());
    ground.push_back(Tile(kBridgeCell % kTilesAcross, kBridgeCell / kTilesAcross, 1));
    const std::vector<uint16_t> doorwayCells = DoorwayTileCells();
    for (uint16_t cell : doorwayCells) {
        layer0.entries[cell].secondary = int16_t(ground.size());
        ground.push_back(Tile(cell % kTilesAcross, cell / kTilesAcross, 0, DoorStates{true, false}));
    }
    const std::vector<uint16_t> lockedCells = LockedDoorTileCells();
    for (uint16_t cell : lockedCells) {
        layer0.entries[cell].secondary = int16_t(ground.size());
        ground.push_back(Tile(cell % kTilesAcross, cell / kTilesAcross, 0, DoorStates{false, true}));
    }
    const std::vector<datakit::WedDoor> doors = {
        {"DOOR01", doorwayCells}, {"DOOR02", lockedCells}, {"BRIDGE01", {kBridgeCell}}};

    // The water: two frames of 2 x 2 page tiles from one compressed page.
    datakit::WedOverlay water{2, 1, "AR0100W"};
    water.entries = {datakit::WedTileEntry{0, 2}, datakit::WedTileEntry{2, 2}};
    water.lookup = {0, 1, 2, 3};
    std::vector<datakit::TisPageRef> waterTiles(4);
    for (size_t i = 0; i < waterTiles.size(); ++i) {
        waterTiles[i].page = 0;
        waterTiles[i].x = uint32_t(i % 2) * 64;
        waterTiles[i].y = uint32_t(i / 2) * 64;
    }
    datakit::PvrTexture page;
    page.pixelFormat = 2;
    page.width = page.height = 128;
    page.image = datakit::WritePvrtcTwoColors(128, 128, datakit::PvrtcOpaqueA(4, 10, 28),
                                              datakit::PvrtcOpaqueB(2, 6, 12),
                                              [](int x, int y) { return ((x / 16) + (y / 16)) % 2 ? 3 : 0; });
    return {
        {"ar0100.wed", datakit::WedFile({layer0, water}, doors)},
        {"ar0100.tis", datakit::WriteTisTiles(ground)},
        {"ar0100w.tis", datakit::WriteTisPages(waterTiles)},
        {"a0100w00.pvrz", datakit::WritePvrz(page)},
    };
}

} // namespace mkinstall
