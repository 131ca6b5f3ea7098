// What a creature knows: learning spells into known lists kept in the
// order of their names as the player reads them, forgetting them with
// their memorised copies, look-ups by name, the priest spells a priest
// knows by its calling, and the least caster level of a spell level.

#include "tarvon/creature/CGameSprite.h"

#include "pellix/app/CTarvonPellix.h"
#include "pellix/res/CStringTable.h"
#include "tarvon/game/CGameOptions.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/rules/CRuleTables.h"
#include "tarvon/rules/CSpell.h"

#include <algorithm>
#include <cstring>

namespace {

// Keeps the lists of spells a creature knows, one per level for priest and mage and a single one
// for innate abilities. Additions go through InsertKnownSpell, which refuses invalid and duplicate
// names and finds the sorted place, while removals go through BookTakeFirstNamed, which unlinks a
// record and leaves its deletion to the caller. Spell levels count from 1 in the spell records and
// in the rule tables, but the lists are indexed from 0. Memorised copies and their per-level
// counters are separate state that must change together, as AddKnownSpell and RemoveKnownSpell do.
constexpr int32_t kBookPriestLevels = 7;
constexpr int32_t kBookMageLevels = 9;
constexpr uint16_t kBookTypePriest = 0;
constexpr uint16_t kBookTypeMage = 1;
constexpr uint16_t kBookTypeInnate = 2;
constexpr uint16_t kBookSpellTypeMage = 1;
constexpr uint16_t kBookSpellTypePriest = 2;
constexpr uint32_t kBookCastable = 0x1;
constexpr uint32_t kLearntText = 0xF0007B;
constexpr uint32_t kLearntInnateText = 0xF0007A;
constexpr int32_t kFeedbackLearnt = 36;

CResRef BookName(const char* id)
{
    return CResRef(reinterpret_cast<const uint8_t*>(id));
}

// The name the player reads for a spell, empty without a talk table.
CString BookNameText(const CSpell& spell)
{
    // Stays empty when there is no application object to fetch from.
    CStringTableEntry entry;
    if (g_pTarvonPellix != nullptr)
        g_pTarvonPellix->m_stringTable.Fetch(uint32_t(spell.GetNameStrref()), entry);
    return entry.m_text;
}

// Unlinks the first record of that name and hands it to the caller, who must delete it; null when
// the name is not listed.
template <class Record>
Record* BookTakeFirstNamed(CTypedPtrList<CPtrList, Record*>& list, const CResRef& name)
{
    for (POSITION at = list.GetHeadPosition(); at;) {
        // Kept because GetNext moves at on to the following record, while RemoveAt needs the place
        // of this one.
        const POSITION here = at;
        Record* record = list.GetNext(at);
        if (BookName(record->m_spellId) == name) {
            list.RemoveAt(here);
            return record;
        }
    }
    return nullptr;
}

// Removes and deletes every memorised copy of the name; how many went.
uint32_t BookRemoveCopies(CGameSprite::CMemorizedSpellList& list, const CResRef& name)
{
    uint32_t removed = 0;
    // Searches from the head again after each removal until no copy of the name is left.
    while (CCreatureFileMemorizedSpell* copy = BookTakeFirstNamed(list, name)) {
        delete copy;
        ++removed;
    }
    return removed;
}

// Counts from 0; -1 means the name is not in the list.
int32_t BookIndexOf(const CGameSprite::CKnownSpellList& list, const CResRef& name)
{
    int32_t index = 0;
    for (POSITION at = list.GetHeadPosition(); at; ++index)
        if (BookName(list.GetNext(at)->m_spellId) == name)
            return index;
    return -1;
}

bool BookLevelValid(int32_t levelIndex, int32_t levels)
{
    return levelIndex >= 0 && levelIndex < levels;
}

} // namespace

// Returns 1 only when a record was added; an invalid name, an unreadable spell or a name already
// listed gives 0. The caller must have checked levelIndex, which is stored from 0 just as it is
// passed.
int32_t CGameSprite::InsertKnownSpell(const CResRef& name, int32_t levelIndex, CKnownSpellList& list, uint16_t type)
{
    if (!name.IsValid())
        return 0;
    CSpell spell(name);
    if (!spell.IsValid())
        return 0;
    // Each name once, wherever an equal name text stands.
    if (BookIndexOf(list, name) != -1)
        return 0;
    const CString text = BookNameText(spell);
    // Stays null when no listed text sorts at or after the new one, and the record then goes to
    // the tail.
    POSITION insertAt = nullptr;
    for (POSITION at = list.GetHeadPosition(); at;) {
        const POSITION here = at;
        const CCreatureFileKnownSpell* known = list.GetNext(at);
        // Stops at the first text that is not smaller, so Light goes between Bless and Sleep, and
        // an equal text ends up behind the new record. The comparison is by bytes, so capitals
        // sort before small letters. If the texts cannot be fetched they are all empty, and each
        // new record lands at the head.
        if (std::strcmp(BookNameText(CSpell(BookName(known->m_spellId))).GetString(), text.GetString()) >= 0) {
            insertAt = here;
            break;
        }
    }
    auto* record = new CCreatureFileKnownSpell{};
    // Copies the eight raw bytes of the name, the form BookName reads back.
    std::memcpy(record->m_spellId, name.GetResRef(), 8);
    record->m_spellLevel = uint16_t(levelIndex);
    record->m_spellType = type;
    if (insertAt != nullptr)
        list.InsertBefore(insertAt, record);
    else
        list.AddTail(record);
    return 1;
}

// Takes an index from 0 to 6 chosen by the caller; the spell's own level is not compared with it.
int32_t CGameSprite::AddKnownSpellPriest(const CResRef& name, int32_t levelIndex)
{
    if (!BookLevelValid(levelIndex, kBookPriestLevels))
        return 0;
    return InsertKnownSpell(name, levelIndex, m_knownSpellsPriest[levelIndex], kBookTypePriest);
}

// Takes an index from 0 to 8, again without looking at the spell's own level.
int32_t CGameSprite::AddKnownSpellMage(const CResRef& name, int32_t levelIndex)
{
    if (!BookLevelValid(levelIndex, kBookMageLevels))
        return 0;
    return InsertKnownSpell(name, levelIndex, m_knownSpellsMage[levelIndex], kBookTypeMage);
}

// Files a spell by the type and level in its own record, so a mage spell of level 9 goes to index
// 8. Levels above the last list are refused before anything changes or is shown.
void CGameSprite::AddKnownSpell(const CResRef& name, int32_t bFeedback)
{
    CSpell spell(name);
    if (!name.IsValid() || !spell.IsValid())
        return;
    // A level below 1 has no list.
    const int32_t level = spell.GetLevel();
    if (level < 1)
        return;
    uint32_t text = kLearntText;
    switch (spell.GetSpellType()) {
    case kBookSpellTypeMage:
        if (level > kBookMageLevels)
            return;
        InsertKnownSpell(name, level - 1, m_knownSpellsMage[level - 1], kBookTypeMage);
        break;
    case kBookSpellTypePriest:
        if (level > kBookPriestLevels)
            return;
        InsertKnownSpell(name, level - 1, m_knownSpellsPriest[level - 1], kBookTypePriest);
        break;
    default: {
        // Every learning of an innate ability is one more use of it.
        CCreatureFileMemorizedSpellLevel& record = m_memorizedSpellsLevelInnate;
        // The known list holds the name once, but slots and copies grow each time. Learning the
        // same ability three times from nothing leaves one known record, three castable copies and
        // counters of 3.
        record.m_spellType = kBookTypeInnate;
        record.m_nMemorizableSpells = uint16_t(record.m_nMemorizableSpells + 1);
        record.m_nMemorizableSpellsAfterEffects = uint16_t(record.m_nMemorizableSpellsAfterEffects + 1);
        InsertKnownSpell(name, 0, m_knownSpellsInnate, kBookTypeInnate);
        auto* copy = new CCreatureFileMemorizedSpell{};
        std::memcpy(copy->m_spellId, name.GetResRef(), 8);
        copy->m_flags = kBookCastable;
        m_memorizedSpellsInnate.AddTail(copy);
        // Must rise with each AddTail, because RemoveKnownSpell takes the number of deleted copies
        // off this counter.
        ++record.m_nMemorizedSpells;
        text = kLearntInnateText;
        break;
    }
    }
    // The results of InsertKnownSpell are not consulted, so the message also appears for a spell
    // that was already known.
    if (bFeedback)
        DisplayFeedback(kFeedbackLearnt, spell.GetNameStrref(), 0, 0, int32_t(text));
}

// Forgets the spell and its memorised copies at the level its own record gives. The quick slots
// and buttons are brought up to date last, when the lists already have their new contents.
void CGameSprite::RemoveKnownSpell(const CResRef& name)
{
    CSpell spell(name);
    if (!name.IsValid() || !spell.IsValid())
        return;
    const int32_t level = spell.GetLevel();
    if (level < 1)
        return;
    switch (spell.GetSpellType()) {
    case kBookSpellTypeMage: {
        // Levels past the last list fall back to it, so level 12 uses index 8.
        const int32_t index = std::min(level, kBookMageLevels) - 1;
        // The search gives null for a spell that is not known, and deleting null does nothing; the
        // memorised copies are still cleared.
        delete BookTakeFirstNamed(m_knownSpellsMage[index], name);
        CCreatureFileMemorizedSpellLevel& record = m_memorizedSpellsLevelMage[index];
        // The counter is unsigned, so it gives up no more than it holds: a count of 1 with 2
        // copies removed ends at 0 instead of wrapping round.
        record.m_nMemorizedSpells -= std::min(record.m_nMemorizedSpells, BookRemoveCopies(m_memorizedSpellsMage[index], name));
        break;
    }
    case kBookSpellTypePriest: {
        const int32_t index = std::min(level, kBookPriestLevels) - 1;
        delete BookTakeFirstNamed(m_knownSpellsPriest[index], name);
        CCreatureFileMemorizedSpellLevel& record = m_memorizedSpellsLevelPriest[index];
        record.m_nMemorizedSpells -=
            std::min(record.m_nMemorizedSpells, BookRemoveCopies(m_memorizedSpellsPriest[index], name));
        break;
    }
    default: {
        delete BookTakeFirstNamed(m_knownSpellsInnate, name);
        CCreatureFileMemorizedSpellLevel& record = m_memorizedSpellsLevelInnate;
        record.m_spellType = kBookTypeInnate;
        const uint32_t removed = BookRemoveCopies(m_memorizedSpellsInnate, name);
        record.m_nMemorizedSpells -= std::min(record.m_nMemorizedSpells, removed);
        // Each learnt use brought its own slot, so the slots go with the copies. The subtraction
        // is signed and held at zero: 2 slots less 3 copies gives -1 and is stored as 0.
        record.m_nMemorizableSpells = uint16_t(std::max<int32_t>(0, int32_t(record.m_nMemorizableSpells) - int32_t(removed)));
        record.m_nMemorizableSpellsAfterEffects =
            uint16_t(std::max<int32_t>(0, int32_t(record.m_nMemorizableSpellsAfterEffects) - int32_t(removed)));
        break;
    }
    }
    CButtonData key;
    key.m_nKind = CButtonData::kKindSpell;
    key.m_resRef = name;
    UpdateQuickSlotCount(key, -1, 0, 0);
    RefreshButtonArray(255);
}

// Drops only the known record at the given index; memorised copies, counters and quick slots are
// left as they were, unlike in RemoveKnownSpell.
int32_t CGameSprite::RemoveKnownSpellPriestAtLevel(const CResRef& name, int32_t levelIndex)
{
    if (!BookLevelValid(levelIndex, kBookPriestLevels))
        return 0;
    CCreatureFileKnownSpell* known = BookTakeFirstNamed(m_knownSpellsPriest[levelIndex], name);
    delete known;
    return known != nullptr ? 1 : 0;
}

int32_t CGameSprite::RemoveKnownSpellMageAtLevel(const CResRef& name, int32_t levelIndex)
{
    if (!BookLevelValid(levelIndex, kBookMageLevels))
        return 0;
    CCreatureFileKnownSpell* known = BookTakeFirstNamed(m_knownSpellsMage[levelIndex], name);
    delete known;
    return known != nullptr ? 1 : 0;
}

// Innate abilities have one list, so only levelIndex 0 is accepted. Slots and memorised copies
// stay.
int32_t CGameSprite::RemoveKnownSpellInnate(const CResRef& name, int32_t levelIndex)
{
    if (!BookLevelValid(levelIndex, 1))
        return 0;
    CCreatureFileKnownSpell* known = BookTakeFirstNamed(m_knownSpellsInnate, name);
    delete known;
    return known != nullptr ? 1 : 0;
}

// Counts n down while walking, so n of 2 returns the third record. The list keeps ownership; a
// short list, a negative n or a level other than 0 gives null.
CCreatureFileKnownSpell* CGameSprite::GetKnownSpellInnate(int32_t levelIndex, int32_t n)
{
    if (!BookLevelValid(levelIndex, 1) || n < 0)
        return nullptr;
    for (POSITION at = m_knownSpellsInnate.GetHeadPosition(); at;) {
        CCreatureFileKnownSpell* known = m_knownSpellsInnate.GetNext(at);
        if (n-- == 0)
            return known;
    }
    return nullptr;
}

// The result is the place in name order, so it can shift whenever a spell is added to or removed
// from that level.
int32_t CGameSprite::GetKnownSpellIndexMage(const CResRef& name, int32_t levelIndex)
{
    return BookLevelValid(levelIndex, kBookMageLevels) ? BookIndexOf(m_knownSpellsMage[levelIndex], name) : -1;
}

int32_t CGameSprite::GetKnownSpellIndexPriest(const CResRef& name, int32_t levelIndex)
{
    return BookLevelValid(levelIndex, kBookPriestLevels) ? BookIndexOf(m_knownSpellsPriest[levelIndex], name) : -1;
}

// Adds every priest spell the creature's calling, alignment and slots allow, and takes none away.
// Calling it again is harmless to the lists, since InsertKnownSpell refuses names already there.
void CGameSprite::AddKnownPriestSpells()
{
    CVasGame* game = GameGetGame();
    if (game == nullptr)
        return;
    constexpr uint32_t kExcludesDruids = 0x80000000u;
    constexpr uint32_t kExcludesClerics = 0x40000000u;
    constexpr uint32_t kKitNoClericSpells = 0x10;
    constexpr uint8_t kClassClericRanger = 18;
    const CAIObjectType& start = m_startType;
    // Class 6 counts as cleric only while its kit lacks the kKitNoClericSpells bit; class 3 counts
    // whatever the kit.
    const bool cleric = start.HasClass(3) || (start.HasClass(6) && !(uint32_t(GetKit()) & kKitNoClericSpells));
    const bool druid = start.HasClass(11) || start.HasClass(12);
    const CRuleTables& rules = game->m_ruleTables;
    const CEffectiveStats& stats = GetActiveStats();
    for (int32_t level = 1; level <= kBookPriestLevels; ++level) {
        // A level without slots after effects is passed over, so the active stats must be up to
        // date before this runs.
        if (stats.m_memorizedSpellsLevelDivine[level - 1].m_nMemorizableSpellsAfterEffects == 0)
            continue;
        // The table's count is capped at kSpellsPerLevel, which bounds the index used for the
        // name.
        const int32_t count = std::min(rules.GetPriestSpellCount(level), CRuleTables::kSpellsPerLevel);
        for (int32_t index = 0; index < count; ++index) {
            const CResRef name = CRuleTables::GetPriestSpellResRef(level, index);
            if (rules.IsSpellHidden(name))
                continue;
            CSpell spell(name);
            if (!spell.IsValid())
                continue;
            const uint32_t exclusion = spell.GetExclusionFlags();
            // One calling that is not excluded is enough. With only kExcludesClerics set a druid
            // passes and a plain cleric does not; with both bits set nobody does. Alignment must
            // fit in either case.
            const bool allowed = ((!(exclusion & kExcludesDruids) && druid) || (cleric && !(exclusion & kExcludesClerics)))
                                 && CRuleTables::IsUsableByAlignment(exclusion, GetAIType().m_alignment);
            if (!allowed)
                continue;
            // A cleric-ranger takes the spells clerics may not cast only
            // through its ranger slots, unless the option lets it.
            if ((exclusion & kExcludesClerics) && start.GetClass() == kClassClericRanger
                && rules.GetMaxRangerSpells(GetAIType(), stats, level) == 0 && game->GetOptions()->m_bClericRangerSpells != 0)
                continue;
            InsertKnownSpell(name, level - 1, m_knownSpellsPriest[level - 1], kBookTypePriest);
        }
    }
}

// Priest levels 1 to 6 give 1, 3, 5, 7, 9 and 11, and anything outside that range gives 14. Mage
// levels follow the table, where level 6 needs 12, and anything outside 1 to 8 gives 18. Other
// types need only level 1.
int32_t CGameSprite::GetMinimumCasterLevel(int32_t level, int32_t type)
{
    static constexpr int32_t kMage[8] = {1, 3, 5, 7, 9, 12, 14, 16};
    if (type == kBookSpellTypePriest)
        return level >= 1 && level <= 6 ? 2 * level - 1 : 14;
    if (type == kBookSpellTypeMage)
        return level >= 1 && level <= 8 ? kMage[level - 1] : 18;
    return 1;
}
