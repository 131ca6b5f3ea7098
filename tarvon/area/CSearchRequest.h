#pragma once
// One pending move: who walks, toward which points and objects, over which
// map with which terrain costs and node limits, and, once the search
// service has run it, the state, the result and the path. Owned by the
// creature that made it, except that the service deletes a cancelled one.

#include "pellix/base/CRect.h"

#include <cstddef>
#include <cstdint>

class CAreaSearchMap;

class CSearchRequest {
public:
    enum : uint8_t {
        STATE_NEW = 0,
        STATE_SEARCHING = 1,
        STATE_NOTHING_TO_SEARCH = 2,
        STATE_SEARCHED = 3,
        STATE_CANCELLED = 4,
        STATE_FAILED = 5,
    };
    // The list counts are bytes.
    static constexpr int32_t MAX_LIST = 255;

    // Defaults of requests made without a creature's own values.
    static uint8_t s_nDefaultTerrainCost;
    static uint8_t s_nDefaultViewerClass;

    CSearchRequest();
    // Copies every field except the state, the delay and the result.
    CSearchRequest(const CSearchRequest& other);
    CSearchRequest& operator=(const CSearchRequest&) = delete;
    ~CSearchRequest();

    // Requests are made and dropped on every move order; freed ones are
    // kept for the next few orders instead of going back to the heap.
    static void* operator new(size_t nSize);
    static void operator delete(void* pBlock, size_t nSize) noexcept;

    // Replace a list by a copy of the given entries (at most 255).
    void SetOtherObjects(const int32_t* pIds, int32_t nCount);
    void SetTargetObjects(const int32_t* pIds, int32_t nCount);
    void SetTargetPoints(const CPoint* pPoints, int32_t nCount);

    uint8_t m_nState = STATE_NEW;
    uint8_t m_nDelay = 0;
    int32_t m_bExactMode = 0;
    uint8_t m_nViewerClass;
    uint8_t m_nOtherObjects = 0;
    uint8_t m_nTargetObjects = 0;
    uint8_t m_nTargetPoints = 0;
    int32_t m_bClearOwnFootprint = 1;
    uint8_t m_bAlternateMode = 0;
    CAreaSearchMap* m_pSearchMap = nullptr;
    uint8_t m_terrainTable[16];
    int32_t m_bSmooth = 1;
    int32_t m_bFirstPointOnly = 0;
    int32_t m_searcherId = -1;
    CPoint m_startCell{-1, -1};
    int32_t* m_pOtherObjects = nullptr;
    int32_t* m_pTargetObjects = nullptr;
    CPoint* m_pTargetPoints = nullptr;
    int32_t m_nFirstNodeLimit;
    int32_t m_nSecondNodeLimit;
    int32_t m_nAlternateFirstNodeLimit;
    int32_t m_nAlternateSecondNodeLimit;
    int32_t m_bUseCounter = 1;
    int16_t m_nResult = 0;
    int32_t m_nPathLength = 0;
    int32_t* m_pPath = nullptr;

private:
    // Short lists (a walk to one point, a small group) live in the request
    // itself, so that making and dropping one a move costs no more than the
    // request's own allocation.
    static constexpr int32_t kInlineEntries = 4;
    template <class T>
    T* StoreList(const T* pSource, int32_t nCount, uint8_t& nStored, T* pInline);
    template <class T>
    static void FreeList(T* pList, const T* pInline);
    int32_t m_inlineOtherObjects[kInlineEntries];
    int32_t m_inlineTargetObjects[kInlineEntries];
    CPoint m_inlineTargetPoints[kInlineEntries];
};
