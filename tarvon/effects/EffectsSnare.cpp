// Setting a snare: refused while the area holds too many traps or an enemy
// is in sight, else a roll against the creature's skill; a failed snare can
// go off on the one who set it.

#include "tarvon/effects/EffectsMovement.h"

#include "pellix/base/EngineUtils.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/effects/StatisticScheme.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/rules/CRuleTables.h"

#include <cstring>
#include <strings.h>
#include <string>

namespace {

constexpr int32_t kSnareStatLuck = 32;
constexpr int32_t kSnareStatSnareSkill = 137;
constexpr int32_t kSnareFeedbackEnemyNear = 60;
constexpr int32_t kSnareFeedbackFailed = 61;
constexpr int32_t kSnareFeedbackSet = 62;
constexpr int32_t kSnareFeedbackTooManyTraps = 77;
constexpr int32_t kSnareBackfireBelow = 25;
// Snares of this family never fail their roll.
constexpr char kSnareSureSnarePrefix[] = "SPCL9";

// The backfire spell: the snare's name with "F", in place of the eighth
// character when the name is full.
CResRef SnareBackfireOf(const CResRef& snare)
{
    std::string name = snare.GetResRefStr().GetString();
    if (name.size() >= 8)
        name.resize(7);
    name += 'F';
    return CResRef(name.c_str());
}

} // namespace

int32_t CGameEffectSetSnare::ApplyEffect(CGameSprite* target)
{
    CGameArea* area = target->m_area;
    CVasGame* game = GameGetGame();
    if (area == nullptr || game == nullptr)
        return 1;
    m_done = 1;
    const int32_t luck = StatisticScheme::GetStat(target->m_previousStats, kSnareStatLuck);
    int32_t roll = BiasedRandom(100, -luck);
    if (strncasecmp(m_sourceRes.GetResRefStr().GetString(), kSnareSureSnarePrefix, std::strlen(kSnareSureSnarePrefix)) == 0)
        roll = 0;
    if (game->m_ruleTables.GetTrapLimit(target) < int64_t(area->m_nTrapCount[0]) + area->m_nTrapCount[1]) {
        target->DisplayFeedback(kSnareFeedbackTooManyTraps);
        return 1;
    }
    if (area->GetNearestObject(target->m_id, target->GetAIType().GetOpposingEAType(), target->GetVisibleDistance(),
                               target->GetVisibleTerrainTable(), 0, 0, 0, 0) != -1) {
        target->DisplayFeedback(kSnareFeedbackEnemyNear);
        return 1;
    }
    if (roll < StatisticScheme::GetStat(target->m_previousStats, kSnareStatSnareSkill)) {
        target->DisplayFeedback(kSnareFeedbackSet);
        target->FireSpellAtPoint(m_res, m_target);
        return 1;
    }
    target->DisplayFeedback(kSnareFeedbackFailed);
    if (BiasedRandom(100, luck) < kSnareBackfireBelow)
        target->FireSpellAtObject(SnareBackfireOf(m_res), target);
    return 1;
}
