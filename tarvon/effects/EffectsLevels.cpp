// The level effect, the proficiency statistics and level restoration, and
// the experience and hit points a number of lost levels is worth.

#include "tarvon/effects/EffectsLevels.h"

#include "tarvon/actions/CEffectiveStats.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/effects/CGameEffectList.h"
#include "tarvon/effects/EffectsLevelLoss.h"
#include "tarvon/effects/StatisticScheme.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/rules/CRuleTables.h"
#include "tarvon/rules/RuleKeys.h"
#include "tarvon/script/CAIObjectType.h"

#include <algorithm>

namespace {

// Works out what a creature loses with its levels and writes level and proficiency changes into
// its statistics. LevelLoss::Compute copies the current statistics, lowers the levels in one copy,
// prices the result in experience through the rule tables and can roll the hit points lost. The
// level effect turns its parameters into a number of lost levels and a new first level, calls
// Compute, then stores the outcome in the base or the current statistics. Restoration instead
// strips drain effects from both effect lists, and a proficiency either sets a current statistic
// or adds to the bonus ones.
constexpr int32_t kMaxLevel = 50;

// The component classes whose experience adds up, in the order read.
int ExperienceComponents(uint8_t classId, uint8_t out[3])
{
    auto set = [out](std::initializer_list<uint8_t> list) {
        int n = 0;
        for (uint8_t c : list)
            out[n++] = c;
        return n;
    };
    // Ids listed here expand to their components, and any other id from 1 to 21 stands for itself:
    // class 17 gives 1, 2, 3 and a count of 3. No list may be longer than three, the size of the
    // caller's array.
    switch (classId) {
    case 7: return set({1, 2});
    case 8: return set({2, 3});
    case 9: return set({2, 4});
    case 10: return set({1, 4, 2});
    case 13: return set({1, 4});
    case 14: return set({1, 3});
    case 15: return set({3, 4});
    case 16: return set({2, 11});
    case 17: return set({1, 2, 3});
    case 18: return set({3, 12});
    default: return classId >= 1 && classId <= 21 ? set({classId}) : 0;
    }
}

int32_t TableExperience(const CRuleTables& rules, uint8_t component, int32_t level)
{
    const CString key = rules.GetClassString(component, CRuleTables::kKitListBit);
    return rules.GetXPForLevelByKey(key, level);
}

} // namespace

int32_t LevelLoss::Experience(const CRuleTables& rules, uint8_t classId, const CEffectiveStats& stats, int32_t levels)
{
    uint8_t components[3];
    const int count = ExperienceComponents(classId, components);
    int32_t sum = 0;
    // Class 7 at levels 6 and 7 with 2 lost adds the cells of class 1 at level 4 and class 2 at
    // level 5.
    for (int i = 0; i < count; ++i)
        sum += TableExperience(rules, components[i], int32_t(stats.GetClassLevel(classId, components[i])) - levels);
    return sum;
}

bool LevelLoss::Compute(CGameSprite& target, int64_t levels, uint16_t floor, Result& out, bool rollHitPoints)
{
    CVasGame* game = GameGetGame();
    if (game == nullptr)
        return false;
    const CRuleTables& rules = game->m_ruleTables;
    const CAIObjectType& type = target.GetAIType();
    const uint8_t cls = type.GetClass();
    uint8_t current = cls;
    uint8_t former = cls;
    // Both start as the class id. If current still equals it afterwards, all three level slots are
    // lowered; if not, only the current class's level is.
    type.GetDualClasses(&current, &former);
    out.reduced = target.m_derivedStats;
    out.unchanged = target.m_derivedStats;
    // Signed 64-bit arithmetic lets the difference drop below zero before the floor applies: level
    // 3 less 5 is -2, which a floor of 1 turns into 1.
    const auto lowered = [levels, floor](int64_t value) { return uint16_t(std::max<int64_t>(floor, value - levels)); };
    if (current == cls) {
        out.reduced.m_level1 = lowered(out.reduced.m_level1);
        out.reduced.m_level2 = lowered(out.reduced.m_level2);
        out.reduced.m_level3 = lowered(out.reduced.m_level3);
        out.experience = Experience(rules, cls, target.m_previousStats, int32_t(levels));
    } else {
        const int64_t before = out.reduced.GetClassLevel(cls, current);
        out.reduced.SetClassLevel(cls, current, lowered(before));
        // The current class is priced at its lowered level without the floor, and the former
        // class's experience is added whole because it loses no levels.
        out.experience = TableExperience(rules, current, int32_t(before - levels)) +
                         int32_t(target.m_previousStats.GetClassExperience(cls, former, current, former));
        // Stored after both copies were taken, so reduced and unchanged still hold the earlier
        // m_xp.
        target.m_derivedStats.m_xp = out.experience;
    }
    out.hitPoints = rollHitPoints ? rules.RollLevelHitPoints(type, out.reduced, out.unchanged,
                                                             int32_t(target.m_baseStats.m_con))
                                  : 0;
    return true;
}

int32_t CGameEffectLevel::ApplyEffect(CGameSprite* target)
{
    const int32_t baseLevel = target->m_baseStats.m_level[0];
    int32_t value = 0;
    uint16_t levels = 0;
    switch (m_dWFlags) {
    case 0:
        levels = uint16_t(m_effectAmount & 0xFFFF);
        value = baseLevel + m_effectAmount;
        break;
    case 1:
        // With a base level of 9 and an amount of 6, three levels are lost and the new level is 6.
        levels = uint16_t(baseLevel - m_effectAmount);
        value = m_effectAmount;
        break;
    case 2:
        levels = uint16_t(int64_t(baseLevel) * m_effectAmount / 100);
        value = int32_t(int64_t(baseLevel) * StatisticScheme::Low16(m_effectAmount) / 100);
        break;
    default: return 1;
    }
    LevelLoss::Result loss;
    if (!LevelLoss::Compute(*target, levels, 1, loss))
        return 1;
    const int32_t experience = std::max(loss.experience, 0);
    // Clamping has to come before the narrowing: 300 becomes 50 here, where a bare cast to eight
    // bits would give 44.
    const auto level = uint8_t(std::clamp(value, 0, kMaxLevel));
    if (StatisticScheme::IsPermanent(*this)) {
        target->m_baseStats.m_level[0] = level;
        target->m_baseStats.m_maxHitPoints = int16_t(target->m_baseStats.m_maxHitPoints - loss.hitPoints);
        target->m_baseStats.m_xp = uint32_t(experience);
        StatisticScheme::FinishPermanent(*this);
    } else {
        target->m_derivedStats.m_level1 = level;
        target->m_derivedStats.m_maxHitPoints = int16_t(target->m_derivedStats.m_maxHitPoints - loss.hitPoints);
        // For a dual-classed creature this replaces what Compute already stored, and differs from
        // it only when that total was negative.
        target->m_derivedStats.m_xp = experience;
        StatisticScheme::FinishNonPermanent(*this);
    }
    return 1;
}

int32_t CGameEffectLevelRestoration::ApplyEffect(CGameSprite* target)
{
    CGameEffectList& timed = target->m_timedEffectList;
    CGameEffectList& equipped = target->m_equipedEffectList;
    timed.RemoveAllOfType(target, CGameEffectLevelDrain::kOpcode, timed.m_posCurrent);
    equipped.RemoveAllOfType(target, CGameEffectLevelDrain::kOpcode, equipped.m_posCurrent);
    StatisticScheme::FinishPermanent(*this);
    return 1;
}

int32_t CGameEffectProficiency::ApplyEffect(CGameSprite* target)
{
    // The low half names the statistic and the high half picks the mode, so 0x10059 adds to
    // statistic 89 and 0x59 sets it.
    const int32_t stat = m_dWFlags & 0xFFFF;
    const bool inRange = stat >= kFirstStat && stat <= kLastStat;
    if ((uint32_t(m_dWFlags) >> 16) == 0) {
        if (inRange)
            StatisticScheme::SetStat(target->m_derivedStats, stat, m_effectAmount);
        return 1;
    }
    // An add for a statistic that is no proficiency does nothing; it must
    // not end the pass of every effect after it.
    if (!inRange)
        return 1;
    // The amount is worked out once and kept in m_param3, so later passes add the same number even
    // after m_previousStats has changed.
    if (m_firstCall) {
        m_firstCall = 0;
        int32_t amount = m_effectAmount;
        if (m_special != 0)
            amount -= target->m_previousStats.GetStat(kFirstStat + 1);
        m_param3 = amount;
    }
    StatisticScheme::AddStat(target->m_bonusStats, stat, m_param3);
    return 1;
}
