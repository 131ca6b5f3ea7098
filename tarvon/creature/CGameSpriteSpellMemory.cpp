// What a creature has memorised: memorising known spells within the slots
// of its statistics, unmemorising, using up and restoring whole levels for
// casters who cast from their levels, resting, forgetting everything and
// keeping the memorised lists in name order.

#include "tarvon/creature/CGameSprite.h"

#include "pellix/app/CTarvonPellix.h"
#include "pellix/res/CStringTable.h"
#include "tarvon/rules/CSpell.h"

#include <cstring>
#include <vector>

namespace {

constexpr int32_t kMemoryPriestLevels = 7;
constexpr int32_t kMemoryMageLevels = 9;
constexpr uint32_t kMemoryCastable = 0x1;
// A level record whose m_spellType holds this value is exempt from the slot limit when memorising.
constexpr uint16_t kMemorySlotsWithoutLimit = 2;
constexpr uint8_t kMemoryClassSorcerer = 19;
constexpr uint8_t kMemoryClassShaman = 21;

CResRef MemoryName(const char* id)
{
    return CResRef(reinterpret_cast<const uint8_t*>(id));
}

bool MemoryInLevels(int32_t levelIndex, int32_t levels)
{
    return levelIndex >= 0 && levelIndex < levels;
}

// Position n counts from 0 at the head; a negative n or one past the end gives null, which
// MemoryRestLevel uses to notice a list shorter than its count.
CCreatureFileMemorizedSpell* MemoryEntryAt(CGameSprite::CMemorizedSpellList& list, int32_t n)
{
    if (n < 0)
        return nullptr;
    for (POSITION at = list.GetHeadPosition(); at;) {
        CCreatureFileMemorizedSpell* entry = list.GetNext(at);
        if (n-- == 0)
            return entry;
    }
    return nullptr;
}

// Removes and frees the entry at position n and lowers the level's count with it. Returns 1 on
// success and 0 when there is no such entry, which the loops that empty a level use as their end.
int32_t MemoryUnmemorizeAt(CGameSprite::CMemorizedSpellList& list, CCreatureFileMemorizedSpellLevel& record, int32_t n)
{
    if (n < 0)
        return 0;
    for (POSITION at = list.GetHeadPosition(); at;) {
        // The position is kept because GetNext moves `at` onward, and RemoveAt needs the position
        // of the entry just read.
        const POSITION here = at;
        CCreatureFileMemorizedSpell* entry = list.GetNext(at);
        if (n-- != 0)
            continue;
        list.RemoveAt(here);
        delete entry;
        // The list may hold more entries than the record counts, so the count is held at 0 instead
        // of being taken below it.
        if (record.m_nMemorizedSpells > 0)
            --record.m_nMemorizedSpells;
        return 1;
    }
    return 0;
}

// Gives the position of the first copy from the head, castable or not, or -1 when the list has
// none.
int32_t MemoryIndexOfCopy(CGameSprite::CMemorizedSpellList& list, const CResRef& name)
{
    int32_t index = 0;
    for (POSITION at = list.GetHeadPosition(); at; ++index)
        if (MemoryName(list.GetNext(at)->m_spellId) == name)
            return index;
    return -1;
}

void MemoryUnmemorizeAllOf(CGameSprite::CMemorizedSpellList& list, CCreatureFileMemorizedSpellLevel& record,
                     const CResRef& name)
{
    // The position is looked up again after each removal, because the entries behind the removed
    // one have moved up by one. The break keeps a failed removal from repeating for ever.
    for (int32_t index = MemoryIndexOfCopy(list, name); index != -1; index = MemoryIndexOfCopy(list, name))
        if (!MemoryUnmemorizeAt(list, record, index))
            break;
}

// Counts castable copies of one spell. The name is taken by value because it may be filled in
// below.
uint8_t MemoryCountCastable(CGameSprite::CMemorizedSpellList& list, CResRef name)
{
    uint32_t count = 0;
    for (POSITION at = list.GetHeadPosition(); at;) {
        const CCreatureFileMemorizedSpell* entry = list.GetNext(at);
        if (!(entry->m_flags & kMemoryCastable))
            continue;
        // Without a valid name, the first castable entry chooses the spell. With castable entries
        // A, B, A the name becomes A and the result is 2, not 3.
        if (!name.IsValid())
            name = MemoryName(entry->m_spellId);
        if (MemoryName(entry->m_spellId) == name)
            ++count;
    }
    return uint8_t(count);
}

// The name text the lists are sorted by.
CString MemorySortText(const CResRef& name)
{
    // If there is no application object the text stays as constructed. All names then compare
    // equal, and sorting merely moves castable copies ahead of used ones.
    CStringTableEntry entry;
    CSpell spell(name);
    if (g_pTarvonPellix != nullptr)
        g_pTarvonPellix->m_stringTable.Fetch(uint32_t(spell.GetNameStrref()), entry);
    return entry.m_text;
}

// Drains the list into a vector by insertion sort and then refills it. The entry objects
// themselves are kept, so flags survive, but positions held from before the sort no longer point
// to the same spells. The level's count is not touched here, even when an entry is dropped.
void MemorySortList(CGameSprite::CMemorizedSpellList& list)
{
    struct Sorted {
        CCreatureFileMemorizedSpell* entry;
        CString text;
    };
    std::vector<Sorted> sorted;
    while (!list.IsEmpty()) {
        CCreatureFileMemorizedSpell* entry = list.RemoveHead();
        const CResRef name = MemoryName(entry->m_spellId);
        // A copy of a spell that no longer exists goes.
        if (!CSpell(name).IsValid()) {
            delete entry;
            continue;
        }
        Sorted item{entry, MemorySortText(name)};
        // From the tail: after the last entry that sorts before the new
        // one, an equal name counting as before unless the new copy is
        // castable and that one is not.
        size_t at = sorted.size();
        while (at > 0) {
            const Sorted& other = sorted[at - 1];
            const int order = std::strcmp(other.text.GetString(), item.text.GetString());
            // True when the new copy is castable and the one before it is used up. Given a used
            // and then a castable copy of one spell, the castable one moves in front; two copies
            // in the same state keep their order.
            const bool castableFirst = (entry->m_flags & kMemoryCastable) && !(other.entry->m_flags & kMemoryCastable);
            if (order < 0 || (order == 0 && !castableFirst))
                break;
            --at;
        }
        sorted.insert(sorted.begin() + std::ptrdiff_t(at), item);
    }
    // The list was emptied above, so adding at the tail in vector order hands back ownership of
    // the entries that were kept.
    for (const Sorted& item : sorted)
        list.AddTail(item.entry);
}

} // namespace

// Takes zero-based level and known positions. On any refusal it returns 0 and leaves
// memorizedIndex as it was; on success it returns 1 and memorizedIndex is the new entry's
// position.
int32_t CGameSprite::MemorizeSpellPriest(int32_t levelIndex, int32_t knownIndex, int32_t& memorizedIndex)
{
    if (!MemoryInLevels(levelIndex, kMemoryPriestLevels))
        return 0;
    // The limit comes from the active statistics, where effects are counted in, while the number
    // already used is in the creature's own record.
    const CCreatureFileMemorizedSpellLevel& limit = GetActiveStats().m_memorizedSpellsLevelDivine[levelIndex];
    CCreatureFileMemorizedSpellLevel& record = m_memorizedSpellsLevelPriest[levelIndex];
    // With 3 slots and 2 spells memorised, 2 + 1 > 3 is false and the spell fits; with 3
    // memorised, 4 > 3 refuses it unless the level has no limit.
    if (record.m_nMemorizedSpells + 1 > limit.m_nMemorizableSpellsAfterEffects && limit.m_spellType != kMemorySlotsWithoutLimit)
        return 0;
    // These two classes cannot memorise where the limit record's spell level is not 0.
    if (limit.m_spellLevel != 0 && (GetAIType().HasClass(kMemoryClassShaman) || GetAIType().HasClass(kMemoryClassSorcerer)))
        return 0;
    const CCreatureFileKnownSpell* known = GetKnownSpellPriest(levelIndex, knownIndex);
    if (known == nullptr)
        return 0;
    // The braces zero the new entry, so its castable bit is clear: the spell takes a slot now but
    // can't be cast until something restores it.
    auto* copy = new CCreatureFileMemorizedSpell{};
    // The name is a fixed field of 8 bytes and is copied whole, without counting on a terminator.
    std::memcpy(copy->m_spellId, known->m_spellId, 8);
    m_memorizedSpellsPriest[levelIndex].AddTail(copy);
    // The copy went to the tail, so its position is the new count less one. A later
    // SortMemorizedSpells can move it.
    memorizedIndex = int32_t(m_memorizedSpellsPriest[levelIndex].GetCount()) - 1;
    ++record.m_nMemorizedSpells;
    return 1;
}

// Follows the same order of checks as the priest method, with nine levels, the arcane limits and
// the mage lists. A change to the rules in one usually belongs in the other.
int32_t CGameSprite::MemorizeSpellMage(int32_t levelIndex, int32_t knownIndex, int32_t& memorizedIndex)
{
    if (!MemoryInLevels(levelIndex, kMemoryMageLevels))
        return 0;
    const CCreatureFileMemorizedSpellLevel& limit = GetActiveStats().m_memorizedSpellsLevelArcane[levelIndex];
    CCreatureFileMemorizedSpellLevel& record = m_memorizedSpellsLevelMage[levelIndex];
    // The comparison is made before the entry is allocated, so a refusal has nothing to free or
    // undo.
    if (record.m_nMemorizedSpells + 1 > limit.m_nMemorizableSpellsAfterEffects && limit.m_spellType != kMemorySlotsWithoutLimit)
        return 0;
    if (limit.m_spellLevel != 0 && (GetAIType().HasClass(kMemoryClassShaman) || GetAIType().HasClass(kMemoryClassSorcerer)))
        return 0;
    const CCreatureFileKnownSpell* known = GetKnownSpellMage(levelIndex, knownIndex);
    if (known == nullptr)
        return 0;
    // Starts with all flags clear, as for priests, and so waits for a rest before it can be cast.
    auto* copy = new CCreatureFileMemorizedSpell{};
    std::memcpy(copy->m_spellId, known->m_spellId, 8);
    m_memorizedSpellsMage[levelIndex].AddTail(copy);
    memorizedIndex = int32_t(m_memorizedSpellsMage[levelIndex].GetCount()) - 1;
    ++record.m_nMemorizedSpells;
    return 1;
}

// The level is checked before either array is indexed. The result is 0 both for a bad level and
// for a position without an entry.
int32_t CGameSprite::UnmemorizeSpellPriest(int32_t levelIndex, int32_t n)
{
    return MemoryInLevels(levelIndex, kMemoryPriestLevels)
               ? MemoryUnmemorizeAt(m_memorizedSpellsPriest[levelIndex], m_memorizedSpellsLevelPriest[levelIndex], n)
               : 0;
}

int32_t CGameSprite::UnmemorizeSpellMage(int32_t levelIndex, int32_t n)
{
    return MemoryInLevels(levelIndex, kMemoryMageLevels)
               ? MemoryUnmemorizeAt(m_memorizedSpellsMage[levelIndex], m_memorizedSpellsLevelMage[levelIndex], n)
               : 0;
}

// Innate abilities have a single list, so 0 is the one level index accepted.
int32_t CGameSprite::UnmemorizeSpellInnate(int32_t levelIndex, int32_t n)
{
    return MemoryInLevels(levelIndex, 1) ? MemoryUnmemorizeAt(m_memorizedSpellsInnate, m_memorizedSpellsLevelInnate, n) : 0;
}

void CGameSprite::UnmemorizeAllOfSpellPriest(int32_t levelIndex, const CResRef& name)
{
    if (MemoryInLevels(levelIndex, kMemoryPriestLevels))
        MemoryUnmemorizeAllOf(m_memorizedSpellsPriest[levelIndex], m_memorizedSpellsLevelPriest[levelIndex], name);
}

void CGameSprite::UnmemorizeAllOfSpellMage(int32_t levelIndex, const CResRef& name)
{
    if (MemoryInLevels(levelIndex, kMemoryMageLevels))
        MemoryUnmemorizeAllOf(m_memorizedSpellsMage[levelIndex], m_memorizedSpellsLevelMage[levelIndex], name);
}

void CGameSprite::UnmemorizeAllOfSpellInnate(int32_t levelIndex, const CResRef& name)
{
    if (MemoryInLevels(levelIndex, 1))
        MemoryUnmemorizeAllOf(m_memorizedSpellsInnate, m_memorizedSpellsLevelInnate, name);
}

// Level counts from 1 here, unlike the memorising and unmemorising methods, which count from 0.
// Level 1 reads list 0, and level 0 becomes -1 and gives 0.
uint8_t CGameSprite::CountCastableSpellMage(int32_t level, const CResRef& name)
{
    return MemoryInLevels(level - 1, kMemoryMageLevels) ? MemoryCountCastable(m_memorizedSpellsMage[level - 1], name) : 0;
}

uint8_t CGameSprite::CountCastableSpellPriest(int32_t level, const CResRef& name)
{
    return MemoryInLevels(level - 1, kMemoryPriestLevels) ? MemoryCountCastable(m_memorizedSpellsPriest[level - 1], name) : 0;
}

namespace {

// One copy of each distinct spell of the list whose castable bit is not
// yet `restore` flips, but the named one with bExcept; the quick spells
// follow. True when the list holds entries.
bool MemoryFlipLevel(CGameSprite& creature, CGameSprite::CMemorizedSpellList& list, const CResRef& name, int32_t bExcept,
               bool restore)
{
    // Names already flipped in this call, which hold the change to one copy of a spell. Depleting
    // castable A, A, B flips the first A and B and leaves the second A castable.
    std::vector<CResRef> handled;
    for (POSITION at = list.GetHeadPosition(); at;) {
        CCreatureFileMemorizedSpell* entry = list.GetNext(at);
        const CResRef spell = MemoryName(entry->m_spellId);
        // Copies already in the wanted state are passed over before their name is noted, so a
        // later copy of the same spell can still be flipped.
        if (((entry->m_flags & kMemoryCastable) != 0) == restore)
            continue;
        if (bExcept && spell == name)
            continue;
        bool seen = false;
        for (const CResRef& done : handled)
            seen = seen || done == spell;
        if (seen)
            continue;
        handled.push_back(spell);
        if (restore)
            entry->m_flags |= kMemoryCastable;
        else
            entry->m_flags &= ~kMemoryCastable;
        // The slot and ability of the key keep their defaults. Matches compares these too, so a
        // spell button is found only if it holds the same values.
        CButtonData key;
        key.m_nKind = CButtonData::kKindSpell;
        key.m_resRef = spell;
        // The count follows the one copy flipped. Both clearing arguments are 0, so a button that
        // reaches 0 stays in place and can count up again on restoring.
        creature.UpdateQuickSlotCount(key, restore ? 1 : -1, 0, 0);
    }
    // Tells whether the level has entries, not whether one was flipped, so callers refresh the
    // buttons even when nothing changed.
    return !list.IsEmpty();
}

} // namespace

// Uses up one castable copy of each distinct spell of a level counted from 1. With bExcept set,
// the named spell is spared; otherwise the name has no effect.
void CGameSprite::DepleteSpellLevelMage(int32_t level, const CResRef& name, int32_t bExcept)
{
    if (MemoryInLevels(level - 1, kMemoryMageLevels) && MemoryFlipLevel(*this, m_memorizedSpellsMage[level - 1], name, bExcept, false))
        RefreshButtonArray(255);
}

void CGameSprite::DepleteSpellLevelPriest(int32_t level, const CResRef& name, int32_t bExcept)
{
    if (MemoryInLevels(level - 1, kMemoryPriestLevels)
        && MemoryFlipLevel(*this, m_memorizedSpellsPriest[level - 1], name, bExcept, false))
        RefreshButtonArray(255);
}

// The reverse of DepleteSpellLevelMage: one used copy of each distinct spell becomes castable
// again, again sparing the named spell with bExcept.
void CGameSprite::RestoreSpellLevelMage(int32_t level, const CResRef& name, int32_t bExcept)
{
    if (MemoryInLevels(level - 1, kMemoryMageLevels) && MemoryFlipLevel(*this, m_memorizedSpellsMage[level - 1], name, bExcept, true))
        RefreshButtonArray(255);
}

void CGameSprite::RestoreSpellLevelPriest(int32_t level, const CResRef& name, int32_t bExcept)
{
    if (MemoryInLevels(level - 1, kMemoryPriestLevels)
        && MemoryFlipLevel(*this, m_memorizedSpellsPriest[level - 1], name, bExcept, true))
        RefreshButtonArray(255);
}

namespace {

// A rest of one level: every copy for the spontaneous class, else the
// first entries up to the slots; a list shorter than its count sets the
// count right.
void MemoryRestLevel(CGameSprite::CMemorizedSpellList& list, CCreatureFileMemorizedSpellLevel& record, uint32_t slots,
               bool everyCopy)
{
    // The spontaneous class is not held to the slots or to the record's count, so its whole list
    // becomes castable and the count isn't corrected.
    if (everyCopy) {
        for (POSITION at = list.GetHeadPosition(); at;)
            list.GetNext(at)->m_flags |= kMemoryCastable;
        return;
    }
    for (uint32_t j = 0; j < record.m_nMemorizedSpells; ++j) {
        CCreatureFileMemorizedSpell* entry = MemoryEntryAt(list, int32_t(j));
        // With a count of 5 and 3 entries, position 3 is the first without an entry, so the count
        // becomes 3 and the loop ends.
        if (entry == nullptr) {
            record.m_nMemorizedSpells = j;
            return;
        }
        // Entries past the slots keep the flag they had; resting does not take a castable copy
        // away.
        if (j < slots)
            entry->m_flags |= kMemoryCastable;
    }
}

} // namespace

// Slots are read from the derived statistics, so bonuses and losses from effects decide how many
// copies come back. For mage lists the class that gets all copies back is kMemoryClassSorcerer,
// compared with the creature's exact class.
void CGameSprite::RestoreMemorizedSpellsMage()
{
    const bool everyCopy = GetAIType().GetClass() == kMemoryClassSorcerer;
    for (int32_t level = 0; level < kMemoryMageLevels; ++level)
        MemoryRestLevel(m_memorizedSpellsMage[level], m_memorizedSpellsLevelMage[level],
                  m_derivedStats.m_memorizedSpellsLevelArcane[level].m_nMemorizableSpellsAfterEffects, everyCopy);
}

// Works as for mages over the seven priest levels, with kMemoryClassShaman as the class whose
// copies all return.
void CGameSprite::RestoreMemorizedSpellsPriest()
{
    const bool everyCopy = GetAIType().GetClass() == kMemoryClassShaman;
    for (int32_t level = 0; level < kMemoryPriestLevels; ++level)
        MemoryRestLevel(m_memorizedSpellsPriest[level], m_memorizedSpellsLevelPriest[level],
                  m_derivedStats.m_memorizedSpellsLevelDivine[level].m_nMemorizableSpellsAfterEffects, everyCopy);
}

// The count itself is passed as the number of slots, so all counted entries become castable.
void CGameSprite::RestoreMemorizedSpellsInnate()
{
    MemoryRestLevel(m_memorizedSpellsInnate, m_memorizedSpellsLevelInnate, m_memorizedSpellsLevelInnate.m_nMemorizedSpells,
              false);
}

// Empties memorised entries before known ones, level by level, freeing the objects. It goes
// through UnmemorizeSpellMage so that list and count fall together.
void CGameSprite::RemoveAllKnownSpellsMage()
{
    for (int32_t level = 0; level < kMemoryMageLevels; ++level) {
        while (m_memorizedSpellsLevelMage[level].m_nMemorizedSpells > 0)
            if (!UnmemorizeSpellMage(level, 0)) {
                // If the list runs out while the count is still above 0, the count is set to 0;
                // without this and the break the loop would not end.
                m_memorizedSpellsLevelMage[level].m_nMemorizedSpells = 0;
                break;
            }
        while (!m_knownSpellsMage[level].IsEmpty())
            delete m_knownSpellsMage[level].RemoveHead();
    }
}

void CGameSprite::RemoveAllKnownSpellsPriest()
{
    for (int32_t level = 0; level < kMemoryPriestLevels; ++level) {
        while (m_memorizedSpellsLevelPriest[level].m_nMemorizedSpells > 0)
            if (!UnmemorizeSpellPriest(level, 0)) {
                m_memorizedSpellsLevelPriest[level].m_nMemorizedSpells = 0;
                break;
            }
        while (!m_knownSpellsPriest[level].IsEmpty())
            delete m_knownSpellsPriest[level].RemoveHead();
    }
}

// The memorised loop runs until nothing is left to remove and does not look at the count, unlike
// the mage and priest methods.
void CGameSprite::RemoveAllKnownSpellsInnate()
{
    while (UnmemorizeSpellInnate(0, 0)) {
    }
    while (!m_knownSpellsInnate.IsEmpty())
        delete m_knownSpellsInnate.RemoveHead();
}

// Removes memorised copies and leaves the known spells alone, so they can be memorised again. The
// loop ends at the first 0 returned, when the level's list is empty.
void CGameSprite::UnmemorizeAllMage()
{
    for (int32_t level = 0; level < kMemoryMageLevels; ++level)
        while (UnmemorizeSpellMage(level, 0)) {
        }
}

void CGameSprite::UnmemorizeAllPriest()
{
    for (int32_t level = 0; level < kMemoryPriestLevels; ++level)
        while (UnmemorizeSpellPriest(level, 0)) {
        }
}

// Sorting stays within a list: a spell never moves to another level or class.
void CGameSprite::SortMemorizedSpells()
{
    for (auto& list : m_memorizedSpellsPriest)
        MemorySortList(list);
    for (auto& list : m_memorizedSpellsMage)
        MemorySortList(list);
    MemorySortList(m_memorizedSpellsInnate);
}
