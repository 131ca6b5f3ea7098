#pragma once
// Texts that the game sets or adds at run time, kept in the Lua global table
// OverrideStrings (strref -> text) and saved as one packed block, the data of
// the resource "default" of type 1031 (version 1 blocks keep their texts in
// the resource "default" of type 1030).

#include "pellix/base/CString.h"

#include <cstddef>
#include <cstdint>
#include <vector>

enum : int {
    RESTYPE_OVERRIDE_TEXTS = 1030,
    RESTYPE_OVERRIDE_TABLE = 1031,
};

class CStringOverrides {
public:
    static constexpr int32_t kFirstAdded = 3000000;

    bool Fetch(uint32_t strref, CString& text) const;
    void Set(int32_t strref, const char* text);
    void Remove(int32_t strref);
    int32_t Add(const char* text);

    // Rebuilds OverrideStrings from the resource "default" (type 1031; the
    // overrides are enabled and empty when it is missing).
    void Load();
    // The same from a block (version 2) or, for version 1 and below, from
    // the entry table and the chained text pieces.
    void Load(const uint8_t* block, size_t size, const uint8_t* pieces = nullptr, size_t piecesSize = 0);
    // Packs OverrideStrings into a version-2 block and stores it as the data
    // of the resource "default" (type 1031, part of the saved game).
    void Save();
    std::vector<uint8_t> Pack() const;

    // Saves, then the size of the stored block (sent to joining clients).
    size_t GetPackedSize();
    size_t CopyPacked(uint8_t* buffer, size_t size) const;
    // Stores a received block as the resource and loads it.
    void SetPacked(const uint8_t* data, size_t size);

    bool IsEnabled() const { return m_nEnabled != 0; }
    int32_t GetNextAdded() const { return m_nNextAdded; }

private:
    void Track(int32_t strref);

    int32_t m_nEnabled = 0;
    int32_t m_nNextAdded = 0;
};
