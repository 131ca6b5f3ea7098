// Behaviour the creature's states force on it during its update: the dead
// held in their death sequence, a broken morale's panic, sleep between the
// draw lists, berserk, confusion and charm taking over the actions, and the
// clean-up of disabling states while the party is held.

#include "tarvon/creature/CGameSprite.h"

#include "pellix/app/CTarvonPellix.h"
#include "pellix/base/PellixRandom.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/effects/CGameEffect.h"
#include "tarvon/effects/CItemEffectRecord.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CMessageMovement.h"
#include "tarvon/screens/CScreenWorld.h"

namespace {

constexpr uint32_t kStatePanicBit = 0x4;
constexpr uint32_t kStateBerserkBit = 0x2;
constexpr uint32_t kStateHelplessBit = 0x100000;
constexpr uint32_t kStateConfusedBit = 0x80000000u;
constexpr uint32_t kStateCharmedBit = 0x2000;
constexpr uint32_t kStateDeadBit = 0x800;
constexpr uint32_t kStateAsleepBit = 0x1;

constexpr int16_t kSeqDie = 5;
constexpr int16_t kSeqTwitch = 9;
constexpr int16_t kSeqAwake = 1;
constexpr int16_t kSeqSleeping = 16;

constexpr int16_t kActionAttackId = 3;
constexpr int16_t kActionPanicId = 24;
constexpr int16_t kActionRandomWalkId = 94;
constexpr int16_t kActionBerserkId = 124;
constexpr int16_t kActionCharmAttackId = 134;
constexpr int16_t kActionRunAwayId = 354;
constexpr int32_t kForever = 0x7FFFFFFF;

constexpr int32_t kVoicePanic = 2;
constexpr int32_t kSpellStateStaysAwake = 249;
constexpr int32_t kOpcodeBerserkStage2 = 247;
constexpr uint16_t kTimingAbsolute = 4096;

// Party actions during which the party counts as held.
bool IsHoldingAction(int16_t id)
{
    return id == 91 || id == 93 || id == 110 || id == 350;
}

} // namespace

// Returns true when it has done the whole update itself, which happens for a dead creature without
// an area.
bool CGameSprite::UpdateDeathState()
{
    const bool dead = (GetActiveStats().m_stateFlags & kStateDeadBit) != 0;
    // Kept in the twitch once the dying ends, unless it never gets there.
    if (dead && m_nSequence != kSeqDie && m_nSequence != kSeqTwitch && m_bKeepDeadSequence) {
        SetSequence(kSeqTwitch);
        // SetSequence may not take effect, so the result is read back. Clearing the flag then
        // stops the attempt from being repeated on each update.
        if (m_nSequence != kSeqTwitch)
            m_bKeepDeadSequence = 0;
    }
    // The statistics are rebuilt on each of the updates after death.
    if (m_nDyingTicks == 1) {
        // A count of 3 runs 3, 2, 1, 0: the first two steps mark the statistics changed, the last
        // does not. A creature no longer dead drops straight to 0.
        m_nDyingTicks = 0;
    } else if (m_nDyingTicks >= 2 && dead) {
        --m_nDyingTicks;
        m_bStatsChanged = 1;
    } else {
        m_nDyingTicks = 0;
    }
    // A dead body nobody holds in an area runs only its statistics.
    if (m_area != nullptr || !dead)
        return false;
    // Actions run only when the refresh reports a nonzero result.
    if (RefreshDerivedStats(1))
        RunActions(1);
    return true;
}

void CGameSprite::StartPanic()
{
    // The flag makes the roll happen once per panic; EndPanic has to clear it before another can
    // start.
    if (m_bInPanic)
        return;
    m_bInPanic = 1;
    if (CVasGame::IsControlledHere(this))
        m_bFullUpdateWanted = 1;
    PlaySound(kVoicePanic, 1, 0, 0);
    // Scales a 15-bit draw to 0 to 99: a draw of 16384 gives 50. Below 10 the creature panics in
    // place of running (10%), 10 to 89 it runs away (80%), and from 90 it goes berserk (10%).
    const int32_t roll = int32_t((uint32_t(PellixRand() & 0x7FFF) * 100u) >> 15);
    CAIAction action;
    if (roll < 10) {
        DisplayFeedback(18);
        action = CAIAction(kActionPanicId, CPoint(-1, -1), 0, -1);
        m_baseStats.m_generalState |= kStatePanicBit;
    } else if (roll < 90) {
        DisplayFeedback(19);
        action = CAIAction(kActionRunAwayId, CPoint(-1, -1), kForever, 0);
        m_baseStats.m_generalState |= kStatePanicBit;
    } else {
        DisplayFeedback(20);
        // The berserk outcome leaves the panic state bit unset, unlike the other two, and claims a
        // target at once.
        m_bBerserkHasTarget = 1;
        action = CAIAction(kActionBerserkId, CPoint(-1, -1), kForever, 0);
    }
    // The queue is emptied before the new action goes in; in the other order the forced action
    // would be wiped too.
    ClearActions(0);
    m_bInterruptRequested = 1;
    InsertAction(action);
}

// Undoes StartPanic: the forced action and the path are dropped and the current action is replaced
// by what GetNextAction gives. Does nothing unless a panic is running.
void CGameSprite::EndPanic()
{
    if (!m_bInPanic)
        return;
    m_bInPanic = 0;
    if (CVasGame::IsControlledHere(this))
        m_bFullUpdateWanted = 1;
    ClearActions(0);
    GamePostMessage(new CMessageDropPath(m_id, m_id));
    CAIAction next;
    SetCurrentAction(GetNextAction(next));
    // The bit is cleared in the base and in the active statistics; clearing just one would leave
    // the other still showing panic.
    m_baseStats.m_generalState &= ~kStatePanicBit;
    GetActiveStats().m_stateFlags &= ~kStatePanicBit;
}

void CGameSprite::UpdateSleep()
{
    const uint32_t state = GetActiveStats().m_stateFlags;
    // Awake and alive but lying: it gets up.
    if (!(state & (kStateAsleepBit | kStateDeadBit)) && GetListType() == DRAW_LIST_BACK) {
        // A creature on the back draw list gives up its place on the ground before it is told to
        // take the awake sequence.
        ReleaseGroundPosition();
        GamePostMessage(new CMessageSetSequence(uint8_t(kSeqAwake), m_id, m_id));
    }
    if (GetActiveStats().m_stateFlags & kStateAsleepBit) {
        // Pending lie-down requests or the stay-awake spell state keep the creature off the ground
        // list, but the sleeping sequence below is still requested.
        if (GetListType() != DRAW_LIST_BACK && m_nLieDownRequests <= 0
            && !m_derivedStats.HasSpellState(kSpellStateStaysAwake))
            TakeGroundPosition();
        // Posted again on each update until the creature's sequence really is the sleeping one.
        if (m_nSequence != kSeqSleeping)
            GamePostMessage(new CMessageSetSequence(uint8_t(kSeqSleeping), m_id, m_id));
    }
}

void CGameSprite::UpdateBerserkStage()
{
    // Runs once in 100 updates, shifted by the creature's id to spread the work: id 250 acts at
    // counts 50, 150, 250 and so on.
    if (m_nUpdateCount % 100 != uint32_t(m_id) % 100)
        return;
    const CEffectiveStats& stats = GetActiveStats();
    // Goes on only when stage 1 is active and stage 2 is not, so the stage 2 effect is not stacked
    // on itself.
    if (stats.m_berserkStage1 == 0 || stats.m_berserkStage2 != 0)
        return;
    CItemEffectRecord record;
    record.InitForOpcode(uint16_t(kOpcodeBerserkStage2));
    record.m_dWFlags = 1;
    record.m_durationType = kTimingAbsolute;
    record.m_duration = 45;
    // List 1 means the timed list. The force argument keeps the effect even when the target checks
    // refuse it, and the last one shows it at once while the clock is stopped. AddEffect takes
    // over the new effect and deletes it if it is not kept.
    AddEffect(CGameEffect::CreateFromItemEffect(&record, m_position, m_id, m_position, -1), 1, 1, 1);
}

// Keeps m_bBerserkHasTarget current. Stage 2 counts as having a target without a search; a
// creature that is not free to act, has no area or is off the front draw list loses the flag.
void CGameSprite::UpdateBerserkTarget()
{
    if (IsFreeToAct()) {
        if (GetActiveStats().m_berserkStage2 != 0) {
            m_bBerserkHasTarget = 1;
            return;
        }
        // The search runs once in 100 updates; in between, the flag keeps its last answer.
        if (m_area != nullptr && m_nUpdateCount % 100 != uint32_t(m_id) % 100)
            return;
        if (m_area != nullptr && GetListType() == DRAW_LIST_FRONT) {
            const CAIObjectType opposing = GetAIType().GetOpposingEAType();
            const int32_t found = m_area->GetNearestObject(m_id, opposing, GetVisibleDistance(),
                                                           GetVisibleTerrainTable(), 1, CanSeeInvisible(), 0, 0);
            m_bBerserkHasTarget = found != -1 ? 1 : 0;
            return;
        }
    }
    m_bBerserkHasTarget = 0;
}

bool CGameSprite::ApplyForcedActions()
{
    // The order matters: old actions and path go first, then the interrupt is requested, and the
    // new action is inserted last so that the clearing cannot remove it.
    auto force = [this](const CAIAction& action) {
        ClearActions(0);
        DropPath();
        m_bInterruptRequested = 1;
        InsertAction(action);
    };
    auto forceEmpty = [&] {
        // An already idle creature is left alone, so its queue and path are not cleared anew on
        // each update.
        if (m_curAction.m_actionId != 0)
            force(CAIAction::NoAction);
    };
    m_bForcedAction = 0;
    bool takenOver = false;
    // The first matching state wins: berserk with a target, then helpless, confused and charmed. A
    // creature both berserk and confused attacks as long as it has a target; without one,
    // confusion decides.
    if (IsFreeToAct()) {
        const uint32_t state = GetActiveStats().m_stateFlags;
        const uint8_t startEA = m_startType.m_ea;
        const uint8_t ea = GetAIType().m_ea;
        if ((state & kStateBerserkBit) && m_bBerserkHasTarget) {
            // May clear the flag, but this update still counts as berserk; the loss of the target
            // shows on the next one.
            UpdateBerserkTarget();
            // An attack or berserk action already under way is kept, since forcing it anew would
            // restart it on each update.
            if (m_curAction.m_actionId != kActionAttackId && m_curAction.m_actionId != kActionBerserkId)
                force(CAIAction(kActionBerserkId, CPoint(-1, -1), kForever, 0));
            takenOver = true;
        } else if (state & kStateHelplessBit) {
            forceEmpty();
            takenOver = true;
        } else if (state & kStateConfusedBit) {
            if (m_nUpdateCount % 100 == uint32_t(m_id) % 100) {
                // Times 5 and shifted by 14 gives 0 to 9: a draw of 16384 gives 5. So 0 to 2 runs
                // away (30%), 3 to 5 stands idle (30%) and 6 to 9 walks at random (40%).
                const int32_t roll = int32_t((uint32_t(PellixRand() & 0x7FFF) * 5u) >> 14);
                if (roll >= 6)
                    force(CAIAction(kActionRandomWalkId, CAIObjectType::AnyObject, 0, 0, 0));
                else if (roll <= 2)
                    force(CAIAction(kActionRunAwayId, CPoint(-1, -1), kForever, 0));
                else
                    force(CAIAction::NoAction);
            }
            // Set also on updates without a roll, so the last rolled action carries on and the
            // creature's own behaviour stays suspended.
            takenOver = true;
        } else if ((state & kStateCharmedBit) && startEA <= 30 && ea == 255) {
            // An attack already aimed at a target with m_ea of 30 or less is not restarted.
            const bool alreadyAttacking =
                m_curAction.m_actionId == kActionCharmAttackId && m_curAction.m_target.m_ea <= 30;
            if (!alreadyAttacking) {
                CAIObjectType party;
                party.m_ea = 30;
                CAIAction attack(kActionCharmAttackId, party, 10, -1, 0);
                attack.m_point = CPoint(-1, -1);
                force(attack);
                m_bForcedAction = 1;
            }
            takenOver = true;
        } else if ((state & kStateCharmedBit) && startEA <= 30 && ea == 254) {
            // Here the charmed creature is just kept idle, with no attack forced on it.
            forceEmpty();
            takenOver = true;
        }
    }
    if (takenOver) {
        // Remembers the takeover so that the code below can clean up once after the state ends.
        m_bForcedBehaviour = 1;
        ProcessPendingTriggers();
        return true;
    }
    // While the creature is not free to act the flag stays set, so the clean-up waits for the
    // first update on which it is.
    if (!m_bForcedBehaviour || !IsFreeToAct())
        return false;
    m_bForcedBehaviour = 0;
    // Stops the leftover forced action, such as a run with no end, which would otherwise outlast
    // the state that caused it.
    forceEmpty();
    ProcessPendingTriggers();
    return true;
}

void CGameSprite::ClearStatesWhileHeld()
{
    CVasGame* game = GameGetGame();
    if (game == nullptr)
        return;
    const bool party = IsPartyMember();
    CScreenWorld* world = g_pTarvonPellix != nullptr ? g_pTarvonPellix->m_pScreenWorld : nullptr;
    // Held means a pending game-over delay, a state override of the world screen with its time
    // used up, or, for party members, one of the holding actions.
    const bool held = game->m_nGameOverDelay > 0
                      || (world != nullptr && world->m_bStateOverride && world->m_nStateOverrideTime < 1)
                      || (party && IsHoldingAction(m_curAction.m_actionId));
    if (!held) {
        // The hold edits the derived statistics directly, so its end marks them changed to have
        // them computed again from the effects still running.
        if (m_bHeld) {
            m_bHeld = 0;
            m_bStatsChanged = 1;
        }
        return;
    }
    // Done once, when the hold starts for a party member; m_bHeld keeps later held updates from
    // repeating it.
    if (!m_bHeld && party) {
        m_bHeld = 1;
        for (POSITION at = m_timedEffectList.GetHeadPosition(); at != nullptr;) {
            const CGameEffect* effect = m_timedEffectList.GetNext(at);
            if (effect->m_sourceRes != CResRef("SPIN823"))
                continue;
            // The hold ends the form the innate ability gave; the ability
            // is learnt anew so it can be used again.
            FireSpellAtObject(CResRef("SPMDSLAY"), this);
            // Removal changes the list being walked, so the loop must stop right after it; the
            // stored position may no longer be valid.
            m_timedEffectList.RemoveBySourceRes(this, nullptr, CResRef("SPIN823"));
            RemoveKnownSpellInnate(CResRef("SPIN822"), 0);
            AddKnownSpell(CResRef("SPIN822"), 0);
            break;
        }
    }
    // Every held update: on the statistics in force now, directly.
    CEffectiveStats& stats = m_derivedStats;
    // From here on, m_bHeld is set whenever something was changed, so that a creature outside the
    // party also gets its statistics rebuilt when the hold ends.
    if (stats.m_held != 0) {
        stats.m_held = 0;
        m_bMobile = 1;
        m_bHeld = 1;
    }
    if (stats.m_casterPaused != 0) {
        stats.m_casterPaused = 0;
        m_bMobile = 1;
        m_bHeld = 1;
    }
    // Covers, among others, sleep, berserk, panic, charm and confusion. The dead bit 0x800 and the
    // helpless bit 0x100000 are not in the mask, so the dead stay dead.
    constexpr uint32_t kCleared = 0x1 | 0x20 | 0x8 | 0x4 | 0x2 | 0x2000 | 0x40000 | 0x80000000u | 0x200000;
    if (stats.m_stateFlags & kCleared) {
        stats.m_stateFlags &= ~kCleared;
        m_bHeld = 1;
    }
    if (!stats.m_creatureImmunities.IsEmpty()) {
        stats.m_creatureImmunities.ClearAll();
        m_bHeld = 1;
    }
    // Applies to party members whose activity flag is clear, and is skipped once the game-over has
    // started.
    if (party && !m_bActiveAI && !game->m_bGameOverStarted) {
        m_bHeld = 1;
        SetActiveImprisonment(1);
    }
}
