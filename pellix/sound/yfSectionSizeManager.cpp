/*
 * Keeps a singly linked list of byte ranges, sorted by start and free of overlaps, each with the
 * song, section and file offset it came from. Add first cuts the new range out of the older
 * entries and then inserts it, so a position has at most one answer. The lookups go through Find,
 * and DropBefore trims the front as playback moves on.
 */
#include "pellix/sound/yfSectionSizeManager.h"

yfSectionSizeManager::~yfSectionSizeManager() { Clear(); }

void yfSectionSizeManager::Clear()
{
    while (m_pHead) {
        Entry* next = m_pHead->next;
        delete m_pHead;
        m_pHead = next;
    }
}

void yfSectionSizeManager::Add(int song, int section, int64_t start, int length, int offset)
{
    if (length <= 0)
        return;
    const int64_t end = int64_t(start) + length;
    // Points at the link to the current entry, so the head is removed like any other.
    Entry** link = &m_pHead;
    while (Entry* e = *link) {
        const int64_t eEnd = int64_t(e->start) + e->length;
        if (eEnd <= start || e->start >= end) {
            link = &e->next;
            continue;
        }
        if (e->start >= start && eEnd <= end) {  // covered whole
            *link = e->next;
            delete e;
            continue;
        }
        if (e->start < start && eEnd > end) {  // around the new range: split
            // Entry 0 to 99 with offset 0, new range 40 to 59: the front keeps length 40, the tail
            // gets start 60, length 40, offset 60.
            auto* tail = new Entry{e->song, e->section, end, int(eEnd - end),
                                   e->offset + int(end - e->start), e->next};
            e->length = int(start - e->start);
            e->next = tail;
            link = &tail->next;
            continue;
        }
        if (e->start < start) {  // its back is cut
            e->length = int(start - e->start);
        } else {  // its front is cut: start and offset move together
            // An entry at 50 with length 100, cut by a range ending before 80, becomes start 80,
            // length 70, offset 30 higher.
            const int cut = int(end - e->start);
            e->start += cut;
            e->offset += cut;
            e->length -= cut;
        }
        link = &e->next;
    }
    // Nothing overlaps any more, so going past the starts below end keeps the order.
    link = &m_pHead;
    while (*link && (*link)->start < end)
        link = &(*link)->next;
    *link = new Entry{song, section, start, length, offset, *link};
}

const yfSectionSizeManager::Entry* yfSectionSizeManager::Find(int64_t position) const
{
    for (const Entry* e = m_pHead; e; e = e->next)
        if (position >= e->start && int64_t(position) < int64_t(e->start) + e->length)
            return e;
    return nullptr;
}

int yfSectionSizeManager::SectionAt(int64_t position) const
{
    const Entry* e = Find(position);
    return e ? e->section : -1;
}

int yfSectionSizeManager::SongAt(int64_t position) const
{
    const Entry* e = Find(position);
    return e ? e->song : -1;
}

int yfSectionSizeManager::OffsetAt(int64_t position) const
{
    const Entry* e = Find(position);
    return e ? int(position - e->start) + e->offset : -1;
}

void yfSectionSizeManager::DropBefore(int64_t position)
{
    Entry** link = &m_pHead;
    while (Entry* e = *link) {
        // A range heard only in part stays whole, so its offsets still hold.
        if (e->start + e->length <= position) {
            *link = e->next;
            delete e;
        } else {
            link = &e->next;
        }
    }
}
