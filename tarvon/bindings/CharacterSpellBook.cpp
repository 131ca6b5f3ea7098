// The spell-book tables of the character table: the known priest and mage
// spells by level with how many copies are memorised and still castable,
// the memorisation slots of each level, the stored contingencies and
// sequencers with their spells, and which kinds of spell book the
// character has.

#include "tarvon/bindings/CharacterExport.h"
#include "tarvon/bindings/CharacterTableEntries.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/creature/CreatureFileRecords.h"
#include "tarvon/rules/CSpell.h"

#include <lua.h>

#include <cctype>
#include <cstring>

namespace {

// Fills the character table on top of the Lua stack with its spell-book fields. PushLuaSpellBook
// sends the priest and then the mage half through the same two helpers, told apart by a bool, then
// adds the stored contingencies and sequencers and last the class flags. The list helpers build
// their table on the stack and hang it on the character table with lua_setfield, which pops it, so
// the next call finds the character table on top again. PushSpellEntry instead leaves its entry
// pushed for the caller to store. Levels and indices count from 0 on the creature and from 1 in
// the Lua arrays.
constexpr int32_t kPriestLevels = 7;
constexpr int32_t kMageLevels = 9;
constexpr uint32_t kCastable = 0x1;
constexpr uint32_t kListed = 0x1;
constexpr uint32_t kPaladinWithoutPriestSpells = 0x10;

// Two stored spell names compared as the game compares them: eight bytes,
// upper-cased.
bool SameSpellName(const char (&a)[8], const char (&b)[8])
{
    for (size_t i = 0; i < sizeof a; ++i) {
        // The casts matter because toupper is undefined for a negative char other than EOF.
        if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
            return false;
        // Both bytes are zero here, since they just compared equal, so whatever follows the
        // terminator is ignored. A name that fills all eight bytes has no terminator and ends with
        // the loop instead.
        if (a[i] == 0)
            return true;
    }
    return true;
}

CString SpellName(const char (&spellId)[8])
{
    // An eight-character name is stored without a terminator, so the length has to be bounded by
    // the array.
    return CString(spellId, int(strnlen(spellId, sizeof spellId)));
}

// A new table on top of the stack holding one spell entry: the spell's
// icon and texts as its resource gives them (empty and -1 without one).
void PushSpellEntry(lua_State* L, const CString& resref, int64_t memorized, int64_t castable, int64_t level,
                    int64_t index, int64_t memorizedIndex)
{
    const CSpell spell{CResRef(resref.GetString())};
    // One byte more than a name can take, all zero, so an eight-character icon name is still
    // terminated.
    char icon[9] = {};
    spell.GetIconResRef(reinterpret_cast<uint8_t*>(icon));
    // Ten is the number of fields PushLuaSpellEntry writes. It only presizes the table, but should
    // follow a change there.
    lua_createtable(L, 0, 10);
    PushLuaSpellEntry(L, CString(icon, int(strnlen(icon, 8))), spell.GetNameStrref(), spell.GetDescriptionStrref(),
                      memorized, castable, level, index, memorizedIndex, resref, CString());
}

// list[L] = the known spells of level L, each with its memorised copies.
void PushKnownSpells(lua_State* L, CGameSprite& creature, bool priest)
{
    const int32_t levels = priest ? kPriestLevels : kMageLevels;
    lua_createtable(L, levels, 0);
    for (int32_t level = 0; level < levels; ++level) {
        int32_t count = 0;
        // The end of a level shows only as a null entry, so the spells are counted by probing
        // before the Lua table is sized.
        while ((priest ? creature.GetKnownSpellPriest(level, count) : creature.GetKnownSpellMage(level, count)) !=
               nullptr)
            ++count;
        // Created even for a count of 0, so a level without known spells is an empty table and not
        // nil.
        lua_createtable(L, count, 0);
        for (int32_t i = 0; i < count; ++i) {
            const CCreatureFileKnownSpell* known =
                priest ? creature.GetKnownSpellPriest(level, i) : creature.GetKnownSpellMage(level, i);
            int64_t memorized = 0, castable = 0, memorizedIndex = -1;
            // The walk goes through the whole level rather than stopping at a match, because
            // copies of one spell may lie apart. With copies at 1 and 4, of which only the one at
            // 4 has the castable bit, the entry gets memorized 2, castable 1 and memorizedIndex 4.
            // Without a copy it stays at 0, 0 and -1.
            for (int32_t n = 0;; ++n) {
                const CCreatureFileMemorizedSpell* copy =
                    priest ? creature.GetMemorizedSpellPriest(level, n) : creature.GetMemorizedSpellMage(level, n);
                if (copy == nullptr)
                    break;
                if (!SameSpellName(copy->m_spellId, known->m_spellId))
                    continue;
                ++memorized;
                if ((copy->m_flags & kCastable) != 0)
                    ++castable;
                memorizedIndex = n;
            }
            // The level and index inside the entry stay zero-based, while the entry itself is
            // stored under i + 1.
            PushSpellEntry(L, SpellName(known->m_spellId), memorized, castable, level, i, memorizedIndex);
            lua_rawseti(L, -2, i + 1);
        }
        lua_rawseti(L, -2, level + 1);
    }
    lua_setfield(L, -2, priest ? "priestSpells" : "mageSpells");
}

// details[L] = {maxMemorized, slotsRemaining} of level L.
void PushLevelDetails(lua_State* L, CGameSprite& creature, bool priest)
{
    const int32_t levels = priest ? kPriestLevels : kMageLevels;
    const CEffectiveStats& stats = creature.m_derivedStats;
    lua_createtable(L, levels, 0);
    for (int32_t level = 0; level < levels; ++level) {
        const CCreatureFileMemorizedSpellLevel& slots =
            priest ? stats.m_memorizedSpellsLevelDivine[level] : stats.m_memorizedSpellsLevelArcane[level];
        lua_createtable(L, 0, 2);
        SetLuaNumber(L, "maxMemorized", slots.m_nMemorizableSpellsAfterEffects);
        // The value is a count of castable spells, not a difference from maxMemorized. These calls
        // take the level counted from 1, unlike the known and memorised getters above, which take
        // it from 0.
        SetLuaNumber(L, "slotsRemaining", priest ? creature.CountCastableSpellPriest(level + 1, CResRef())
                                                 : creature.CountCastableSpellMage(level + 1, CResRef()));
        lua_rawseti(L, -2, level + 1);
    }
    lua_setfield(L, -2, priest ? "priestDetails" : "mageDetails");
}

// One table per listed contingency or sequencer; spells[n] only for a
// slot that names a spell.
void PushStoredSpells(lua_State* L, const CContingencyList& list, const char* key, bool contingency)
{
    lua_newtable(L);
    int32_t number = 0;
    // GetNext moves pos on before the body runs, so the continue below cannot stall the loop.
    for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) {
        const CContingency* stored = list.GetNext(pos);
        if ((stored->m_flags & kListed) == 0)
            continue;
        lua_newtable(L);
        const CGameEffect& instance = stored->m_instanceEffect;
        if (contingency) {
            // Only the low 16 bits are exported: 0x00020005 gives 5.
            SetLuaNumber(L, "condition", instance.m_dWFlags & 0xFFFF);
            SetLuaNumber(L, "target", instance.m_effectAmount & 0xFFFF);
        }
        SetLuaText(L, "resref", instance.m_sourceRes.GetResRefStr());
        // This depends on which list is being written, not on anything the stored entry holds.
        SetLuaBoolean(L, "dispellable", contingency);
        lua_newtable(L);
        const CResRef* slots[] = {&stored->m_spell1, &stored->m_spell2, &stored->m_spell3};
        for (int32_t n = 0; n < 3; ++n) {
            if (!slots[n]->IsValid())
                continue;
            PushSpellEntry(L, slots[n]->GetResRefStr(), 1, 1, 0, 0, 0);
            // The key is the slot number, so gaps remain: with only the first and third slots
            // named, the keys are 1 and 3, and ipairs stops after 1.
            lua_rawseti(L, -2, n + 1);
        }
        lua_setfield(L, -2, "spells");
        // Numbered by listed entries, so a skipped one leaves no gap: of three with the second
        // unlisted, the keys are 1 and 2.
        lua_rawseti(L, -2, ++number);
    }
    lua_setfield(L, -2, key);
}

} // namespace

// Writes into a table the caller has already pushed and leaves it there; it neither creates nor
// stores the entry.
void PushLuaSpellEntry(lua_State* L, const CString& icon, int64_t nameStrref, int64_t descriptionStrref,
                       int64_t memorizedCount, int64_t castableCount, int64_t level, int64_t index,
                       int64_t memorizedIndex, const CString& resref, const CString& masterResref)
{
    SetLuaText(L, "icon", icon);
    SetLuaNumber(L, "name", nameStrref);
    SetLuaNumber(L, "description", descriptionStrref);
    SetLuaNumber(L, "memorizedCount", memorizedCount);
    SetLuaNumber(L, "castableCount", castableCount);
    SetLuaNumber(L, "level", level);
    SetLuaNumber(L, "index", index);
    SetLuaNumber(L, "memorizedIndex", memorizedIndex);
    SetLuaText(L, "resref", resref);
    SetLuaText(L, "masterResref", masterResref);
}

void PushLuaSpellBook(lua_State* L, CGameSprite& creature)
{
    PushKnownSpells(L, creature, true);
    PushLevelDetails(L, creature, true);
    PushKnownSpells(L, creature, false);
    PushLevelDetails(L, creature, false);
    PushStoredSpells(L, creature.m_derivedStats.m_contingencies, "contingencySpells", true);
    PushStoredSpells(L, creature.m_derivedStats.m_sequencers, "sequencerSpells", false);

    const CAIObjectType& type = creature.m_startType;
    // The high half is widened to unsigned before the shift, which keeps its top bit out of a
    // signed int. Halves 0x4000 and 0x0010 give 0x40000010.
    const uint32_t kit = uint32_t(creature.m_baseStats.m_kitHigh) << 16 | creature.m_baseStats.m_kitLow;
    SetLuaBoolean(L, "hasMageBook", type.HasClass(1) || type.HasClass(5));
    SetLuaBoolean(L, "hasSorcererBook", type.HasClass(19));
    // The kit bit is tested for class 6 alone; the other classes here have the book whatever their
    // kit.
    SetLuaBoolean(L, "hasClericBook", type.HasClass(3) || type.HasClass(11) || type.HasClass(12) ||
                                          (type.HasClass(6) && (kit & kPaladinWithoutPriestSpells) == 0));
    SetLuaBoolean(L, "hasShamanBook", type.HasClass(21));
}
