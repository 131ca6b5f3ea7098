// Ending a pick of the world screen: an ability or item use waiting for its
// target, or a formation move waiting for its confirmation.

#include "tarvon/game/CVasGame.h"

#include "tarvon/creature/CGameSprite.h"

void CVasGame::EndPick()
{
    m_nActionTargetCount = 0;
    m_nActionMode = 0;
    m_lstActionObjects.RemoveAll();
    while (!m_lstActionPoints.IsEmpty())
        delete static_cast<CPoint*>(m_lstActionPoints.RemoveHead());
    m_cButtonArray.m_nActiveFunction = CVasButtonArray::kFunctionEmpty;
    m_cButtonArray.RefreshState();
}

void CVasGame::ResetPendingPick()
{
    m_nPickKind = 0;
    m_nActionMode = 0;
    if (CGameSprite* leader = ResolveCreature(m_group.GetGroupLeader()))
        leader->m_pendingButton = CGameSprite::CPendingButton();
}
