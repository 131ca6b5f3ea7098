// Thief skills: racial and dexterity bonuses and the creature's own skill
// statistics, scaled by its class's or kit's percentage.

#include "tarvon/actions/CEffectiveStats.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/rules/CRuleTables.h"
#include "tarvon/rules/RuleClasses.h"
#include "tarvon/rules/RuleKeys.h"
#include "tarvon/script/CAIObjectType.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace {

// The skill keys with the statistic of the creature's own bonus, in order.
struct ThiefSkill {
    const CString* key;
    // A pointer to member, so that one loop can read a different statistic for each skill.
    int32_t CEffectiveStats::*stat;
};
// The order sets the index of each skill in the arrays that callers pass in, so entries cannot be
// moved without changing those callers too.
const ThiefSkill kSkills[CRuleTables::kThiefSkillCount] = {
    {&RuleKeys::PICK_POCKETS, &CEffectiveStats::m_pickPocketsBonus},
    {&RuleKeys::OPEN_LOCKS, &CEffectiveStats::m_openLocksBonus},
    {&RuleKeys::FIND_TRAPS, &CEffectiveStats::m_findTrapsBonus},
    {&RuleKeys::MOVE_SILENTLY, &CEffectiveStats::m_moveSilentlyBonus},
    {&RuleKeys::HIDE_IN_SHADOWS, &CEffectiveStats::m_hideInShadowsBonus},
    {&RuleKeys::DETECT_ILLUSION, &CEffectiveStats::m_detectIllusionBonus},
    {&RuleKeys::SET_TRAPS, &CEffectiveStats::m_setTrapsBonus},
};

} // namespace

// Fills all kThiefSkillCount entries of pBonuses. Without a creature they are all 0, because the
// percentage depends on its kit and classes.
void CRuleTables::GetThiefSkillBonuses(const CAIObjectType& type, const CEffectiveStats& stats,
                                       int32_t* pBonuses) const
{
    CGameSprite* creature = RuleClasses::FindCreature(type.m_instance);
    if (creature == nullptr) {
        std::fill(pBonuses, pBonuses + kThiefSkillCount, 0);
        return;
    }
    const CString race = GetRaceString(type.m_race);
    CString dexterity;
    dexterity.Format("%d", int(stats.m_dexterity));
    for (int i = 0; i < kThiefSkillCount; ++i) {
        const ThiefSkill& skill = kSkills[i];
        // The sum is 64-bit so that multiplying by the percentage cannot overflow before the
        // division. Race 10, dexterity 5 and own bonus 20 make 35; at 50 percent that is 1750 /
        // 100, cut to 17.
        const int64_t value = int64_t(std::atoi(m_tabSKillRac.GetAt(*skill.key, race)))
                              + std::atoi(m_tabSkillDex.GetAt(*skill.key, dexterity)) + stats.*skill.stat;
        pBonuses[i] = int32_t(value * GetThiefSkillScale(creature, *skill.key, 0) / 100);
    }
}

void CRuleTables::AddThiefSkillBonuses(const CAIObjectType& type, const CEffectiveStats& stats,
                                       int16_t* pValues) const
{
    int32_t bonuses[kThiefSkillCount];
    // The bonuses are added in place to the values the caller already holds. Negative bonuses can
    // lower a skill, but not below 0.
    GetThiefSkillBonuses(type, stats, bonuses);
    // The values are 16-bit: a sum past the top is held there, not wrapped
    // into a negative skill.
    for (int i = 0; i < kThiefSkillCount; ++i)
        pValues[i] = int16_t(std::clamp<int32_t>(pValues[i] + bonuses[i], 0, INT16_MAX));
}

// Returns a percentage. With nClass 0 the creature's own classes are used and the better of
// current and former counts; any other nClass replaces the current class and leaves the former at
// 0.
int32_t CRuleTables::GetThiefSkillScale(CGameSprite* pCreature, const char* szSkill, uint8_t nClass) const
{
    uint8_t current = nClass, former = 0;
    if (nClass == 0)
        pCreature->GetAIType().GetDualClasses(&current, &former);
    const int32_t kit = pCreature->GetKit();
    const int32_t a = std::atoi(m_tabthiefscl.GetAt(GetClassString(current, kit), szSkill));
    const int32_t b = std::atoi(m_tabthiefscl.GetAt(GetClassString(former, kit), szSkill));
    // A negative cell counts as 0 percent, which cancels the bonus altogether.
    return std::max(0, std::max(a, b));
}

void CRuleTables::ClearThiefSkillPoints(const CAIObjectType&, const CEffectiveStats&, uint8_t* pPoints)
{
    // Type and statistics are ignored: every skill starts at 0 points for every class.
    std::fill(pPoints, pPoints + kThiefSkillCount, uint8_t(0));
}
