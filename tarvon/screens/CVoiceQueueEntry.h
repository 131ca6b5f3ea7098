#pragma once
// The world screen's queue of companion voice lines, played one at a time
// from the head so that two companions never talk over each other.

#include "pellix/base/CPtrList.h"
#include "tarvon/script/CAITrigger.h"

#include <cstdint>

class CVoiceQueueEntry {
public:
    CVoiceQueueEntry() = default;
    CVoiceQueueEntry(const CVoiceQueueEntry&) = delete;
    CVoiceQueueEntry& operator=(const CVoiceQueueEntry&) = delete;
    ~CVoiceQueueEntry() { delete m_pTrigger; }

    // Updates to wait after the line starts before the next may start.
    int32_t m_nDuration = 0;
    int32_t m_nCreatureId = -1;
    // The entry of the speaker's sound set.
    int16_t m_nVoiceEntry = 0;
    int32_t m_bStarted = 0;
    // Sent to the speaker when the line starts; owned.
    CAITrigger* m_pTrigger = nullptr;
};

class CVoiceQueue : public CTypedPtrList<CPtrList, CVoiceQueueEntry*> {
public:
    CVoiceQueue() : CTypedPtrList(10) {}
    ~CVoiceQueue() override { RemoveAllEntries(); }
    void RemoveAllEntries()
    {
        while (!IsEmpty())
            delete RemoveHead();
    }
    // Removes and deletes every entry of the creature.
    void RemoveEntriesOf(int32_t creatureId);
    // One screen update: the head entry starts (the line is played by a
    // speaker in the party and its trigger sent), or, started, counts its
    // duration down and leaves once that was 0 or less.
    void Update();
};
