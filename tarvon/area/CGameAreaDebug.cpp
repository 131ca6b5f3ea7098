// The area's own report for the debug key: name, type bits, weather
// chances and entrances, one line a message.

#include "tarvon/area/CGameArea.h"

#include "pellix/app/CTarvonPellix.h"
#include "tarvon/area/AreaFileRecords.h"
#include "tarvon/screens/CScreenWorld.h"

#include <cstdarg>
#include <cstdio>

namespace {

// The weather chances follow the type bits in the settings record.
constexpr int kRainProbabilityOffset = CGameArea::kAreaTypeOffset + 2;

void Line(const char* format, ...) __attribute__((format(printf, 1, 2)));
void Line(const char* format, ...)
{
    CScreenWorld* world = g_pTarvonPellix ? g_pTarvonPellix->m_pScreenWorld : nullptr;
    if (!world)
        return;
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    world->DisplayText(CString(""), CString(text), -1);
}

const char* YesNo(uint16_t flags, uint16_t bit)
{
    return (flags & bit) ? "TRUE" : "FALSE";
}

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
    Line("DEBUG DUMP: CGameArea");
    Line("%s", text.GetString());
    Line("Name: %.*s", 8, m_resourceName.GetResRef());
    Line("Outdoor: %s", YesNo(type, 0x01));
    Line("Day/Night: %s", YesNo(type, 0x02));
    Line("Extended Night: %s", YesNo(type, 0x40));
    Line("Weather: %s", YesNo(type, 0x04));
    Line("Area Type: %s", AreaTypeName(type));
    static const char* const kChances[] = {"Rain", "Snow", "Fog", "Lightning"};
    for (int i = 0; i < 4; ++i) {
        const uint8_t* field = m_areaRecord + kRainProbabilityOffset + 2 * i;
        Line("%s Probability: %d%%", kChances[i], int(uint16_t(field[0] | field[1] << 8)));
    }
    for (POSITION at = m_entryPoints.GetHeadPosition(); at;) {
        const auto* entrance = static_cast<const CAreaFileEntrance*>(m_entryPoints.GetNext(at));
        if (entrance == nullptr)
            continue;
        Line("    Entry Point: x=%d, y=%d, Scriptname=%.*s", int(uint16_t(entrance->m_x)), int(uint16_t(entrance->m_y)),
             int(sizeof entrance->m_name), entrance->m_name);
    }
}
