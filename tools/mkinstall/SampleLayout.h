#pragma once
// Where things stand in the sample area "AR0100": one place for the tile
// drawing, the search map and the area file, so the wall, the doorway and
// the pond the pictures show are the ones the path search sees.

namespace mkinstall::layout {

// 10 x 6 tiles of 64 pixels: 40 x 32 search cells of 16 x 12 pixels.
constexpr int kTilesAcross = 10, kTilesDown = 6, kTileSide = 64;
constexpr int kAreaWidth = kTilesAcross * kTileSide, kAreaHeight = kTilesDown * kTileSide;
constexpr int kCellWidth = 16, kCellHeight = 12;
constexpr int kCellsAcross = kAreaWidth / kCellWidth, kCellsDown = kAreaHeight / kCellHeight;

// A wall one cell thick runs from top to bottom at x 256-271, open only in
// the doorway at y 168-215 (cells 14-17), where the open door "Door01"
// stands.
constexpr int kWallLeft = 256, kWallRight = 272;
constexpr int kDoorwayTop = 168, kDoorwayBottom = 216;

// The pond in the south-west: an ellipse inside this box, deep water on the
// search map, drawn with the water overlay on its four tiles.
constexpr int kPondLeft = 64, kPondTop = 260, kPondRight = 192, kPondBottom = 376;

// Where a new game puts the party (the start tables STARTARE and STARTPOS
// say the same): the start entrance, and the second member a cell down and
// left.
constexpr int kStartX = 128, kStartY = 192;
constexpr int kSecondX = 96, kSecondY = 216;

// The two search-map columns along the west side are the travel edge: a
// click there gathers the party and opens the world map.
constexpr int kTravelEdgeCells = 2;

// The cow north of the start, the pilgrim in the north-west corner.
constexpr int kCowX = 184, kCowY = 96;
constexpr int kPilgrimX = 80, kPilgrimY = 48;

// The open door's leaf stands east of the wall along the doorway's top, as
// the door's open outline in the area file has it.
constexpr int kOpenLeafRight = 300, kOpenLeafBottom = 176;

// The locked door "Door02" in the north-east, closed in the area file: its
// leaf stands upright (x 448-453, y 48-95) and swings east along y 48-55 to
// x 491 when it opens. A dark lock plate sits on the closed leaf.
constexpr int kLockedDoorLeft = 448, kLockedDoorTop = 48;
constexpr int kLockedLeafRight = 454, kLockedLeafBottom = 96;
constexpr int kLockedOpenRight = 492, kLockedOpenBottom = 56;
constexpr int kLockPlateTop = 68, kLockPlateBottom = 76;

inline bool InDoorway(int y) { return y >= kDoorwayTop && y < kDoorwayBottom; }
inline bool InOpenDoorLeaf(int x, int y)
{
    return x >= kWallLeft && x < kOpenLeafRight && y >= kDoorwayTop && y < kOpenLeafBottom;
}
inline bool InLockedDoorLeaf(int x, int y, bool closed)
{
    return x >= kLockedDoorLeft && y >= kLockedDoorTop && x < (closed ? kLockedLeafRight : kLockedOpenRight) &&
           y < (closed ? kLockedLeafBottom : kLockedOpenBottom);
}
inline bool InWall(int x, int y) { return x >= kWallLeft && x < kWallRight && !InDoorway(y); }
inline bool InPond(double x, double y)
{
    const double cx = (kPondLeft + kPondRight) / 2.0, cy = (kPondTop + kPondBottom) / 2.0;
    const double rx = (kPondRight - kPondLeft) / 2.0, ry = (kPondBottom - kPondTop) / 2.0;
    const double dx = (x - cx) / rx, dy = (y - cy) / ry;
    return dx * dx + dy * dy <= 1.0;
}

} // namespace mkinstall::layout
