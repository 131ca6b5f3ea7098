// The proficiency effect: how a creature's weapon ratings reach its
// statistics. The add mode's first-call adjustment comes with the rest of
// the level effects.

#include "tarvon/creature/CGameSprite.h"
#include "tarvon/effects/EffectsLevels.h"
#include "tarvon/effects/StatisticScheme.h"

int32_t CGameEffectProficiency::ApplyEffect(CGameSprite* target)
{
    const int32_t statistic = m_dWFlags & 0xFFFF;
    const bool proficiency = statistic >= 89 && statistic <= 134;
    if ((uint32_t(m_dWFlags) >> 16) == 0) {
        if (proficiency)
            StatisticScheme::SetStat(target->m_derivedStats, statistic, m_effectAmount);
        return 1;
    }
    if (!proficiency)
        return 0;
    StatisticScheme::AddStat(target->m_bonusStats, statistic, m_effectAmount);
    return 1;
}
