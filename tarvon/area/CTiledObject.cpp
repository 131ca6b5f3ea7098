/*
 * Switches a door between its open and closed look by rewriting the loaded tile map in place.
 * FindEntry looks the door up by name; when it yields -1, Init, Rebind and Update write nothing to
 * the map. Requested and applied state are kept apart: Init and Rebind leave them different, and
 * the next Update brings them together, using ApplyTiles for the cells and SetPolygonsActive for
 * the walls. Offsets taken from the entry go through Writable, which compares them with the
 * resource size before giving a pointer.
 */
#include "tarvon/area/CTiledObject.h"

#include "pellix/res/CResTables.h"
#include "tarvon/area/CAreaView.h"

#include <cstring>

namespace {

// Door table entry fields.
constexpr int kEntryFirstCell = 10;
constexpr int kEntryCellCount = 12;
constexpr int kEntryOpenCount = 14;
constexpr int kEntryClosedCount = 16;
constexpr int kEntryOpenList = 18;
constexpr int kEntryClosedList = 22;
// Wall polygon records and their inactive flag.
constexpr int kPolygonSize = 18;
constexpr int kPolygonFlags = 8;
constexpr uint8_t kPolygonInactive = 0x02;
// Layer-0 tile map entries.
constexpr int kTileEntrySize = 10;
constexpr int kTileSecondary = 4;
constexpr int kTileStateFlags = 8;

uint16_t U16(const uint8_t* p, int at)
{
    // Joins the bytes low one first whatever the host's order, so 0x34, 0x12 give 0x1234; reading
    // single bytes also needs no alignment.
    return uint16_t(p[at] | p[at + 1] << 8);
}

uint32_t U32(const uint8_t* p, int at)
{
    return uint32_t(U16(p, at)) | uint32_t(U16(p, at + 2)) << 16;
}

// The tile map's bytes are the loaded resource; the door switch writes
// state flags and polygon flags into them, so that the tile drawing and the
// wall masks see the current look. Null when the range leaves the data.
uint8_t* Writable(CResWED* map, uint64_t offset, uint64_t size)
{
    if (!map || !map->m_pData || map->m_nSize < 0 || offset + size > uint64_t(map->m_nSize))
        return nullptr;
    return static_cast<uint8_t*>(map->m_pData) + offset;
}

} // namespace

int32_t CTiledObject::FindEntry(const CResWED* pTileMap) const
{
    if (!pTileMap)
        return -1;
    const int32_t count = pTileMap->GetDoorCount();
    for (int32_t n = 0; n < count; ++n) {
        const uint8_t* entry = pTileMap->GetDoor(n);
        if (entry && CResRef(entry) == m_name)
            return n;
    }
    return -1;
}

void CTiledObject::Init(CResWED* pTileMap, const CResRef& name, POSITION listPosition, uint16_t nState)
{
    m_pTileMap = pTileMap;
    m_listPosition = listPosition;
    m_name = name;
    m_nEntryIndex = FindEntry(pTileMap);
    m_nRequestedState = nState;
    // The two states must differ or Update returns early: a request of 1 gives applied 2, any
    // other request gives applied 1.
    m_nAppliedState = nState == kStateOpen ? kStateClosed : kStateOpen;
    if (m_nEntryIndex != -1) {
        SetOpenPolygonsActive(true);
        SetClosedPolygonsActive(false);
    }
}

void CTiledObject::Rebind(CResWED* pTileMap)
{
    m_pTileMap = pTileMap;
    m_nEntryIndex = FindEntry(pTileMap);
    m_nAppliedState = m_nRequestedState == kStateOpen ? kStateClosed : kStateOpen;
    if (m_nEntryIndex != -1) {
        SetOpenPolygonsActive(m_nAppliedState == kStateOpen);
        SetClosedPolygonsActive(m_nAppliedState != kStateOpen);
    }
}

void CTiledObject::SetPolygonsActive(int nCountOffset, int nListOffset, bool bActive)
{
    const uint8_t* entry = m_pTileMap ? m_pTileMap->GetDoor(m_nEntryIndex) : nullptr;
    if (!entry)
        return;
    const uint16_t count = U16(entry, nCountOffset);
    // 0xFFFF counts as an empty list, just like 0.
    if (count == 0 || count == 0xFFFF)
        return;
    // The whole run is checked at once, so a list that leaves the data changes no polygon at all.
    uint8_t* polygons = Writable(m_pTileMap, U32(entry, nListOffset), uint64_t(count) * kPolygonSize);
    if (!polygons)
        return;
    for (uint16_t k = 0; k < count; ++k) {
        // For k = 2 the flags are at 2 * 18 + 8 = byte 44 of the list. Only bit 0x02 changes: 0x05
        // becomes 0x07 when inactive and 0x05 again when active.
        uint8_t& flags = polygons[k * kPolygonSize + kPolygonFlags];
        flags = bActive ? uint8_t(flags & ~kPolygonInactive) : uint8_t(flags | kPolygonInactive);
    }
}

void CTiledObject::SetOpenPolygonsActive(bool bActive)
{
    SetPolygonsActive(kEntryOpenCount, kEntryOpenList, bActive);
}

void CTiledObject::SetClosedPolygonsActive(bool bActive)
{
    SetPolygonsActive(kEntryClosedCount, kEntryClosedList, bActive);
}

void CTiledObject::ApplyTiles(CAreaView* pView, uint16_t nState)
{
    const uint8_t* entry = m_pTileMap->GetDoor(m_nEntryIndex);
    const uint8_t* cells = m_pTileMap->GetDoorTileCells();
    if (!entry || !cells)
        return;
    // Turned back from a pointer into an offset, because Writable checks offsets from the start of
    // the data.
    const uint64_t listOffset = uint64_t(cells - static_cast<const uint8_t*>(m_pTileMap->m_pData));
    const uint16_t first = U16(entry, kEntryFirstCell);
    const uint16_t count = U16(entry, kEntryCellCount);
    for (uint32_t k = 0; k < count; ++k) {
        const uint8_t* cell = Writable(m_pTileMap, listOffset + 2 * (uint64_t(first) + k), 2);
        // Later cells lie at higher offsets, so they would fail too; a missing tile below skips
        // just its own cell.
        if (!cell)
            break;
        const uint8_t* tile = m_pTileMap->GetTileMapEntryByIndex(0, U16(cell, 0));
        if (!tile)
            continue;
        const int64_t offset = tile - static_cast<const uint8_t*>(m_pTileMap->m_pData);
        uint8_t* writable = Writable(m_pTileMap, uint64_t(offset), kTileEntrySize);
        writable[kTileStateFlags] = uint8_t(nState);
        writable[kTileStateFlags + 1] = 0;
        const int32_t primary = m_pTileMap->GetTileLookupEntry(0, U16(tile, 0));
        // Read as signed, so a stored 0xFFFF becomes -1.
        const int32_t secondary = int16_t(U16(tile, kTileSecondary));
        // Without a view the state bytes above are still written; only the swap of references is
        // left out.
        if (!pView)
            continue;
        if (nState == kStateOpen)
            pView->ReplaceTile(secondary, primary);
        else
            pView->ReplaceTile(primary, secondary);
    }
}

void CTiledObject::Update(CAreaView* pView)
{
    if (m_nRequestedState == m_nAppliedState || m_nEntryIndex == -1)
        return;
    // Recorded before the checks below, so a request that cannot be drawn is not tried again on
    // each call.
    m_nAppliedState = m_nRequestedState;
    if (!m_pTileMap || !m_pTileMap->GetDoorTileCells())
        return;
    if (m_nAppliedState != kStateOpen && m_nAppliedState != kStateClosed)
        return;
    ApplyTiles(pView, m_nAppliedState);
    SetOpenPolygonsActive(m_nAppliedState == kStateOpen);
    SetClosedPolygonsActive(m_nAppliedState == kStateClosed);
}
