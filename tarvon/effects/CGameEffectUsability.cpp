/*
 * Tests one creature trait against the effect's value and turns the match into permission or
 * refusal according to the effect's power; applying the effect changes nothing on the creature and
 * just ends it.
 */
#include "tarvon/effects/CGameEffectUsability.h"

#include "tarvon/creature/CGameSprite.h"

#include <strings.h>

namespace {

bool Matches(const CGameEffectUsability& effect, const CGameSprite& creature)
{
    const CAIObjectType& type = creature.GetAIType();
    const uint32_t value = uint32_t(effect.m_effectAmount);
    switch (effect.m_dWFlags) {
    case 2: return type.m_ea == value;
    case 3: return type.m_general == value;
    case 4: return type.m_race == value;
    case 5: return type.GetClass() == value;
    case 6: return type.m_specific == value;
    case 7: return type.m_gender == value;
    case 8: return type.m_alignment == value;
    case 9: return uint32_t(creature.GetKit()) == value;
    case 10: return creature.m_baseStats.m_name == value;
    case 11: {
        const CString name = effect.m_res.GetResRefStr();
        // The bound is the whole name array, so a name filling it without a terminator isn't read
        // past its end.
        return strncasecmp(creature.m_scriptName, name.GetString(), sizeof creature.m_scriptName) == 0;
    }
    default: return false;
    }
}

} // namespace

bool CGameEffectUsability::IsUsableBy(const CGameSprite* pCreature) const
{
    if (pCreature == nullptr)
        return true;
    const bool match = Matches(*this, *pCreature);
    // An unknown param2 matches nobody, so power 1 then bars everyone and any other power admits
    // everyone.
    return m_spellLevel == 1 ? match : !match;
}

int32_t CGameEffectUsability::ApplyEffect(CGameSprite* target)
{
    (void)target;
    m_done = 1;
    return 1;
}
