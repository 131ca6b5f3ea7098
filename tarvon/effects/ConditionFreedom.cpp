// Freedom from imprisonment and maze. An area in combat that has passed
// over many hostile creatures lately sets a freed one aside for a few
// seconds instead, so that a fight is not flooded at once.

#include "tarvon/effects/EffectsConditions.h"

#include "tarvon/area/CGameArea.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/effects/CGameEffectList.h"
#include "tarvon/effects/ConditionSupport.h"
#include "tarvon/effects/EffectsDeath.h"
#include "tarvon/effects/EffectsMovement.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CMessageCondition.h"

namespace Cond = ConditionSupport;

namespace {

constexpr int32_t kFreedomOpcodeImprisonment = 211;
constexpr int32_t kFreedomOpcodeMaze = 213;
constexpr int32_t kFreedomOpcodeNoSequester = 312;
constexpr int32_t kFreedomEnemyLimit = 4;
constexpr uint32_t kFreedomMazeSeconds = 4;
// The immunity is given in the same call as the maze and lasts 6 seconds against its 4, so it
// outlasts it by 2.
constexpr uint32_t kFreedomNoSequesterSeconds = 6;

// Fills in a bare new effect with the creature as its own source and position, then hands it to
// the creature; the pointer is not touched after AddEffect.
void GiveSetAside(CGameSprite& creature, CGameEffect* effect, int32_t opcode, uint32_t seconds)
{
    effect->m_effectId = opcode;
    effect->m_dWFlags = 1;
    effect->m_durationType = CGameEffect::kTimingSeconds;
    effect->m_duration = seconds;
    effect->m_source = creature.m_position;
    effect->m_sourceId = creature.m_id;
    creature.AddEffect(effect, 1, 1, 1);
}

} // namespace

int32_t CGameEffectFreedom::ApplyEffect(CGameSprite* target)
{
    if (target == nullptr)
        return 1;
    // With param2 zero, or with no area, the limit is skipped and the creature is not counted
    // either.
    if (CGameArea* area = target->m_area; area != nullptr && m_dWFlags != 0) {
        // Each creature set aside lowers this figure by one. With previous counts of 3 and 2 and
        // none set aside, the first creature sees 5, the second 4 and both are set aside; the
        // third sees 3 and is freed.
        const int64_t recent = int64_t(area->m_nEnemyLimitPrevious[0]) + area->m_nEnemyLimitPrevious[1] -
                               area->m_nEnemyLimitSetAside;
        if (recent >= kFreedomEnemyLimit && area->m_combatCounter >= 1) {
            ++area->m_nEnemyLimitSetAside;
            GiveSetAside(*target, new CGameEffectMaze(), kFreedomOpcodeMaze, kFreedomMazeSeconds);
            GiveSetAside(*target, new CGameEffectImmunityToSequester(), kFreedomOpcodeNoSequester,
                         kFreedomNoSequesterSeconds);
            m_done = 1;
            return 1;
        }
        ++area->m_nEnemyLimitCurrent;
    }
    // This has to come before the removals below, which take away the very effect it looks for.
    // Maze alone does not touch the death counters.
    if (target->m_equipedEffectList.HasEffect(kFreedomOpcodeImprisonment, -1) ||
        target->m_timedEffectList.HasEffect(kFreedomOpcodeImprisonment, -1))
        CGameEffectDeath::UpdateDeathCounters(target, m_sourceId, 1);
    Cond::RemoveFromBoth(*target, kFreedomOpcodeImprisonment);
    Cond::RemoveFromBoth(*target, kFreedomOpcodeMaze);
    GamePostMessage(new CMessageSetActiveImprisonment(1, target->m_id, target->m_id));
    m_done = 1;
    return 1;
}
