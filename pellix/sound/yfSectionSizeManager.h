#pragma once
// Which song section (and which offset within it) produced each range of a
// music stream's bytes, so that a stopped song can resume where it was heard.
// Positions count bytes from where the stream was last positioned.

#include "pellix/base/CObject.h"

#include <cstdint>

class yfSectionSizeManager : public CObject {
public:
    yfSectionSizeManager() = default;
    ~yfSectionSizeManager() override;
    yfSectionSizeManager(const yfSectionSizeManager&) = delete;
    yfSectionSizeManager& operator=(const yfSectionSizeManager&) = delete;

    // Covers stream positions start .. start + length - 1; what it covers of
    // older entries is cut away (an entry around it is split in two).
    void Add(int song, int section, int64_t start, int length, int offset);
    // The section, and position + offset - start, of the first entry that
    // holds the position; -1 when none does.
    int SectionAt(int64_t position) const;
    int SongAt(int64_t position) const;
    int OffsetAt(int64_t position) const;
    void Clear();
    // Forgets the entries that end at or before the position (already heard).
    void DropBefore(int64_t position);

    struct Entry {
        int song;
        int section;
        int64_t start;
        int length;
        int offset;
        Entry* next;
    };
    const Entry* First() const { return m_pHead; }

private:
    const Entry* Find(int64_t position) const;
    Entry* m_pHead = nullptr;
};
