#pragma once
// A* over an area's search map from a start cell to the nearest of several
// goal cells. Steps cost 5 (straight) or 7 (diagonal) times the map's step
// cost; the heuristic counts every cell as cost 5, so the search favours
// progress toward the goal over the cheapest path. When no goal is reached
// within the node limits the path leads to the reached cell nearest a goal.
// The game owns one finder and the table that maps each cell to its node.

#include "pellix/base/CRect.h"

#include <cstdint>
#include <vector>

class CAreaSearchMap;

class CPathFinder {
public:
    struct CPathNode {
        CPathNode* m_pParent;
        int32_t m_nCell;
        int32_t m_nG;
        int32_t m_nF;
        int32_t m_nHeapIndex;
        uint8_t m_bOpen;
    };

    static constexpr int32_t MAX_NODES = 102400;
    static constexpr int32_t DEFAULT_SEARCH_NODES = 32000;
    static constexpr int32_t NO_GOAL_ESTIMATE = 0x7FFFFFFD;

    // The first construction reads "Path Search Nodes" and sets up the
    // shared node pool. The cell table holds MAX_NODES node pointers; the
    // extended-search flag is the game's.
    CPathFinder(CPathNode** pCellTable, const int32_t* pExtendedSearch);
    ~CPathFinder();
    CPathFinder(const CPathFinder&) = delete;
    CPathFinder& operator=(const CPathFinder&) = delete;

    // 1 when the path ends on a goal, 0 when on the nearest reached cell.
    // Goal cells of -1 are ignored; the window (min x, min y, max x, max y,
    // all inclusive) bounds the cells searched.
    int16_t FindPath(int32_t nStart, const int32_t* pGoals, int32_t nGoals, int32_t nFirstLimit, int32_t nSecondLimit,
                     CAreaSearchMap* pMap, int32_t bUseCounter, const CRect& window);
    // Hands the last path (without the cells smoothing dropped) to the
    // caller, who frees it with delete[].
    int32_t* TakePath(int32_t& nLength);

    static int32_t EstimateCost(int32_t nCell, const int32_t* pGoals, int32_t nGoals);

    // The shared node budget N and the request limits derived from it.
    static int32_t GetSearchNodes();
    static int32_t GetPoolSize();
    // Frees the shared pool; the next construction reads N again.
    static void ReleaseShared();

    int32_t m_bSmoothing = 1;

private:
    void ClearSearch();
    void PushOpen(CPathNode* pNode);
    CPathNode* PopOpen();
    void SwapNodes(int32_t a, int32_t b);
    void BuildPath(CPathNode* pEnd, CAreaSearchMap* pMap, int32_t bUseCounter);
    bool SmoothSegment(int32_t a, int32_t b, int32_t c, int32_t nCost, CAreaSearchMap* pMap, int32_t bUseCounter);

    CPathNode** m_pCellTable;
    const int32_t* m_pExtendedSearch;
    // The open set: a complete binary tree in array order, root at 1.
    std::vector<CPathNode*> m_heap;
    int32_t m_nHeapCount = 0;
    // The cells whose table entries this search set, cleared by the next.
    std::vector<int32_t> m_touched;
    int32_t* m_pPath = nullptr;
    int32_t m_nPathLength = 0;
};
