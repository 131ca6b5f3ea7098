#pragma once
// The journal of the party. So far its entries as the saved game keeps
// them (12 bytes each), written out and read back whole; the journal
// screen's sections and texts come with the journal screen.

#include <cstddef>
#include <cstdint>
#include <vector>

// One journal entry as saved: its text, when it was written, the chapter,
// who has read it and its section flags.
struct CSavedJournalEntry {
    uint32_t m_strref = 0;
    uint32_t m_time = 0;
    uint16_t m_chapter = 0;
    uint8_t m_readBy = 0;
    uint8_t m_section = 0;
};
static_assert(sizeof(CSavedJournalEntry) == 12);

class CGameJournal {
public:
    int32_t GetCount() const { return int32_t(m_entries.size()); }
    void RemoveAll() { m_entries.clear(); }
    void AddEntry(const CSavedJournalEntry& entry) { m_entries.push_back(entry); }
    // A new entry under the current chapter (the global "CHAPTER") at the
    // current game time; the type becomes its section flags
    // (CGameJournal.cpp).
    void AddEntry(uint32_t strref, uint8_t type);
    // Writes every entry into the array (GetCount entries).
    void Marshal(CSavedJournalEntry* out) const
    {
        for (size_t i = 0; i < m_entries.size(); ++i)
            out[i] = m_entries[i];
    }
    // Appends the entries of the array.
    void Unmarshal(const CSavedJournalEntry* entries, int32_t count)
    {
        for (int32_t i = 0; i < count; ++i)
            m_entries.push_back(entries[i]);
    }
    const std::vector<CSavedJournalEntry>& GetEntries() const { return m_entries; }

private:
    std::vector<CSavedJournalEntry> m_entries;
};
