// Spells fired at once with a surge's changes: noted by the object until the
// casting itself takes them.

#include "tarvon/objects/CGameAIBase.h"

namespace {

// Casts a spell at once and then appends a record of it, with a copy of any modifier, to the
// object's queue. Point casts carry target id -1, object casts the point (-1, -1).
void Note(std::deque<CFiredSpell>& fired, const CResRef& spell, int32_t targetId, const CPoint& point,
          const CSpellCastModifier* modifier)
{
    CFiredSpell entry;
    entry.m_spell = spell;
    entry.m_targetId = targetId;
    entry.m_point = point;
    entry.m_bHasModifier = modifier != nullptr;
    if (modifier != nullptr)
        entry.m_modifier = *modifier;
    fired.push_back(entry);
    // Dropping from the front keeps the newest kFiredSpellsKept entries.
    while (fired.size() > CGameAIBase::kFiredSpellsKept)
        fired.pop_front();
}

} // namespace

void CGameAIBase::FireSpellAtPoint(const CResRef& spell, const CPoint& point, const CSpellCastModifier* modifier)
{
    FireSpellAtPoint(spell, point);
    Note(m_firedSpells, spell, -1, point, modifier);
}

void CGameAIBase::FireSpellAtObject(const CResRef& spell, CGameObject* target, const CSpellCastModifier* modifier)
{
    // The result is ignored, so a failed cast is noted too.
    FireSpellAtObject(spell, target);
    Note(m_firedSpells, spell, target != nullptr ? target->m_id : -1, CPoint(-1, -1), modifier);
}
