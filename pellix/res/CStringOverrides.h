#pragma once
// Texts that the game sets or adds at run time, kept in the Lua global table
// OverrideStrings (strref -> text) and saved as one packed block.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CStringOverrides {
public:
    static constexpr int32_t kFirstAdded = 3000000;

    bool Fetch(uint32_t strref, std::string& text) const;
    void Set(int32_t strref, const std::string& text);
    void Remove(int32_t strref);
    int32_t Add(const std::string& text);

    // Rebuilds OverrideStrings from the packed block (version 2) or, for
    // version 1 and below, from the entry table and the chained text pieces.
    void Load(const uint8_t* block, size_t size, const uint8_t* pieces = nullptr, size_t piecesSize = 0);
    // Packs OverrideStrings into a version-2 block (also kept as the packed form).
    std::vector<uint8_t> Save();

    size_t GetPackedSize() { Save(); return m_packed.size(); }
    size_t CopyPacked(uint8_t* buffer, size_t size) const;
    void SetPacked(const uint8_t* data, size_t size);

    bool IsEnabled() const { return m_nEnabled != 0; }
    int32_t GetNextAdded() const { return m_nNextAdded; }

private:
    void Track(int32_t strref);

    int32_t m_nEnabled = 0;
    int32_t m_nNextAdded = 0;
    std::vector<uint8_t> m_packed;
};
