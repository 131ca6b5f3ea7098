#pragma once
// The world map data the game holds. Empty until the world map is built.

class CWorldMap {
public:
    CWorldMap() = default;
    CWorldMap(const CWorldMap&) = delete;
    CWorldMap& operator=(const CWorldMap&) = delete;
};
