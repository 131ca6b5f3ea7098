// The creature's side of the selection group's follow chain.
#include "tarvon/creature/CGameSprite.h"

#include <algorithm>

void CGameSprite::AddLeaderPath(const int32_t* path, int32_t nodes)
{
    if (path == nullptr || nodes <= 0)
        return;
    // The list keeps its own copy, so the caller's array may go away afterwards.
    int32_t* copy = new int32_t[size_t(nodes)];
    std::copy(path, path + nodes, copy);
    m_leaderPaths.AddTail(copy);
    // The length itself is stored as the pointer value. Both lists grow together, so equal
    // positions belong together.
    m_leaderPathLengths.AddTail(reinterpret_cast<void*>(intptr_t(nodes)));
}

void CGameSprite::ClearLeaderPaths()
{
    while (!m_leaderPaths.IsEmpty())
        delete[] static_cast<int32_t*>(m_leaderPaths.RemoveHead());
    // These entries are numbers, not allocations, so nothing is deleted.
    m_leaderPathLengths.RemoveAll();
}

void CGameSprite::StopAndStand()
{
    ClearPath();
    CancelPathSearch();
    ClearActions(0);
    SetCurrentAction(CAIAction::NoAction);
    SetSequence(kSeqReady);
    m_destinationMarker = CPoint(-1, -1);
}
