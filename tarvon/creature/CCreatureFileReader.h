#pragma once
// Bounded reading of one creature-file image. Every table is checked against
// the image once, here: a table that does not lie wholly inside the image
// reads as empty, with one log line naming the resource and the reason.
// Records are copied out, so images need no alignment. A valid image reads
// exactly as it stands; the per-record checks (spell levels, memorised
// ranges) are offered for the creature's reader to apply.

#include "pellix/base/CString.h"
#include "tarvon/creature/CreatureFileRecords.h"

#include <cstdint>
#include <cstring>

// The records of one table: count 0 when the table is absent or refused.
template <class T>
class CCreatureFileTable {
public:
    CCreatureFileTable() = default;
    CCreatureFileTable(const uint8_t* pFirst, uint32_t nCount) : m_pFirst(pFirst), m_nCount(nCount) {}

    uint32_t GetCount() const { return m_nCount; }
    // Record nIndex (below GetCount()).
    T operator[](uint32_t nIndex) const
    {
        T record;
        std::memcpy(&record, m_pFirst + size_t(nIndex) * sizeof(T), sizeof(T));
        return record;
    }

private:
    const uint8_t* m_pFirst = nullptr;
    uint32_t m_nCount = 0;
};

class CCreatureFileReader {
public:
    static constexpr int kSlotEntries = 40;
    static constexpr int kSlotSelectedWeapon = 38;
    static constexpr int kSlotSelectedAbility = 39;
    static constexpr uint16_t kSlotEmpty = 0xFFFF;
    static constexpr uint32_t kEffectSizeItem = 48;
    static constexpr uint32_t kEffectSizeFull = 264;

    // szName names the resource in log lines. With bCheckSignature the image
    // must begin "CRE " "V1.0" (a resource); images handed over in memory
    // (saved games, area files) are read without that test.
    CCreatureFileReader(const void* pData, uint32_t nSize, const char* szName, bool bCheckSignature);

    // False when the image is shorter than the header (or, when asked, not
    // signed); every table is then empty.
    bool IsValid() const { return m_bValid; }
    const CCreatureFileHeader& GetHeader() const { return m_header; }
    const char* GetName() const { return m_name.GetString(); }

    CCreatureFileTable<CCreatureFileKnownSpell> m_knownSpells;
    CCreatureFileTable<CCreatureFileMemorizedSpellLevel> m_memorizationLevels;
    CCreatureFileTable<CCreatureFileMemorizedSpell> m_memorizedSpells;
    CCreatureFileTable<CItemFileRecord> m_items;

    // Entry i (0 .. 39) of the item slot table; 0xFFFF for every entry when
    // the table is missing.
    uint16_t GetSlotEntry(int nIndex) const;
    bool HasSlotTable() const { return m_pSlots != nullptr; }

    // The effect records: 48 bytes each with version byte 0, else 264;
    // count 0 when the table leaves the image.
    uint32_t GetEffectRecordSize() const
    {
        return m_header.m_baseStats.m_effectVersion == 0 ? kEffectSizeItem : kEffectSizeFull;
    }
    uint32_t GetEffectCount() const { return m_nEffects; }
    const uint8_t* GetEffectData() const { return m_pEffects; }

    // How many levels a spell type has: 7 priest, 9 wizard, 1 innate, 0 for
    // an unknown type.
    static int LevelCount(uint16_t nSpellType);
    // Whether a record's type and level name one of the creature's lists;
    // a known-spell or level record that does not is skipped. A level out
    // of range is logged; an unknown type is skipped silently.
    bool IsKnownSpellUsable(const CCreatureFileKnownSpell& spell) const;
    bool IsLevelUsable(const CCreatureFileMemorizedSpellLevel& level) const;
    // Whether the level's memorised range lies inside the memorised table;
    // a range that does not is logged and reads no memorised spells.
    bool IsMemorizedRangeInside(const CCreatureFileMemorizedSpellLevel& level) const;

private:
    template <class T>
    CCreatureFileTable<T> Table(const char* szTable, uint32_t nOffset, uint32_t nCount) const;
    bool Inside(uint32_t nOffset, uint64_t nLength) const { return uint64_t(nOffset) + nLength <= m_nSize; }
    bool IsLevelInRange(const char* szRecord, uint16_t nType, uint16_t nLevel) const;

    const uint8_t* m_pData;
    uint32_t m_nSize;
    CString m_name;
    bool m_bValid = false;
    CCreatureFileHeader m_header;
    const uint8_t* m_pSlots = nullptr;
    const uint8_t* m_pEffects = nullptr;
    uint32_t m_nEffects = 0;
};
