#pragma once
// The journal the game holds. So far its entry count and emptying; the
// entries come with the journal screen.

#include <cstdint>

class CGameJournal {
public:
    int32_t GetCount() const { return m_nEntries; }
    void RemoveAll() { m_nEntries = 0; }

private:
    int32_t m_nEntries = 0;
};
