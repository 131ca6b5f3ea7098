// Level drain: while the effect stays on a creature, each statistics pass
// gives the creature what its reduced levels are worth. The stored levels
// are never touched, so taking the drain away gives everything back on the
// next pass but the hit points it took.

#include "tarvon/effects/EffectsDeath.h"
#include "tarvon/effects/EffectsLevelLoss.h"
#include "tarvon/effects/EffectsLevels.h"
#include "tarvon/effects/StatisticScheme.h"

#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/rules/CRuleTables.h"
#include "tarvon/script/CAIObjectType.h"

#include <algorithm>

namespace {

constexpr uint32_t kStateDead = 0x800;
// Hit-point losses do not kill a creature in these states.
constexpr uint32_t kStatesSpared = 0x40 | 0x80;
constexpr int32_t kDeathShatter = 64;
constexpr int32_t kDeathNormal = 4;
constexpr uint8_t kClassThief = 4;
constexpr uint8_t kClassBard = 5;
constexpr uint8_t kClassRanger = 12;
constexpr uint8_t kClassClericRanger = 18;
constexpr uint8_t kClassShaman = 21;
constexpr int32_t kSkillCeiling = 250;

constexpr int32_t kStatLore = 25;
constexpr int32_t kStatStealth = 27;
constexpr int32_t kStatPickPockets = 29;
constexpr int32_t kStatHide = 135;
constexpr int32_t kStatDetectIllusion = 136;
constexpr int32_t kStatLevelDrain = 200;

// The thief skills in the order a drain takes their points, with their
// statistic and base field.
struct Skill {
    int32_t stat;
    int32_t offset;
};
constexpr Skill kSkills[] = {{26, 0x67}, {27, 0x68}, {28, 0x69}, {29, 0x6A}, {135, 0x45}, {136, 0x64}, {137, 0x65}};
constexpr int32_t kBaseLore = 0x66;
constexpr int32_t kBaseStealth = 0x68;
constexpr int32_t kBaseHide = 0x45;
constexpr int32_t kBasePickPockets = 0x6A;
constexpr int32_t kBaseDetectIllusion = 0x64;

bool HasThiefComponent(uint8_t cls)
{
    return cls == 4 || cls == 9 || cls == 10 || cls == 13 || cls == 15;
}

// Takes the thief points the lost levels gave, one from each skill in turn.
void TakeThiefPoints(CGameSprite& target, uint8_t cls, const LevelLoss::Result& loss)
{
    int32_t rate = 25;
    if (target.GetKit() == 0x80000)
        rate = 20;
    else if (target.GetKit() == 0x40000)
        rate = 15;
    const int32_t lost = (int32_t(loss.unchanged.GetClassLevel(cls, kClassThief)) -
                          int32_t(loss.reduced.GetClassLevel(cls, kClassThief))) *
                         rate;
    int32_t headroom = 0;
    for (const Skill& skill : kSkills)
        headroom += std::max(0, kSkillCeiling - int32_t(StatisticScheme::BaseByte(target, skill.offset)));
    int32_t points = std::min(lost, headroom);
    while (points > 0) {
        bool took = false;
        for (const Skill& skill : kSkills) {
            if (points == 0)
                break;
            if (target.m_previousStats.GetStat(skill.stat) >= 1) {
                StatisticScheme::AddStat(target.m_bonusStats, skill.stat, -1);
                --points;
                took = true;
            }
        }
        if (!took)
            break;
    }
}

void ApplySkills(CGameSprite& target, const CRuleTables& rules, uint8_t cls, const LevelLoss::Result& loss)
{
    CEffectiveStats& bonus = target.m_bonusStats;
    const auto base = [&target](int32_t offset) { return int32_t(StatisticScheme::BaseByte(target, offset)); };
    if (HasThiefComponent(cls)) {
        TakeThiefPoints(target, cls, loss);
    } else if (cls == kClassBard) {
        uint8_t value = 0;
        rules.GetBardPickPockets(loss.reduced.m_level1, value);
        const auto scaled = uint8_t(value * rules.GetThiefSkillScale(&target, "PICK_POCKETS", cls) / 100);
        StatisticScheme::SetStat(bonus, kStatPickPockets, int32_t(scaled) - base(kBasePickPockets));
    } else if (cls == kClassRanger || cls == kClassClericRanger) {
        uint8_t value = 0;
        rules.GetRangerMoveSilently(loss.reduced.GetClassLevel(cls, kClassRanger), value);
        StatisticScheme::SetStat(bonus, kStatStealth, int32_t(value) - base(kBaseStealth));
        StatisticScheme::SetStat(bonus, kStatHide, int32_t(value) - base(kBaseHide));
    } else if (cls == kClassShaman) {
        uint8_t value = 0;
        rules.GetShamanDetectIllusion(loss.reduced.GetClassLevel(cls, kClassShaman), value);
        StatisticScheme::SetStat(bonus, kStatDetectIllusion, int32_t(value) - base(kBaseDetectIllusion));
    }
}

// Moves each memorisation record's maximum to the slots of the reduced
// levels, its count after effects by as much; levels without slots stay.
void FollowSlots(CCreatureFileMemorizedSpellLevel& record, int32_t slots)
{
    if (record.m_nMemorizableSpells == 0)
        return;
    record.m_nMemorizableSpellsAfterEffects =
        uint16_t(record.m_nMemorizableSpellsAfterEffects + (slots - record.m_nMemorizableSpells));
    record.m_nMemorizableSpells = uint16_t(slots);
}

void ApplySlots(CGameSprite& target, const CRuleTables& rules, const CAIObjectType& type,
                const LevelLoss::Result& loss)
{
    for (int level = 1; level <= CEffectiveStats::kDivineLevels; ++level) {
        int32_t wisdomBonus = 0;
        FollowSlots(target.m_derivedStats.m_memorizedSpellsLevelDivine[level - 1],
                    rules.GetMaxPriestSpells(type, loss.reduced, level, wisdomBonus));
    }
    const auto kit = int32_t((uint32_t(target.m_baseStats.m_kitHigh) << 16) | target.m_baseStats.m_kitLow);
    for (int level = 1; level <= CEffectiveStats::kArcaneLevels; ++level)
        FollowSlots(target.m_derivedStats.m_memorizedSpellsLevelArcane[level - 1],
                    rules.GetMaxWizardSpells(type, loss.reduced, kit, level));
}

} // namespace

int32_t CGameEffectLevelDrain::OnAddSpecific(CGameSprite* target)
{
    LevelLoss::Result loss;
    if (LevelLoss::Compute(*target, int64_t(m_effectAmount), 0, loss)) {
        m_param3 = loss.hitPoints;
        m_param4 = loss.experience;
    }
    return 1;
}

int32_t CGameEffectLevelDrain::ApplyEffect(CGameSprite* target)
{
    // A creature still being made or read has no levels to drain yet: the
    // drain waits.
    if (target->m_bInCharacterCreation || target->m_bLoading || !target->m_resRef.IsValid())
        return 1;
    CVasGame* game = GameGetGame();
    LevelLoss::Result loss;
    // The hit points and experience were settled when the drain took hold;
    // a pass only needs the reduced levels, so it rolls nothing.
    if (game == nullptr || !LevelLoss::Compute(*target, int64_t(m_effectAmount), 0, loss, false))
        return 1;
    const CRuleTables& rules = game->m_ruleTables;
    const CAIObjectType& type = target->GetAIType();
    const uint8_t cls = type.GetClass();
    uint8_t current = cls;
    uint8_t former = cls;
    type.GetDualClasses(&current, &former);
    CEffectiveStats& stats = target->m_derivedStats;
    CEffectiveStats& bonus = target->m_bonusStats;
    StatisticScheme::AddStat(bonus, kStatLevelDrain, m_effectAmount);

    const int64_t drained = m_effectAmount;
    const auto lowered = [drained](int64_t value) { return uint16_t(std::max<int64_t>(0, value - drained)); };
    int32_t death = 0;
    if (current == cls) {
        stats.m_level1 = lowered(stats.m_level1);
        stats.m_level2 = lowered(stats.m_level2);
        stats.m_level3 = lowered(stats.m_level3);
        if (stats.GetEffectiveLevel(cls) == 0)
            death = kDeathShatter;
    } else {
        const int64_t left = int64_t(stats.GetClassLevel(cls, current)) - drained;
        loss.reduced.SetClassLevel(cls, current, lowered(stats.GetClassLevel(cls, current)));
        stats.SetClassLevel(cls, current, lowered(stats.GetClassLevel(cls, current)));
        if (left <= 0)
            death = kDeathShatter;
    }

    if (death == 0) {
        stats.m_xp = m_param4;
        const int32_t con = target->m_baseStats.m_con;
        const CCreatureFileBaseStats& base = target->m_baseStats;
        bonus.m_saveDeath = int16_t(rules.GetSavingThrow(type, loss.reduced, con, "DEATH") - base.m_saveDeath);
        bonus.m_saveWands = int16_t(rules.GetSavingThrow(type, loss.reduced, con, "WANDS") - base.m_saveWand);
        bonus.m_savePolymorph = int16_t(rules.GetSavingThrow(type, loss.reduced, con, "POLY") - base.m_savePoly);
        bonus.m_saveBreath = int16_t(rules.GetSavingThrow(type, loss.reduced, con, "BREATH") - base.m_saveBreath);
        bonus.m_saveSpell = int16_t(rules.GetSavingThrow(type, loss.reduced, con, "SPELL") - base.m_saveSpell);
        stats.m_maxHitPoints = int16_t(std::max<int32_t>(1, int32_t(stats.m_maxHitPoints) - m_param3));
        // The hit points go once, when the drain strikes; they stay lost.
        if (m_firstCall && !(target->m_baseStats.m_generalState & kStateDead)) {
            target->m_baseStats.m_hitPoints = int16_t(target->m_baseStats.m_hitPoints - m_param3);
            target->m_nHitPoints = target->m_baseStats.m_hitPoints;
        }
        const int32_t hitPoints = target->m_baseStats.m_hitPoints;
        if (hitPoints <= 0 && !(target->m_baseStats.m_generalState & kStatesSpared))
            death = hitPoints >= -9 ? kDeathNormal : kDeathShatter;
    }
    if (death != 0) {
        target->AddEffect(CGameEffectDeath::CausedBy(*this, death), 1, 0, 1);
        m_done = 1;
        return 1;
    }

    bonus.m_thac0 = int16_t(rules.GetTHAC0(type, loss.reduced) - target->m_baseStats.m_thac0);
    ApplySlots(*target, rules, type, loss);
    StatisticScheme::SetStat(bonus, kStatLore,
                             int32_t(rules.GetLoreFromLevels(type, loss.reduced)) -
                                 int32_t(StatisticScheme::BaseByte(*target, kBaseLore)));
    ApplySkills(*target, rules, cls, loss);

    target->AddPortraitIcon(kPortraitIcon);
    if (m_firstCall && game->m_group.GetCount() == 1 && game->m_group.GetGroupLeader() == target->m_id)
        game->UpdateButtonArrayForSelection();
    m_firstCall = 0;
    m_done = 0;
    return 1;
}
