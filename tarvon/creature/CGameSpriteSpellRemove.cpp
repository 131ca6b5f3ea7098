// Forgetting a spell or innate ability by name, with every memorised copy.

#include "tarvon/creature/CGameSprite.h"

#include <cstring>

namespace {

// Unlinks and frees the records with this name and returns how many there were. The position is
// saved first, as GetNext has moved on by the time a record is removed.
template <class T>
int32_t RemoveNamed(CTypedPtrList<CPtrList, T*>& list, const CResRef& name)
{
    int32_t removed = 0;
    for (POSITION position = list.GetHeadPosition(); position;) {
        const POSITION here = position;
        T* record = list.GetNext(position);
        // Names are compared over at most 8 bytes, because one that fills the field may have no
        // terminator.
        if (std::strncmp(record->m_spellId, reinterpret_cast<const char*>(name.GetResRef()), 8) == 0) {
            list.RemoveAt(here);
            delete record;
            ++removed;
        }
    }
    return removed;
}

} // namespace

// Searches the known and memorised lists of types 0, 1 and 2 at nine levels, skipping combinations
// without a list. True if at least one record went.
bool CGameSprite::RemoveKnownSpellMage(const CResRef& name)
{
    int32_t removed = 0;
    for (uint16_t type : {0, 1, 2})
        for (uint16_t level = 0; level < 9; ++level) {
            if (auto* known = GetKnownSpellList(type, level))
                removed += RemoveNamed(*known, name);
            if (auto* memorized = GetMemorizedSpellList(type, level))
                removed += RemoveNamed(*memorized, name);
        }
    return removed != 0;
}

// Counts used copies as well as castable ones, since the flags are not looked at.
int32_t CGameSprite::CountMemorizedInnate(const CResRef& name)
{
    int32_t count = 0;
    for (POSITION position = m_memorizedSpellsInnate.GetHeadPosition(); position;)
        if (std::strncmp(m_memorizedSpellsInnate.GetNext(position)->m_spellId,
                         reinterpret_cast<const char*>(name.GetResRef()), 8)
            == 0)
            ++count;
    return count;
}

void CGameSprite::AddInnateAbility(const CResRef& name)
{
    AddKnownSpell(name, 2, 0);
    auto* copy = new CCreatureFileMemorizedSpell{};
    std::memcpy(copy->m_spellId, name.GetResRef(), 8);
    // The ability can be used at once, unlike a spell from MemorizeSpellMage, which starts with
    // this bit clear.
    copy->m_flags = 1;
    m_memorizedSpellsInnate.AddTail(copy);
}
