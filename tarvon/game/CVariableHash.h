#pragma once
// A table of script variables by name with a fixed number of entries. So
// far its size; the variables come with the script variables.

#include <cstdint>

class CVariableHash {
public:
    explicit CVariableHash(int32_t entries = 512) : m_nEntries(entries) {}
    CVariableHash(const CVariableHash&) = delete;
    CVariableHash& operator=(const CVariableHash&) = delete;

    int32_t GetEntryCount() const { return m_nEntries; }

private:
    int32_t m_nEntries;
};
