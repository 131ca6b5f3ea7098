/*
 * Sets up the path finder on a buffer the game holds, sorts search requests into two queues by
 * mode, and at the end empties both queues before deleting the finder.
 */
#include "tarvon/area/CPathFinder.h"
#include "tarvon/area/CSearchRequest.h"
#include "tarvon/game/CVasGame.h"

static_assert(CVasGame::kPathSearchBufferSize >= sizeof(CPathFinder::CPathNode*) * size_t(CPathFinder::MAX_NODES),
              "the path-search buffer holds a node pointer for every cell");

void CVasGame::CreatePathFinder()
{
    // The finder works in the game's buffer and gets the address of m_bExtendedSearch, so
    // QueuePathSearch can change that flag without calling it.
    m_pPathSearch = new CPathFinder(reinterpret_cast<CPathFinder::CPathNode**>(m_pPathSearchBuffer), &m_bExtendedSearch);
}

void CVasGame::QueuePathSearch(CSearchRequest* request)
{
    if (!request)
        return;
    if (request->m_bAlternateMode) {
        m_searchRequestsAlternate.AddTail(request);
    } else {
        m_searchRequests.AddTail(request);
        // Only a request for the normal queue turns the extended search off.
        m_bExtendedSearch = 0;
    }
    m_bPathSearchIdle = 0;
}

void CVasGame::ReleasePathSearches()
{
    for (auto* queue : {&m_searchRequests, &m_searchRequestsAlternate}) {
        while (!queue->IsEmpty()) {
            CSearchRequest* request = queue->RemoveHead();
            // A cancelled request belongs to the queue; the others to their creatures.
            if (request->m_nState == CSearchRequest::STATE_CANCELLED)
                delete request;
        }
    }
    delete m_pPathSearch;
    m_pPathSearch = nullptr;
}
