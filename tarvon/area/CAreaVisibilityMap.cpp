/*
 * Keeps which cells of an area have been explored and which are in sight of each viewer, and draws
 * the fog from that. A viewer's slot becomes a bit mask; sight is cast through the search map into
 * a list of cell indexes, and the mask is then set in those cells. The lists hold no viewer, so
 * viewers looking from the same place share them. They are valid only for the map size and sight
 * stamp they were cast under, and are dropped when either changes. Drawing reads the finished cell
 * words through edge codes and casts nothing.
 */
#include "tarvon/area/CAreaVisibilityMap.h"

#include "pellix/video/CVidDisplay.h"
#include "tarvon/area/AreaSearchCells.h"
#include "tarvon/area/CAreaSearchMap.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "pellix/sound/CSoundMixer.h"
#include "pellix/sound/SoundServices.h"
#include "tarvon/projectiles/CAreaVisibilityRays.h"

#include <algorithm>
#include <cstring>

namespace {

// Eight search rows of 12 pixels make three visibility rows of 32.
constexpr int32_t kRowInBand[8] = {0, 0, 1, 1, 1, 2, 2, 2};

// Both coordinates must be non-negative, as the remainder indexes the table. A search row that
// straddles two visibility rows goes to the lower one: row 13 covers pixels 156 to 167 and gives 3
// + 2 = 5.
CPoint VisibilityCellOfSearchCell(int32_t sx, int32_t sy)
{
    return CPoint(sx / 2, (sy / 8) * 3 + kRowInBand[sy % 8]);
}

// How tall a sight-blocking terrain class stands: 0 for one that does not.
int32_t HeightClass(uint8_t terrainClass)
{
    switch (terrainClass) {
    case 0:
        return 1;
    case 10:
        return 2;
    case 13:
        return 3;
    default:
        return 0;
    }
}

constexpr uint32_t kFogRGB = 0x030103;
// Entries CastRays() can hold at once; when it is full, further children are dropped rather than
// written past the end.
constexpr int32_t kWalkStack = 512;

} // namespace

CAreaVisibilityMap::CAreaVisibilityMap() : m_pTables(&CAreaVisibilityRays::Get())
{
}

void CAreaVisibilityMap::Init(int32_t nAreaWidth, int32_t nAreaHeight)
{
    // Kept casts are lists of indexes into m_cells, and MarkSight() writes through them without a
    // bounds check, so none may survive a change of size.
    ForgetSight();
    // A width of 640 gives 21 cells, so a point at 640 itself still has one. A negative size gives
    // no cells, and every lookup then misses.
    m_nWidth = nAreaWidth < 0 ? 0 : (nAreaWidth / CELL_PIXELS + 1) & 0x7FF;
    m_nHeight = nAreaHeight < 0 ? 0 : (nAreaHeight / CELL_PIXELS + 1) & 0x7FF;
    m_cells.assign(size_t(m_nWidth) * size_t(m_nHeight), 0);
    ClearViewerSlots();
}

void CAreaVisibilityMap::Release()
{
    ForgetSight();
    m_cells.clear();
    m_cells.shrink_to_fit();
    m_nWidth = m_nHeight = 0;
    ClearViewerSlots();
}

uint16_t CAreaVisibilityMap::GetCell(int32_t cx, int32_t cy) const
{
    if (cx < 0 || cy < 0 || cx >= m_nWidth || cy >= m_nHeight)
        return 0;
    return m_cells[size_t(cx) + size_t(cy) * size_t(m_nWidth)];
}

bool CAreaVisibilityMap::IsExplored(const CPoint& pt) const
{
    // Tested before the division, which rounds towards zero: -5 / 32 is 0 and would read the first
    // cell.
    if (pt.x < 0 || pt.y < 0)
        return false;
    return (GetCell(pt.x / CELL_PIXELS, pt.y / CELL_PIXELS) & EXPLORED) != 0;
}

bool CAreaVisibilityMap::IsVisible(const CPoint& pt) const
{
    if (pt.x < 0 || pt.y < 0)
        return false;
    return (GetCell(pt.x / CELL_PIXELS, pt.y / CELL_PIXELS) & VISIBLE_BITS) != 0;
}

void CAreaVisibilityMap::SetExplored(const CPoint& pt)
{
    // An empty mask sets the explored bit alone, so no viewer is recorded as seeing the cell.
    if (pt.x >= 0 && pt.y >= 0)
        Mark(pt.x / CELL_PIXELS, pt.y / CELL_PIXELS, 0);
}

void CAreaVisibilityMap::ExploreAll()
{
    for (uint16_t& cell : m_cells)
        cell |= EXPLORED;
}

void CAreaVisibilityMap::ClearExplored()
{
    // The visible bits stay, so a cell in sight reads as visible but unexplored until it is marked
    // again.
    for (uint16_t& cell : m_cells)
        cell &= uint16_t(~EXPLORED);
}

std::string CAreaVisibilityMap::SaveExplored() const
{
    // Rounded up to whole bytes: 336 cells take 42, 337 take 43. Cell 10 lands in byte 1 as bit 2.
    std::string bits((m_cells.size() + 7) / 8, '\0');
    for (size_t i = 0; i < m_cells.size(); ++i)
        if (m_cells[i] & EXPLORED)
            bits[i / 8] = char(uint8_t(bits[i / 8]) | uint8_t(1u << (i % 8)));
    return bits;
}

// Only adds explored bits. To restore a saved state exactly, the map must hold no explored cells
// beforehand.
void CAreaVisibilityMap::LoadExplored(const uint8_t* pBits, size_t nBytes)
{
    if (!pBits)
        return;
    const size_t count = nBytes * 8 < m_cells.size() ? nBytes * 8 : m_cells.size();
    for (size_t i = 0; i < count; ++i)
        if (pBits[i / 8] & (1u << (i % 8)))
            m_cells[i] |= EXPLORED;
}

// nSlot must be 0 to 14; it is not checked here. The summary is rebuilt from all slots because ids
// can share a bit: 3 and 67 both use bit 3, so freeing one must not clear it for the other.
void CAreaVisibilityMap::SetViewerSlot(int32_t nSlot, int32_t nId)
{
    m_viewers[nSlot] = nId;
    m_viewerIdBits = 0;
    for (int32_t viewer : m_viewers)
        if (viewer >= 0)
            m_viewerIdBits |= uint64_t(1) << (uint32_t(viewer) & 63);
}

void CAreaVisibilityMap::ClearViewerSlots()
{
    std::fill(std::begin(m_viewers), std::end(m_viewers), -1);
    m_viewerIdBits = 0;
}

// Free slots hold -1, so searching for -1 finds the first free one. For the same reason -1 cannot
// serve as a viewer's id.
int32_t CAreaVisibilityMap::FindSlot(int32_t nId) const
{
    for (int32_t slot = 0; slot < kViewerSlots; ++slot)
        if (m_viewers[slot] == nId)
            return slot;
    return -1;
}

int32_t CAreaVisibilityMap::GetViewer(int32_t nSlot) const
{
    return nSlot < 0 || nSlot >= kViewerSlots ? -1 : m_viewers[nSlot];
}

void CAreaVisibilityMap::Mark(int32_t cx, int32_t cy, uint16_t mask)
{
    if (cx < 0 || cy < 0 || cx >= m_nWidth || cy >= m_nHeight)
        return;
    m_cells[size_t(cx) + size_t(cy) * size_t(m_nWidth)] |= uint16_t(EXPLORED | mask);
}

// A wall of height 3 at row 5 marks rows 5, 4 and 3. The bounds are tested here for each row
// because TakeCell() indexes its marks unchecked.
void CAreaVisibilityMap::MarkTargetCell(int32_t cx, int32_t cy, int32_t nHeightClass,
                                        std::vector<uint32_t>& cells)
{
    // A tall wall covers the rows above it on screen: they are seen with it.
    const auto mark = [&](int32_t y) {
        if (cx >= 0 && y >= 0 && cx < m_nWidth && y < m_nHeight)
            TakeCell(uint32_t(cx) + uint32_t(y) * uint32_t(m_nWidth), cells);
    };
    mark(cy);
    if (nHeightClass >= 2 && cy >= 1)
        mark(cy - 1);
    if (nHeightClass >= 3 && cy >= 2)
        mark(cy - 2);
}

// Only adds bits: a viewer that already holds a slot keeps its marks at the old place, which is
// why a change of place goes through MoveViewer().
int32_t CAreaVisibilityMap::AddViewer(const CPoint& pt, int32_t nId, const uint8_t* pTerrainTable, int32_t nRadius)
{
    // The slot the id already holds, else the first free one; past the 15
    // slots the viewer explores without a visible bit.
    int32_t slot = FindSlot(nId);
    if (slot < 0) {
        slot = FindSlot(-1);
        if (slot >= 0)
            SetViewerSlot(slot, nId);
        else
            slot = kViewerSlots;
    }
    // Slot 3 gives 0x08; from slot 8 on the byte mask leaves 0, and the look just explores.
    const uint16_t mask = uint16_t((1u << slot) & 0xFF);
    MarkSight(pt, mask, pTerrainTable, nRadius);
    // Wraps from 255 to 0, so it can be compared for equality but not for order.
    ++m_nSerial;
    // The first sight in the visible area gives the sound listener a place.
    CSoundMixer* mixer = m_pArea ? SoundGetMixer() : nullptr;
    CVasGame* game = mixer ? GameGetGame() : nullptr;
    if (game && game->GetVisibleArea() == m_pArea) {
        int x = 0, y = 0, z = 0;
        mixer->GetListenPosition(&x, &y, &z);
        if (x == -1 && y == -1)
            m_pArea->PlaceSoundListener();
    }
    return 1;
}

void CAreaVisibilityMap::MoveViewer(const CPoint& from, const CPoint& to, int32_t nId, const uint8_t* pTerrainTable,
                                    int32_t nRadius, int32_t bForce)
{
    if (from == to && !bForce)
        return;
    const int32_t slot = FindSlot(nId);
    if (slot < 0)
        return;
    const uint16_t mask = uint16_t((1u << slot) & 0xFF);
    // Clearing has to come first: the old and new surroundings usually overlap, and the other
    // order would wipe bits just set. The old point and the radius must match the viewer's last
    // look, or its bits remain outside the cleared square.
    ClearAround(from, mask, nRadius);
    MarkSight(to, mask, pTerrainTable, nRadius);
    ++m_nSerial;
}

void CAreaVisibilityMap::RemoveViewer(const CPoint& pt, int32_t nId, int32_t nRadius, int32_t bFreeSlot)
{
    const int32_t slot = FindSlot(nId);
    if (slot < 0)
        return;
    // The slot number is already in hand, so its bit can still be cleared after the slot is freed.
    // Explored bits are not touched, as the mask never holds bit 15.
    if (bFreeSlot)
        SetViewerSlot(slot, -1);
    ClearAround(pt, uint16_t((1u << slot) & 0xFF), nRadius);
    ++m_nSerial;
}

void CAreaVisibilityMap::ClearAround(const CPoint& pt, uint16_t mask, int32_t nRadius)
{
    if (mask == 0 || m_cells.empty())
        return;
    const int32_t r = std::clamp(nRadius, 0, kMaxRadius);
    const int32_t cx = pt.x / CELL_PIXELS, cy = pt.y / CELL_PIXELS;
    const int32_t x0 = std::max(0, cx - r - 1), x1 = std::min(m_nWidth, cx + r + 1);
    const int32_t y0 = std::max(0, cy - r - 1), y1 = std::min(m_nHeight, cy + r + 1);
    // Four cells a step: every move of every viewer clears up to 49 x 49.
    const uint16_t keep = uint16_t(~mask);
    // Repeats the 16-bit mask in each quarter: clearing bit 2 keeps 0xFFFB four times over. The
    // quarters are equal, so byte order does not matter, and memcpy avoids an unaligned access.
    // The loop after it takes the 0 to 3 cells left over.
    const uint64_t keepFour = uint64_t(keep) * 0x0001000100010001ull;
    for (int32_t y = y0; y < y1; ++y) {
        uint16_t* row = m_cells.data() + size_t(x0) + size_t(y) * size_t(m_nWidth);
        const int32_t count = x1 - x0;
        int32_t x = 0;
        for (; x + 4 <= count; x += 4) {
            uint64_t four;
            std::memcpy(&four, row + x, sizeof four);
            four &= keepFour;
            std::memcpy(row + x, &four, sizeof four);
        }
        for (; x < count; ++x)
            row[x] &= keep;
    }
}

void CAreaVisibilityMap::MarkSight(const CPoint& pt, uint16_t mask, const uint8_t* pTerrainTable, int32_t nRadius)
{
    // A viewer kept off the map (-1, -1) marks nothing.
    if (pt.x < 0 || pt.y < 0)
        return;
    // The viewer's own cell is marked without a cast, so it is seen even when there is no ray tree
    // for the radius.
    Mark(pt.x / CELL_PIXELS, pt.y / CELL_PIXELS, mask);
    const int32_t radius = std::clamp(nRadius, 0, kMaxRadius);
    const CAreaVisibilityRayNode* tree = m_pTables->GetTree(radius);
    if (!tree)
        return;
    const uint16_t bits = uint16_t(EXPLORED | mask);
    uint16_t* cells = m_cells.data();
    // The list is the same for any viewer; the slot's mask is applied only here, which lets a kept
    // cast serve several of them.
    for (uint32_t index : SightFrom(SearchCellOfPoint(pt), radius, tree, pTerrainTable))
        cells[index] |= bits;
}

// Call this whenever kept casts may no longer fit the map. It also notes the present search map
// and stamp, so that SightFrom() does not throw the new casts away again.
void CAreaVisibilityMap::ForgetSight()
{
    // The records keep their storage for the casts that replace them.
    for (SightRecord& record : m_sightRecords)
        record.key = 0;
    m_pSightMap = m_pSearchMap;
    m_nSightStamp = m_pSearchMap ? m_pSearchMap->GetSightStamp() : 0;
}

// Returns a reference to a kept record or to the scratch list. Use it before the next call, which
// may refill that list or move the records.
const std::vector<uint32_t>& CAreaVisibilityMap::SightFrom(const CPoint& viewerCell, int32_t nRadius,
                                                           const CAreaVisibilityRayNode* pTree,
                                                           const uint8_t* pTerrainTable)
{
    // Without a search map there is no stamp to tell when a cast is stale, and without a table
    // there is nothing to compare, so the cast is made but not kept.
    if (!m_bSightCache || !m_pSearchMap || !pTerrainTable) {
        CastSight(viewerCell, pTree, pTerrainTable, m_sightScratch);
        return m_sightScratch;
    }
    if (m_pSightMap != m_pSearchMap || m_nSightStamp != m_pSearchMap->GetSightStamp())
        ForgetSight();
    // Search cells are non-negative here and well below 2^24.
    const uint64_t key = (uint64_t(viewerCell.x) << 32 | uint64_t(viewerCell.y) << 8 | uint64_t(nRadius)) + 1;
    // A free record, else the one unused longest, takes a new cast.
    SightRecord* oldest = nullptr;
    ++m_nSightUses;
    for (SightRecord& record : m_sightRecords) {
        // The outdoor flag and the 16 table entries are compared too, since both go into the cost
        // lookups: two creatures on one cell may see differently.
        if (record.key == key && record.outdoor == m_bOutdoor &&
            std::equal(record.table, record.table + 16, pTerrainTable)) {
            record.lastUse = m_nSightUses;
            return record.cells;
        }
        if (!oldest || record.key == 0 || (oldest->key != 0 && record.lastUse < oldest->lastUse))
            oldest = &record;
    }
    // Grows only while no free record was found and the limit is not reached; after that the
    // record unused longest is overwritten. Growing may move the records, so the pointer is taken
    // again from the back.
    if ((!oldest || oldest->key != 0) && m_sightRecords.size() < size_t(kSightRecords)) {
        m_sightRecords.emplace_back();
        oldest = &m_sightRecords.back();
    }
    oldest->key = key;
    oldest->outdoor = m_bOutdoor;
    std::copy(pTerrainTable, pTerrainTable + 16, oldest->table);
    oldest->lastUse = m_nSightUses;
    CastSight(viewerCell, pTree, pTerrainTable, oldest->cells);
    return oldest->cells;
}

void CAreaVisibilityMap::CastSight(const CPoint& viewerCell, const CAreaVisibilityRayNode* pTree,
                                   const uint8_t* pTerrainTable, std::vector<uint32_t>& cells)
{
    cells.clear();
    // Rays cross and quadrants share their axes: each cell is listed once.
    if (m_castMarks.size() != m_cells.size() || ++m_nCastMark == 0) {
        m_castMarks.assign(m_cells.size(), 0);
        m_nCastMark = 1;
    }
    // The tree covers one quadrant; the sign pairs mirror it into all four.
    CastRays(viewerCell, 1, 1, pTree, pTerrainTable, cells);
    CastRays(viewerCell, -1, 1, pTree, pTerrainTable, cells);
    CastRays(viewerCell, -1, -1, pTree, pTerrainTable, cells);
    CastRays(viewerCell, 1, -1, pTree, pTerrainTable, cells);
}

void CAreaVisibilityMap::CastRays(const CPoint& viewerCell, int32_t signX, int32_t signY,
                                  const CAreaVisibilityRayNode* pTree, const uint8_t* pTerrainTable,
                                  std::vector<uint32_t>& cells)
{
    // Depth first, children before siblings; each entry carries the state
    // of the path that led to it: whether sight was blocked on the way and
    // the tallest blocking terrain passed since.
    struct Entry {
        uint16_t node;
        uint8_t blocked;
        uint8_t threshold;
    };
    Entry stack[kWalkStack];
    int32_t depth = 0;
    auto pushChildren = [&](uint16_t node, uint8_t blocked, uint8_t threshold) {
        // Pushed in reverse so that child 0 is walked first. Index 0 is the root, which is no
        // node's child, so 0 can mean that there is none.
        for (int c = 2; c >= 0; --c)
            if (pTree[node].child[c] != 0 && depth < kWalkStack)
                stack[depth++] = Entry{pTree[node].child[c], blocked, threshold};
    };
    pushChildren(0, 0, 0);
    CPoint lastMarked(-1, -1);
    while (depth > 0) {
        const Entry entry = stack[--depth];
        const CAreaVisibilityRayNode& node = pTree[entry.node];
        const int32_t sx = viewerCell.x + node.x * signX, sy = viewerCell.y + node.y * signY;
        // Leaving a node without pushing its children drops the whole branch behind it, here and
        // at each later continue.
        if (sx < 0 || sy < 0)
            continue;
        const CPoint cell = VisibilityCellOfSearchCell(sx, sy);
        if (cell.x >= m_nWidth || cell.y >= m_nHeight)
            continue;
        uint8_t terrainClass = 1;
        // With no search map or table each cell costs 0 and counts as open, so only the radius and
        // the map's edges limit sight.
        const int32_t cost = m_pSearchMap && pTerrainTable
                                 ? m_pSearchMap->GetCellCost(CPoint(sx, sy), pTerrainTable, &terrainClass, m_bOutdoor)
                                 : 0;
        uint8_t blocked = entry.blocked, threshold = entry.threshold;
        if (cost == TERRAIN_BLOCKED) {
            // The first blocking cell is seen; past it only blocking
            // terrain at least as tall as the tallest passed.
            const int32_t height = HeightClass(terrainClass);
            blocked = 1;
            // After a class 10 wall (height 2), a class 0 cell (height 1) ends the branch, while a
            // class 13 cell (height 3) is seen and raises the threshold to 3.
            if (height < threshold)
                continue;
            if (cell != lastMarked) {
                MarkTargetCell(cell.x, cell.y, height, cells);
                lastMarked = cell;
            }
            threshold = uint8_t(height);
        } else {
            // Open ground behind a blocking cell is hidden, and so is all
            // the ray holds past it: sight goes on past a wall only through
            // the wall's own cells.
            if (blocked)
                continue;
            if (cell != lastMarked) {
                TakeCell(uint32_t(cell.x) + uint32_t(cell.y) * uint32_t(m_nWidth), cells);
                lastMarked = cell;
            }
        }
        // The children get the state of this path only; sibling branches keep what their own
        // entries carry.
        pushChildren(entry.node, blocked, threshold);
    }
}

uint8_t CAreaVisibilityMap::GetCellEdges(int32_t nIndex) const
{
    if (nIndex < 0 || size_t(nIndex) >= m_cells.size() || m_nWidth == 0)
        return 0xFF;
    const int32_t cx = nIndex % m_nWidth, cy = nIndex / m_nWidth;
    const uint16_t own = m_cells[size_t(nIndex)];
    auto corner = [&](int32_t dx, int32_t dy) {
        const int32_t x = cx + dx, y = cy + dy;
        if (x >= m_nWidth || y >= m_nHeight)
            return own;
        return m_cells[size_t(x) + size_t(y) * size_t(m_nWidth)];
    };
    const uint16_t corners[4] = {own, corner(0, 1), corner(1, 1), corner(1, 0)};
    uint8_t code = 0;
    // If just the right neighbour is out of sight but explored, the code is 0x80; if it is
    // unexplored as well, 0x88.
    for (int i = 0; i < 4; ++i) {
        if (!(corners[i] & VISIBLE_BITS))
            code |= uint8_t(0x10 << i);
        if (!(corners[i] & EXPLORED))
            code |= uint8_t(1 << i);
    }
    return code;
}

void CAreaVisibilityMap::GetTileEdges(int32_t nTile, uint8_t* pCodes) const
{
    // A tile is two cells wide. With 21 cells across there are 10 tiles a row, so tile 13 starts
    // at cell (6, 2), index 48, and its lower pair at 69.
    const int32_t across = m_nWidth / 2;
    if (across == 0 || nTile < 0 || !pCodes)
        return;
    const int32_t cx = (nTile % across) * 2, cy = (nTile / across) * 2;
    const int32_t top = cx + cy * m_nWidth, bottom = top + m_nWidth;
    pCodes[0] = GetCellEdges(top);
    if (cx + 1 < m_nWidth)
        pCodes[1] = GetCellEdges(top + 1);
    if (cy + 1 < m_nHeight) {
        pCodes[2] = GetCellEdges(bottom);
        if (cx + 1 < m_nWidth)
            pCodes[3] = GetCellEdges(bottom + 1);
    }
}

void CAreaVisibilityMap::DrawFogCell(CVidDisplay* pDisplay, int32_t x, int32_t y, const CRect& view,
                                     const uint8_t* pCodes, int32_t w, int32_t h, int32_t bHalfDark)
{
    const uint32_t rgb = pDisplay ? pDisplay->ApplyBrightnessContrast(kFogRGB) & 0xFFFFFFu : kFogRGB;
    // The three colours differ only in their top byte, the alpha, so blending between corners
    // fades the fog without shifting its hue.
    const uint32_t clear = rgb, half = rgb | 0x80000000u, dark = rgb | 0xFF000000u;
    const int32_t hw = w / 2, hh = h / 2;
    for (int q = 0; q < 4; ++q) {
        const CRect quarter(x + (q & 1) * hw, y + (q >> 1) * hh, x + (q & 1) * hw + hw, y + (q >> 1) * hh + hh);
        if (quarter.right < view.left || quarter.left > view.right || quarter.bottom < view.top ||
            quarter.top > view.bottom)
            continue;
        const uint8_t code = pCodes[q];
        const uint8_t notVisible = code >> 4, notExplored = code & 0xF;
        // The half-dark layer goes under the dark one and is skipped when both would cover the
        // same corners. Code 0x31 draws corners 0 and 1 half dark, then corner 0 fully dark.
        if (notVisible != notExplored && bHalfDark && notVisible != 0)
            DrawFogQuadrant(quarter, half, clear, notVisible);
        if (notExplored != 0)
            DrawFogQuadrant(quarter, dark, clear, notExplored);
    }
}
