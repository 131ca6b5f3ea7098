#include "tarvon/area/CGameContainer.h"
#include "tarvon/area/CGameDoor.h"

#include "pellix/app/CTarvonPellix.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/rules/CItem.h"
#include "tarvon/screens/CScreenWorld.h"

#include <cstdarg>
#include <cstdio>

namespace {

// One white line in the world screen's message box, without a name.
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

const char* YesNo(bool value)
{
    return value ? "TRUE" : "FALSE";
}

const char* AreaName(const CGameArea* area)
{
    return area ? area->m_resourceName.GetResRef() : "";
}

const char* ContainerTypeName(uint16_t type, char (&custom)[24])
{
    static const char* const kNames[] = {"BAG",        "CHEST",     "DRAWER", "PILE",   "TABLE",  "SHELF",
                                         "ALTAR",      "NONVISIBLE", "SPELLBOOK", "BODY", "BARREL", "CRATE"};
    if (type >= 1 && type <= 12)
        return kNames[type - 1];
    std::snprintf(custom, sizeof custom, "Custom %d", type);
    return custom;
}

} // namespace

void CGameDoor::DebugDump(const CString& text, int32_t bShow)
{
    if (!bShow)
        return;
    Line("DEBUG DUMP: CGameDoor: Name: %s Trigger: %s", m_scriptName.GetString(), m_triggerName.GetString());
    Line("%s", text.GetString());
    Line("Current Area: %.*s", 8, AreaName(m_area));
    Line("Current Position: x=%d y=%d", m_position.x, m_position.y);
    Line("Locked: %s\n", YesNo(IsLocked()));
    Line("Lock Difficulty: %d%%\n", int(m_lockDifficulty));
    Line("Key Type: %.*s", 8, m_key.GetResRef());
    Line("Trapped: %s", YesNo(m_trapped != 0));
    Line("Trap Detected: %s", YesNo(m_trapDetected != 0));
    Line("Reset Trap: %s", YesNo((m_flags & kTrapResets) != 0));
    Line("Trap Detection Difficulty: %d%%", int(m_trapDetectDifficulty));
    Line("Trap Removal Difficulty: %d%%", int(m_trapRemoveDifficulty));
    Line("Trap Script: %.*s", 8, m_trapScript.GetResRef());
    Line("Trap Launching Point: x=%d y=%d", m_trapLaunch.x, m_trapLaunch.y);
}

void CGameContainer::DebugDump(const CString& text, int32_t bShow)
{
    if (!bShow)
        return;
    char custom[24];
    Line("DEBUG DUMP: CGameContainer named %s", m_scriptName.GetString());
    Line("%s", text.GetString());
    Line("Current Area: %.*s", 8, AreaName(m_area));
    Line("Current Position: x=%d y=%d", m_position.x, m_position.y);
    Line("Container Type: %s", ContainerTypeName(m_containerType, custom));
    Line("Locked: %s\n", YesNo(IsLocked()));
    Line("Lock Difficulty: %d%%\n", int(m_lockDifficulty));
    Line("Key Type: %.*s", 8, m_key.GetResRef());
    Line("Trapped: %s", YesNo(m_trapped != 0));
    Line("Trap Detected: %s", YesNo(m_trapDetected != 0));
    Line("Reset Trap: %s", YesNo((m_flags & kTrapResets) != 0));
    Line("Trap Detection Difficulty: %d%%", int(m_trapDetectDifficulty));
    Line("Trap Removal Difficulty: %d%%", int(m_trapRemoveDifficulty));
    Line("Trap Script: %.*s", 8, m_trapScript.GetResRef());
    Line("Trap Launching Point: x=%d y=%d", m_trapLaunch.x, m_trapLaunch.y);
    Line("Contents:");
    for (POSITION at = m_items.GetHeadPosition(); at;) {
        CItem* item = m_items.GetNext(at);
        if (!item)
            continue;
        const CItemFileRecord record = item->GetFileRecord();
        Line((record.m_flags & CItem::kIdentified) ? "    %.*s, %d, %d, %d, IDENTIFIED" : "    %.*s, %d, %d, %d", 8,
             item->GetResRef().GetResRef(), int(record.m_usageCount[0]), int(record.m_usageCount[1]),
             int(record.m_usageCount[2]));
    }
}
