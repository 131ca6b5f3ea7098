#pragma once
// One 64 x 64 area tile: a palette tile decoded through the colour table
// into a streaming rectangle or a texture slot, or a reference into a
// compressed texture page drawn as it is.

#include "pellix/video/CVidImage.h"

#include <cstddef>
#include <cstdint>

class CResTileSet;

class CVidTile : public CVidImage {
public:
    static constexpr int kSide = 64;
    static constexpr uint32_t kPaletteTileSize = 5120;
    static constexpr uint32_t kPageTileSize = 12;

    // The tile set and the tile's entry in it.
    void SetTileResource(const CResTileSet* tiles, int entry = 0);
    bool IsPaletteTile() const;
    // Slot -1: decode into a streaming rectangle; otherwise into the slot.
    bool Render(int slot, uint32_t flags, int alpha);
    bool RenderMasked(int slot, const CVidTile& mask, uint32_t flags, int alpha);
    // Slot 0: an opaque black square; -1: the bound texture; else that slot.
    void DrawQuad(int slot, int x, int y);

    const CResTileSet* m_pTileRes = nullptr;
    int m_nEntry = 0;

private:
    const uint8_t* EntryData() const;
    bool Decode(int slot, const CVidTile* mask, uint32_t flags, int alpha);
};
