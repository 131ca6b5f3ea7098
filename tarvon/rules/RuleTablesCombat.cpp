// THAC0, the backstab multiplier and the attacks a weapon proficiency gives.

#include "tarvon/actions/CEffectiveStats.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/rules/CRuleTables.h"
#include "tarvon/rules/RuleClasses.h"
#include "tarvon/rules/RuleKeys.h"
#include "tarvon/script/CAIObjectType.h"

#include <algorithm>
#include <cstdlib>

using namespace RuleClasses;

namespace {

// Components as the class split counts them: outside 1-20 one fighter.
int SplitClass(uint8_t nClass, uint8_t* pComponents)
{
    return CRuleTables::GetComponentClasses(nClass, pComponents);
}

} // namespace

// The level picks the column and the class key the row. kKitListBit without a row number makes
// GetClassString return the plain class key, so the kit does not enter here.
int32_t CRuleTables::GetClassTHAC0(uint8_t nClass, uint8_t nComponent, const CEffectiveStats& stats) const
{
    return std::atoi(
        m_tabTHAC0.GetAt(RuleKeys::Number(stats.GetClassLevel(nClass, nComponent)), GetClassString(nComponent, kKitListBit)));
}

int32_t CRuleTables::GetTHAC0(const CAIObjectType& type, const CEffectiveStats& stats) const
{
    const uint8_t cls = type.GetClass();
    uint8_t current = cls, former = cls;
    type.GetDualClasses(&current, &former);
    int32_t value = 0;
    uint8_t components[3];
    // While HasClass denies the former class, a dual-classed type is judged by its current class
    // alone.
    if (current != cls && !type.HasClass(former)) {
        value = GetClassTHAC0(cls, current, stats);
    } else if (cls < 1 || cls > 21) {
        value = GetClassTHAC0(cls, kFighter, stats);
    } else if (const int n = MultiClassComponents(cls, components)) {
        value = GetClassTHAC0(cls, components[0], stats);
        // A lower THAC0 is better, so the best component wins: values of 14 and 18 give 14.
        for (int i = 1; i < n; ++i)
            value = std::min(value, GetClassTHAC0(cls, components[i], stats));
    } else {
        value = GetClassTHAC0(cls, cls, stats);
    }
    // The bonus depends on the creature's kit, so it needs the creature itself. Only this path
    // stops at 0: a value of 3 with a bonus of -5 gives 0. Without a creature the table value goes
    // back as it is.
    if (CGameSprite* creature = FindCreature(type.m_instance))
        return std::max(0, value + GetClassTHAC0Bonus(creature));
    return value;
}

int32_t CRuleTables::GetClassTHAC0Bonus(CGameSprite* pCreature) const
{
    uint8_t current = 0, former = 0;
    pCreature->GetAIType().GetDualClasses(&current, &former);
    return std::atoi(m_tabclasTHAC.GetAt(GetClassString(current, pCreature->GetKit()), "BONUS"));
}

int32_t CRuleTables::GetBackstabMultiplier(const CAIObjectType& type, const CEffectiveStats& stats,
                                           int32_t nKit) const
{
    return LevelTableValue(m_tabBackstab, type, stats, nKit);
}

int32_t CRuleTables::GetProficiencyAttacks(const CAIObjectType& type, const CEffectiveStats& stats,
                                           int32_t nRank) const
{
    const uint8_t cls = type.GetClass();
    uint8_t current = cls, former = cls;
    type.GetDualClasses(&current, &former);
    int32_t level = 0;
    if (current == cls) {
        uint8_t components[3];
        const int n = SplitClass(cls, components);
        // Only components that qualify are compared: if the one at level 6 qualifies and the one
        // at level 8 does not, the level is 6.
        for (int i = 0; i < n; ++i)
            if (GetsProficiencyAttacks(components[i], 0))
                level = std::max<int32_t>(level, stats.GetClassLevel(cls, components[i]));
    } else {
        if (GetsProficiencyAttacks(current, 0))
            level = stats.GetClassLevel(cls, current);
        if (type.HasClass(former) && GetsProficiencyAttacks(former, 0))
            level = std::max<int32_t>(level, stats.GetClassLevel(cls, former));
        // A dual-classed type with no qualifying class ends with 0 here and does not reach the
        // default value below.
        if (level == 0)
            return 0;
    }
    // Level 0 of a class that is not dual-classed reads column -1, which is
    // outside the table: the default value.
    return std::atoi(m_tabWSPATCK.GetAtPosition(level - 1, nRank));
}

// Any cell other than the exact text "0" counts as yes, so the table's default decides for a class
// key it does not list.
bool CRuleTables::GetsProficiencyAttacks(uint8_t nClass, int32_t nKit) const
{
    return m_tabCLSWPBON.GetAt("GETS_PROF_APR", GetClassString(nClass, nKit)) != "0";
}
