// Playing the companions' queued voice lines one after another.

#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CMessageAreaObjects.h"
#include "tarvon/messages/CMessageTextDisplay.h"
#include "tarvon/screens/CScreenWorld.h"
#include "tarvon/screens/CVoiceQueueEntry.h"

void CVoiceQueue::RemoveEntriesOf(int32_t creatureId)
{
    for (POSITION pos = GetHeadPosition(); pos;) {
        // GetNext moves pos past the entry, so the entry's own position is kept for RemoveAt and
        // pos stays valid after the removal.
        const POSITION at = pos;
        CVoiceQueueEntry* entry = GetNext(pos);
        if (entry->m_nCreatureId == creatureId) {
            RemoveAt(at);
            delete entry;
        }
    }
}

void CVoiceQueue::Update()
{
    if (IsEmpty())
        return;
    CVoiceQueueEntry* head = GetHead();
    if (!head->m_bStarted) {
        head->m_bStarted = 1;
        CVasGame* game = GameGetGame();
        // A slot of -1 means the speaker is not in the party: neither the line nor its trigger is
        // sent, though the entry already counts as started.
        if (game != nullptr && game->GetPortraitSlot(head->m_nCreatureId) != -1) {
            const int32_t id = head->m_nCreatureId;
            GamePostMessage(new CMessageVerbalConstant(head->m_nVoiceEntry, 0, id, id));
            if (head->m_pTrigger != nullptr)
                GamePostMessage(new CMessageSetTrigger(*head->m_pTrigger, id, id));
        }
        CScreenWorld::FreeRemarkEntry(head);
        return;
    }
    // Zero is tested before counting down: a started entry with 2 left goes to 1, then 0, and a
    // third update removes it.
    if (head->m_nDuration <= 0) {
        delete RemoveHead();
        return;
    }
    --head->m_nDuration;
}
