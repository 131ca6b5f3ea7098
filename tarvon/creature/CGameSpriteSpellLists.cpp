// Entries of the spell lists by position, making memorised spells castable
// again, specialist schools, and keeping the quick buttons' use counts in
// step with spells and items used.

#include "tarvon/creature/CGameSprite.h"

#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"

#include <algorithm>
#include <cstdint>

namespace {

// Walks from the head because the list offers no direct index; the getters below all rest on it. A
// null list, a negative n or an n past the end gives null. The list keeps ownership of the entry
// returned.
template <class Entry>
Entry* EntryAt(CTypedPtrList<CPtrList, Entry*>* list, int32_t n)
{
    if (list == nullptr || n < 0)
        return nullptr;
    for (POSITION at = list->GetHeadPosition(); at;) {
        Entry* entry = list->GetNext(at);
        if (n-- == 0)
            return entry;
    }
    return nullptr;
}

constexpr uint32_t kCastable = 0x1;

// The list holds ids in its pointer-sized slots, not addresses, so a value is cast back to a
// number and must not be dereferenced.
bool InList(const CPtrList& list, int32_t id)
{
    for (POSITION at = list.GetHeadPosition(); at;)
        if (int32_t(reinterpret_cast<intptr_t>(list.GetNext(at))) == id)
            return true;
    return false;
}

// Kind, slot and ability must agree for both sorts of button. An item ability is settled by these
// alone, while other kinds also need the same resource name.
bool Matches(const CButtonData& button, const CButtonData& key)
{
    return button.m_nKind == key.m_nKind && button.m_nSlot == key.m_nSlot && button.m_nAbility == key.m_nAbility &&
           (key.m_nKind == CButtonData::kKindItemAbility || button.m_resRef == key.m_resRef);
}

// Counts never go below 0; true when the record should now be the default
// button by the count alone.
bool Change(CButtonData& button, int32_t delta)
{
    // The sum is made in 32 bits so that 0 with a delta of -1 gives -1 and is raised to 0, instead
    // of wrapping to 65535 in the 16-bit field.
    const int32_t count = std::max(0, int32_t(button.m_nCount) + delta);
    button.m_nCount = uint16_t(std::min(count, 0xFFFF));
    return count < 1;
}

} // namespace

// Levels count from 0. A negative one is refused before the cast, since -1 would turn into 65535
// as a uint16_t.
CCreatureFileKnownSpell* CGameSprite::GetKnownSpellPriest(int32_t level, int32_t n)
{
    return level >= 0 ? EntryAt(GetKnownSpellList(0, uint16_t(level)), n) : nullptr;
}

CCreatureFileKnownSpell* CGameSprite::GetKnownSpellMage(int32_t level, int32_t n)
{
    return level >= 0 ? EntryAt(GetKnownSpellList(1, uint16_t(level)), n) : nullptr;
}

CCreatureFileMemorizedSpell* CGameSprite::GetMemorizedSpellPriest(int32_t level, int32_t n)
{
    return level >= 0 ? EntryAt(GetMemorizedSpellList(0, uint16_t(level)), n) : nullptr;
}

CCreatureFileMemorizedSpell* CGameSprite::GetMemorizedSpellMage(int32_t level, int32_t n)
{
    return level >= 0 ? EntryAt(GetMemorizedSpellList(1, uint16_t(level)), n) : nullptr;
}

CCreatureFileMemorizedSpell* CGameSprite::GetMemorizedSpellInnate(int32_t list, int32_t n)
{
    return list >= 0 ? EntryAt(GetMemorizedSpellList(2, uint16_t(list)), n) : nullptr;
}

// Sets the castable bit on the first entries of a level, up to the slots in the creature's own
// level records, not those of its effective statistics. It never clears the bit, so entries past
// the slots stay as they were.
void CGameSprite::RestoreMemorizedSpells()
{
    auto restore = [](CTypedPtrList<CPtrList, CCreatureFileMemorizedSpell*>& list, int32_t slots) {
        for (POSITION at = list.GetHeadPosition(); at && slots-- > 0;)
            if (CCreatureFileMemorizedSpell* entry = list.GetNext(at))
                entry->m_flags |= kCastable;
    };
    for (int level = 0; level < 7; ++level)
        restore(m_memorizedSpellsPriest[level], m_memorizedSpellsLevelPriest[level].m_nMemorizableSpells);
    for (int level = 0; level < 9; ++level)
        restore(m_memorizedSpellsMage[level], m_memorizedSpellsLevelMage[level].m_nMemorizableSpells);
    restore(m_memorizedSpellsInnate, INT32_MAX);
}

// Schools 1 to 9 map to bits 0x40 to 0x4000 of the kit: school 3 tests 0x40 << 2, which is 0x100.
// School 10 is the sign bit, hence the test for a negative kit.
bool CGameSprite::HasSchoolKit(int32_t school) const
{
    const int32_t kit = GetKit();
    if (school >= 1 && school <= 9)
        return (uint32_t(kit) & (0x40u << (school - 1))) != 0;
    if (school == 10)
        return kit < 0;
    return false;
}

void CGameSprite::UpdateQuickSlotCount(const CButtonData& key, int32_t delta, int32_t bClearAlways,
                                       int32_t bClearWhenEmpty)
{
    CVasGame* game = GameGetGame();
    // Creatures that are neither global nor among the game's familiars have no counts to keep in
    // step.
    if (!m_bGlobal && (game == nullptr || !InList(game->m_lstFamiliars, m_id)))
        return;
    // Weapons and items: the first matching button only.
    for (CButtonData* buttons : {m_quickWeapons, m_quickItems}) {
        const int count = buttons == m_quickWeapons ? kQuickWeapons : kQuickItems;
        for (int i = 0; i < count; ++i) {
            if (!Matches(buttons[i], key))
                continue;
            // Change stands first so that the count is altered before either reason to clear is
            // weighed.
            if (Change(buttons[i], delta) || bClearAlways)
                buttons[i] = CButtonData();
            // Leaves the inner loop alone, so one weapon button and one item button can both
            // change in a call.
            break;
        }
    }
    // A spell's button stays with count 0 unless asked to go.
    for (CButtonData& button : m_quickSpells) {
        if (!Matches(button, key))
            continue;
        // There is no break here: all spell buttons that match the key take the delta.
        if ((Change(button, delta) && bClearWhenEmpty) || bClearAlways)
            button = CButtonData();
    }
}
