// Blindness: worse aim and armour while it lasts; a permanent one changes
// the base THAC0 and armour class for good.

#include "tarvon/effects/EffectsConditions.h"

#include "tarvon/creature/CGameSprite.h"
#include "tarvon/effects/ConditionSupport.h"
#include "tarvon/effects/StatisticScheme.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"

#include <algorithm>
#include <cstdint>

namespace Cond = ConditionSupport;

namespace {
constexpr int32_t kBlindPenalty = 4;
constexpr uint32_t kBlindTicksPerPoint = 100;
} // namespace

int32_t CGameEffectBlindness::OnAddSpecific(CGameSprite* target)
{
    if (target == nullptr || m_dWFlags == 0)
        return 1;
    const uint32_t dice = uint32_t(m_effectAmount) & 0xFFFF;
    const int32_t sides = int32_t(uint32_t(m_effectAmount) >> 16);
    const int32_t luck = Cond::RollLuck(*target);
    uint64_t points = 0;
    for (uint32_t die = 0; die < dice; ++die)
        points += uint64_t(Cond::BiasedDie(sides, -luck));
    CVasGame* game = GameGetGame();
    const uint32_t now = game != nullptr ? game->GetWorldTimer()->GetCurrentTime() : 0;
    // The rolled end is in ticks already: a timed blindness runs to it
    // rather than reading it as seconds.
    if (m_durationType == kTimingSeconds || m_durationType == kTimingTicks || m_durationType == kTimingRunning) {
        m_durationType = kTimingRunning;
        m_duration = uint32_t(std::min<uint64_t>(uint64_t(now) + kBlindTicksPerPoint * points, UINT32_MAX));
    }
    return 1;
}

int32_t CGameEffectBlindness::ApplyEffect(CGameSprite* target)
{
    if (target == nullptr)
        return 1;
    CEffectiveStats& stats = target->m_derivedStats;
    if (Cond::IsPermanent(*this)) {
        CCreatureFileBaseStats& base = target->m_baseStats;
        if (!(base.m_generalState & Cond::kBlind)) {
            base.m_generalState |= Cond::kBlind;
            base.m_thac0 = int8_t(base.m_thac0 + kBlindPenalty);
            base.m_armorClass = int16_t(base.m_armorClass + kBlindPenalty);
            target->AddPortraitIcon(Cond::kIconBlind);
        }
        m_done = 1;
    }
    // However many blindnesses, the penalty counts once a pass.
    if (!(stats.m_stateFlags & Cond::kBlind)) {
        stats.m_stateFlags |= Cond::kBlind;
        StatisticScheme::AddStat(stats, Cond::kStatThac0, kBlindPenalty);
        StatisticScheme::AddStat(stats, Cond::kStatArmorClass, kBlindPenalty);
        target->AddPortraitIcon(Cond::kIconBlind);
    }
    return 1;
}

void CGameEffectBlindness::OnRemove(CGameSprite* target)
{
    if (target != nullptr)
        target->RemovePortraitIcons(Cond::kIconBlind);
}
