/*
 * Finds a route between search cells with an A* search and can straighten its bends. FindPath
 * takes nodes from a pool shared by all finders, orders the open ones in a binary heap and looks
 * them up by cell in a table supplied by the caller. BuildPath copies the result into an array of
 * the finder's own, marking smoothed-out cells with -1, and TakePath removes these marks and hands
 * the array over. Because the pool is shared and refilled from index 0, two searches must not run
 * at the same time.
 */
#include "tarvon/area/CPathFinder.h"

#include "pellix/settings/PellixSettings.h"
#include "tarvon/area/AreaSearchCells.h"
#include "tarvon/area/CAreaSearchMap.h"
#include "tarvon/area/PathSearchNodes.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// Shared by every finder, set up by the first construction.
bool s_bShared = false;
CPathFinder::CPathNode* s_pPool = nullptr;
int32_t s_nPoolSize = 0;

// Replaces the pool and drops the old nodes, so it may run only when no search still needs them.
void AllocatePool(int32_t nSize)
{
    delete[] s_pPool;
    s_pPool = new CPathFinder::CPathNode[size_t(nSize)]();
    s_nPoolSize = nSize;
}

void SetUpShared()
{
    if (s_bShared)
        return;
    const int32_t n = GetPrivateProfileInt("Program Options", "Path Search Nodes", CPathFinder::DEFAULT_SEARCH_NODES);
    // A setting outside 2000 to 400000 falls back to the default instead of being clamped. The
    // pool starts at half the setting, capped at MAX_NODES; FindPath enlarges it when a limit asks
    // for more.
    g_nPathSearchNodes = n < 2000 || n > 400000 ? CPathFinder::DEFAULT_SEARCH_NODES : n;
    AllocatePool(std::min(g_nPathSearchNodes / 2, CPathFinder::MAX_NODES));
    s_bShared = true;
}

} // namespace

// The caller keeps ownership of both pointers. The table needs MAX_NODES entries and must outlive
// the finder, whose destructor still writes to it. The extended-search flag is read anew by each
// FindPath, so it may change between searches.
CPathFinder::CPathFinder(CPathNode** pCellTable, const int32_t* pExtendedSearch)
    : m_pCellTable(pCellTable), m_pExtendedSearch(pExtendedSearch)
{
    SetUpShared();
    if (m_pCellTable)
        std::memset(m_pCellTable, 0, sizeof(CPathNode*) * size_t(MAX_NODES));
    // One entry more than the cells, because the heap counts from 1.
    m_heap.resize(size_t(MAX_NODES) + 1);
    m_touched.reserve(size_t(MAX_NODES));
}

CPathFinder::~CPathFinder()
{
    ClearSearch();
    delete[] m_pPath;
}

int32_t CPathFinder::GetSearchNodes()
{
    SetUpShared();
    return g_nPathSearchNodes;
}

int32_t CPathFinder::GetPoolSize()
{
    return s_nPoolSize;
}

// The size must drop to 0 with the pool: a finder still in use then allocates a new one in its
// next FindPath.
void CPathFinder::ReleaseShared()
{
    delete[] s_pPool;
    s_pPool = nullptr;
    s_nPoolSize = 0;
    s_bShared = false;
    g_nPathSearchNodes = 2000;
}

// Distance to the nearest goal, with entries of -1 skipped. For dx 3 and dy 1 it is 5 * 2 + 7 * 1
// = 17, returned as 85. With no goal left, every cell gets the same constant, which gives the
// search no direction.
int32_t CPathFinder::EstimateCost(int32_t nCell, const int32_t* pGoals, int32_t nGoals)
{
    const int32_t x = SearchNodeX(nCell), y = SearchNodeY(nCell);
    int32_t best = -1;
    for (int32_t i = 0; i < nGoals; ++i) {
        if (pGoals[i] == -1)
            continue;
        const int32_t dx = std::abs(x - SearchNodeX(pGoals[i]));
        const int32_t dy = std::abs(y - SearchNodeY(pGoals[i]));
        const int32_t d = 5 * std::abs(dx - dy) + 7 * std::min(dx, dy);
        if (best < 0 || d < best)
            best = d;
    }
    return best < 0 ? NO_GOAL_ESTIMATE : 5 * best;
}

// Resets only the cells the last search touched, which is far cheaper than wiping the whole table
// before each search.
void CPathFinder::ClearSearch()
{
    if (m_pCellTable)
        for (int32_t cell : m_touched)
            m_pCellTable[cell] = nullptr;
    m_touched.clear();
    m_nHeapCount = 0;
}

void CPathFinder::SwapNodes(int32_t a, int32_t b)
{
    std::swap(m_heap[size_t(a)], m_heap[size_t(b)]);
    m_heap[size_t(a)]->m_nHeapIndex = a;
    m_heap[size_t(b)]->m_nHeapIndex = b;
}

void CPathFinder::PushOpen(CPathNode* pNode)
{
    int32_t at = ++m_nHeapCount;
    m_heap[size_t(at)] = pNode;
    pNode->m_nHeapIndex = at;
    pNode->m_bOpen = 1;
    // Among equal f the deeper node, and then the newer one, comes out first.
    while (at > 1) {
        const CPathNode* parent = m_heap[size_t(at / 2)];
        // A new node with f 100 and g 60 rises above a parent with f 100 and g 40.
        if (parent->m_nF > pNode->m_nF || (parent->m_nF == pNode->m_nF && parent->m_nG <= pNode->m_nG)) {
            SwapNodes(at, at / 2);
            at /= 2;
        } else {
            break;
        }
    }
}

// The heap must not be empty. The last node moves to the root and sinks, swapping with its smaller
// child until neither child has a lower f. The open mark stays set; FindPath clears it after
// expanding the node.
CPathFinder::CPathNode* CPathFinder::PopOpen()
{
    CPathNode* root = m_heap[1];
    CPathNode* last = m_heap[size_t(m_nHeapCount)];
    --m_nHeapCount;
    if (m_nHeapCount == 0)
        return root;
    m_heap[1] = last;
    last->m_nHeapIndex = 1;
    int32_t at = 1;
    for (;;) {
        const int32_t left = 2 * at, right = left + 1;
        const int32_t f = m_heap[size_t(at)]->m_nF;
        int32_t to = 0;
        if (left <= m_nHeapCount && m_heap[size_t(left)]->m_nF < f)
            to = right <= m_nHeapCount && m_heap[size_t(right)]->m_nF < m_heap[size_t(left)]->m_nF ? right : left;
        else if (right <= m_nHeapCount && m_heap[size_t(right)]->m_nF < f)
            to = right;
        if (!to)
            break;
        SwapNodes(at, to);
        at = to;
    }
    return root;
}

// Returns 1 with a path to a goal. Otherwise it returns 0, with a path to the expanded cell that
// looked nearest to a goal, or with no path at all if the map, the table or the start cell is
// unusable.
int16_t CPathFinder::FindPath(int32_t nStart, const int32_t* pGoals, int32_t nGoals, int32_t nFirstLimit,
                              int32_t nSecondLimit, CAreaSearchMap* pMap, int32_t bUseCounter, const CRect& window)
{
    const int32_t first = std::min(nFirstLimit, MAX_NODES);
    const int32_t second = std::min(nSecondLimit, MAX_NODES);
    delete[] m_pPath;
    m_pPath = nullptr;
    m_nPathLength = 0;
    ClearSearch();
    // New nodes take the pool index of the node counter, which stays below
    // the larger limit.
    const int32_t wanted = std::max({first, second, 1});
    if (s_nPoolSize < wanted)
        AllocatePool(wanted);
    if (!pMap || !m_pCellTable || nStart < 0 || nStart >= MAX_NODES)
        return 0;
    const bool extended = m_pExtendedSearch && *m_pExtendedSearch;

    CPathNode* start = &s_pPool[0];
    start->m_pParent = nullptr;
    start->m_nCell = nStart;
    start->m_nG = 0;
    start->m_nF = EstimateCost(nStart, pGoals, nGoals);
    start->m_bOpen = 0;
    m_pCellTable[nStart] = start;
    m_touched.push_back(nStart);
    PushOpen(start);
    int32_t i = 0;
    CPathNode* best = start;

    while (m_nHeapCount > 0) {
        // The first limit ends the search unless the extended flag is on, which lets it run to the
        // second: with 2000 and 4000 it stops at 2000 or at 4000.
        if (i >= first && (i >= second || !extended))
            break;
        CPathNode* n = PopOpen();
        // f equal to g means an estimate of 0, so the node lies on a goal. Testing when a node is
        // taken out, not when it is reached, leaves time for a cheaper way to it.
        if (n->m_nF == n->m_nG) {
            BuildPath(n, pMap, bUseCounter);
            return 1;
        }
        const int32_t x = SearchNodeX(n->m_nCell), y = SearchNodeY(n->m_nCell);
        for (int32_t dy = -1; dy <= 1; ++dy) {
            const int32_t ny = y + dy;
            // The window includes its bottom row and right column.
            if (ny < window.top || ny > window.bottom)
                continue;
            for (int32_t dx = -1; dx <= 1; ++dx) {
                const int32_t nx = x + dx;
                if ((dx == 0 && dy == 0) || nx < window.left || nx > window.right)
                    continue;
                const int32_t k = pMap->GetStepCost(CPoint(nx, ny), bUseCounter);
                if (k == TERRAIN_BLOCKED)
                    continue;
                int32_t step = 5;
                if (dx != 0 && dy != 0) {
                    // Squeezing past a standing creature costs more than a plain diagonal.
                    const bool beside = ((pMap->GetLiveMarks(CPoint(nx, y)) | pMap->GetLiveMarks(CPoint(x, ny))) &
                                         CAreaSearchMap::MARK_COUNTER_B) != 0;
                    // For a step cost of 4, a straight step costs 20, a diagonal 28 and a squeeze
                    // 44. Two straight steps cost 40, so going round the creature is preferred
                    // where both are possible.
                    step = beside ? 11 : 7;
                }
                const int32_t g = n->m_nG + step * k;
                const int32_t cell = SearchNodeIndex(nx, ny);
                CPathNode* m = m_pCellTable[cell];
                // Only a strictly cheaper way goes on, so cells reached again at equal cost don't
                // use up the limit.
                if (m && g >= m->m_nG)
                    continue;
                // Counts improvements as well as new cells, so pool indices may have gaps but are
                // not reused within a search.
                ++i;
                if (i >= first && (i >= second || !extended))
                    continue;
                if (!m) {
                    m = &s_pPool[i];
                    m->m_nCell = cell;
                    m->m_bOpen = 0;
                    m_pCellTable[cell] = m;
                    m_touched.push_back(cell);
                }
                m->m_nG = g;
                m->m_nF = g + EstimateCost(cell, pGoals, nGoals);
                m->m_pParent = n;
                // An open node keeps its place in the heap.
                if (!m->m_bOpen)
                    PushOpen(m);
            }
        }
        n->m_bOpen = 0;
        // f minus g is the estimate alone; on a tie the node found earlier stays.
        if (n->m_nF - n->m_nG < best->m_nF - best->m_nG)
            best = n;
    }
    BuildPath(best, pMap, bUseCounter);
    return 0;
}

// Parents lead from the end to the start, so the array is filled backwards: index 0 is the start
// cell. Smoothing only overwrites entries with -1; the length stays the same until TakePath.
void CPathFinder::BuildPath(CPathNode* pEnd, CAreaSearchMap* pMap, int32_t bUseCounter)
{
    int32_t count = 0;
    for (const CPathNode* n = pEnd; n; n = n->m_pParent)
        ++count;
    m_pPath = new int32_t[size_t(count)];
    m_nPathLength = count;
    int32_t at = count;
    for (const CPathNode* n = pEnd; n; n = n->m_pParent)
        m_pPath[--at] = n->m_nCell;
    if (!m_bSmoothing || count < 3)
        return;

    // Walk from the end toward the start, keeping the far end, the elbow and
    // the step cost of the stretch being straightened.
    auto costOf = [&](int32_t index) {
        return pMap->GetStepCost(CPoint(SearchNodeX(m_pPath[index]), SearchNodeY(m_pPath[index])), bUseCounter);
    };
    constexpr int32_t kNone = 0x7FFFFFFF;
    int32_t far = -1;
    int32_t elbow = count - 1;
    int32_t cost = costOf(elbow);
    int32_t direction = kNone;
    for (int32_t index = count - 2; index >= 0; --index) {
        const int32_t k = costOf(index);
        // The difference of two neighbouring cell indices serves as the direction. Smoothing
        // erases only entries above index + 1, so both cells read here are still intact.
        const int32_t d = m_pPath[index + 1] - m_pPath[index];
        // Stretches end where the step cost changes, so no straightened line crosses from one
        // terrain cost to another.
        if (k != cost) {
            SmoothSegment(far, elbow, index + 1, cost, pMap, bUseCounter);
            far = -1;
            elbow = index;
            cost = k;
            direction = kNone;
        } else if (direction == kNone) {
            direction = d;
        } else if (d != direction) {
            // A straightened stretch is one leg: its far end stays.
            if (!SmoothSegment(far, elbow, index + 1, cost, pMap, bUseCounter))
                far = elbow;
            elbow = index + 1;
            direction = d;
        }
    }
    SmoothSegment(far, elbow, 0, cost, pMap, bUseCounter);
}

// Tries to replace the bend a-b-c by a straight line, where a is the index nearest the path's end.
// It returns true only if the cells between a and c were erased.
bool CPathFinder::SmoothSegment(int32_t a, int32_t b, int32_t c, int32_t nCost, CAreaSearchMap* pMap,
                                int32_t bUseCounter)
{
    // Without a far end there is no bend yet, and a bend with both legs of 3 steps or fewer is
    // left alone.
    if (a < 0 || a <= c || (a - b <= 3 && b - c <= 3))
        return false;
    const int32_t xa = SearchNodeX(m_pPath[a]), ya = SearchNodeY(m_pPath[a]);
    const int32_t xc = SearchNodeX(m_pPath[c]), yc = SearchNodeY(m_pPath[c]);
    const int32_t dx = xc - xa, dy = yc - ya;
    if (dx == 0 || dy == 0 || std::abs(dx) == std::abs(dy))
        return false;
    const int32_t n = a - c;
    // Each step must have advanced one column, or else one row, in the same direction; a stretch
    // that doubles back matches neither and is refused.
    const bool columns = std::abs(dx) == n;
    if (!columns && std::abs(dy) != n)
        return false;
    // The cells of the line through the two cell centres, one column (or
    // row) a step from the far end.
    const int32_t cx = xa * SEARCH_CELL_WIDTH + SEARCH_CELL_WIDTH / 2;
    const int32_t cy = ya * SEARCH_CELL_HEIGHT + SEARCH_CELL_HEIGHT / 2;
    for (int32_t s = 1; s < n; ++s) {
        CPoint cell;
        if (columns) {
            cell.x = xa + (dx > 0 ? s : -s);
            // From (10, 5) to (18, 7) in 8 steps, step 4 gives column 14 and row 6.
            cell.y = (cy + dy * SEARCH_CELL_HEIGHT * s / n) / SEARCH_CELL_HEIGHT;
        } else {
            cell.y = ya + (dy > 0 ? s : -s);
            cell.x = (cx + dx * SEARCH_CELL_WIDTH * s / n) / SEARCH_CELL_WIDTH;
        }
        // Cheaper cells are refused as well as dearer or blocked ones, so the new line costs the
        // same per cell as the old stretch.
        if (pMap->GetStepCost(cell, bUseCounter) != nCost)
            return false;
    }
    for (int32_t index = c + 1; index < a; ++index)
        m_pPath[index] = -1;
    return true;
}

// Closes the gaps in place and passes ownership to the caller, who frees the array with delete[].
// The result is null with length 0 if there is no path, and also on a second call.
int32_t* CPathFinder::TakePath(int32_t& nLength)
{
    int32_t kept = 0;
    for (int32_t i = 0; i < m_nPathLength; ++i)
        if (m_pPath[i] != -1)
            m_pPath[kept++] = m_pPath[i];
    int32_t* path = m_pPath;
    nLength = kept;
    m_pPath = nullptr;
    m_nPathLength = 0;
    return path;
}
