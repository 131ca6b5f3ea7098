/*
 * Prices standing on or stepping into a cell by combining the terrain class from the loaded bitmap
 * with a byte of live marks and a cost table the caller supplies. Creatures and obstacles change
 * the live marks. Between BeginSearch and EndSearch a search works on a scratch copy, so it can
 * discount a creature without disturbing the live marks. Cell and step costs read as blocked until
 * Load has succeeded. Changes to obstacles also renew the sight stamp.
 */
#include "tarvon/area/CAreaSearchMap.h"

#include "pellix/base/PellixLog.h"
#include "pellix/settings/PellixSettings.h"
#include "tarvon/area/CAreaVisibilityMap.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"

#include <algorithm>
#include <cstring>

namespace {

// The tested radius is smaller than the marked one: size 3 gives (3 - 2) / 2 = 0, the cell alone,
// and size 5 gives 1, while ForEachFootprintCell reaches 1 and 2 cells outwards for them.
int32_t TestedRadius(int32_t nSize)
{
    return std::max(0, (nSize - 2) / 2);
}

uint8_t CounterA(uint8_t marks)
{
    return (marks & CAreaSearchMap::MARK_COUNTER_A) >> 1;
}

// Every search asks: the running game answers from the options it keeps
// read, so the settings file is read only without one.
bool TerrainHuggingOn()
{
    if (CVasGame* game = GameGetGame())
        return game->GetOptions()->m_bTerrainHugging != 0;
    return GetPrivateProfileInt("Game Options", "Terrain Hugging", 0) != 0;
}

} // namespace

CAreaSearchMap::~CAreaSearchMap()
{
    ReleaseCells();
}

// The counter is shared by all maps and raised before use, so the first stamp is 1 and the initial
// 0 of m_nSightStamp belongs to no loaded map.
void CAreaSearchMap::NewSightStamp()
{
    static uint32_t s_nLastStamp = 0;
    m_nSightStamp = ++s_nLastStamp;
}

// The old contents are dropped before the bitmap is checked, so after a false return the size is 0
// x 0, IsInMap rejects every cell and cost queries answer blocked.
bool CAreaSearchMap::Load(CGameArea* pArea, const char* szName)
{
    ReleaseCells();
    m_pixels.clear();
    m_nWidth = m_nHeight = 0;
    m_nBitCount = 0;
    m_pArea = pArea;
    m_pVisibility = pArea ? &pArea->m_visibility : nullptr;
    // Sight is cast over this map.
    if (pArea)
        pArea->m_visibility.m_pSearchMap = this;
    m_bTerrainHugging = TerrainHuggingOn();
    m_bitmap.SetResRef(szName);
    CResBitmap* bitmap = m_bitmap.Demand();
    int width = 0, height = 0;
    if (!bitmap || !bitmap->GetSize(width, height) || width <= 0 || height <= 0) {
        PellixLog("search map %s refused: no bitmap", szName ? szName : "");
        return false;
    }
    const int bits = bitmap->GetBitCount();
    if (bits != 4 && bits != 8) {
        PellixLog("search map %s refused: %d bits a pixel", szName, bits);
        return false;
    }
    if (width > SEARCH_GRID_SIZE || height > SEARCH_GRID_SIZE) {
        PellixLog("search map %s is %d x %d cells: only %d x %d are used", szName, width, height,
                  std::min(width, SEARCH_GRID_SIZE), std::min(height, SEARCH_GRID_SIZE));
        width = std::min(width, SEARCH_GRID_SIZE);
        height = std::min(height, SEARCH_GRID_SIZE);
    }
    m_bitmap.m_nBitDepth = int16_t(bits);
    m_nBitCount = bits;
    m_nWidth = width;
    m_nHeight = height;
    m_pixels.resize(size_t(width) * size_t(height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            m_pixels[size_t(x) + size_t(y) * size_t(width)] = bitmap->GetPixelIndex(x, y);
    // The trailing () zeroes the marks. The scratch copy gets the same size, which BeginSearch
    // relies on when it copies m_scratch.size() bytes.
    m_pLiveMarks = new uint8_t[size_t(width) * size_t(height)]();
    m_pMarksInForce = m_pLiveMarks;
    m_scratch.assign(size_t(width) * size_t(height), 0);
    NewSightStamp();
    return true;
}

// Both pointers are cleared because outside a search they name the same array. The size and the
// pixels stay, so queries must test the mark pointer as well as IsInMap.
void CAreaSearchMap::ReleaseCells()
{
    delete[] m_pLiveMarks;
    m_pLiveMarks = nullptr;
    m_pMarksInForce = nullptr;
    NewSightStamp();
}

uint8_t CAreaSearchMap::GetLiveMarks(const CPoint& cell) const
{
    return IsInMap(cell) && m_pLiveMarks ? m_pLiveMarks[cell.x + cell.y * m_nWidth] : 0;
}

uint8_t CAreaSearchMap::GetMarksInForce(const CPoint& cell) const
{
    return IsInMap(cell) && m_pMarksInForce ? m_pMarksInForce[cell.x + cell.y * m_nWidth] : 0;
}

int32_t CAreaSearchMap::TerrainCost(int32_t x, int32_t y, const uint8_t* pTable) const
{
    const uint8_t pixel = m_pixels[size_t(x) + size_t(y) * size_t(m_nWidth)];
    if (m_nBitCount != 8)
        return pTable[pixel & 0x0F];
    const int32_t cost = pTable[pixel >> 4];
    // Cost 10 with grade 0 stays 10, and with grade 15 becomes 10 * 17 / 2 = 85. The cap of 254
    // keeps dear ground from reading as 255, which means blocked.
    if (!m_bTerrainHugging || cost == TERRAIN_BLOCKED)
        return cost;
    // The grade in the low four bits makes a creature prefer the low ground.
    return std::min(cost * ((pixel & 0x0F) + 2) / 2, 254);
}

// Only the centre cell's terrain is priced; the terrain around it can only block. A non-zero
// occupied cost then replaces the terrain cost instead of adding to it.
int32_t CAreaSearchMap::GetCellCostWithFootprint(const CPoint& cell, const uint8_t* pTable, int32_t nSize,
                                                 uint8_t* pClass, int32_t bFlag) const
{
    if (pClass)
        *pClass = 0;
    if (!IsInMap(cell) || !pTable || !m_pLiveMarks)
        return TERRAIN_BLOCKED;
    if (pClass)
        *pClass = GetTerrainClass(cell);
    const int32_t cost = TerrainCost(cell.x, cell.y, pTable);
    if (cost == TERRAIN_BLOCKED)
        return TERRAIN_BLOCKED;
    const int32_t r = TestedRadius(nSize);
    for (int32_t dy = -r; dy <= r; ++dy) {
        for (int32_t dx = -r; dx <= r; ++dx) {
            const CPoint c(cell.x + dx, cell.y + dy);
            // The limit r + 1 trims corners only from radius 2 up: there a corner has 2 + 2 = 4 >
            // 3, leaving 21 of 25 cells. Cells off the map are skipped, not blocked, so a
            // footprint may overhang the edge.
            if (std::abs(dx) + std::abs(dy) > r + 1 || !IsInMap(c))
                continue;
            if (pTable[GetTerrainClass(c)] == TERRAIN_BLOCKED)
                return TERRAIN_BLOCKED;
        }
    }
    const int32_t occupied = GetOccupiedCost(cell, pTable, nSize, bFlag);
    return occupied != 0 ? occupied : cost;
}

// Scans row by row and stops at the first marked cell, so with several marks the order decides
// whether class 0 or class 8 sets the price. Counter A matters only with bFlag.
int32_t CAreaSearchMap::GetOccupiedCost(const CPoint& cell, const uint8_t* pTable, int32_t nSize, int32_t bFlag) const
{
    if (!pTable || !m_pLiveMarks)
        return 0;
    const int32_t r = TestedRadius(nSize);
    for (int32_t dy = -r; dy <= r; ++dy) {
        for (int32_t dx = -r; dx <= r; ++dx) {
            const CPoint c(cell.x + dx, cell.y + dy);
            if (std::abs(dx) + std::abs(dy) > r + 1 || !IsInMap(c))
                continue;
            const uint8_t marks = m_pLiveMarks[c.x + c.y * m_nWidth];
            if (marks & MARK_OBSTACLE)
                return pTable[0];
            if ((marks & (MARK_SEE_THROUGH | MARK_COUNTER_B)) || (bFlag && (marks & MARK_COUNTER_A)))
                return pTable[8];
        }
    }
    return 0;
}

// Depends on the table, viewer class and footprint stored by BeginSearch; without a table every
// cell is blocked.
int32_t CAreaSearchMap::GetStepCost(const CPoint& cell, int32_t bFlag) const
{
    const uint8_t* table = m_pTableInForce;
    if (!IsInMap(cell) || !table || !m_pMarksInForce)
        return TERRAIN_BLOCKED;
    // The party's side does not plan through ground it has never seen.
    if (m_nViewerClass < 16 && m_pVisibility &&
        !m_pVisibility->IsExplored(CPoint(cell.x * SEARCH_CELL_WIDTH, cell.y * SEARCH_CELL_HEIGHT)))
        return TERRAIN_BLOCKED;
    const int32_t base = TerrainCost(cell.x, cell.y, table);
    if (base == TERRAIN_BLOCKED)
        return TERRAIN_BLOCKED;
    int32_t cost = base;
    const int32_t r = TestedRadius(m_nFootprintSize);
    for (int32_t dy = -r; dy <= r; ++dy) {
        const int32_t y = cell.y + dy;
        if (y < 0 || y >= m_nHeight)
            continue;
        for (int32_t dx = -r; dx <= r; ++dx) {
            const int32_t x = cell.x + dx;
            if (x < 0 || x >= m_nWidth || std::abs(dx) + std::abs(dy) > r + 1)
                continue;
            const uint8_t pixel = m_pixels[size_t(x) + size_t(y) * size_t(m_nWidth)];
            if (table[m_nBitCount == 8 ? pixel >> 4 : pixel & 0x0F] == TERRAIN_BLOCKED)
                return TERRAIN_BLOCKED;
            const uint8_t marks = m_pMarksInForce[x + y * m_nWidth];
            if (marks & MARK_OBSTACLE)
                return table[0];
            if (marks & (MARK_SEE_THROUGH | MARK_COUNTER_B))
                return table[8];
            // Here bFlag makes counter A cells passable at a higher price, whereas in
            // GetOccupiedCost it makes them count as occupied. With base 5 and a count of 2 a cell
            // adds 5 * 10 * 2 = 100; each tested cell adds its own count, and the sum is capped
            // below blocked.
            if (marks & MARK_COUNTER_A) {
                if (!bFlag)
                    return table[8];
                // Creatures that may be pushed aside raise the price instead.
                cost += base * 10 * CounterA(marks);
            }
        }
    }
    return std::min(cost, 254);
}

// Calls visit with the array index of each footprint cell inside the map. Size 3 has h = 1 and
// limit = 2, the full 3 x 3 square; size 5 has h = 2 and limit = 3, so a corner at distance 4
// falls out and 21 cells remain. Sizes 0 and 1 both give the single cell.
template <class Visit>
void CAreaSearchMap::ForEachFootprintCell(const CPoint& cell, int32_t nSize, Visit visit) const
{
    if (cell.x < 0 || cell.y < 0 || cell.x >= SEARCH_GRID_SIZE || cell.y >= SEARCH_GRID_SIZE)
        return;
    const int32_t h = std::max(0, (nSize - 1) / 2);
    const int32_t limit = nSize / 2 + 1;
    const int32_t x0 = std::max(0, cell.x - h), x1 = std::min(m_nWidth - 1, cell.x + h);
    const int32_t y0 = std::max(0, cell.y - h), y1 = std::min(m_nHeight - 1, cell.y + h);
    // Each row of the diamond is one run of cells: walking creatures mark
    // and clear their footprints at every cell they cross.
    for (int32_t y = y0; y <= y1; ++y) {
        const int32_t reach = limit - std::abs(y - cell.y);
        const int32_t from = std::max(x0, cell.x - reach), to = std::min(x1, cell.x + reach);
        const int32_t row = y * m_nWidth;
        for (int32_t x = from; x <= to; ++x)
            visit(x + row);
    }
}

// An addition and a removal cancel out only with the same cell, size and flag, since nothing
// records which creature a count came from. The wrap is symmetric: 7 + 1 gives 0, and 0 - 1 gives
// 7 again.
void CAreaSearchMap::ChangeCount(uint8_t* pMarks, const CPoint& cell, int32_t nSize, int32_t bFlag,
                                 int32_t nDelta) const
{
    if (!pMarks)
        return;
    // Walking creatures lift and set their footprints at every cell they
    // cross, so each cell's change is one look-up in a table of the mark
    // byte made once: the counter moved by one (modulo 8), the rest kept.
    struct CounterSteps {
        uint8_t next[2][2][256] = {};
        constexpr CounterSteps()
        {
            for (int flag = 0; flag < 2; ++flag)
                for (int up = 0; up < 2; ++up)
                    for (int byte = 0; byte < 256; ++byte) {
                        const int shift = flag ? 1 : 4;
                        const int mask = flag ? MARK_COUNTER_A : MARK_COUNTER_B;
                        // Adding 7 modulo 8 subtracts one without going negative. For byte 0x86
                        // with the flag, counter A is 3; a step up makes it 4 and the byte 0x88,
                        // with the obstacle bit kept.
                        const int count = (((byte & mask) >> shift) + (up ? 1 : 7)) & 7;
                        next[flag][up][byte] = uint8_t((byte & ~mask) | (count << shift));
                    }
        }
    };
    static constexpr CounterSteps kSteps;
    // Other deltas (none of the callers use one) keep the plain form.
    if (nDelta != 1 && nDelta != -1) {
        const int shift = bFlag ? 1 : 4;
        const uint8_t mask = bFlag ? MARK_COUNTER_A : MARK_COUNTER_B;
        ForEachFootprintCell(cell, nSize, [pMarks, shift, mask, nDelta](int32_t index) {
            uint8_t& marks = pMarks[index];
            const int count = (((marks & mask) >> shift) + nDelta) & 7;
            marks = uint8_t((marks & ~mask) | (count << shift));
        });
        return;
    }
    const uint8_t* step = kSteps.next[bFlag ? 1 : 0][nDelta > 0 ? 1 : 0];
    // The common body (size 3) away from the map's edges marks its 3 x 3
    // square: nine look-ups without the rows of the general shape.
    if (nSize == 3 && cell.x >= 1 && cell.y >= 1 && cell.x + 1 < m_nWidth && cell.y + 1 < m_nHeight &&
        cell.x < SEARCH_GRID_SIZE && cell.y < SEARCH_GRID_SIZE) {
        // The tests above guarantee that all nine cells exist, so no clipping is needed; at an
        // edge the general walk does it.
        uint8_t* row = pMarks + size_t(cell.y - 1) * size_t(m_nWidth) + size_t(cell.x - 1);
        for (int r = 0; r < 3; ++r, row += m_nWidth) {
            row[0] = step[row[0]];
            row[1] = step[row[1]];
            row[2] = step[row[2]];
        }
        return;
    }
    // Captured by value, and the visitor is taken by value: with a closure
    // reached through a reference the byte stores below would make the
    // compiler reload every captured value at each cell.
    ForEachFootprintCell(cell, nSize, [pMarks, step](int32_t index) { pMarks[index] = step[pMarks[index]]; });
}

int32_t CAreaSearchMap::CountFootprintCells(const CPoint& cell, int32_t nSize) const
{
    int32_t count = 0;
    ForEachFootprintCell(cell, nSize, [&count](int32_t) { ++count; });
    return count;
}

// Sums counts, not creatures: one creature of size 3 away from the edges contributes 9.
int32_t CAreaSearchMap::CountCreatureMarks() const
{
    int32_t total = 0;
    if (!m_pLiveMarks)
        return 0;
    for (int32_t i = 0; i < m_nWidth * m_nHeight; ++i)
        total += ((m_pLiveMarks[i] & MARK_COUNTER_A) >> 1) + ((m_pLiveMarks[i] & MARK_COUNTER_B) >> 4);
    return total;
}

void CAreaSearchMap::AddCreature(const CPoint& cell, int32_t nSize, int32_t bFlag)
{
    ChangeCount(m_pLiveMarks, cell, nSize, bFlag, 1);
}

void CAreaSearchMap::RemoveCreature(const CPoint& cell, int32_t nSize, int32_t bFlag)
{
    ChangeCount(m_pLiveMarks, cell, nSize, bFlag, -1);
}

// Belongs between BeginSearch and EndSearch; outside a search the marks in force are the live ones
// and would be changed instead. Size 0 is skipped because the footprint walk would still visit one
// cell for it.
void CAreaSearchMap::RemoveCreatureFromSearch(const CPoint& cell, int32_t nSize, int32_t bFlag)
{
    if (nSize != 0)
        ChangeCount(m_pMarksInForce, cell, nSize, bFlag, -1);
}

// For size 5 these are the four cells at distance 2 + 2 that ForEachFootprintCell leaves out.
void CAreaSearchMap::AddCornerMarks(const CPoint& cell, int32_t nSize, int32_t bFlag)
{
    if (!m_pMarksInForce)
        return;
    const int32_t h = (nSize - 1) / 2;
    const int shift = bFlag ? 1 : 4;
    const uint8_t mask = bFlag ? MARK_COUNTER_A : MARK_COUNTER_B;
    const CPoint corners[4] = {{cell.x - h, cell.y - h}, {cell.x + h, cell.y - h}, {cell.x - h, cell.y + h},
                               {cell.x + h, cell.y + h}};
    for (const CPoint& c : corners) {
        if (!IsInMap(c))
            continue;
        uint8_t& marks = m_pMarksInForce[c.x + c.y * m_nWidth];
        marks = uint8_t((marks & ~mask) | ((((marks & mask) >> shift) + 1) & 7) << shift);
    }
}

namespace {
// bBoth wins over bSeeThrough. UnmarkCells must be given the same flags as MarkCells to clear the
// same bits.
uint8_t MarkKind(int32_t bSeeThrough, int32_t bBoth)
{
    if (bBoth)
        return CAreaSearchMap::MARK_OBSTACLE | CAreaSearchMap::MARK_SEE_THROUGH;
    return bSeeThrough ? CAreaSearchMap::MARK_SEE_THROUGH : CAreaSearchMap::MARK_OBSTACLE;
}
} // namespace

void CAreaSearchMap::MarkCells(const CPoint* pCells, int32_t nCount, int32_t bSeeThrough, int32_t bBoth)
{
    const uint8_t kind = MarkKind(bSeeThrough, bBoth);
    for (int32_t i = 0; pCells && m_pLiveMarks && i < nCount; ++i)
        if (IsInMap(pCells[i]))
            m_pLiveMarks[pCells[i].x + pCells[i].y * m_nWidth] |= kind;
    NewSightStamp();
}

// Looks at the creature counts alone: obstacle bits are not considered, and cells off the map, a
// null list or released marks count as free.
bool CAreaSearchMap::AreCellsFree(const CPoint* pCells, int32_t nCount) const
{
    for (int32_t i = 0; pCells && m_pLiveMarks && i < nCount; ++i)
        if (IsInMap(pCells[i]) && (m_pLiveMarks[pCells[i].x + pCells[i].y * m_nWidth] & MARK_CREATURES))
            return false;
    return true;
}

int32_t CAreaSearchMap::GetSightClass(uint8_t nTerrainClass)
{
    switch (nTerrainClass) {
    case 0: return 1;
    case 10: return 2;
    case 13: return 3;
    default: return 0;
    }
}

// The copy keeps one search's corrections out of the live marks. The table is held by pointer, so
// it must stay valid until the last GetStepCost of the search.
void CAreaSearchMap::BeginSearch(const uint8_t* pTable, uint8_t nViewerClass, uint8_t nFootprintSize)
{
    if (m_pLiveMarks)
        std::memcpy(m_scratch.data(), m_pLiveMarks, m_scratch.size());
    m_pMarksInForce = m_pLiveMarks ? m_scratch.data() : nullptr;
    m_pTableInForce = pTable;
    m_nViewerClass = nViewerClass;
    m_nFootprintSize = nFootprintSize;
    m_bTerrainHugging = TerrainHuggingOn();
}

// Only the marks switch back; the table, viewer class and footprint keep their values until the
// next BeginSearch.
void CAreaSearchMap::EndSearch()
{
    m_pMarksInForce = m_pLiveMarks;
}

// Marks are bits and not counts, so clearing a cell frees it even if a second obstacle had marked
// it too.
void CAreaSearchMap::UnmarkCells(const CPoint* pCells, int32_t nCount, int32_t bSeeThrough, int32_t bBoth)
{
    const uint8_t kind = MarkKind(bSeeThrough, bBoth);
    for (int32_t i = 0; pCells && m_pLiveMarks && i < nCount; ++i)
        if (IsInMap(pCells[i]))
            m_pLiveMarks[pCells[i].x + pCells[i].y * m_nWidth] &= uint8_t(~kind);
    NewSightStamp();
    // An opened obstacle may uncover ground the party could not see before.
    if (kind & MARK_OBSTACLE)
        FlagPartyViewRefresh();
}
