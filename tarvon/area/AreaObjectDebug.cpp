/*
 * Writes the state of a door, a container or a trigger region as text, one DebugDumpLine call
 * after another. Each dump returns at once when bShow is zero. Otherwise it prints a heading, the
 * caller's text, the area and the position, then the details of its own kind. The file-local
 * helpers turn a flag, an area pointer or a container type into a string that can go straight to
 * "%s".
 */
#include "tarvon/area/CGameContainer.h"
#include "tarvon/area/CGameDoor.h"
#include "tarvon/area/CGameTrigger.h"
#include "pellix/res/CStringTable.h"
#include "tarvon/game/GameContext.h"

#include "tarvon/area/CGameArea.h"
#include "tarvon/rules/CItem.h"
#include "tarvon/objects/DebugDumpLine.h"

#include <cstdio>

namespace {


const char* YesNo(bool value)
{
    return value ? "TRUE" : "FALSE";
}

// An object that stands in no area gives an empty string, so the callers can pass the result to
// the format without a test of their own.
const char* AreaName(const CGameArea* area)
{
    return area ? area->m_resourceName.GetResRef() : "";
}

// The result points either into the static table or into the caller's buffer, so it must not be
// used after that buffer is gone.
const char* ContainerTypeName(uint16_t type, char (&custom)[24])
{
    static const char* const kNames[] = {"BAG",        "CHEST",     "DRAWER", "PILE",   "TABLE",  "SHELF",
                                         "ALTAR",      "NONVISIBLE", "SPELLBOOK", "BODY", "BARREL", "CRATE"};
    // Types start at 1 and the table at 0: type 1 gives "BAG" and type 12 "CRATE". Type 0 and
    // types from 13 up take the numbered text; the longest, "Custom 65535", fits the 24 bytes with
    // its terminator.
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
    DebugDumpLine("DEBUG DUMP: CGameDoor: Name: %s Trigger: %s", m_scriptName.GetString(), m_triggerName.GetString());
    DebugDumpLine("%s", text.GetString());
    // The argument 8 is the precision for "%.*s": at most eight characters are read, so a resource
    // name that fills all eight needs no terminator.
    DebugDumpLine("Current Area: %.*s", 8, AreaName(m_area));
    DebugDumpLine("Current Position: x=%d y=%d", m_position.x, m_position.y);
    DebugDumpLine("Locked: %s\n", YesNo(IsLocked()));
    DebugDumpLine("Lock Difficulty: %d%%\n", int(m_lockDifficulty));
    DebugDumpLine("Key Type: %.*s", 8, m_key.GetResRef());
    DebugDumpLine("Trapped: %s", YesNo(m_trapped != 0));
    DebugDumpLine("Trap Detected: %s", YesNo(m_trapDetected != 0));
    // Whether the trap resets is one bit of m_flags, while trapped and detected are fields of
    // their own.
    DebugDumpLine("Reset Trap: %s", YesNo((m_flags & kTrapResets) != 0));
    DebugDumpLine("Trap Detection Difficulty: %d%%", int(m_trapDetectDifficulty));
    DebugDumpLine("Trap Removal Difficulty: %d%%", int(m_trapRemoveDifficulty));
    DebugDumpLine("Trap Script: %.*s", 8, m_trapScript.GetResRef());
    DebugDumpLine("Trap Launching Point: x=%d y=%d", m_trapLaunch.x, m_trapLaunch.y);
}

void CGameContainer::DebugDump(const CString& text, int32_t bShow)
{
    if (!bShow)
        return;
    // Declared out here because ContainerTypeName may return a pointer into it, which has to last
    // until the line is printed.
    char custom[24];
    DebugDumpLine("DEBUG DUMP: CGameContainer named %s", m_scriptName.GetString());
    DebugDumpLine("%s", text.GetString());
    DebugDumpLine("Current Area: %.*s", 8, AreaName(m_area));
    DebugDumpLine("Current Position: x=%d y=%d", m_position.x, m_position.y);
    DebugDumpLine("Container Type: %s", ContainerTypeName(m_containerType, custom));
    DebugDumpLine("Locked: %s\n", YesNo(IsLocked()));
    DebugDumpLine("Lock Difficulty: %d%%\n", int(m_lockDifficulty));
    DebugDumpLine("Key Type: %.*s", 8, m_key.GetResRef());
    DebugDumpLine("Trapped: %s", YesNo(m_trapped != 0));
    DebugDumpLine("Trap Detected: %s", YesNo(m_trapDetected != 0));
    DebugDumpLine("Reset Trap: %s", YesNo((m_flags & kTrapResets) != 0));
    DebugDumpLine("Trap Detection Difficulty: %d%%", int(m_trapDetectDifficulty));
    DebugDumpLine("Trap Removal Difficulty: %d%%", int(m_trapRemoveDifficulty));
    DebugDumpLine("Trap Script: %.*s", 8, m_trapScript.GetResRef());
    DebugDumpLine("Trap Launching Point: x=%d y=%d", m_trapLaunch.x, m_trapLaunch.y);
    DebugDumpLine("Contents:");
    // GetNext hands back the item at the position and moves the position on, so skipping a null
    // entry with continue still advances the loop.
    for (POSITION at = m_items.GetHeadPosition(); at;) {
        CItem* item = m_items.GetNext(at);
        if (!item)
            continue;
        const CItemFileRecord record = item->GetFileRecord();
        // Both formats take the same arguments in the same order, so a change to one must be made
        // to the other. An identified item with usage counts 3, 0 and 1 ends in ", 3, 0, 1,
        // IDENTIFIED".
        DebugDumpLine((record.m_flags & CItem::kIdentified) ? "    %.*s, %d, %d, %d, IDENTIFIED" : "    %.*s, %d, %d, %d", 8,
             item->GetResRef().GetResRef(), int(record.m_usageCount[0]), int(record.m_usageCount[1]),
             int(record.m_usageCount[2]));
    }
}

void CGameTrigger::DebugDump(const CString& text, int32_t bShow)
{
    if (!bShow)
        return;
    static const char* const kKinds[] = {"Proximity", "Info", "Travel"};
    // The range test guards the table index. A type outside 0 to 2 is called "Proximity", which
    // matches the switch below, where such a type falls to the default branch.
    const char* kind = m_triggerType >= 0 && m_triggerType <= 2 ? kKinds[m_triggerType] : "Proximity";
    DebugDumpLine("DEBUG DUMP: CGameTrigger - %s", kind);
    DebugDumpLine("%s", text.GetString());
    DebugDumpLine("Current Area: %.*s", 8, AreaName(m_area));
    DebugDumpLine("Current Position: x=%d y=%d", m_position.x, m_position.y);
    switch (m_triggerType) {
    case kInfo: {
        CStringTableEntry entry;
        // Without a string table the entry stays as it was constructed, and its text is printed
        // all the same.
        if (CStringTable* table = GameGetStringTable())
            table->Fetch(m_description, entry);
        // Shown as a signed number, so a reference of 0xFFFFFFFF appears as -1.
        DebugDumpLine("STRREF: %d", int32_t(m_description));
        DebugDumpLine("Description: %s", entry.m_text.GetString());
        break;
    }
    case kTravel:
        DebugDumpLine("Target Area: %.*s", 8, m_newArea.GetResRef());
        // The entry point name is read up to 32 characters, so a name that fills that width needs
        // no terminator.
        DebugDumpLine("Entry Point Name: %.*s", 32, m_newEntryPoint);
        DebugDumpLine("Party Required: %s", YesNo((m_flags & kPartyRequired) != 0));
        break;
    // Only this branch prints the key and the trap; info and travel regions leave them out even if
    // they are set.
    default:
        DebugDumpLine("Key Type: %.*s", 8, m_keyItem.GetResRef());
        DebugDumpLine("Trapped: %s", YesNo(m_trapped != 0));
        DebugDumpLine("Trap Detected: %s", YesNo(m_trapDetected != 0));
        DebugDumpLine("Reset Trap: %s", YesNo((m_flags & kResetTrap) != 0));
        DebugDumpLine("Trap Detection Difficulty: %d%%", int(m_trapDetectionDifficulty));
        DebugDumpLine("Trap Removal Difficulty: %d%%", int(m_trapRemovalDifficulty));
        DebugDumpLine("Trap Script: %.*s", 8, m_scriptRes.GetResRef());
        DebugDumpLine("Trap Launching Point: x=%d y=%d", m_trapLaunch.x, m_trapLaunch.y);
        break;
    }
}
