// Spell numbers and spell resource names, whether a spell may aim at an
// object, and the reaction of this object towards a creature.

#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/objects/CGameAIBase.h"
#include "tarvon/rules/CSpell.h"

#include <cstdio>
#include <cstdlib>

namespace {

constexpr uint32_t kStateDead = 0x800;
// Byte of an ability record: the kind of target it takes; kind 1 aims at
// living creatures.
constexpr int kAbilityTargetKind = 0x0C;
constexpr uint8_t kTargetLiving = 1;
constexpr uint8_t kEAPlayer = 2;

// Row n - 1 of column 0 holds the value for n; 0 and rows past the table
// read its default.
int32_t ModifierAt(const C2DATable& table, int32_t n)
{
    if (n < 1 || n > table.GetRowCount())
        return std::atoi(table.GetDefault().GetString());
    return std::atoi(table.GetAtPosition(0, n - 1).GetString());
}

} // namespace

void CGameAIBase::GetSpellResRefFromId(int32_t spellNumber, CString& out)
{
    const char* prefix = "MARW";
    if (spellNumber >= 1000 && spellNumber <= 1999)
        prefix = "SPPR";
    else if (spellNumber >= 2000 && spellNumber <= 2999)
        prefix = "SPWI";
    else if (spellNumber >= 3000 && spellNumber <= 3999)
        prefix = "SPIN";
    else if (spellNumber >= 4000 && spellNumber <= 4999)
        prefix = "SPCL";
    out.Format("%s%03d", prefix, spellNumber % 1000);
}

int32_t CGameAIBase::GetSpellIdFromResRef(const CString& resref, int32_t level)
{
    CString name = resref;
    name.MakeUpper();
    int32_t base = 4000;
    if (name.Left(2) == "SP") {
        const CString kind = name.GetLength() >= 4 ? name.Mid(2, 2) : CString();
        if (kind == "PR")
            base = 1000;
        else if (kind == "WI")
            base = 2000;
        else if (kind == "IN")
            base = 3000;
    }
    // The number is the name's last two characters; a shorter name has
    // none rather than reading before its start.
    int number = 0;
    if (name.GetLength() >= 2)
        std::sscanf(name.GetString() + name.GetLength() - 2, "%d", &number);
    return base + level * 100 + number;
}

bool CGameAIBase::IsSpellTargetValid(CSpell& spell, CGameObject* target)
{
    if (target == nullptr || target->GetObjectType() != kTypeCreature)
        return true;
    spell.Demand();
    const uint8_t* ability = spell.GetAbility(0);
    if (ability == nullptr)
        return false;
    const auto* creature = static_cast<const CGameSprite*>(target);
    return !(ability[kAbilityTargetKind] == kTargetLiving && (creature->GetActiveStats().m_stateFlags & kStateDead));
}

uint8_t CGameAIBase::GetReactionTo(CGameSprite* creature)
{
    CVasGame* game = GameGetGame();
    if (creature == nullptr || game == nullptr)
        return m_nReaction;
    const CEffectiveStats& stats = creature->GetActiveStats();
    const int32_t reputation =
        creature->GetAIType().m_ea == kEAPlayer ? game->m_nReputation / 10 : int32_t(stats.m_reputation);
    const int64_t sum = int64_t(m_nReaction) + ModifierAt(game->m_ruleTables.m_tabRModCHR, stats.m_charisma)
                        + ModifierAt(game->m_ruleTables.m_tabRModRep, reputation);
    return uint8_t(sum < 0 ? 0 : sum);
}
