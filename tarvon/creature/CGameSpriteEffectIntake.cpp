// The creature's side of taking an effect: the acceptance test against its
// rolls, the list the effect goes to, its admission rules, and the copies
// its protections stopped, handled on its next update.

#include "tarvon/creature/CGameSprite.h"

#include "tarvon/creature/CreatureColors.h"
#include "tarvon/effects/CGameEffect.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CMessageEffects.h"

#include <optional>

namespace {

constexpr int32_t kOpcodeCurrentHitPoints = 13;
constexpr int32_t kOpcodeFreedom = 212;
constexpr int32_t kOpcodeSetLocalVariable = 187;

bool ListedId(const CPtrList& list, int32_t id)
{
    for (POSITION position = list.GetHeadPosition(); position;)
        if (int32_t(reinterpret_cast<intptr_t>(list.GetNext(position))) == id)
            return true;
    return false;
}

} // namespace

void CGameSprite::AddEffect(CGameEffect* pEffect, int nList, int bForce, int bImmediate)
{
    if (pEffect == nullptr)
        return;
    // A creature still carrying the plain object type never became a
    // scripted object of the world: it takes nothing.
    if (GetAIType().SameIdentity(CAIObjectType::PlainObject)) {
        delete pEffect;
        return;
    }
    // One source adds at most the game's budget of effects in one tick, so
    // that files of effects that apply themselves stop multiplying.
    if (CVasGame* game = GameGetGame();
        game != nullptr
        && !game->m_sourceBudget.AdmitEffect(pEffect->m_sourceId != -1 ? pEffect->m_sourceId : m_id, m_id,
                                             int32_t(m_timedEffectList.GetCount() + m_equipedEffectList.GetCount()),
                                             pEffect->m_effectId, pEffect->m_sourceRes)) {
        delete pEffect;
        return;
    }
    // The ward table may put another effect in its place, or none.
    pEffect = CheckSevenWards(pEffect);
    if (pEffect == nullptr)
        return;
    // The target checks (probability, bounces, immunities, saving throws); a
    // refused effect goes unless forced, a forced one still sends its hit
    // triggers and its line.
    if (!pEffect->PassesTargetChecks(this, m_randomRolls20, &m_randomRolls100[0], &m_randomRolls100[1])) {
        if (!bForce) {
            delete pEffect;
            // The refused effect may have touched the statistics through
            // its checks (a bounce, a used-up protection).
            if (bImmediate)
                RefreshStatsWhilePaused();
            return;
        }
        pEffect->SendHitTriggers(this);
        pEffect->DisplayString(this);
    }
    // The effect's timing runs with the creature's next statistics pass,
    // also for an immediate effect. Running it here re-enters whatever
    // offered it: an effect stepped by the pass that offers a death would
    // see the death empty the list under it, and an equipping effect that
    // replaces or destroys items would free the item still being equipped.
    // The dead are the exception below.
    m_bStatsChanged = 1;
    // The equipped list takes list 2 and timing 2; any other list number
    // callers pass (0 from the summoning code) means the timed list. A dead
    // creature keeps only the local variables effects set.
    if (nList != 2 && pEffect->m_durationType != CGameEffect::kTimingEquipped) {
        if ((m_baseStats.m_generalState & kStateDead) != 0 && bImmediate && !m_bEquipInProgress) {
            // Waiting for the next pass would hand the effect to the rule
            // below, and nothing could ever raise the dead: an immediate
            // effect acts on them at once, and what is left of it then
            // follows the rule.
            if (RunTimingAtOnce(pEffect)) {
                delete pEffect;
                return;
            }
        }
        if ((m_baseStats.m_generalState & kStateDead) != 0 && pEffect->m_effectId != kOpcodeSetLocalVariable)
            delete pEffect;
        else
            m_timedEffectList.AddEffect(pEffect);
    } else {
        m_equipedEffectList.AddEffect(pEffect);
    }
    // No per-tick update runs the pass while the clock is stopped: an
    // effect given "now" shows at once, so the paused player sees it.
    if (bImmediate)
        RefreshStatsWhilePaused();
}

void CGameSprite::RefreshStatsWhilePaused()
{
    CVasGame* game = GameGetGame();
    if (game != nullptr && !game->m_worldTime.m_active)
        RefreshDerivedStats(0);
}

bool CGameSprite::RunTimingAtOnce(CGameEffect* pEffect)
{
    // Within a running pass the previous block is the statistics in force
    // for the rest of it: the effect sees the newest, the pass keeps its own.
    std::optional<CEffectiveStats> inForce;
    if (!m_bUseCurrentStats)
        inForce.emplace(m_previousStats);
    m_previousStats = m_derivedStats;
    pEffect->ProcessTiming(this);
    const bool finished = pEffect->m_done != 0;
    if (!finished && !m_previousStats.m_creatureImmunities.IsEqual(m_derivedStats.m_creatureImmunities))
        GamePostMessage(new CMessageUpdateImmunities(m_derivedStats.m_creatureImmunities, m_id, m_id));
    if (inForce)
        m_previousStats = *inForce;
    return finished;
}

bool CGameSprite::IsEffectAllowed(const CGameEffect& effect) const
{
    if (effect.m_effectId == kOpcodeCurrentHitPoints && GetActiveStats().m_minHitPoints >= 1)
        return false;
    // The third activity flag is clear while the creature is imprisoned.
    return m_bActiveAI || effect.m_effectId == kOpcodeFreedom;
}

bool CGameSprite::IsPartyMemberOrControlled() const
{
    if (IsPartyMember() || GetActiveStats().GetStat(CGameSprite::kStatController) != -1)
        return true;
    CVasGame* game = GameGetGame();
    return game != nullptr && ListedId(game->m_lstGlobalCreatures, m_id);
}
