#pragma once
// The talk tables: text and sound of a string reference, with the engine's
// own references, placeholder tokens and the run-time overrides.

#include "pellix/base/CMapStringToString.h"
#include "pellix/base/CString.h"
#include "pellix/res/CStringOverrides.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

struct CStringTableEntry {
    CString m_text;
    // The entry's sound: resource name (type 4) and its variances.
    CString m_soundResRef;
    uint32_t m_pitchVariance = 0;
    uint32_t m_volumeVariance = 0;
};

class CStringTable {
public:
    static constexpr uint32_t kEngineBase = 0xF00000;
    static constexpr uint32_t kEngineCount = 1335;

    void SetEngineStrings(uint32_t base, uint32_t count, const uint32_t* strrefs);
    // Opens a talk table into slot 0 (normal) or 1 (female) as a mapped view;
    // "install:/" paths go through the language folders and content archives.
    // A missing or foreign female table makes slot 1 share slot 0.
    bool OpenFile(int slot, const char* path);
    // The same over bytes already read.
    bool OpenData(int slot, std::vector<uint8_t> bytes);

    bool Fetch(uint32_t strref, CStringTableEntry& entry, bool plain = false);
    bool FetchSound(uint32_t strref, CStringTableEntry& entry);
    CString SubstituteTokens(const CString& text, uint16_t flags) const;
    // Rebuilds the overrides from the resource "default" (a new or loaded game).
    void LoadOverrides() { m_overrides.Load(); }

    CMapStringToString m_tokens;
    uint8_t m_nCurrentTable = 0;
    CStringOverrides m_overrides;
    bool m_bStrrefOn = false;   // "Strref On": numbers in front of texts

private:
    struct TalkTable;
    using Table = std::shared_ptr<const TalkTable>;
    bool Install(int slot, Table table);
    // The entry record of an index, or null when out of range.
    const uint8_t* Entry(const Table& t, uint32_t index) const;
    static void SetSound(const uint8_t* record, CStringTableEntry& entry);

    Table m_tables[2];
    std::vector<uint32_t> m_engineStrings;
    uint32_t m_nEngineBase = kEngineBase;
};
