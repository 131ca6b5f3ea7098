// The per-tick update's own steps: markers, the link to a master, the
// movement rate, dialog waits, activation, viewers and allegiance, the
// periodic sprite update, contingencies, the script pass, the one-time
// grants, the fighting limit and the hit points over the head.

#include "tarvon/creature/CGameSprite.h"

#include "pellix/app/CTarvonPellix.h"
#include "pellix/app/EngineIdentity.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/area/CGameText.h"
#include "tarvon/effects/CGameEffect.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CGameMessenger.h"
#include "tarvon/messages/CMessageActions.h"
#include "tarvon/messages/CMessageMovement.h"
#include "tarvon/messages/CMessageRouter.h"
#include "tarvon/messages/CMessageSpriteUpdate.h"
#include "tarvon/messages/CMessageVisualEffects.h"
#include "tarvon/messages/CSessionSettings.h"
#include "tarvon/script/CAIScript.h"
#include "tarvon/script/CAITrigger.h"

#include <cmath>
#include <cstdio>

namespace {

// The kinds of a puppet's link to its master (statistic 139): an image, a
// stand-in; the state bit and portrait icon they give the master.
constexpr int32_t kLinkImage = 1;
constexpr int32_t kLinkStandIn = 2;
constexpr uint32_t kStateImprovedInvisible = 0x400000;
constexpr int32_t kIconHeldByStandIn = 77;
// Inclusive bound: an allegiance of 30 is still moved to kEaNoSide when another machine controls
// the creature.
constexpr uint8_t kStepsLastPartySideEA = 30;
constexpr uint8_t kFirstHostileEA = 200;
constexpr uint8_t kEaNoSide = 253;
constexpr uint8_t kEaNeutralLeft = 255;
constexpr uint8_t kStepsEaPartyMember = 2;
constexpr int32_t kStatAlwaysViewer = 148;
constexpr int32_t kStatSequesterImmunity = 198;
constexpr uint32_t kFlagHidesHitPoints = 0x1000;
constexpr int32_t kSpellStateHidesHitPoints = 35;
constexpr int32_t kOverheadTextRaise = 55;
constexpr int32_t kStepsCutSceneInput = 0x1016E;
// Also the threshold in ComputeStepVector: slower rates use a fixed step length, this rate and
// faster ones a whole number of steps.
constexpr uint8_t kDefaultMoveScale = 9;
constexpr int32_t kOpcodeMaze = 213;
constexpr int32_t kOpcodeSequesterImmunity = 312;
constexpr int16_t kActionLeaveParty = 21;

// Outside a session every object counts as controlled here, so callers need no separate
// single-player case.
bool StepsControlledHere(const CGameObject& object)
{
    return !GameInSession() || uint32_t(object.m_controllerPlayer) == GameLocalPlayerId();
}

// Action ids during which a creature never waits for a dialog.
bool EndsDialogWait(int32_t id)
{
    // ShouldWaitForDialog tests both the current action and m_nCurrentActionId against this list;
    // either one is enough to end the wait.
    switch (id) {
    case 8: case 108: case 137: case 176: case 198: case 207: case 208:
    case 265: case 266: case 267: case 293: case 294: case 334:
        return true;
    default:
        return false;
    }
}

// Apart from the tests of UpdateHitPointText, which every creature passes
// through at every tick: only a shown text builds one.
[[gnu::noinline]] void ShowHitPointText(CGameSprite& creature, int32_t time1, int32_t time2)
{
    CString text;
    // Either the creature flag or the spell state hides both numbers. Otherwise the current value
    // comes from the base statistics and the maximum from active statistic 1, giving for example
    // "12/40".
    if ((creature.m_creatureFlags & kFlagHidesHitPoints) ||
        creature.GetActiveStats().HasSpellState(kSpellStateHidesHitPoints))
        text = "?/?";
    else
        text.Format("%d/%d", int(creature.m_baseStats.m_hitPoints), int(creature.GetActiveStats().GetStat(1)));
    creature.ShowOverheadText(text, time1, time2);
}

} // namespace

void CGameSprite::UpdateDestinationMarker(const CAIAction* action, POSITION next)
{
    if (m_bSkipDestinationMarker || action == nullptr)
        return;
    SetDestinationMarker(*action, next);
    if ((action->m_actionId != 27 && action->m_actionId != 23) || m_markedTargetId == -1)
        return;
    CVasGame* game = GameGetGame();
    CGameObject* object = nullptr;
    // An id that does not resolve now may resolve at the next try.
    if (game == nullptr ||
        game->m_objectRegistry.GetShared(uint32_t(m_markedTargetId), &object) != CGameObjectRegistry::kSuccess)
        return;
    // The type test comes before the cast, because the marked id may belong to something other
    // than a creature.
    if (m_bSelected && IsControllable(0) && object->GetObjectType() == kTypeCreature)
        static_cast<CGameSprite*>(object)->m_targetMarker.ChangeHold(1);
    // Cleared once the id has resolved, even if the hold was not changed, so that a later call
    // does not count the same mark again.
    m_markedTargetId = -1;
}

// Reads this creature's own link from its active statistics and writes the result into the
// master's derived statistics. Without a master id that resolves, nothing is touched.
void CGameSprite::UpdateMasterLink()
{
    const int32_t masterId = GetActiveStats().m_puppetMasterId;  // statistic 138
    CVasGame* game = GameGetGame();
    CGameObject* object = nullptr;
    if (masterId == -1 || game == nullptr ||
        game->m_objectRegistry.GetExclusive(uint32_t(masterId), &object) != CGameObjectRegistry::kSuccess)
        return;
    // A creature bound to another player's party member follows that
    // player's machine.
    if (GameInSession() && !StepsControlledHere(*object) && game->GetPortraitSlot(masterId) != -1)
        if (CGameMessenger* messenger = GameGetMessenger())
            messenger->GiveObjectControl(m_id, uint32_t(object->m_controllerPlayer));
    if (object->GetObjectType() != kTypeCreature)
        return;
    auto* master = static_cast<CGameSprite*>(object);
    CEffectiveStats& masterStats = master->m_derivedStats;
    // A dead puppet only undoes the link. Returning here keeps the hold or invisibility below from
    // being applied once more on its behalf.
    if (!IsAlive()) {
        masterStats.m_hasPuppet = 0;  // statistic 140
        m_bClearActionsRequested = 1;
        master->m_bStatsChanged = 1;
        return;
    }
    // The master learns the kind of its link (statistic 139 of this one).
    const int32_t kind = GetActiveStats().m_puppetType;
    masterStats.m_hasPuppet = kind;
    if (kind == kLinkStandIn) {
        // A stand-in holds its master still, until the master is disturbed
        // and the stand-in lets go.
        masterStats.m_puppetId = m_id;  // statistic 141
        if (master->m_bSpellDisrupted) {
            m_bClearActionsRequested = 1;
            master->m_bStatsChanged = 1;
        } else {
            masterStats.m_held = 1;
            masterStats.m_stateFlags |= kStateHeld;
            master->AddPortraitIcon(kIconHeldByStandIn);
        }
    } else if (kind == kLinkImage) {
        // An image makes its master unseen while it lasts.
        if (!master->m_bInvisibleShown || master->m_bEffectsApplied)
            GamePostMessage(new CMessageVisualEffect(CMessageVisualEffect::kInvisible, 1, master->m_id, master->m_id));
        // The state bit is set at each call, while m_bInvisibleShown keeps the visual effect
        // message from being posted again until the master's effects have been applied anew.
        masterStats.m_stateFlags |= kStateImprovedInvisible;
        master->m_bInvisibleShown = 1;
    }
}

// Sets the step towards m_moveDestination in units of 1/1024. Vertical distance is stretched by
// 4/3 both in the length and in the resulting y, so the two stay consistent.
void CGameSprite::ComputeStepVector(int32_t scale)
{
    const int32_t dx = m_moveDestination.x - m_position.x;
    const int32_t dy = m_moveDestination.y - m_position.y;
    // 16/9 is the square of 4/3. With dx 30 and dy 30 this gives 900 + 1600 = 2500, so d is 50.
    // The 64-bit products keep long distances from overflowing.
    const int64_t squared = int64_t(dx) * dx + (16 * int64_t(dy) * dy) / 9;
    const int32_t d = int32_t(std::lround(std::sqrt(double(squared))));
    // Only a creature already at its destination gets 0 here, since an offset of one unit still
    // rounds to 1. Both divisions by d or n below rely on this exit.
    if (d == 0) {
        m_stepVector = CPoint(0, 0);
        return;
    }
    const int64_t ySquare = (4 * int64_t(dy)) / 3;
    // The step is exactly as long as the scale allows, apart from truncation. For scale 6, dx 30,
    // dy 30 and d 50 it is (3686, 4915), about 6 * 1024 long.
    if (scale < kDefaultMoveScale) {
        m_stepVector = CPoint(int32_t(int64_t(scale) * dx * 1024 / d), int32_t(int64_t(scale) * ySquare * 1024 / d));
        return;
    }
    // The distance is split into the nearest whole number of steps, at least one, so the last step
    // ends at the destination. For d 50 and scale 9, n is (50 + 4) / 9 = 6 and x becomes 30 * 1024
    // / 6 = 5120.
    const int32_t n = d < scale ? 1 : (d + scale / 2) / scale;
    m_stepVector = CPoint(int32_t(int64_t(dx) * 1024 / n), int32_t(ySquare * 1024 / n));
}

// Forces a pace while cut scene input lasts and puts the saved one back afterwards.
// m_bMoveScaleChanged records that a saved pace is waiting to be restored.
void CGameSprite::UpdateMovementRate()
{
    CVasGame* game = GameGetGame();
    if (m_pAnimation == nullptr || game == nullptr)
        return;
    bool changed = false;
    if (game->m_nGameInputState == kStepsCutSceneInput) {
        // Only a cut scene forces a pace; the party look-up waits for one.
        uint8_t wanted = kDefaultMoveScale;
        // Party members all walk at the default rate; others keep their animation's base rate,
        // with 0 replaced by the default.
        if (game->GetPortraitSlot(m_id) == -1) {
            wanted = uint8_t(m_pAnimation->GetMoveScaleBase());
            if (wanted == 0)
                wanted = kDefaultMoveScale;
        }
        // The old rate is saved only on the first pass. Saving it again later would store the
        // forced rate and lose the one to restore.
        if (!m_bMoveScaleChanged) {
            m_nSavedMoveScale = uint8_t(m_pAnimation->GetMoveScale());
            m_bMoveScaleChanged = 1;
            m_pAnimation->SetMoveScale(wanted);
            changed = true;
        } else if (m_pAnimation->GetMoveScale() != wanted) {
            // Something else may have altered the rate during the scene, so it is forced again
            // whenever it differs.
            m_pAnimation->SetMoveScale(wanted);
            changed = true;
        }
    } else if (m_bMoveScaleChanged) {
        m_bMoveScaleChanged = 0;
        m_pAnimation->SetMoveScale(m_nSavedMoveScale);
        m_bStatsChanged = 1;
        changed = true;
    }
    // The step vector was worked out for the old rate, so it must follow any change.
    if (changed)
        ComputeStepVector(int32_t(m_pAnimation->GetMoveScale()));
}

// Tells whether a dialog wait may go on, and resets the wait counter when it may not. It does not
// start the counter.
bool CGameSprite::ShouldWaitForDialog()
{
    // IsFreeToAct is false during a dialog too, so the m_nInDialog test keeps the dialog itself
    // from ending the wait. That last part therefore fires only for cut scene mode or a
    // handed-over action.
    if (m_bEscaping == 1 || m_bEscapeAnnounced || EndsDialogWait(m_curAction.m_actionId) || EndsDialogWait(m_nCurrentActionId) ||
        (!IsFreeToAct() && !m_nInDialog)) {
        m_nDialogWait = 0;
        return false;
    }
    return true;
}

bool CGameSprite::IsFreeToAct() const
{
    CVasGame* game = GameGetGame();
    return !(game != nullptr && game->m_bCutSceneMode) && !m_nInDialog &&
           !(m_curAction.m_flags & CAIAction::kFlagHandedOver);
}

void CGameSprite::UpdateActivation()
{
    CVasGame* game = GameGetGame();
    if (m_derivedStats.m_stateFlags & kStateSavedInactive) {
        // The bit is consumed here, so the deactivation below is not repeated until the bit is set
        // again. It is cleared even for party members, who stay active.
        m_derivedStats.m_stateFlags &= ~kStateSavedInactive;
        if (m_bActive && game != nullptr && game->GetPortraitSlot(m_id) == -1) {
            m_bActiveNow = 0;
            GamePostMessage(new CMessageSetActive(false, m_id, m_id));
        }
    }
    // Only the creature in character slot 0 gets this script, and a dream script it already has is
    // left in place.
    if (m_pDreamScript == nullptr && game != nullptr && game->GetCharacterSlotId(0) == m_id)
        SetDreamScript(CResRef("PLAYER1D"));
}

void CGameSprite::CheckCutSceneClearActions()
{
    CVasGame* game = GameGetGame();
    if (game == nullptr || game->m_nGameInputState != kStepsCutSceneInput)
        return;
    const uint8_t gender = GetAIType().m_gender;
    // Gender 9 lies between the accepted values but is excluded. For the others the request is
    // renewed at each call while cut scene input lasts.
    if (gender == 8 || (gender >= 10 && gender <= 18))
        m_bClearActionsRequested = 1;
}

void CGameSprite::UpdateViewerAndAllegiance()
{
    // Only in a game that cannot be lost (the arena's): there every
    // player's creatures see for the machine that controls them.
    CVasGame* game = GameGetGame();
    if (game == nullptr || !game->m_bDeathmatch)
        return;
    const bool controlled = StepsControlledHere(*this);
    const bool party = game->GetPortraitSlot(m_id) != -1;
    if (m_area != nullptr) {
        CAreaVisibilityMap& map = m_area->m_visibility;
        // The HasViewer tests on both branches make repeated calls harmless: a viewer is removed
        // only if present and added only if absent. The visible distance is divided by CELL_PIXELS
        // to give the radius in map cells.
        if (GameInSession() && !controlled) {
            if (map.HasViewer(m_id))
                map.RemoveViewer(m_position, m_id, GetVisibleDistance() / CAreaVisibilityMap::CELL_PIXELS, 1);
        } else if (!GameIsHost() && controlled && !map.HasViewer(m_id) &&
                   (GetActiveStats().GetStat(kStatAlwaysViewer) != 0 || party)) {
            map.AddViewer(m_position, m_id, m_visibleTerrainTable,
                          GetVisibleDistance() / CAreaVisibilityMap::CELL_PIXELS);
        }
    }
    // kEaNoSide marks a creature controlled elsewhere; the code below takes it off that side when
    // it is found under local control.
    if (GameInSession() && !controlled) {
        if (GetAIType().m_ea <= kStepsLastPartySideEA)
            SetAllegianceAll(kEaNoSide);
        return;
    }
    if (GetAIType().m_ea != kEaNoSide)
        return;
    // A client takes the creature back as a party member. On the host a party member is sent the
    // leave action instead, and one outside the party becomes neutral.
    if (!GameIsHost()) {
        SetAllegianceAll(kStepsEaPartyMember);
    } else if (party) {
        GamePostMessage(new CMessageAddAction(CAIAction(kActionLeaveParty, CPoint(-1, -1), 0, -1), m_id, m_id));
    } else {
        SetAllegianceAll(kEaNeutralLeft);
    }
}

void CGameSprite::CheckDialogWaitTriggers()
{
    if (m_nDialogWait <= 0)
        return;
    // GetNext moves pos forward, so the loop has no step of its own. The triggers are only read
    // and stay pending for the scripts.
    for (POSITION pos = m_pendingTriggers.GetHeadPosition(); pos != nullptr;) {
        const int16_t id = m_pendingTriggers.GetNext(pos)->m_triggerId;
        if (id == 32 || id == 2) {
            m_nDialogWait = 0;
            return;
        }
    }
}

// Spreads the sprite messages over time by the creature's id, so that creatures with different
// remainders send on different ticks. Only the controlling machine sends.
void CGameSprite::SendPeriodicUpdate()
{
    CVasGame* game = GameGetGame();
    if (game == nullptr || !StepsControlledHere(*this))
        return;
    const uint32_t id = uint32_t(m_id);
    // Every period below is a multiple of 16: off that phase nothing is
    // due, whoever the creature is.
    if (m_nUpdateCount % 16 != id % 16)
        return;
    const bool party = game->GetPortraitSlot(m_id) != -1;
    bool due = false;
    // Party members are due every 16 counts, others every 32 in cut scene mode and every 2048
    // otherwise. Id 37 sends at counts 5, 21, 37 in the party, at 5, 37, 69 in a cut scene, and
    // else at 37 and 2085.
    if (party)
        due = m_nUpdateCount % 16 == id % 16;
    else if (game->m_bCutSceneMode)
        due = m_nUpdateCount % 32 == id % 32;
    else
        due = m_nUpdateCount % 2048 == id % 2048;
    if (!due)
        return;
    if (party && m_nSequence != kSeqWalk && m_area != nullptr)
        JumpToPoint(m_position, 1);
    // Copied before the message is built, because the earlier value decides afterwards whether the
    // full update flag is raised again.
    const int32_t full = m_bSendFullUpdate;
    GamePostMessage(new CMessageSpriteUpdate(m_id));
    if (m_nSyncState != 0 && full != 0 && m_bFullUpdateWanted == 1)
        m_bSendFullUpdate = 1;
}

void CGameSprite::ProcessContingencies()
{
    CVasGame* game = GameGetGame();
    // The delay counts down only while world time is active. A delay of 2 then skips two calls and
    // the third processes. With time stopped the delay is kept but does not block processing.
    if (game != nullptr && game->m_worldTime.m_active && m_nContingencyDelay > 0) {
        --m_nContingencyDelay;
        return;
    }
    m_derivedStats.m_contingencies.Process(this);
}

// Runs the scripts at most once in 16 updates, on the creature's own phase, then starts the next
// queued action if it is idle.
void CGameSprite::RunScriptPass()
{
    const bool interruptible =
        m_nPlayerOrderCounter > 0 || m_nCommandPause > 0 || (m_nForcedScriptBits & 0x7) != 0;
    if (m_nUpdateCount % 16 == uint32_t(m_id) % 16) {
        const bool dead = !IsAlive();
        bool phase = true;
        // A dead creature gets one last pass: m_bScriptsRunning was set while it lived and is
        // cleared when that pass really runs, not when it is skipped.
        if (dead)
            phase = m_bScriptsRunning != 0;
        else
            m_bScriptsRunning = 1;
        if (phase) {
            ++m_nScriptPasses;
            // Up to 15 passes are skipped in a row and the sixteenth runs, which is once in 16 *
            // 16 = 256 updates. The screen test comes last because it needs the most work.
            if (m_curAction.m_actionId != 0 && m_nScriptSkipCount < 15 && m_nScriptSkipProtection == 0 &&
                !IsOnScreen()) {
                // Off screen, a creature busy with an action thinks less often.
                ++m_nScriptSkipCount;
            } else if ((GetActiveStats().m_stateFlags & 0x2000) && m_nScriptSkipCount <= 4) {
                ++m_nScriptSkipCount;
            } else {
                if (dead)
                    m_bScriptsRunning = 0;
                // Waiting triggers keep the creature attentive. This pass uses up one of the five,
                // so the next four are not skipped for being off screen.
                if (!m_pendingTriggers.IsEmpty())
                    m_nScriptSkipProtection = 5;
                m_bScriptDone = 0;
                ProcessScripts(interruptible ? 1 : 0);
                if (m_nScriptSkipProtection > 0)
                    --m_nScriptSkipProtection;
                m_nScriptSkipCount = 0;
            }
            // Cleared after skipped passes as well. Between phases both values persist, so an
            // order given on another tick still makes the next pass interruptible.
            m_nPlayerOrderCounter = 0;
            m_nCommandPause = 0;
        }
    }
    // Outside the phase test, so an idle creature takes its next action at once and does not wait
    // up to 15 updates.
    if (m_curAction.m_actionId == 0 && !m_actionQueue.IsEmpty()) {
        CAIAction next;
        SetCurrentAction(GetNextAction(next));
        m_bInterruptRequested = 0;
    }
}

bool CGameSprite::IsOnScreen() const
{
    CVasGame* game = GameGetGame();
    if (m_area == nullptr || game == nullptr || game->GetVisibleArea() != m_area)
        return false;
    CPoint foot = m_position;
    foot.y += m_area->GetHeightOffsetAt(m_position, GetListType());
    // A fallback box of 64 by 80 around the foot point, used when there is no animation or its
    // rectangle has no width.
    CRect box(foot.x - 32, foot.y - 64, foot.x + 32, foot.y + 16);
    if (m_pAnimation != nullptr) {
        const CRect frame = m_pAnimation->GetRenderRect(foot);
        if (frame.right > frame.left)
            box = frame;
    }
    const CAreaView& areaView = m_area->m_view;
    const CPoint corner = areaView.GetViewPosition();
    const CRect view(corner.x, corner.y, corner.x + areaView.m_viewRect.Width(),
                     corner.y + areaView.m_viewRect.Height());
    // The comparisons are strict, so boxes that merely touch do not overlap: with the view's right
    // edge at 740, a box starting at 740 is off screen.
    return box.left < view.right && view.left < box.right && box.top < view.bottom && view.top < box.bottom;
}

void CGameSprite::GrantInnateAbilities()
{
    CVasGame* game = GameGetGame();
    if (game == nullptr)
        return;
    // Raised before any early return, so that SendPeriodicUpdate sends the changes in full
    // whichever branch is taken.
    m_bSendFullUpdate = 1;
    m_bFullUpdateWanted = 1;
    if (uint32_t(GetKit()) & 0x80000000u) {
        AddKnownSpellMage(CResRef("SPWI723"), 6);
        AddKnownSpellMage(CResRef("SPWI222"), 1);
        AddKnownSpellMage(CResRef("SPWI124"), 0);
    }
    // The two tables are paired by index and must keep the same order and length. Entries 2 and 5
    // keep their name, but are still removed and given back.
    static const char* const kOldInnates[] = {"SPIN101", "SPIN102", "SPIN103", "SPIN104", "SPIN105", "SPIN106"};
    static const char* const kNewInnates[] = {"SPIN200", "SPIN201", "SPIN103", "SPIN202", "SPIN203", "SPIN106"};
    auto removeAll = [this] {
        for (const char* name : kOldInnates)
            RemoveKnownSpellMage(CResRef(name));
        RemoveKnownSpellMage(CResRef("SPIN649"));
        RemoveKnownSpellMage(CResRef("SPIN822"));
    };
    if (!game->m_bExpansionCampaign) {
        RemoveKnownSpellMage(CResRef("SPIN649"));
        return;
    }
    // Only the variable's existence matters, not its value.
    const bool gave = game->m_variables.Find(CString("GaveHollowfold")) != nullptr;
    if (game->GetPartyLeaderId() == m_id) {
        removeAll();
        AddKnownSpell(CResRef("SPIN822"), 2, 0);
        if (gave && !(m_area != nullptr && m_area->m_resourceName == CResRef("AR6200")))
            AddKnownSpell(CResRef("SPIN649"), 2, 0);
        return;
    }
    // The known list holds each name once; the abilities a member can use
    // are its memorised copies, so those are what is counted and given.
    int32_t counts[6] = {};
    // Counted before removeAll, which could otherwise take away what is being counted. Two copies
    // of SPIN101 come back as two of SPIN200.
    for (int i = 0; i < 6; ++i)
        counts[i] = CountMemorizedInnate(CResRef(kOldInnates[i]));
    removeAll();
    for (int i = 0; i < 6; ++i)
        for (int32_t n = 0; n < counts[i]; ++n)
            AddInnateAbility(CResRef(kNewInnates[i]));
}

// Takes surplus hostile creatures out of a fight for a short time when more are fighting than the
// option allows.
void CGameSprite::ApplyFightingLimit()
{
    CVasGame* game = GameGetGame();
    if (m_area == nullptr || game == nullptr || GetAIType().m_ea < kFirstHostileEA || m_subclassCounter < 1)
        return;
    // The frame's parity first: it skips every other frame without the
    // party look-up.
    const uint32_t frame = g_pTarvonPellix ? uint32_t(g_pTarvonPellix->m_nUpdateCount) : 0;
    // Odd and even ids take turns while m_updateMask is 0; with any other mask the creature is
    // checked every frame.
    if (m_updateMask == 0 && (frame & 1) != (uint32_t(m_id) & 1))
        return;
    const uint8_t gender = GetAIType().m_gender;
    if (gender == 6 || gender == 9 || game->GetPortraitSlot(m_id) != -1 || !IsAlive())
        return;
    const int32_t n = game->GetOptions()->m_bSuperAtomicSpeedFightingAction;
    int32_t* fighting = m_area->m_scriptsRun[0];
    // Creatures already deferred are subtracted, so each deferral brings the total closer to the
    // limit. With limit 10 and 8 + 5 fighting, m is 13; after three deferrals it is 10 and the
    // next creature passes. A limit of 0 turns this off.
    const int32_t m = fighting[1] + fighting[2] - m_area->m_nDeferredScriptRuns;
    if (n >= m || m_area->m_combatCounter < 1 || n == 0 || GetActiveStats().GetStat(kStatSequesterImmunity) != 0) {
        ++fighting[0];
        return;
    }
    ++m_area->m_nDeferredScriptRuns;
    // The second effect lasts 6 seconds against 4 for the first, so it is still in force when the
    // first ends.
    for (const auto& [opcode, duration] : {std::pair{kOpcodeMaze, 4}, std::pair{kOpcodeSequesterImmunity, 6}}) {
        CGameEffectBase record;
        record.m_effectId = opcode;
        record.m_dWFlags = 1;
        record.m_durationType = CGameEffect::kTimingSeconds;
        record.m_duration = uint32_t(duration);
        if (CGameEffect* effect = CGameEffect::CreateFromEffectRecord(record))
            AddEffect(effect, 1, 1, 1);
    }
}

void CGameSprite::UpdateHitPointText(int32_t bForce, int32_t time1, int32_t time2)
{
    CVasGame* game = GameGetGame();
    if (game == nullptr || m_area == nullptr || !m_bActiveNow || !m_bActive || !m_bActiveAI)
        return;
    if (GameInSession() && !StepsControlledHere(*this)) {
        const bool allowed = GameIsHost() || GetPlayerPermission(game->m_localPermissions, 6) ||
                             GetPlayerPermission(game->m_localPermissions, 3);
        if (!allowed || game->m_bDeathmatch)
            return;
    }
    // bForce overrides only the option. The activity, session and party tests still apply.
    if ((!bForce && !game->GetOptions()->m_bHPOverHead) || game->GetPortraitSlot(m_id) == -1)
        return;
    ShowHitPointText(*this, time1, time2);
}

void CGameSprite::ShowOverheadText(const CString& text, int32_t time1, int32_t time2)
{
    if (m_area == nullptr)
        return;
    CVasGame* game = GameGetGame();
    CGameObject* object = nullptr;
    const int32_t height = m_height + kOverheadTextRaise;
    // The stored id may be stale, so the object must still resolve, lie in this area and really be
    // a text before it is reused. Otherwise a new one is made.
    if (game != nullptr && m_overheadTextId != -1 &&
        game->m_objectRegistry.GetExclusive(uint32_t(m_overheadTextId), &object) == CGameObjectRegistry::kSuccess &&
        object != nullptr && object->m_area == m_area && dynamic_cast<CGameText*>(object) != nullptr) {
        // A reused text runs for time2, a new one for time1. The cast keeps only the low eight
        // bits of the time less one, so 0 gives 255 and 300 gives 43.
        static_cast<CGameText*>(object)->SetText(m_position, height, time2, uint16_t(uint8_t(time2 - 1)), text, 1);
        return;
    }
    CGameText* created = CGameText::Create(m_area, m_position, height, time1, uint16_t(uint8_t(time1 - 1)), text, 1,
                                           m_id);
    // After a failed creation -1 makes the next call try again.
    m_overheadTextId = created != nullptr ? created->m_id : -1;
}
