// Imprisonment and the maze: the creature is taken out of play (its lists
// then step only freedom, maze and their kin) until a freedom effect brings
// it back.

#include "tarvon/effects/EffectsMovement.h"

#include "pellix/base/EngineUtils.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/effects/EffectsConditions.h"
#include "tarvon/effects/EffectsDeath.h"
#include "tarvon/effects/StatisticScheme.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CMessageAppearance.h"
#include "tarvon/messages/CMessageAreaObjects.h"
#include "tarvon/messages/CMessageCondition.h"
#include "tarvon/messages/CMessageSetVariable.h"
#include "tarvon/rules/CRuleTables.h"
#include "tarvon/script/CAIScript.h"

#include <algorithm>

namespace {

// Takes a creature out of play by posting a message that deactivates it, after settling what it
// leaves behind: its party place, its items, its area counters or its familiar bond. The maze
// works in two steps. Being added fixes how long it will last, and its first application hands
// that time to a delayed freedom effect and makes the maze itself permanent. The first-call flag
// keeps that handover from being repeated, while the deactivation is posted on each application
// that gets that far.
constexpr uint32_t kPrisonStateDead = 0x800;
constexpr int32_t kPrisonScriptLevelKickedOut = 7;
constexpr int32_t kPrisonOpcodeFreedom = 212;
constexpr int32_t kPrisonIconMaze = 78;
constexpr int32_t kPrisonStatLuck = 32;
constexpr int32_t kPrisonStatIntelligence = 38;
constexpr int32_t kPrisonMazeRollsColumn = 3;
constexpr int32_t kPrisonMazeDieColumn = 4;
constexpr uint32_t kPrisonMazeTicksPerRoll = 100;
constexpr int32_t kPrisonTicksPerSecond = 15;
constexpr char kPrisonMazeEndSound[] = "EFF_E02";

// What a familiar's imprisonment does, by the effect's special value.
constexpr uint32_t kPrisonFamiliarRemove = 1;
constexpr uint32_t kPrisonFamiliarDies = 2;
constexpr uint32_t kPrisonFamiliarImprisoned = 3;

uint32_t PrisonNow()
{
    // Without a game the time counts as 0.
    CVasGame* game = GameGetGame();
    return game != nullptr ? game->GetWorldTimer()->GetCurrentTime() : 0;
}

void PrisonDeactivate(const CGameSprite& creature)
{
    GamePostMessage(new CMessageSetActiveImprisonment(0, creature.m_id, creature.m_id));
}

// A member other than the leader leaves the party for good: the dialog it
// has after leaving, no party script, and its "KickedOut" variable set.
void PrisonKickOutOfParty(CVasGame& game, CGameSprite& creature)
{
    // The dialog is looked up by script name, with a fixed one used when the table has none.
    // Dialog and script are both replaced before LeaveParty is called.
    CString dialog = game.m_ruleTables.GetPostDialogFile(CString(creature.m_scriptName));
    if (dialog.IsEmpty())
        dialog = "MULTIJ";
    creature.m_dialog = CResRef(dialog.GetString());
    creature.SetScript(kPrisonScriptLevelKickedOut, new CAIScript());
    GamePostMessage(
        new CMessageSetVariable(CString("LOCALS"), CString("KickedOut"), 1, 0, creature.m_id, creature.m_id));
    creature.LeaveParty();
}

} // namespace

int32_t CGameEffectImprisonment::ApplyEffect(CGameSprite* target)
{
    CVasGame* game = GameGetGame();
    if (game == nullptr)
        return 1;
    // A deathmatch has no prisons: the creature dies.
    if (game->m_bDeathmatch) {
        // The death is attributed to this effect, which then ends, so none of the prison steps
        // below run.
        target->AddEffect(CGameEffectDeath::CausedBy(*this, CGameEffectDeath::kNormal), 1, 1, 1);
        m_done = 1;
        return 1;
    }
    CGameEffectDeath::UpdateDeathCounters(target, m_sourceId, 0);
    if (game->m_characters[0] == target->m_id)
        game->BeginGameOver();
    const bool member = game->GetPortraitSlot(target->m_id) != -1;
    const bool leader = game->GetPartyLeaderId() == target->m_id;
    // A leader matches neither branch: it is not put out of the party and drops nothing. Creatures
    // outside the party drop their items, and familiars among them are then sorted by the effect's
    // special value.
    if (member && !leader) {
        PrisonKickOutOfParty(*game, *target);
    } else if (!member) {
        target->DropAllItems(0, 0);
        if (target->IsFamiliar()) {
            // Removal and death return early, so the familiar is never deactivated; the death case
            // releases the area counters itself for that reason. Value 3 falls out of the switch
            // and is imprisoned like any other creature. Every other value first posts messages
            // about its summoner and its place as a familiar, then removes it.
            switch (m_special) {
            case kPrisonFamiliarRemove:
                target->m_bRemoveMe = 1;
                m_done = 1;
                return 1;
            case kPrisonFamiliarDies:
                target->m_baseStats.m_generalState |= kPrisonStateDead;
                target->ReleaseAreaCounters(1);
                target->m_bStatsChanged = 1;
                m_done = 1;
                return 1;
            case kPrisonFamiliarImprisoned: break;
            default:
                GamePostMessage(new CMessageSetFamiliarSummoner(1, -1, target->m_id, target->m_id));
                GamePostMessage(new CMessageFamiliarAdd(0, target->m_id, target->m_id));
                target->m_bRemoveMe = 1;
                m_done = 1;
                return 1;
            }
        }
    }
    // The counters are released on the first call only, so that one creature is not taken off them
    // twice.
    if (m_firstCall) {
        m_firstCall = 0;
        target->ReleaseAreaCounters(1);
    }
    PrisonDeactivate(*target);
    return 1;
}

int32_t CGameEffectMaze::OnAddSpecific(CGameSprite* target)
{
    CVasGame* game = GameGetGame();
    // Only mode 0 rolls its length; other modes keep the duration they came with.
    if (m_dWFlags != 0 || game == nullptr)
        return 1;
    const CEffectiveStats& previous = target->m_previousStats;
    // Intelligence picks the table row that gives the number of rolls and the die. The last pass's
    // statistics are used, as in the other rolls.
    const int32_t row = StatisticScheme::GetStat(previous, kPrisonStatIntelligence);
    const int32_t luck = StatisticScheme::GetStat(previous, kPrisonStatLuck);
    // A table value past any sensible count is cut, so that a broken row
    // cannot hold the game in this loop.
    const int32_t rolls = int32_t(std::clamp<long>(game->m_ruleTables.m_tabINTMOD.GetAtLong(kPrisonMazeRollsColumn, row), 0, 1000));
    const int32_t die = int32_t(std::clamp<long>(game->m_ruleTables.m_tabINTMOD.GetAtLong(kPrisonMazeDieColumn, row), 0, 1000000));
    uint32_t ticks = 0;
    // Each point rolled is worth 100 ticks: two rolls of 1 and 3 make 400. Luck is negated because
    // a high roll means a longer stay, so good luck has to pull it down.
    for (int32_t roll = 0; roll < rolls; ++roll)
        ticks += kPrisonMazeTicksPerRoll * uint32_t(1 + BiasedRandom(die, -luck));
    // The rolled time is absolute from now on.
    if (m_durationType == kTimingSeconds || m_durationType == kTimingTicks)
        m_durationType = kTimingRunning;
    m_duration = PrisonNow() + ticks;
    return 1;
}

int32_t CGameEffectMaze::ApplyEffect(CGameSprite* target)
{
    if (m_firstCall) {
        m_firstCall = 0;
        // The remaining time must be worked out before the timing mode is overwritten below. With
        // an end at 1400 and the clock at 1000, 400 / 15 gives 26 seconds. The difference is read
        // as signed, so an end already past gives a negative number, which becomes 0 and not a
        // huge wait. Other timing modes have their duration taken as it stands.
        const uint32_t now = PrisonNow();
        const int32_t secondsLeft = m_durationType == kTimingRunning
                                        ? std::max<int32_t>(0, int32_t(m_duration - now) / kPrisonTicksPerSecond)
                                        : int32_t(m_duration);
        // The maze itself no longer ends; the freedom ends it.
        m_durationType = kTimingPermanent;
        auto* freedom = new CGameEffectFreedom();
        freedom->m_effectId = kPrisonOpcodeFreedom;
        freedom->m_source = m_source;
        freedom->m_sourceId = m_sourceId;
        freedom->m_originatorId = m_originatorId;
        // The freedom waits out the seconds in the creature's own list and takes over the maze's
        // source, originator and param2.
        freedom->m_durationType = kTimingDelayedPermanent;
        freedom->m_duration = uint32_t(secondsLeft);
        freedom->m_dWFlags = m_dWFlags;
        target->AddEffect(freedom, 1, 1, 1);
    }
    // A special value other than 0 replaces the usual icon.
    target->AddPortraitIcon(m_special != 0 ? int32_t(m_special) : kPrisonIconMaze);
    PrisonDeactivate(*target);
    return 1;
}

void CGameEffectMaze::OnRemove(CGameSprite* target)
{
    // Played on removal, whatever caused it; the message names the creature itself as both sender
    // and receiver.
    GamePostMessage(new CMessagePlaySoundRef(CResRef(kPrisonMazeEndSound), 1, target->m_id, target->m_id));
}
