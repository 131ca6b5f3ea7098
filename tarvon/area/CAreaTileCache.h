#pragma once
// The cache of area tile textures that every area of a game shares: a
// fixed number of slots, each owned by one tile of one tile set at a time
// with a reference count and a texture made on first use. Only the tiles
// of the cells in view hold slots.

#include <cstdint>

class CAreaTileSet;

class CAreaTileCache {
public:
    // The display's number of tile slots.
    static constexpr int32_t DISPLAY_SLOTS = 128;

    struct Slot {
        int32_t m_nTile = -1;  // -1: free
        int32_t m_nRefs = 0;
        int32_t m_nTexture = 0;
        CAreaTileSet* m_pOwner = nullptr;
    };

    CAreaTileCache() = default;
    ~CAreaTileCache() { Release(); }
    CAreaTileCache(const CAreaTileCache&) = delete;
    CAreaTileCache& operator=(const CAreaTileCache&) = delete;

    // Allocates the slots (a game starts), every one free without texture.
    void Init(int32_t nSlots = DISPLAY_SLOTS);
    // The first free slot, given count 1 and linked to the tile both ways;
    // -1 when every slot is taken.
    int32_t AllocSlot(CAreaTileSet* pOwner, int32_t nTile);
    // Unlinks the owning tile, frees the slot and its texture; 0 for a slot
    // out of range, else 1.
    int32_t FreeSlot(int32_t nSlot);
    // Frees every slot, keeping the array.
    void FreeAll();
    // Frees every slot and the array (the game is destroyed).
    void Release();
    void Clear() { Release(); }
    // Clears the uploaded bit of every tile that owns a slot, so that the
    // textures are made again.
    void ClearTileFlags();
    // The slot's texture, made with linear filtering on first use.
    int32_t GetTexture(int32_t nSlot);

    int32_t GetSlotCount() const { return m_nSlots; }
    const Slot* GetSlot(int32_t nSlot) const
    {
        return nSlot >= 0 && nSlot < m_nSlots ? &m_pSlots[nSlot] : nullptr;
    }
    Slot* GetSlot(int32_t nSlot) { return nSlot >= 0 && nSlot < m_nSlots ? &m_pSlots[nSlot] : nullptr; }
    // Slots in use.
    int32_t GetTileCount() const;

private:
    Slot* m_pSlots = nullptr;
    int32_t m_nSlots = 0;
};
