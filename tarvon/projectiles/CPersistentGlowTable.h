#pragma once
// The persistent spell-glow visual cells the game keeps between frames.
// Empty until the visual effects are built.

class CPersistentGlowTable {
public:
    CPersistentGlowTable() = default;
    CPersistentGlowTable(const CPersistentGlowTable&) = delete;
    CPersistentGlowTable& operator=(const CPersistentGlowTable&) = delete;
};
