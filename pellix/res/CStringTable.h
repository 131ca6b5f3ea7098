#pragma once
// The talk tables: text and sound of a string reference, with the engine's
// own references, placeholder tokens and the run-time overrides.

#include "pellix/res/CStringOverrides.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct CStringTableEntry {
    std::string m_text;
    // The entry's sound: resource name (type 4) and its variances.
    std::string m_soundResRef;
    uint32_t m_pitchVariance = 0;
    uint32_t m_volumeVariance = 0;
};

class CStringTable {
public:
    static constexpr uint32_t kEngineBase = 0xF00000;
    static constexpr uint32_t kEngineCount = 1335;

    void SetEngineStrings(uint32_t base, uint32_t count, const uint32_t* strrefs);
    // Opens a talk table file into slot 0 (normal) or 1 (female).
    bool OpenFile(int slot, const std::string& path);
    // The same over bytes already read.
    bool OpenData(int slot, std::vector<uint8_t> bytes);

    bool Fetch(uint32_t strref, CStringTableEntry& entry, bool plain = false);
    bool FetchSound(uint32_t strref, CStringTableEntry& entry);
    std::string SubstituteTokens(const std::string& text, uint16_t flags) const;
    void LoadOverrides(const uint8_t* block = nullptr, size_t size = 0, const uint8_t* pieces = nullptr,
                       size_t piecesSize = 0)
    {
        m_overrides.Load(block, size, pieces, piecesSize);
    }

    std::map<std::string, std::string> m_tokens;
    uint8_t m_nCurrentTable = 0;
    CStringOverrides m_overrides;
    bool m_bStrrefOn = false;   // "Strref On": numbers in front of texts

private:
    using Table = std::shared_ptr<const std::vector<uint8_t>>;
    // The entry record of an index, or null when out of range.
    const uint8_t* Entry(const Table& t, uint32_t index) const;
    static void SetSound(const uint8_t* record, CStringTableEntry& entry);

    Table m_tables[2];
    std::vector<uint32_t> m_engineStrings;
    uint32_t m_nEngineBase = kEngineBase;
};
