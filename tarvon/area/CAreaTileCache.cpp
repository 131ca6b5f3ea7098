/*
 * Hands out a fixed array of texture slots to the tiles of several tile sets. A slot and its tile
 * point at each other: AllocSlot and FreeSlot update the slot and call the owner's LinkSlot to
 * keep the tile's side in step.
 */
#include "tarvon/area/CAreaTileCache.h"

#include "pellix/video/DrawLayer.h"
#include "tarvon/area/CAreaTileSet.h"

void CAreaTileCache::Init(int32_t nSlots)
{
    // Existing slots are released first, so their owners are unlinked before the array is
    // replaced.
    Release();
    m_nSlots = nSlots > 0 ? nSlots : 0;
    m_pSlots = m_nSlots ? new Slot[size_t(m_nSlots)] : nullptr;
}

int32_t CAreaTileCache::AllocSlot(CAreaTileSet* pOwner, int32_t nTile)
{
    for (int32_t i = 0; i < m_nSlots; ++i) {
        Slot& slot = m_pSlots[i];
        if (slot.m_nTile != -1)
            continue;
        slot.m_nTile = nTile;
        slot.m_nRefs = 1;
        slot.m_pOwner = pOwner;
        if (pOwner)
            pOwner->LinkSlot(nTile, i);
        return i;
    }
    return -1;
}

int32_t CAreaTileCache::FreeSlot(int32_t nSlot)
{
    if (nSlot < 0 || nSlot >= m_nSlots)
        return 0;
    Slot& slot = m_pSlots[nSlot];
    // The owner is told while the slot still holds its tile number; the reference count is not
    // consulted.
    if (slot.m_pOwner)
        slot.m_pOwner->LinkSlot(slot.m_nTile, -1);
    slot.m_nTile = -1;
    slot.m_nRefs = 0;
    slot.m_pOwner = nullptr;
    if (slot.m_nTexture)
        DrawReleaseTexture(slot.m_nTexture);
    slot.m_nTexture = 0;
    return 1;
}

void CAreaTileCache::FreeAll()
{
    for (int32_t i = 0; i < m_nSlots; ++i)
        FreeSlot(i);
}

void CAreaTileCache::Release()
{
    // Must run before the array is deleted, since it walks the slots to unlink owners and release
    // textures.
    FreeAll();
    delete[] m_pSlots;
    m_pSlots = nullptr;
    m_nSlots = 0;
}

void CAreaTileCache::ClearTileFlags()
{
    for (int32_t i = 0; i < m_nSlots; ++i)
        if (m_pSlots[i].m_pOwner)
            m_pSlots[i].m_pOwner->ClearUploaded(m_pSlots[i].m_nTile);
}

int32_t CAreaTileCache::GetTexture(int32_t nSlot)
{
    if (nSlot < 0 || nSlot >= m_nSlots)
        return 0;
    Slot& slot = m_pSlots[nSlot];
    // 0 stands for no texture yet, so a freed slot gets a new one when next used.
    if (!slot.m_nTexture)
        slot.m_nTexture = DrawCreateTexture(GL_LINEAR, false, 0, false);
    return slot.m_nTexture;
}

int32_t CAreaTileCache::GetTileCount() const
{
    int32_t used = 0;
    for (int32_t i = 0; i < m_nSlots; ++i)
        used += m_pSlots[i].m_nTile != -1;
    return used;
}
