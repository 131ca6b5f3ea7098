// The named entrances of an area, loaded or still in its file.
#include "tarvon/area/CGameArea.h"

#include "tarvon/area/AreaFileRecords.h"
#include "tarvon/area/CAreaFileRef.h"

#include <cstring>

namespace {

// A name may fill all 32 bytes with no terminator; the zeroed 33rd byte supplies one. Case is
// ignored.
bool NameMatches(const char (&recordName)[32], const CString& name)
{
    char text[33] = {};
    std::memcpy(text, recordName, sizeof(recordName));
    return name.CompareNoCase(text) == 0;
}

void Read(const CAreaFileEntrance& record, CPoint& point, uint16_t& facing)
{
    point = CPoint(uint16_t(record.m_x), uint16_t(record.m_y));
    facing = record.m_facing;
}

} // namespace

// The first entrance with the name wins. When none matches, point and facing keep what the caller
// put there.
bool CGameArea::GetEntryPoint(const CString& name, CPoint& point, uint16_t& facing) const
{
    for (POSITION at = m_entryPoints.GetHeadPosition(); at;) {
        const auto* record = static_cast<const CAreaFileEntrance*>(m_entryPoints.GetNext(at));
        if (NameMatches(record->m_name, name)) {
            Read(*record, point, facing);
            return true;
        }
    }
    return false;
}

// Does the same search on the area's file, without needing a loaded area. Data too short for a
// header is refused before it is demanded.
bool CGameArea::GetEntryPointFromFile(const CResRef& area, const CString& name, CPoint& point, uint16_t& facing)
{
    CAreaFileRef file;
    file.SetResRef(area);
    const uint32_t size = file.GetDataSize();
    const auto* data = size >= sizeof(CAreaFileHeader) ? static_cast<const uint8_t*>(file.Demand()) : nullptr;
    if (!data)
        return false;
    CAreaFileHeader header;
    std::memcpy(&header, data, sizeof(header));
    // The records must lie inside the image, whatever the header claims.
    const uint64_t count = header.m_entrancesCount, offset = header.m_entrancesOffset;
    // The offset is tested first so that the subtraction cannot wrap: size 1000 with offset 1200
    // stops there. Dividing the remaining bytes also avoids multiplying a count taken from the
    // file.
    if (offset > size || count > (size - offset) / sizeof(CAreaFileEntrance))
        return false;
    for (uint64_t i = 0; i < count; ++i) {
        CAreaFileEntrance record;
        // Copied out because the file's offset need not suit the record's alignment.
        std::memcpy(&record, data + offset + i * sizeof(record), sizeof(record));
        if (NameMatches(record.m_name, name)) {
            Read(record, point, facing);
            return true;
        }
    }
    return false;
}
