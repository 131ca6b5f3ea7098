/*
 * Checks a creature image while the reader is constructed, so that its tables can be walked by
 * count afterwards. The header is copied and tested first, and its offsets and counts then decide
 * which tables are accepted. A bad table is logged and left empty without making the reader
 * invalid. Accepted tables point into the image, so the image must outlive the reader and any
 * table copied from it.
 */
#include "tarvon/creature/CCreatureFileReader.h"

#include "pellix/base/PellixLog.h"

// A null image counts as 0 bytes, so it fails the header-length test whatever nSize says.
CCreatureFileReader::CCreatureFileReader(const void* pData, uint32_t nSize, const char* szName, bool bCheckSignature)
    : m_pData(static_cast<const uint8_t*>(pData)), m_nSize(pData != nullptr ? nSize : 0),
      m_name(szName != nullptr ? szName : "")
{
    std::memset(&m_header, 0, sizeof(m_header));
    if (m_nSize < sizeof(CCreatureFileHeader)) {
        PellixLog("Creature %s: refused, %u bytes is shorter than the %zu-byte header", m_name.GetString(), m_nSize,
                  sizeof(CCreatureFileHeader));
        return;
    }
    std::memcpy(&m_header, m_pData, sizeof(m_header));
    if (bCheckSignature &&
        (std::memcmp(m_header.m_signature, "CRE ", 4) != 0 || std::memcmp(m_header.m_version, "V1.0", 4) != 0)) {
        PellixLog("Creature %s: refused, not signed CRE V1.0", m_name.GetString());
        // Cleared again so that GetHeader gives zeros, not the refused header's values.
        std::memset(&m_header, 0, sizeof(m_header));
        return;
    }
    m_bValid = true;
    const CCreatureFileHeader& h = m_header;
    m_knownSpells = Table<CCreatureFileKnownSpell>("known spells", h.m_knownSpellsOffset, h.m_knownSpellsCount);
    m_memorizationLevels = Table<CCreatureFileMemorizedSpellLevel>("memorisation levels", h.m_memorizationLevelsOffset,
                                                                   h.m_memorizationLevelsCount);
    m_memorizedSpells =
        Table<CCreatureFileMemorizedSpell>("memorised spells", h.m_memorizedSpellsOffset, h.m_memorizedSpellsCount);
    m_items = Table<CItemFileRecord>("items", h.m_itemsOffset, h.m_itemsCount);
    if (Inside(h.m_itemSlotsOffset, kSlotEntries * 2))
        m_pSlots = m_pData + h.m_itemSlotsOffset;
    else
        PellixLog("Creature %s: item slot table (80 bytes at %u) runs past the %u-byte image; every slot read as empty",
                  m_name.GetString(), h.m_itemSlotsOffset, m_nSize);
    if (h.m_effectsCount != 0) {
        // The record size hangs on the header's version byte, so three effects take 144 or 792
        // bytes.
        const uint32_t recordSize = GetEffectRecordSize();
        if (Inside(h.m_effectsOffset, uint64_t(h.m_effectsCount) * recordSize)) {
            m_pEffects = m_pData + h.m_effectsOffset;
            m_nEffects = h.m_effectsCount;
        } else {
            PellixLog("Creature %s: effects table (%u x %u bytes at %u) runs past the %u-byte image; read as empty",
                      m_name.GetString(), h.m_effectsCount, recordSize, h.m_effectsOffset, m_nSize);
        }
    }
}

template <class T>
CCreatureFileTable<T> CCreatureFileReader::Table(const char* szTable, uint32_t nOffset, uint32_t nCount) const
{
    if (nCount == 0)
        return {};
    // The product is taken in 64 bits; in 32 a huge count could wrap and seem to fit.
    if (!Inside(nOffset, uint64_t(nCount) * sizeof(T))) {
        PellixLog("Creature %s: %s table (%u x %zu bytes at %u) runs past the %u-byte image; read as empty",
                  m_name.GetString(), szTable, nCount, sizeof(T), nOffset, m_nSize);
        return {};
    }
    return CCreatureFileTable<T>(m_pData + nOffset, nCount);
}

uint16_t CCreatureFileReader::GetSlotEntry(int nIndex) const
{
    if (m_pSlots == nullptr || nIndex < 0 || nIndex >= kSlotEntries)
        return kSlotEmpty;
    // Low byte first, whatever the machine's own order: bytes 0x05 0x01 give 0x0105.
    return uint16_t(m_pSlots[nIndex * 2] | m_pSlots[nIndex * 2 + 1] << 8);
}

int CCreatureFileReader::LevelCount(uint16_t nSpellType)
{
    switch (nSpellType) {
    case 0:
        return 7;
    case 1:
        return 9;
    case 2:
        return 1;
    default:
        return 0;
    }
}

bool CCreatureFileReader::IsLevelInRange(const char* szRecord, uint16_t nType, uint16_t nLevel) const
{
    const int levels = LevelCount(nType);
    if (levels == 0)
        return false;
    // Levels count from 0, so type 1 accepts 0 to 8 and refuses 9.
    if (nLevel >= levels) {
        PellixLog("Creature %s: %s record of type %u has level %u, not below %d; skipped", m_name.GetString(),
                  szRecord, nType, nLevel, levels);
        return false;
    }
    return true;
}

bool CCreatureFileReader::IsKnownSpellUsable(const CCreatureFileKnownSpell& spell) const
{
    return IsLevelInRange("known-spell", spell.m_spellType, spell.m_spellLevel);
}

bool CCreatureFileReader::IsLevelUsable(const CCreatureFileMemorizedSpellLevel& level) const
{
    return IsLevelInRange("memorisation level", level.m_spellType, level.m_spellLevel);
}

bool CCreatureFileReader::IsMemorizedRangeInside(const CCreatureFileMemorizedSpellLevel& level) const
{
    // An empty level passes whatever its first index says, since nothing will be read from it.
    if (level.m_nMemorizedSpells == 0)
        return true;
    // One past the last record, in 64 bits so that the sum cannot wrap: first 10 with 3 spells
    // gives 13, so the table needs at least 13 records, and the log would name 12 as the last.
    const uint64_t end = uint64_t(level.m_firstMemorizedSpell) + level.m_nMemorizedSpells;
    if (end > m_memorizedSpells.GetCount()) {
        PellixLog("Creature %s: memorised spells %u to %llu of a level leave the %u-record table; none read",
                  m_name.GetString(), level.m_firstMemorizedSpell, static_cast<unsigned long long>(end - 1),
                  m_memorizedSpells.GetCount());
        return false;
    }
    return true;
}
