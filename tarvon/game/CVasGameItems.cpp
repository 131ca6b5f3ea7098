/*
 * Keeps a list of items awaiting deletion, without nulls or duplicates; an item can be taken off
 * again undeleted, and one sweep deletes whatever remains.
 */
#include "tarvon/game/CVasGame.h"

#include "tarvon/rules/CItem.h"

void CVasGame::QueueItemForDeletion(CItem* pItem)
{
    if (pItem && !m_lstItemsToDelete.Find(pItem))
        m_lstItemsToDelete.AddTail(pItem);
}

void CVasGame::UnqueueItemForDeletion(CItem* pItem)
{
    if (!pItem)
        return;
    if (POSITION at = m_lstItemsToDelete.Find(pItem))
        m_lstItemsToDelete.RemoveAt(at);
}

void CVasGame::DeleteQueuedItems()
{
    while (!m_lstItemsToDelete.IsEmpty())
        delete static_cast<CItem*>(m_lstItemsToDelete.RemoveHead());
}
