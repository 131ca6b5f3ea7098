/*
 * Loads and frees the tile sets of an area's tile map and keeps references to the tiles of the
 * cells in view. References are taken and released by walking the same map entries, so held tiles
 * must be let go while the map and sets that produced them still exist; ReleaseTileSets follows
 * that order. The night swap replaces map and sets together, then forces the next render to take
 * its references afresh.
 */
#include "tarvon/area/CAreaView.h"

#include "pellix/base/CResRef.h"
#include "pellix/base/CString.h"
#include "pellix/base/PellixLog.h"
#include "pellix/res/CResTables.h"
#include "pellix/resman/ResTable.h"
#include "pellix/video/CVidCell.h"
#include "pellix/video/CVidPoly.h"
#include "tarvon/area/CAreaTileSet.h"
#include "tarvon/area/CAreaTileCache.h"
#include "tarvon/area/CGameArea.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

constexpr int kOverlayNameOffset = 4;

uint16_t U16At(const uint8_t* p, int offset)
{
    return uint16_t(p[offset] | p[offset + 1] << 8);
}

std::string OverlayName(const uint8_t* overlay)
{
    // The ninth byte stays zero, so a name that fills all eight bytes is still terminated.
    char name[9] = {};
    std::memcpy(name, overlay + kOverlayNameOffset, 8);
    return name;
}

bool TileSetExists(const std::string& name)
{
    return !name.empty() && dimmGetResByName(name.c_str(), 1003, 0) != nullptr;
}

void Reference(CAreaTileSet* set, int32_t tile, bool take)
{
    // Skipping a missing set or a negative tile here, for taking and releasing alike, keeps the
    // two balanced.
    if (!set || tile < 0)
        return;
    if (take)
        set->AddTileRef(tile);
    else
        set->ReleaseTileRef(tile);
}

// Every frame of an entry's lookup range (tile indices outside the data
// read as no tile).
void EntryReferences(const CResWED& map, int32_t layer, const uint8_t* entry, CAreaTileSet* set, bool take)
{
    // Holds the whole animation range rather than the current frame, so the references do not have
    // to change as the animation runs.
    const int32_t start = U16At(entry, 0), count = U16At(entry, 2);
    for (int32_t k = 0; k < count; ++k)
        Reference(set, map.GetTileLookupEntry(layer, start + k), take);
}

} // namespace

// ReleaseTileSets goes first because it still reads the map and the sets. The tile cache is not
// deleted here.
CAreaView::~CAreaView()
{
    ReleaseTileSets();
    delete m_pGroundGlow;
    delete m_pTriggerIcons;
    delete[] m_pMaskPoints;
    delete[] m_pGroundDraws;
}

// Returns 0 with no map set when the map is null, cannot be demanded or has no ground layer. A
// missing ground tile set is only logged and the load still succeeds. The caller has to make the
// view active, as SwapNightTileMap does.
int32_t CAreaView::LoadTileSets(CResWED* pTileMap, uint32_t nAreaType, int32_t bNight)
{
    if (m_pTileMap)
        ReleaseTileSets();
    m_pTileMap = pTileMap;
    m_nAreaType = nAreaType;
    m_bNightLoaded = bNight;
    if (!pTileMap || !CRes::Demand(pTileMap)) {
        m_pTileMap = nullptr;
        return 0;
    }
    const uint8_t* ground = pTileMap->GetOverlay(0);
    if (!ground) {
        m_pTileMap = nullptr;
        return 0;
    }
    SetAreaSize(U16At(ground, 0), U16At(ground, 2));
    for (int32_t layer = 0; layer < LAYERS; ++layer) {
        // A set is created for each layer, even one whose tile set does not exist; that one simply
        // stays unloaded.
        m_tileSets[layer] = new CAreaTileSet(m_pTileCache);
        const uint8_t* overlay = pTileMap->GetOverlay(layer);
        const std::string name = overlay ? OverlayName(overlay) : std::string();
        if (layer == 0) {
            if (!m_tileSets[0]->Load(name.c_str(), nullptr))
                PellixLog("Tile set %s not found", name.c_str());
            continue;
        }
        if (!TileSetExists(name))
            continue;
        if (!(nAreaType & AREA_WEATHER)) {
            m_tileSets[layer]->Load(name.c_str(), nullptr);
            continue;
        }
        // Rain shows the "R" variant, or the overlay itself without one.
        const std::string rain = name + "R";
        m_tileSets[layer]->Load(name.c_str(), TileSetExists(rain) ? rain.c_str() : name.c_str());
    }
    return 1;
}

// Keeps the pointer for sets created by later loads and also passes it to the sets that already
// exist.
void CAreaView::SetTileCache(CAreaTileCache* pCache)
{
    m_pTileCache = pCache;
    for (CAreaTileSet* set : m_tileSets)
        if (set)
            set->SetTileCache(pCache);
}

void CAreaView::ReleaseTileSets()
{
    if (!m_pTileMap && !m_tileSets[0])
        return;
    // Has to run before the sets are deleted and the map is cleared, since releasing a cell reads
    // both.
    ReleaseHeldTiles();
    m_bViewActive = 0;
    for (CAreaTileSet*& set : m_tileSets) {
        delete set;
        set = nullptr;
    }
    m_pTileMap = nullptr;
    m_bTileSetsLoaded = 0;
}

// Taking and releasing share this one path, so a cell gives back what it took as long as its entry
// has not changed in between.
void CAreaView::CellReferences(int32_t nColumn, int32_t nRow, bool bTake)
{
    if (!m_pTileMap)
        return;
    const uint8_t* entry = m_pTileMap->GetTileMapEntry(0, nColumn, nRow);
    if (!entry)
        return;
    const uint8_t mask = entry[6];
    const int16_t secondary = int16_t(U16At(entry, 4));
    if (!(mask & 0x1)) {
        if ((U16At(entry, 8) & 0x2) && secondary != -1)
            Reference(m_tileSets[0], secondary, bTake);
        else
            EntryReferences(*m_pTileMap, 0, entry, m_tileSets[0], bTake);
    }
    if (mask & 0x1E) {
        const int32_t layer = mask == 4 ? 2 : mask == 16 ? 4 : mask == 8 ? 3 : 1;
        const uint8_t* overlay = m_pTileMap->GetOverlay(layer);
        if (!overlay)
            return;
        const int32_t cells = int32_t(U16At(overlay, 0)) * U16At(overlay, 2);
        // A ground cell with an overlay takes references for all entries of that layer, so ten
        // such cells in view add ten references per listed tile. The overlay's tiles stay held
        // until the last of these cells leaves.
        for (int32_t i = 0; i < cells; ++i)
            if (const uint8_t* e = m_pTileMap->GetTileMapEntryByIndex(layer, i))
                EntryReferences(*m_pTileMap, layer, e, m_tileSets[layer], bTake);
    }
}

// Changes references only for cells that enter or leave. With columns 0 to 11 held and 1 to 12
// wanted in the same rows, it releases column 0, takes column 12 and leaves the rest alone. Both
// rectangles include their right and bottom edges.
void CAreaView::UpdateHeldTiles(const CRect& cells)
{
    if (!m_pTileMap || m_nAreaTilesAcross <= 0 || m_nAreaTilesDown <= 0)
        return;
    // Clamping keeps the held cells inside the area. A view entirely to the left, such as columns
    // -5 to -2, becomes column 0 alone.
    CRect next(std::clamp(cells.left, 0, m_nAreaTilesAcross - 1), std::clamp(cells.top, 0, m_nAreaTilesDown - 1),
               std::clamp(cells.right, 0, m_nAreaTilesAcross - 1), std::clamp(cells.bottom, 0, m_nAreaTilesDown - 1));
    const CRect& held = m_heldTiles;
    auto inside = [](const CRect& r, int32_t c, int32_t row) {
        return r.left != -1 && c >= r.left && c <= r.right && row >= r.top && row <= r.bottom;
    };
    if (held.left != -1)
        for (int32_t row = held.top; row <= held.bottom; ++row)
            for (int32_t c = held.left; c <= held.right; ++c)
                if (!inside(next, c, row))
                    CellReferences(c, row, false);
    for (int32_t row = next.top; row <= next.bottom; ++row)
        for (int32_t c = next.left; c <= next.right; ++c)
            if (!inside(held, c, row))
                CellReferences(c, row, true);
    // Stored last because held refers to this same member and is still read by the second loop.
    m_heldTiles = next;
}

void CAreaView::ReleaseHeldTiles()
{
    if (m_heldTiles.left != -1)
        for (int32_t row = m_heldTiles.top; row <= m_heldTiles.bottom; ++row)
            for (int32_t c = m_heldTiles.left; c <= m_heldTiles.right; ++c)
                CellReferences(c, row, false);
    // A left edge of -1 means that nothing is held; a clamped rectangle can never have it.
    m_heldTiles = CRect(-1, -1, -1, -1);
}

// Moves a reference from one ground tile to another. The slot and key are read before the release
// so that they do not depend on what it does to the record. If the old tile had no cache slot, the
// new one gets no reference.
void CAreaView::ReplaceTile(int32_t nFrom, int32_t nTo)
{
    CAreaTileSet* set = m_tileSets[0];
    CAreaTileSet::CTileRecord* from = set ? set->GetRecord(nFrom) : nullptr;
    if (!from)
        return;
    const bool held = from->m_nCacheSlot != -1;
    uint8_t key[4];
    std::memcpy(key, from->m_key, sizeof key);
    set->ReleaseTileRef(nFrom);
    if (!held)
        return;
    set->AddTileRef(nTo);
    if (CAreaTileSet::CTileRecord* to = set->GetRecord(nTo))
        std::memcpy(to->m_key, key, sizeof key);
}

int32_t CAreaView::SwapNightTileMap(int32_t bNight)
{
    // Reduced to 0 or 1 so that the comparison with m_bNightLoaded works for any non-zero
    // argument.
    bNight = bNight ? 1 : 0;
    if (!m_pTileMap || !(m_nAreaType & AREA_EXTENDED_NIGHT) || bNight == m_bNightLoaded)
        return 0;
    // The night map's name is the day map's plus "N": AB12 becomes AB12N, and dropping the last
    // character leads back.
    std::string name = m_pTileMap->GetResRef().GetResRefStr().GetString();
    if (bNight)
        name += "N";
    else if (!name.empty())
        name.pop_back();
    auto* next = dynamic_cast<CResWED*>(dimmGetResByName(name.c_str(), 1001, 0));
    // The new map is found and demanded before anything is released, so a missing one leaves the
    // current map in use.
    if (!next || !CRes::Demand(next))
        return 0;
    const uint32_t areaType = m_nAreaType;
    CAreaTileCache* cache = m_pTileCache;
    ReleaseTileSets();
    if (!LoadTileSets(next, areaType, bNight))
        return 0;
    SetTileCache(cache);
    if (cache)
        cache->ClearTileFlags();
    // The view may not have moved, so without this flag UpdateTileGrid could return early and take
    // no references in the new sets. ReleaseTileSets also cleared m_bViewActive, which has to be
    // set again for Render to draw.
    m_bRefreshTiles = 1;
    m_bViewActive = 1;
    // Doors and tiled objects point into the tile map that was let go.
    if (m_pArea)
        m_pArea->SetTileMap(next);
    return 1;
}
