/*
 * Keeps one record per tile of a tile-set resource and counts the uses of each tile that is in the
 * shared cache. AddTileRef takes a slot on the first use and ReleaseTileRef gives it back on the
 * last, while the cache writes the slot number into the record through LinkSlot.
 */
#include "tarvon/area/CAreaTileSet.h"

#include "pellix/resman/ResTable.h"
#include "tarvon/area/CAreaTileCache.h"

namespace {

CResTileSet* FindTileSet(const char* name)
{
    if (!name || !*name)
        return nullptr;
    CResTileSet* res = dynamic_cast<CResTileSet*>(dimmGetResByName(name, 1003, 0));
    // A resource of another type, or one whose data can't be demanded, counts as not found.
    return res && CRes::Demand(res) ? res : nullptr;
}

} // namespace

CAreaTileSet::~CAreaTileSet()
{
    FreeRecords();
}

void CAreaTileSet::FreeRecords()
{
    // FreeSlot calls back into LinkSlot, so the records must outlive this loop. The cache must
    // still exist too.
    for (size_t i = 0; i < m_records.size(); ++i)
        if (m_records[i].m_nCacheSlot != -1 && m_pCache)
            m_pCache->FreeSlot(m_records[i].m_nCacheSlot);
    m_records.clear();
    m_nTiles = 0;
}

bool CAreaTileSet::Load(const char* szName, const char* szAlternate)
{
    FreeRecords();
    m_pRes = FindTileSet(szName);
    m_pAlternateRes = FindTileSet(szAlternate);
    // Only the main set is required; without it the set stays empty.
    if (!m_pRes)
        return false;
    m_nTiles = int32_t(m_pRes->GetTileCount());
    m_nTileSize = m_pRes->GetTileSize();
    m_records.resize(size_t(m_nTiles));
    for (int32_t i = 0; i < m_nTiles; ++i) {
        CTileRecord& record = m_records[size_t(i)];
        record.m_image = m_pRes->GetTilePage(i);
        if (m_pAlternateRes) {
            record.m_bHasAlternate = true;
            record.m_alternate = m_pAlternateRes->GetTilePage(i);
        }
    }
    return true;
}

int32_t CAreaTileSet::AddTileRef(int32_t nTile)
{
    CTileRecord* record = GetRecord(nTile);
    if (!record || !m_pCache)
        return -1;
    if (record->m_nCacheSlot == -1) {
        // AllocSlot stores the slot in the record through LinkSlot. The uploaded bit is then
        // cleared because the new slot has no image of this tile yet.
        if (m_pCache->AllocSlot(this, nTile) == -1)
            return 0;
        record->m_nFlags &= uint8_t(~TILE_UPLOADED);
        return 1;
    }
    CAreaTileCache::Slot* slot = m_pCache->GetSlot(record->m_nCacheSlot);
    return slot ? ++slot->m_nRefs : -1;
}

int32_t CAreaTileSet::ReleaseTileRef(int32_t nTile)
{
    CTileRecord* record = GetRecord(nTile);
    if (!record || record->m_nCacheSlot == -1 || !m_pCache)
        return -1;
    CAreaTileCache::Slot* slot = m_pCache->GetSlot(record->m_nCacheSlot);
    if (!slot)
        return -1;
    // Two adds and two releases return 1, 2, 1, 0, and the last one frees the slot.
    const int32_t refs = --slot->m_nRefs;
    if (refs <= 0)
        m_pCache->FreeSlot(record->m_nCacheSlot);
    return refs;
}

void CAreaTileSet::InvalidateTiles()
{
    // Slots and counts are kept; only the uploads are marked as undone.
    for (CTileRecord& record : m_records)
        record.m_nFlags &= uint8_t(~TILE_UPLOADED);
}

void CAreaTileSet::LinkSlot(int32_t nTile, int32_t nSlot)
{
    if (CTileRecord* record = GetRecord(nTile))
        record->m_nCacheSlot = nSlot;
}

void CAreaTileSet::ClearUploaded(int32_t nTile)
{
    if (CTileRecord* record = GetRecord(nTile))
        record->m_nFlags &= uint8_t(~TILE_UPLOADED);
}
