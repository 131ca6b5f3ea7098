/*
 * Reads little-endian tables in place, without copying records. Each Parse has Matches check
 * signature, version and header length, then turns header offsets into table pointers with At; the
 * accessors later reach single records through Record. CResWED also runs CheckTables before it
 * counts as parsed, because its header leads to further offsets in the overlays and the secondary
 * header. The pointers are only good while the resource's data stays where it is, and
 * ReleaseParsedData clears them.
 */
#include "pellix/res/CResTables.h"

#include "pellix/base/PellixLog.h"
#include "pellix/res/CResGameFiles.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr int kOverlaySize = 24;
constexpr int kTileMapEntrySize = 10;
constexpr int kDoorSize = 26;
constexpr int kWallGroupSize = 4;
constexpr int kWallPolygonSize = 18;
constexpr int kEffectSize = 48;

// Builds the number from single bytes, low byte first, because fields need not be aligned: the
// ability files keep one at offset 106. The bytes 20 01 00 00 (hex) give 0x120, or 288. The caller
// must have checked that 4 bytes lie there.
uint32_t U32(const uint8_t* p, int at)
{
    return uint32_t(p[at]) | uint32_t(p[at + 1]) << 8 | uint32_t(p[at + 2]) << 16 | uint32_t(p[at + 3]) << 24;
}

uint16_t U16(const uint8_t* p, int at)
{
    return uint16_t(p[at] | p[at + 1] << 8);
}

// The signature and version, and the fixed header after them; a mismatch is
// refused with one log line naming the resource.
bool Matches(const CRes& res, const void* pData, const char* szSignature, const char* szVersion, int nHeaderSize)
{
    if (pData == nullptr)
        return false;
    if (res.m_nSize < 8 || memcmp(pData, szSignature, 4) != 0
        || memcmp(static_cast<const char*>(pData) + 4, szVersion, 4) != 0) {
        const std::string expected = std::string(szSignature, 4) + std::string(szVersion, 4);
        ResLogBadSignature(res, pData, expected.c_str());
        return false;
    }
    if (res.m_nSize < nHeaderSize) {
        PellixLog("%s refused: %d bytes is shorter than the %d-byte header", res.GetLabel().c_str(), res.m_nSize,
                  nHeaderSize);
        return false;
    }
    return true;
}

// Record n of size bytes in a table, or null when it lies outside the data.
const uint8_t* Record(const CRes& res, const uint8_t* pTable, int64_t n, int nSize)
{
    if (pTable == nullptr || n < 0)
        return nullptr;
    // pTable must point into this resource's data, since its distance from m_pData gives the
    // record's place. For a table at 32 with 24-byte records, record 2 starts at 32 + 48 = 80 and
    // needs at least 104 bytes of data.
    const int64_t start = (pTable - static_cast<const uint8_t*>(res.m_pData)) + n * nSize;
    return start + nSize <= int64_t(res.m_nSize) ? pTable + n * nSize : nullptr;
}

// Data + offset when at least nBytes lie there.
const uint8_t* At(const CRes& res, uint32_t nOffset, int nBytes)
{
    // With nBytes 0 an offset equal to the size still passes, which allows an empty table at the
    // very end; Record then refuses every record in it. The sum is made in 64 bits, so an offset
    // near 4 GiB cannot wrap.
    return uint64_t(nOffset) + uint64_t(nBytes) <= uint64_t(res.m_nSize)
        ? static_cast<const uint8_t*>(res.m_pData) + nOffset
        : nullptr;
}

} // namespace

// A table whose offset lies outside the data keeps a null pointer; records
// are checked against the data size when they are read.

bool CResWED::Parse(void* pData)
{
    ReleaseParsedData();
    // Set before the checks because CheckTables reads through it. It stays set after a refusal, so
    // the accessors go by m_bValid or the table pointers instead.
    m_pHeader = static_cast<const uint8_t*>(pData);
    if (!Matches(*this, pData, "WED ", "V1.3", 32) || !CheckTables())
        return false;
    m_bValid = true;
    m_pOverlays = At(*this, U32(m_pHeader, 16), 0);
    m_pSecondaryHeader = At(*this, U32(m_pHeader, 20), 20);
    if (m_pSecondaryHeader != nullptr) {
        m_pWallGroups = At(*this, U32(m_pSecondaryHeader, 12), 0);
        m_pWallPolygons = At(*this, U32(m_pSecondaryHeader, 4), 0);
        m_pVertices = At(*this, U32(m_pSecondaryHeader, 8), 0);
    }
    return true;
}

// The accessors bound every record they hand out; this check refuses, with
// one log line, a tile map whose tables the area could only read in part:
// the overlays, each overlay's tile map and look-up, the secondary header
// and the doors must lie inside the data.
bool CResWED::CheckTables() const
{
    const uint64_t size = uint64_t(m_nSize);
    // Compares by subtraction so that no sum can wrap: with 100 bytes of data, 20 bytes at offset
    // 90 fail because only 10 are left.
    auto fits = [size](uint64_t offset, uint64_t length) { return offset <= size && length <= size - offset; };
    char why[160];
    auto refuse = [this, &why]() {
        PellixLog("WED: %s refused: %s past the end (%d bytes)", GetLabel().c_str(), why, m_nSize);
        return false;
    };
    const uint32_t overlays = U32(m_pHeader, 8), overlaysAt = U32(m_pHeader, 16);
    if (overlays == 0) {
        PellixLog("WED: %s refused: no overlays, not even the ground", GetLabel().c_str());
        return false;
    }
    if (!fits(overlaysAt, uint64_t(overlays) * kOverlaySize)) {
        std::snprintf(why, sizeof why, "%u overlays at %u", overlays, overlaysAt);
        return refuse();
    }
    for (uint32_t i = 0; i < overlays; ++i) {
        const uint8_t* overlay = m_pHeader + overlaysAt + uint64_t(i) * kOverlaySize;
        const uint64_t cells = uint64_t(U16(overlay, 0)) * U16(overlay, 2);
        // A layer without cells has no tile map to read, so its two offsets are not looked at.
        if (cells == 0)
            continue;
        if (!fits(U32(overlay, 16), cells * kTileMapEntrySize)) {
            std::snprintf(why, sizeof why, "overlay %u's tile map of %llu cells at %u", i,
                          static_cast<unsigned long long>(cells), U32(overlay, 16));
            return refuse();
        }
        // Only room for one entry is asked for, as no look-up length is read here;
        // GetTileLookupEntry bounds each later read.
        if (!fits(U32(overlay, 20), 2)) {
            std::snprintf(why, sizeof why, "overlay %u's tile look-up at %u", i, U32(overlay, 20));
            return refuse();
        }
    }
    if (!fits(U32(m_pHeader, 20), 20)) {
        std::snprintf(why, sizeof why, "secondary header at %u", U32(m_pHeader, 20));
        return refuse();
    }
    const uint32_t doors = U32(m_pHeader, 12);
    if (doors != 0 && !fits(U32(m_pHeader, 24), uint64_t(doors) * kDoorSize)) {
        std::snprintf(why, sizeof why, "%u doors at %u", doors, U32(m_pHeader, 24));
        return refuse();
    }
    if (!fits(U32(m_pHeader, 28), 0)) {
        std::snprintf(why, sizeof why, "door tile cells at %u", U32(m_pHeader, 28));
        return refuse();
    }
    return true;
}

void CResWED::ReleaseParsedData()
{
    m_pHeader = m_pOverlays = m_pSecondaryHeader = nullptr;
    m_pWallGroups = m_pWallPolygons = m_pVertices = nullptr;
    m_bValid = false;
}

const uint8_t* CResWED::GetOverlay(int n) const
{
    if (!m_bValid || n < 0 || uint32_t(n) >= U32(m_pHeader, 8))
        return nullptr;
    return Record(*this, m_pOverlays, n, kOverlaySize);
}

const uint8_t* CResWED::TileMapEntry(int nOverlay, int64_t nIndex) const
{
    const uint8_t* overlay = GetOverlay(nOverlay);
    if (overlay == nullptr || nIndex < 0 || nIndex >= int64_t(U16(overlay, 0)) * U16(overlay, 2))
        return nullptr;
    const uint8_t* map = At(*this, U32(overlay, 16), 0);
    return map != nullptr ? Record(*this, map, nIndex, kTileMapEntrySize) : nullptr;
}

const uint8_t* CResWED::GetTileMapEntry(int nOverlay, int x, int y) const
{
    const uint8_t* overlay = GetOverlay(nOverlay);
    // Both coordinates are checked by themselves, since an x past the right edge would give a
    // valid index in the next row: in an 80-wide layer x = 80, y = 0 is cell 80, the first of row
    // 1.
    if (overlay == nullptr || x < 0 || y < 0 || x >= U16(overlay, 0) || y >= U16(overlay, 2))
        return nullptr;
    return TileMapEntry(nOverlay, x + int64_t(y) * U16(overlay, 0));
}

const uint8_t* CResWED::GetTileMapEntryByIndex(int nOverlay, int nIndex) const
{
    return TileMapEntry(nOverlay, nIndex);
}

const uint8_t* CResWED::GetTileLookup(int nOverlay) const
{
    const uint8_t* overlay = GetOverlay(nOverlay);
    return overlay != nullptr ? At(*this, U32(overlay, 20), 0) : nullptr;
}

int CResWED::GetTileLookupEntry(int nOverlay, int nIndex) const
{
    const uint8_t* lookup = GetTileLookup(nOverlay);
    const uint8_t* entry = lookup != nullptr && nIndex >= 0 ? Record(*this, lookup, nIndex, 2) : nullptr;
    // Entries are unsigned, so a stored 0xFFFF comes back as 65535 and cannot be taken for the -1.
    return entry != nullptr ? int(U16(entry, 0)) : -1;
}

int CResWED::GetDoorCount() const
{
    // The stated count, but never more records than the data holds: callers
    // walk the table by count, and a damaged count must not make them loop
    // over billions of missing records.
    const uint8_t* pDoors = GetDoors();
    if (pDoors == nullptr)
        return 0;
    const int64_t room = int64_t(m_nSize) - (pDoors - static_cast<const uint8_t*>(m_pData));
    // Whole records only: with 60 bytes left and 5 doors stated, 60 / 26 gives 2.
    const int64_t fitting = room > 0 ? room / kDoorSize : 0;
    const int64_t stated = U32(m_pHeader, 12);
    return int(stated < fitting ? stated : fitting);
}

const uint8_t* CResWED::GetDoors() const
{
    return m_bValid ? At(*this, U32(m_pHeader, 24), 0) : nullptr;
}

const uint8_t* CResWED::GetDoor(int n) const
{
    if (n < 0 || n >= GetDoorCount())
        return nullptr;
    return Record(*this, GetDoors(), n, kDoorSize);
}

const uint8_t* CResWED::GetDoorTileCells() const
{
    // Offset 0 is a file without the list.
    return m_bValid && U32(m_pHeader, 28) != 0 ? At(*this, U32(m_pHeader, 28), 0) : nullptr;
}

const uint8_t* CResWED::GetPolygonIndexTable() const
{
    // The secondary header pointer is set only by a Parse that succeeded, so it stands in for the
    // m_bValid test.
    return m_pSecondaryHeader != nullptr ? At(*this, U32(m_pSecondaryHeader, 16), 0) : nullptr;
}

bool CResWED::GetWallGroup(int n, int& nStart, int& nCount) const
{
    const uint8_t* group = Record(*this, m_pWallGroups, n, kWallGroupSize);
    if (group == nullptr)
        return false;
    nStart = U16(group, 0);
    nCount = U16(group, 2);
    return true;
}

int CResWED::GetPolygonLookupEntry(int i) const
{
    const uint8_t* entry = Record(*this, GetPolygonIndexTable(), i, 2);
    return entry != nullptr ? int(U16(entry, 0)) : -1;
}

const uint8_t* CResWED::GetWallPolygon(int n) const
{
    return Record(*this, m_pWallPolygons, n, kWallPolygonSize);
}

const uint8_t* CResWED::GetWallVertices(uint32_t nFirst, uint32_t nCount) const
{
    if (m_pVertices == nullptr || nCount == 0)
        return nullptr;
    // The whole run is checked at once, 4 bytes a vertex: 3 vertices from number 10 on take bytes
    // 40 to 51 of the table.
    const uint64_t start = uint64_t(m_pVertices - static_cast<const uint8_t*>(m_pData)) + uint64_t(nFirst) * 4;
    return start + uint64_t(nCount) * 4 <= uint64_t(m_nSize) ? m_pVertices + uint64_t(nFirst) * 4 : nullptr;
}

bool CResUI::Parse(void* pData)
{
    ReleaseParsedData();
    m_pHeader = static_cast<const uint8_t*>(pData);
    if (!Matches(*this, pData, "CHUI", "V1  ", 20))
        return false;
    // An offset outside the data is not fatal here: its pointer stays null and Parse still gives
    // true, so users must test both pointers.
    m_pPanels = At(*this, U32(m_pHeader, 16), 0);
    m_pControls = At(*this, U32(m_pHeader, 12), 0);
    return true;
}

void CResUI::ReleaseParsedData()
{
    m_pHeader = m_pPanels = m_pControls = nullptr;
}

bool CResAbilityFile::Parse(void* pData)
{
    ReleaseParsedData();
    m_pHeader = static_cast<const uint8_t*>(pData);
    // The derived class supplies the signature, which lets items and spells share this code. The
    // 114 bytes reach to the end of the u16 at 112, the last header field read here.
    if (!Matches(*this, pData, m_szSignature, "V1  ", 114))
        return false;
    m_bValid = true;
    m_pAbilities = At(*this, U32(m_pHeader, 100), 0);
    m_pEffects = At(*this, U32(m_pHeader, 106), 0);
    return true;
}

void CResAbilityFile::ReleaseParsedData()
{
    m_pHeader = m_pAbilities = m_pEffects = nullptr;
    m_bValid = false;
}

const uint8_t* CResAbilityFile::GetAbility(int n) const
{
    if (!m_bValid || n < 0 || n >= U16(m_pHeader, 104))
        return nullptr;
    return Record(*this, m_pAbilities, n, m_nAbilitySize);
}

int CResAbilityFile::GetAbilityEffectCount(int nAbility) const
{
    const uint8_t* ability = GetAbility(nAbility);
    // This is the count as stored; GetAbilityEffect can still give null below it when the effect
    // table is cut short.
    return ability != nullptr ? U16(ability, 30) : 0;
}

const uint8_t* CResAbilityFile::GetAbilityEffect(int nAbility, int i) const
{
    const uint8_t* ability = GetAbility(nAbility);
    if (ability == nullptr || i < 0 || i >= U16(ability, 30))
        return nullptr;
    // The ability's first index counts from the start of the shared effect table: first index 3
    // and i = 1 give record 4, 192 bytes in.
    return Record(*this, m_pEffects, int64_t(U16(ability, 32)) + i, kEffectSize);
}

const uint8_t* CResAbilityFile::GetOwnEffect(int i) const
{
    if (!m_bValid || i < 0 || i >= U16(m_pHeader, 112))
        return nullptr;
    return Record(*this, m_pEffects, i, kEffectSize);
}

int CResAbilityFile::GetOwnEffectCount() const
{
    // Unlike GetAbilityEffectCount, this tells an unparsed file (-1) from one without effects (0).
    return m_bValid ? U16(m_pHeader, 112) : -1;
}
