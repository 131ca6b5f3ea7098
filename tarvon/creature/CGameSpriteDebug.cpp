// The creature's report for the debug key: who it is, its scripts, items
// and spells, then its colours and how long its own logic takes. Every
// fixed-width name is printed with its width, so no line reads past a
// field.

#include "tarvon/creature/CGameSprite.h"

#include "tarvon/area/CGameArea.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/rules/CItem.h"
#include "tarvon/rules/CRuleTables.h"
#include "tarvon/objects/DebugDumpLine.h"
#include "tarvon/script/CAIScript.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

namespace {

// Length limit for resource names, both when printing and when comparing spells. A name that uses
// all eight characters may have no terminator after it, so a plain %s would be wrong for these
// fields.
constexpr int kName = 8;
// The script slot of the creature's specific script.
constexpr int kSpecificScriptSlot = 2;
// The colour locations of the base statistics' colour bytes.
constexpr int kColorMinorCloth = 1, kColorMainCloth = 2, kColorSkin = 3, kColorHair = 6;
constexpr int32_t kClassTextFlags = 0x4000;


// An empty slot prints nothing at all, so a gap in the numbered lines of the report means that
// slot holds no item.
void ItemLine(CItem* item, const char* label, bool selected)
{
    if (item != nullptr)
        DebugDumpLine(selected ? "%s: %.*s Selected" : "%s: %.*s", label, kName, item->GetResRef().GetResRef());
}

// The numbered slots: "Weapon1" .. "Weapon4" and the like.
void NumberedItemLine(CItem* item, const char* kind, int number, bool selected)
{
    // The longest label built here is "    QuickSlot20", 15 characters plus the terminator, so 32
    // bytes leave room; a longer kind would be cut by snprintf and not overrun.
    char label[32];
    std::snprintf(label, sizeof label, "    %s%d", kind, number);
    ItemLine(item, label, selected);
}

void KnownLines(const CTypedPtrList<CPtrList, CCreatureFileKnownSpell*>& list)
{
    for (POSITION at = list.GetHeadPosition(); at;) {
        // GetNext hands back the entry at the position and moves the position on, which is what
        // ends the loop after the tail.
        const CCreatureFileKnownSpell* spell = list.GetNext(at);
        if (spell != nullptr)
            DebugDumpLine("    %.*s", kName, spell->m_spellId);
    }
}

bool SameCastable(const CCreatureFileMemorizedSpell* entry, const CCreatureFileMemorizedSpell& spell)
{
    // The null test must come first, as the list may hold null entries. Bit 0 of the flags marks a
    // castable entry, and names match without regard to case.
    return entry != nullptr && (entry->m_flags & 1) && strncasecmp(entry->m_spellId, spell.m_spellId, kName) == 0;
}

// Each castable name once, where it first appears, with the number of
// castable entries of that name in the list.
void MemorizedLines(const CTypedPtrList<CPtrList, CCreatureFileMemorizedSpell*>& list)
{
    for (POSITION at = list.GetHeadPosition(); at;) {
        // Saved before GetNext moves on, because the inner loop needs this entry's own position to
        // tell it from its duplicates.
        const POSITION here = at;
        const CCreatureFileMemorizedSpell* spell = list.GetNext(at);
        if (spell == nullptr || !(spell->m_flags & 1))
            continue;
        bool seenBefore = false;
        int count = 0;
        // Scans the whole list again for each castable entry. With A, B, A all castable, the first
        // A prints with 2, B prints with 1, and the second A prints nothing.
        for (POSITION other = list.GetHeadPosition(); other;) {
            const POSITION position = other;
            if (SameCastable(list.GetNext(other), *spell)) {
                // Only the first match of the scan can set this. If that match sits at another
                // position, the name stood earlier in the list and has had its line; once the
                // entry itself was counted first, later matches just raise the count.
                seenBefore = seenBefore || (count == 0 && position != here);
                ++count;
            }
        }
        if (!seenBefore)
            DebugDumpLine("    %.*s %d", kName, spell->m_spellId, count);
    }
}

} // namespace

// With bFull 0 the report is just the colours and the AI time; the long part in the first block is
// skipped. It reads the creature and changes nothing in its fields.
void CGameSprite::DebugDump(const CString& text, int32_t bFull)
{
    if (bFull) {
        DebugDumpLine("DEBUG DUMP: CGameSprite");
        DebugDumpLine("%s", text.GetString());
        DebugDumpLine("Current Area: %.*s", kName, m_area != nullptr ? m_area->m_resourceName.GetResRef() : "");
        DebugDumpLine("Current Position: x=%d y=%d", m_position.x, m_position.y);
        DebugDumpLine("CRE Resref: %.*s\n", kName, m_resRef.GetResRef());
        DebugDumpLine("Name: %s", GetName().GetString());
        DebugDumpLine("Hitpoints: %d", int(m_baseStats.m_hitPoints));
        DebugDumpLine("My scriptname: %.*s", 32, m_scriptName);

        const CAIObjectType& type = GetAIType();
        CVasGame* game = GameGetGame();
        const CString race = CRuleTables::GetRaceString(type.m_race);
        const CString className = game != nullptr ? game->m_ruleTables.GetClassString(type.GetClass(), kClassTextFlags)
                                                  : CString();
        const CString alignment = CRuleTables::GetAlignmentString(type.m_alignment);
        DebugDumpLine("EA: %d  General: %d  Race: %d %s Class: %d %s Spec: %d   Gender: %d,  Align: %d %s", int(type.m_ea),
             int(type.m_general), int(type.m_race), race.GetString(), int(type.GetClass()), className.GetString(),
             int(type.m_specific), int(type.m_gender), int(type.m_alignment), alignment.GetString());
        const auto& scripts = m_baseStats.m_scripts;
        DebugDumpLine("Scripts: %.*s, %.*s, %.*s, %.*s, %.*s", kName, scripts[0], kName, scripts[1], kName, scripts[2], kName,
             scripts[3], kName, scripts[4]);
        // A creature without a script in this slot prints an empty name.
        const CAIScript* specific = m_scripts[kSpecificScriptSlot];
        DebugDumpLine("Specific Script: %.*s", kName, specific != nullptr ? specific->m_resRef.GetResRef() : "");
        DebugDumpLine("Dialog: %.*s", kName, m_dialog.GetResRef());
        DebugDumpLine("Morale: %d", int(m_baseStats.m_morale));
        DebugDumpLine("Morale Breaking Point: %d", int(m_baseStats.m_moraleBreak));
        DebugDumpLine("Luck (Base): %d", int(m_baseStats.m_luck));
        DebugDumpLine("Current Luck (with all Modifiers): %d", int(m_derivedStats.m_luck));

        // Without an animation the four names stay empty and both numbers stay 0, so the line is
        // still printed.
        CString names[4];
        int16_t frame = 0, cycle = 0;
        if (m_pAnimation != nullptr) {
            m_pAnimation->GetCurrentResRefs(names[0], names[1], names[2], names[3]);
            m_pAnimation->GetFrameAndCycle(cycle, frame);
        }
        DebugDumpLine("Animation: %s/%s/%s/%s Seq: %d Frame: %d", names[0].GetString(), names[1].GetString(),
             names[2].GetString(), names[3].GetString(), int(cycle), int(frame));

        // The prefix takes 20 characters, hours 0 to 9 two each and hours 10 to 23 three each: 20
        // + 20 + 42 = 82, which fits the 104 bytes with its terminator.
        char hours[24 * 3 + 32] = "Time Of Day Active: ";
        size_t length = std::strlen(hours);
        // Bit n of the mask stands for hour n, so a mask of 0x3 appends "0,1,".
        for (int hour = 0; hour < 24; ++hour)
            if (m_hoursMask & (1u << hour))
                length += size_t(std::snprintf(hours + length, sizeof hours - length, "%d,", hour));
        // Blanks the last comma. With no hour set, this is the prefix's own trailing space, so
        // nothing changes.
        hours[length - 1] = ' ';
        DebugDumpLine("%s", hours);

        DebugDumpLine("Items:");
        for (int i = 0; i < 4; ++i)
            NumberedItemLine(m_items[kSlotFirstWeapon + i], "Weapon", i + 1, m_nSelectedWeaponSlot == kSlotFirstWeapon + i);
        for (int i = 0; i < 4; ++i)
            NumberedItemLine(m_items[kSlotFirstQuiver + i], "Quiver", i + 1, m_nSelectedWeaponSlot == kSlotFirstQuiver + i);
        static const struct {
            int slot;
            const char* label;
        } kWorn[] = {{1, "    Armor"}, {6, "    Helmet"},  {0, "    Necklace"}, {2, "    Belt"},
                     {9, "    Shield"}, {3, "    Boots"}, {7, "    RingLeft"}, {8, "    RingRight"}};
        for (const auto& worn : kWorn)
            ItemLine(m_items[worn.slot], worn.label, false);
        // Twenty slots in a row, m_items 15 to 34, shown as 1 to 20.
        for (int i = 0; i < 20; ++i)
            NumberedItemLine(m_items[15 + i], "QuickSlot", i + 1, false);

        DebugDumpLine("Spells Known:");
        for (const auto& level : m_knownSpellsPriest)
            KnownLines(level);
        for (const auto& level : m_knownSpellsMage)
            KnownLines(level);
        KnownLines(m_knownSpellsInnate);
        DebugDumpLine("Spells Memorized:");
        // Each level's list is counted by itself, so a name memorized at two levels gets a line
        // for each.
        for (const auto& level : m_memorizedSpellsPriest)
            MemorizedLines(level);
        for (const auto& level : m_memorizedSpellsMage)
            MemorizedLines(level);
        MemorizedLines(m_memorizedSpellsInnate);
    }

    DebugDumpLine("Colors:");
    DebugDumpLine("\tHair: %d", int(m_baseStats.m_colors[kColorHair]));
    DebugDumpLine("\tSkin: %d", int(m_baseStats.m_colors[kColorSkin]));
    DebugDumpLine("\tMajor: %d", int(m_baseStats.m_colors[kColorMainCloth]));
    DebugDumpLine("\tMinor: %d", int(m_baseStats.m_colors[kColorMinorCloth]));
    DebugDumpLine("AI Processing:");
    DebugDumpLine("\tAverage: %f", double(m_fAverageAITime));
}
