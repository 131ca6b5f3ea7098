// Walking to a point: one step of a move action decides whether to ask for
// a path, to wait for the one asked for, to retry after a stop or to give
// up; the walking itself is the creature's per-frame movement.

#include "tarvon/creature/CGameSprite.h"

#include "pellix/base/PellixRandom.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/area/CSearchRequest.h"
#include "tarvon/anim/CGameAnimationType.h"
#include "tarvon/game/CVariableHash.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CMessageMovement.h"

#include <cstring>
#include <memory>

namespace {

enum : int16_t {
    kActionMoveToPoint = 23,
    kActionGuardArea = 27,
    kActionWaitTicks = 83,
    kActionFace = 84,
    kActionLead = 88,
    kActionMoveToPointRetry = 90,
    kActionWorldMap = 91,
    kActionTravelRegion = 93,
    kActionMoveToPointBusy = 207,
    kActionMoveToViewCentre = 239,
    kActionMoveToStoredPoint = 297,
};
// The scope part of action 297's variable reference.
constexpr int32_t kScopeLength = 6;

constexpr int32_t kStatWoundLevel = 71;
constexpr int32_t kFeedbackSlowed = 14;
constexpr int32_t kFeedbackTooHurt = 15;
// Parameter 1 of a move that gives up as soon as its search finds nothing.
constexpr int32_t kGiveUpAtOnce = -2;
// The count lives in m_int2 and travels with the re-queued action: old values 0 to 3 allow another
// try, 4 fails the action.
constexpr int32_t kMaxRetries = 4;
constexpr uint8_t kTerrainPassableWhenBlocked = 14;
constexpr int32_t kStuckSteps = 61;
const CPoint kNoPoint(-1, -1);

// Scales a 15-bit random number to 0 up to scale - 1 for a positive scale: with 8, the highest
// draw gives 32767 * 8 >> 15 = 7.
int32_t Roll(int32_t scale)
{
    return ((PellixRand() & 0x7FFF) * scale) >> 15;
}

} // namespace

// The position next must be the one just after action in the queue. Directly consecutive moves are
// followed to the last one, so moves to A and B before a guard action put the marker on B. Waits
// and facings ahead of a move are skipped; if the queue ends after them, the marker is cleared.
void CGameSprite::SetDestinationMarker(const CAIAction& action, POSITION next)
{
    const CAIAction* current = &action;
    for (;;) {
        switch (current->m_actionId) {
        case kActionMoveToPoint:
        case kActionLead: {
            if (next == nullptr) {
                m_destinationMarker = current->m_point;
                return;
            }
            // GetAt peeks without advancing; GetNext below returns the same action and steps past
            // it, so the loop ends with the queue at the latest.
            const CAIAction* following = m_actionQueue.GetAt(next);
            if (following->m_actionId == kActionMoveToPoint || following->m_actionId == kActionLead) {
                current = m_actionQueue.GetNext(next);
                continue;
            }
            // A formation move placed the marker itself.
            if (!m_bGroupMarker)
                m_destinationMarker = current->m_point;
            return;
        }
        case kActionGuardArea:
            m_destinationMarker = current->m_point;
            return;
        case kActionWaitTicks:
        case kActionFace:
            if (next == nullptr) {
                m_destinationMarker = kNoPoint;
                return;
            }
            current = m_actionQueue.GetNext(next);
            continue;
        default:
            m_destinationMarker = kNoPoint;
            return;
        }
    }
}

int16_t CGameSprite::GoToPoint()
{
    const int16_t actionId = m_curAction.m_actionId;
    const int16_t goOn = actionId == kActionMoveToPointBusy ? STEP_BUSY : STEP_INTERRUPTIBLE;

    CPoint destination = m_curAction.m_point;
    if (actionId == kActionMoveToStoredPoint) {
        // x in the high, y in the low half of a script variable; without
        // the variable, back to where the last walk ended.
        const CString& reference = m_curAction.m_name1;
        CString scope = reference.Left(kScopeLength);
        scope.MakeUpper();
        const CString name = reference.GetLength() > kScopeLength ? reference.Mid(kScopeLength) : CString();
        if (const CVariable* variable = FindScriptVariable(scope, name)) {
            const uint32_t value = uint32_t(variable->m_intValue);
            // The unsigned shift keeps x from turning negative when the top bit is set: 0x012C00C8
            // gives (300, 200).
            destination = CPoint(int32_t(value >> 16), int32_t(value & 0xFFFF));
        } else {
            destination = m_restingPoint;
        }
    } else if (actionId == kActionMoveToViewCentre && m_area != nullptr) {
        const CAreaView& view = m_area->m_view;
        // Worked out anew at each step, so scrolling the view changes the destination and leads to
        // a new search further down.
        destination = view.GetViewPosition() +
                      CPoint(view.m_viewRect.Width() >> 1, view.m_viewRect.Height() >> 1);
    }

    // Level 1 asks for its report at each step and walks on; DisplayFeedback itself holds back
    // repeats of ids 14 and 15.
    const int32_t wound = GetActiveStats().GetStat(kStatWoundLevel);
    if (wound == 1)
        DisplayFeedback(kFeedbackSlowed);
    else if (wound == 2) {
        DisplayFeedback(kFeedbackTooHurt);
        return STEP_FAILED;
    }

    // Arrival means sharing the search cell, not the exact point. Testing it before the retry code
    // lets a walk that ended in the right cell finish.
    if (SearchCellOfPoint(destination) == SearchCellOfPoint(m_position)) {
        m_restingPoint = m_position;
        return STEP_FINISHED;
    }
    // Past this test m_area is not null, which the cell lookup and the search below rely on.
    if (m_area == nullptr || destination.x < 0 || destination.y < 0 || destination.x >= m_area->m_view.m_nAreaWidth ||
        destination.y >= m_area->m_view.m_nAreaHeight)
        return STEP_FAILED;

    if (IsBurrowing()) {
        // Burrowers change before they move, and wait while they do.
        if (m_pAnimation != nullptr && m_pAnimation->IsAboveGround()) {
            // Without this test, each step spent waiting would post the sequence again.
            if (m_nSequence != kSeqSubmerge)
                GamePostMessage(new CMessageSetSequence(uint8_t(kSeqSubmerge), m_id, m_id));
            if (actionId == kActionMoveToPointBusy ||
                (actionId == kActionMoveToViewCentre && m_nActionStepCount < m_curAction.m_int1))
                return STEP_BUSY;
            return STEP_INTERRUPTIBLE;
        }
        // Already below ground, but the change is still playing: no path is asked for yet.
        if (m_nSequence == kSeqSubmerge)
            return goOn;
    }

    // With neither a path nor a pending search after the first step, the walk has ended outside
    // the destination's cell.
    const bool searching = m_pPath != nullptr || m_pPathSearch != nullptr;
    if (!searching && m_nActionStepCount >= 1) {
        // The walk stopped short: retry after a short wait, a few times.
        if (m_curAction.m_int1 == kGiveUpAtOnce)
            return STEP_FAILED;
        const int32_t retries = m_curAction.m_int2++;
        if (retries >= kMaxRetries)
            return STEP_FAILED;
        uint8_t terrain = 0;
        if (m_area->m_searchMap.GetCellCost(SearchCellOfPoint(destination), m_terrainTable, &terrain, 0) ==
                TERRAIN_BLOCKED &&
            terrain != kTerrainPassableWhenBlocked)
            return STEP_FAILED;
        m_lastSearchDestination = destination;
        std::unique_ptr<CAIAction> travel;
        if (!m_actionQueue.IsEmpty()) {
            // Copied before the insertions below put other actions in front of it; the original
            // stays in the queue.
            const CAIAction* head = m_actionQueue.GetHead();
            if (head->m_actionId == kActionTravelRegion || head->m_actionId == kActionWorldMap)
                travel = std::make_unique<CAIAction>(*head);
        }
        if (!m_bInterruptRequested) {
            // Other move kinds turn into a plain move to the point already worked out, so a retry
            // of 239 or 297 no longer follows the view or the variable.
            const int16_t again = actionId == kActionMoveToPointRetry ? kActionMoveToPointRetry : kActionMoveToPoint;
            InsertAction(CAIAction(again, destination, m_curAction.m_int1, m_curAction.m_int2));
            // Inserted after the retry so that it runs before it; waits 1 to 8.
            InsertAction(CAIAction(kActionWaitTicks, kNoPoint, 1 + Roll(8), -1));
        }
        m_restingPoint = m_position;
        if (travel)
            InsertAction(*travel);
        return STEP_FINISHED;
    }

    bool bSearch = true;
    if (destination == m_lastSearchDestination) {
        bSearch = false;
        CVasGame* game = GameGetGame();
        const bool enhanced = game != nullptr && game->m_options.m_bEnhancedPathSearch != 0;
        // The counter advances for any creature while the option is on, since the party and action
        // tests come after the increment.
        if (enhanced && ++m_nStuckCounter >= kStuckSteps && game->GetPortraitSlot(m_id) != -1 &&
            actionId == kActionMoveToPoint) {
            // A party member walking to an unchanged destination for long
            // plans again, unless it is about to arrive.
            m_nStuckCounter = Roll(30);
            const CPoint cell = SearchCellOfPoint(destination);
            // The index is checked first, so the entry before it exists when it is compared with
            // the destination's cell.
            bSearch = !(m_pPath != nullptr && m_nPathIndex >= 1 && m_nPathIndex <= 2 &&
                        m_pPath[m_nPathIndex - 1] == SearchNodeIndex(cell.x, cell.y));
        }
    } else {
        m_nStuckCounter = Roll(15);
    }
    if (!bSearch)
        return goOn;

    // Remembered so that the next step finds the destination unchanged and waits for this search
    // instead of starting another.
    m_lastSearchDestination = destination;
    StartPathSearch(BuildPointRequest(destination, false), 0, m_curAction.m_int1 == kGiveUpAtOnce ? 2 : 0);
    return goOn;
}

int16_t CGameSprite::PerformScriptedMotion()
{
    // The target's general and ea fields serve here as plain arguments of the motion, not as a
    // description of a creature.
    if (m_nActionStepCount == 0)
        StartScriptedMotion(m_curAction.m_target.m_general, m_curAction.m_target.m_ea, m_curAction.m_int1);
    // The first step is busy even if the sequence is still the ready one, so a motion just started
    // is not taken for a finished one.
    if (m_nActionStepCount < 1 || m_nSequence != kSeqReady)
        return STEP_BUSY;
    // It runs its scripts again.
    m_creatureFlags &= ~kFlagNoScripts;
    return STEP_FINISHED;
}
