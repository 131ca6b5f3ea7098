#pragma once
// The sounds that may accompany a sequence: one entry is picked at random
// when the sequence starts and plays once, at the frame it names.

#include "pellix/base/CResRef.h"

#include <cstdint>
#include <vector>

class CGameSprite;

struct CSequenceSound {
    // Empty: the entry plays nothing.
    CResRef m_resRef;
    int32_t m_frame = 0;
};

class CSequenceSoundList {
public:
    static constexpr size_t kBlockSize = 10;

    CSequenceSoundList() = default;
    CSequenceSoundList(const CSequenceSoundList&) = delete;
    CSequenceSoundList& operator=(const CSequenceSoundList&) = delete;
    ~CSequenceSoundList() { RemoveAll(); }

    // The entry at `index`, appended empty (and every one before it) when
    // the list is shorter.
    CSequenceSound& EntryAt(size_t index);
    CSequenceSound& Append();
    void RemoveAll();
    size_t GetCount() const { return m_entries.size(); }
    const CSequenceSound* GetAt(size_t index) const { return index < m_entries.size() ? m_entries[index] : nullptr; }
    const CSequenceSound* GetCurrent() const { return m_nCurrent >= 0 ? m_entries[size_t(m_nCurrent)] : nullptr; }

    // A random entry becomes current and has not played.
    void PickRandom();
    // Starts the current entry at the creature when `frame` is its frame
    // (-1 matches any); 1 when it started now or had started already.
    int32_t Play(int32_t frame, CGameSprite& creature);

    int32_t m_nCurrent = -1;
    int32_t m_bPlayed = 0;
    int32_t m_nChannel = 14;

private:
    std::vector<CSequenceSound*> m_entries;
};
