// Spell slots by caster class and level, the wisdom bonus of priests, the
// extra slot of arcane kits, and the standard spell resource names.

#include "tarvon/actions/CEffectiveStats.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/rules/CRuleTables.h"
#include "tarvon/rules/RuleClasses.h"
#include "tarvon/rules/RuleKeys.h"
#include "tarvon/script/CAIObjectType.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

using namespace RuleClasses;

namespace {

// The kit bit of the paladin kit that casts no paladin spells.
constexpr int32_t kKitNoPaladinSpells = 0x10;
// The sorcerer kit that reads its own slot table.
constexpr int32_t kKitDragonDisciple = 0x4023;

// Both labels are plain decimal text, the spell level picking the column and nRow the row: level 3
// for row 12 reads column "3", row "12". A cell that does not begin with a number becomes 0, which
// the callers treat as no slots.
int32_t Slots(const C2DATable& table, int32_t nSpellLevel, int32_t nRow)
{
    CString column, row;
    column.Format("%d", nSpellLevel);
    row.Format("%d", nRow);
    return std::atoi(table.GetAt(column, row));
}

// nIndex counts from 0 while the number in the name counts from 1: with "SPPR%d%02d", level 3 and
// index 4 give "SPPR305". An index outside 0 to kSpellsPerLevel - 1 gives a default CResRef; the
// spell level is not checked.
CResRef SpellResRef(const char* szFormat, int32_t nSpellLevel, int32_t nIndex)
{
    if (nIndex < 0 || nIndex >= CRuleTables::kSpellsPerLevel)
        return CResRef();
    char name[32];
    std::snprintf(name, sizeof name, szFormat, int(nSpellLevel), int(nIndex + 1));
    return CResRef(name);
}

} // namespace

// Returns the slots without the wisdom bonus, which goes out separately in nBonus, so the full
// number is the sum of the two. The class branches compete and the best one wins; their slots are
// not added together.
int32_t CRuleTables::GetMaxPriestSpells(const CAIObjectType& type, const CEffectiveStats& stats, int32_t nSpellLevel,
                                        int32_t& nBonus) const
{
    const uint8_t cls = type.GetClass();
    nBonus = 0;
    int32_t result = 0;
    const int32_t priestLevel = stats.GetPriestLevel(cls);
    if (type.HasClass(kCleric) || type.HasClass(kDruid)) {
        // Cleric is tested first, so a type that has both classes reads the cleric table.
        const C2DATable& table = type.HasClass(kCleric) ? m_tabMxSplPrs : m_tabMxSplDru;
        const int32_t value = Slots(table, nSpellLevel, priestLevel);
        // The bonus is read only when the class table itself gives slots, so high wisdom cannot
        // open a spell level that the priest level has not reached.
        if (value > 0) {
            result = value;
            nBonus = Slots(m_tabMxSplWIS, nSpellLevel, stats.m_wisdom);
        }
    } else if (type.HasClass(kShaman)) {
        result = std::max(0, Slots(m_tabMxSplSHM, nSpellLevel, priestLevel));
    }
    const int32_t warriorLevel = stats.GetWarriorLevel(cls);
    if (type.HasClass(kPaladin)) {
        // When no creature is found there is no kit to look at, and the paladin counts as not
        // barred.
        CGameSprite* creature = FindCreature(type.m_instance);
        const bool barred = creature != nullptr && (creature->GetKit() & kKitNoPaladinSpells) != 0;
        const int32_t value = barred ? 0 : Slots(m_tabMxSplPal, nSpellLevel, warriorLevel);
        // The paladin's slots carry no wisdom bonus, so they must beat slots and bonus together,
        // and then the bonus is cleared. With 3 slots and a bonus of 2, a paladin value of 4
        // changes nothing, while 6 gives 6 with a bonus of 0.
        if (!barred && result + nBonus < value) {
            result = value;
            nBonus = 0;
        }
    }
    if (type.HasClass(kRanger)) {
        const int32_t value = Slots(m_tabMxSplRan, nSpellLevel, warriorLevel);
        // Same contest as for the paladin, against whatever the branches above have left.
        if (result + nBonus < value) {
            result = value;
            nBonus = 0;
        }
    }
    return result;
}

int32_t CRuleTables::GetMaxRangerSpells(const CAIObjectType& type, const CEffectiveStats& stats,
                                        int32_t nSpellLevel) const
{
    return type.HasClass(kRanger) ? Slots(m_tabMxSplRan, nSpellLevel, stats.GetWarriorLevel(type.GetClass())) : 0;
}

int32_t CRuleTables::GetMaxWizardSpells(const CAIObjectType& type, const CEffectiveStats& stats, int32_t nKit,
                                        int32_t nSpellLevel) const
{
    const uint8_t cls = type.GetClass();
    // A kit value of just kKitListBit stands for no kit.
    const bool hasKit = nKit != kKitListBit;
    const int32_t mageLevel = stats.GetMageLevel(cls);
    int32_t result = 0;
    if (type.HasClass(kSorcerer)) {
        int32_t value = Slots(nKit == kKitDragonDisciple ? m_tabMXSPLDD : m_tabMxSplSRC, nSpellLevel, mageLevel);
        // The kit's extra slot is added only to a level that already has slots, so a 0 stays 0.
        if (hasKit && value > 0)
            ++value;
        result = std::max(result, value);
    }
    if (type.HasClass(kMage)) {
        uint8_t current = cls, former = cls;
        type.GetDualClasses(&current, &former);
        int32_t value = Slots(m_tabMxSplWiz, nSpellLevel, mageLevel);
        // A creature that dual-classed into mage gets no extra slot.
        if (hasKit && value > 0 && (current == cls || former == kMage))
            ++value;
        result = std::max(result, value);
    }
    // Bards look up their slots by thief level and get no extra slot for a kit. Taking the maximum
    // keeps the better class when a type has several.
    if (type.HasClass(kBard))
        result = std::max(result, Slots(m_tabMxSplBrd, nSpellLevel, stats.GetThiefLevel(cls)));
    return result;
}

int32_t CRuleTables::GetPriestSpellCount(int32_t nSpellLevel) const
{
    CString column;
    column.Format("%d", nSpellLevel);
    return std::atoi(m_tabSPELLS.GetAt(column, RuleKeys::PRIEST));
}

CResRef CRuleTables::GetPriestSpellResRef(int32_t nSpellLevel, int32_t nIndex)
{
    return SpellResRef("SPPR%d%02d", nSpellLevel, nIndex);
}

CResRef CRuleTables::MakeWizardSpellResRef(int32_t nSpellLevel, int32_t nIndex)
{
    return SpellResRef("SPWI%d%02d", nSpellLevel, nIndex);
}
