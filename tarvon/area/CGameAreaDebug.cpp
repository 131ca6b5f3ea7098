// The area's own report for the debug key: name, type bits, weather
// chances and entrances, one line a message.

#include "tarvon/area/CGameArea.h"

#include "tarvon/area/AreaFileRecords.h"
#include "tarvon/objects/DebugDumpLine.h"


namespace {

// The weather chances follow the type bits in the settings record.
constexpr int kRainProbabilityOffset = CGameArea::kAreaTypeOffset + 2;


const char* YesNo(uint16_t flags, uint16_t bit)
{
    return (flags & bit) ? "TRUE" : "FALSE";
}

// The first bit found decides: flags of 0x18 give CITY although the forest bit is set too. NORMAL
// means that none of the three is set.
const char* AreaTypeName(uint16_t flags)
{
    if (flags & 0x08)
        return "CITY";
    if (flags & 0x10)
        return "FOREST";
    if (flags & 0x20)
        return "DUNGEON";
    return "NORMAL";
}

} // namespace

void CGameArea::DebugDump(const CString& text, int32_t bShow) const
{
    if (!bShow)
        return;
    const uint16_t type = GetAreaTypeFlags();
    DebugDumpLine("DEBUG DUMP: CGameArea");
    DebugDumpLine("%s", text.GetString());
    // The precision caps the name at eight characters, so a name filling all eight needs no
    // terminator.
    DebugDumpLine("Name: %.*s", 8, m_resourceName.GetResRef());
    DebugDumpLine("Outdoor: %s", YesNo(type, 0x01));
    DebugDumpLine("Day/Night: %s", YesNo(type, 0x02));
    DebugDumpLine("Extended Night: %s", YesNo(type, 0x40));
    DebugDumpLine("Weather: %s", YesNo(type, 0x04));
    DebugDumpLine("Area Type: %s", AreaTypeName(type));
    // The order must match the record, because the index picks both label and field: Fog, at index
    // 2, is read four bytes after Rain.
    static const char* const kChances[] = {"Rain", "Snow", "Fog", "Lightning"};
    for (int i = 0; i < 4; ++i) {
        // Two bytes, low one first, put together by hand so that neither alignment nor host byte
        // order matters: 0x2C, 0x01 prints as 300.
        const uint8_t* field = m_areaRecord + kRainProbabilityOffset + 2 * i;
        DebugDumpLine("%s Probability: %d%%", kChances[i], int(uint16_t(field[0] | field[1] << 8)));
    }
    for (POSITION at = m_entryPoints.GetHeadPosition(); at;) {
        const auto* entrance = static_cast<const CAreaFileEntrance*>(m_entryPoints.GetNext(at));
        if (entrance == nullptr)
            continue;
        // The casts print coordinates above 32767 as positive numbers, and the field size bounds a
        // name without a terminator.
        DebugDumpLine("    Entry Point: x=%d, y=%d, Scriptname=%.*s", int(uint16_t(entrance->m_x)), int(uint16_t(entrance->m_y)),
             int(sizeof entrance->m_name), entrance->m_name);
    }
}
