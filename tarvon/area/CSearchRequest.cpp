#include "tarvon/area/CSearchRequest.h"

#include "tarvon/area/CPathFinder.h"

#include <algorithm>
#include <cstring>

uint8_t CSearchRequest::s_nDefaultTerrainCost = 5;
uint8_t CSearchRequest::s_nDefaultViewerClass = 255;

namespace {

template <class T>
T* CopyList(const T* pSource, int32_t nCount, uint8_t& nStored)
{
    nStored = uint8_t(std::clamp(nCount, 0, CSearchRequest::MAX_LIST));
    if (!pSource || nStored == 0) {
        nStored = 0;
        return nullptr;
    }
    T* list = new T[nStored];
    std::copy(pSource, pSource + nStored, list);
    return list;
}

} // namespace

CSearchRequest::CSearchRequest() : m_nViewerClass(s_nDefaultViewerClass)
{
    std::memset(m_terrainTable, s_nDefaultTerrainCost, sizeof(m_terrainTable));
    const int32_t n = CPathFinder::GetSearchNodes();
    m_nFirstNodeLimit = n / 2;
    m_nSecondNodeLimit = n;
    m_nAlternateFirstNodeLimit = n / 10;
    m_nAlternateSecondNodeLimit = n / 2;
}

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
    m_pOtherObjects = CopyList(other.m_pOtherObjects, other.m_nOtherObjects, m_nOtherObjects);
    m_pTargetObjects = CopyList(other.m_pTargetObjects, other.m_nTargetObjects, m_nTargetObjects);
    m_pTargetPoints = CopyList(other.m_pTargetPoints, other.m_nTargetPoints, m_nTargetPoints);
}

CSearchRequest::~CSearchRequest()
{
    delete[] m_pOtherObjects;
    delete[] m_pTargetObjects;
    delete[] m_pTargetPoints;
    delete[] m_pPath;
}

void CSearchRequest::SetOtherObjects(const int32_t* pIds, int32_t nCount)
{
    delete[] m_pOtherObjects;
    m_pOtherObjects = CopyList(pIds, nCount, m_nOtherObjects);
}

void CSearchRequest::SetTargetObjects(const int32_t* pIds, int32_t nCount)
{
    delete[] m_pTargetObjects;
    m_pTargetObjects = CopyList(pIds, nCount, m_nTargetObjects);
}

void CSearchRequest::SetTargetPoints(const CPoint* pPoints, int32_t nCount)
{
    delete[] m_pTargetPoints;
    m_pTargetPoints = CopyList(pPoints, nCount, m_nTargetPoints);
}
