/*
 * Sets up, copies and frees search requests, with two ways of sparing the heap. Deleted request
 * blocks go to a per-thread stack that the class's operator new draws on first. The lists of ids
 * and points go through StoreList, which puts up to four entries inside the request and longer
 * lists on the heap, and FreeList must be given the same inline array to tell the two apart.
 */
#include "tarvon/area/CSearchRequest.h"

#include "tarvon/area/CPathFinder.h"

#include <algorithm>
#include <cstring>

uint8_t CSearchRequest::s_nDefaultTerrainCost = 5;
uint8_t CSearchRequest::s_nDefaultViewerClass = 255;

namespace {

// Freed requests kept for reuse: as many as a crowded area has walking at
// once. Builds checking memory use the heap directly, so that a request
// used after its deletion is still caught.
#if defined(__SANITIZE_ADDRESS__)
constexpr int32_t kSpareRequests = 0;
#else
constexpr int32_t kSpareRequests = 128;
#endif

// Left to the end of the program as they are: trivially destroyed, so a
// request deleted by another object's destructor at exit still finds it.
struct SpareRequests {
    // An array needs at least one element, so the size stays 1 when nothing is kept; count < 0
    // then never holds and no block is stored.
    void* blocks[kSpareRequests > 0 ? kSpareRequests : 1];
    int32_t count = 0;
};

thread_local SpareRequests t_spares;

} // namespace

void* CSearchRequest::operator new(size_t nSize)
{
    // The stack holds only blocks of exactly this size, so a derived class of another size goes to
    // the heap. The block last freed is handed out first.
    if (nSize == sizeof(CSearchRequest) && t_spares.count > 0)
        return t_spares.blocks[--t_spares.count];
    return ::operator new(nSize);
}

void CSearchRequest::operator delete(void* pBlock, size_t nSize) noexcept
{
    if (pBlock == nullptr)
        return;
    if (nSize == sizeof(CSearchRequest) && t_spares.count < kSpareRequests) {
        t_spares.blocks[t_spares.count++] = pBlock;
        return;
    }
    ::operator delete(pBlock);
}

template <class T>
T* CSearchRequest::StoreList(const T* pSource, int32_t nCount, uint8_t& nStored, T* pInline)
{
    // The count is clamped before it is narrowed to a byte: 300 becomes 255, not 44, and a
    // negative count becomes 0.
    nStored = uint8_t(std::clamp(nCount, 0, CSearchRequest::MAX_LIST));
    if (!pSource || nStored == 0) {
        nStored = 0;
        return nullptr;
    }
    T* list = nStored <= kInlineEntries ? pInline : new T[nStored];
    std::copy(pSource, pSource + nStored, list);
    return list;
}

template <class T>
void CSearchRequest::FreeList(T* pList, const T* pInline)
{
    if (pList != pInline)
        delete[] pList;
}

// The limits are shares of the search budget: with 32000 nodes they are 16000 and 32000, and in
// alternate mode 3200 and 16000.
CSearchRequest::CSearchRequest() : m_nViewerClass(s_nDefaultViewerClass)
{
    std::memset(m_terrainTable, s_nDefaultTerrainCost, sizeof(m_terrainTable));
    const int32_t n = CPathFinder::GetSearchNodes();
    m_nFirstNodeLimit = n / 2;
    m_nSecondNodeLimit = n;
    m_nAlternateFirstNodeLimit = n / 10;
    m_nAlternateSecondNodeLimit = n / 2;
}

// Lists are copied in depth, since an inline list's pointer leads into the other request. The path
// stays null here, so the two destructors never free the same one.
CSearchRequest::CSearchRequest(const CSearchRequest& other)
    : m_bExactMode(other.m_bExactMode),
      m_nViewerClass(other.m_nViewerClass),
      m_bClearOwnFootprint(other.m_bClearOwnFootprint),
      m_bAlternateMode(other.m_bAlternateMode),
      m_pSearchMap(other.m_pSearchMap),
      m_bSmooth(other.m_bSmooth),
      m_bFirstPointOnly(other.m_bFirstPointOnly),
      m_searcherId(other.m_searcherId),
      m_startCell(other.m_startCell),
      m_nFirstNodeLimit(other.m_nFirstNodeLimit),
      m_nSecondNodeLimit(other.m_nSecondNodeLimit),
      m_nAlternateFirstNodeLimit(other.m_nAlternateFirstNodeLimit),
      m_nAlternateSecondNodeLimit(other.m_nAlternateSecondNodeLimit),
      m_bUseCounter(other.m_bUseCounter)
{
    std::memcpy(m_terrainTable, other.m_terrainTable, sizeof(m_terrainTable));
    m_pOtherObjects = StoreList(other.m_pOtherObjects, other.m_nOtherObjects, m_nOtherObjects, m_inlineOtherObjects);
    m_pTargetObjects =
        StoreList(other.m_pTargetObjects, other.m_nTargetObjects, m_nTargetObjects, m_inlineTargetObjects);
    m_pTargetPoints = StoreList(other.m_pTargetPoints, other.m_nTargetPoints, m_nTargetPoints, m_inlineTargetPoints);
}

CSearchRequest::~CSearchRequest()
{
    FreeList(m_pOtherObjects, m_inlineOtherObjects);
    FreeList(m_pTargetObjects, m_inlineTargetObjects);
    FreeList(m_pTargetPoints, m_inlineTargetPoints);
    delete[] m_pPath;
}

// The old list is freed before the new one is copied, so pIds must not point into this request's
// own list.
void CSearchRequest::SetOtherObjects(const int32_t* pIds, int32_t nCount)
{
    FreeList(m_pOtherObjects, m_inlineOtherObjects);
    m_pOtherObjects = StoreList(pIds, nCount, m_nOtherObjects, m_inlineOtherObjects);
}

void CSearchRequest::SetTargetObjects(const int32_t* pIds, int32_t nCount)
{
    FreeList(m_pTargetObjects, m_inlineTargetObjects);
    m_pTargetObjects = StoreList(pIds, nCount, m_nTargetObjects, m_inlineTargetObjects);
}

void CSearchRequest::SetTargetPoints(const CPoint* pPoints, int32_t nCount)
{
    FreeList(m_pTargetPoints, m_inlineTargetPoints);
    m_pTargetPoints = StoreList(pPoints, nCount, m_nTargetPoints, m_inlineTargetPoints);
}
