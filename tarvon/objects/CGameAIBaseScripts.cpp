// Script passes of a scripted object: evaluating the script slots in their
// order, queuing the chosen response, and the script timers.

#include "tarvon/objects/CGameAIBase.h"

#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/script/CAIResponse.h"
#include "tarvon/script/CAIScript.h"
#include "tarvon/script/CAITrigger.h"

#include <memory>

namespace {

constexpr int16_t kActionMoveToPoint = 23;
constexpr int16_t kActionGuardArea = 27;
constexpr int16_t kActionNoInterrupt = 86;
constexpr int16_t kActionProtect = 87;
constexpr int16_t kTriggerTimerExpired = 0x22;
// Slot 7 is evaluated apart, against no event triggers; slot 0 first of
// the rest.
constexpr int kLoneSlot = 7;
constexpr int kLastMergedSlot = 6;

bool HasActions(const CAIResponse* response)
{
    return response != nullptr && !response->m_actions.IsEmpty();
}

// A response with a continue action anywhere in its list lets the slots after it add their own
// actions.
bool HasContinue(const CAIResponse& response)
{
    for (POSITION pos = response.m_actions.GetHeadPosition(); pos != nullptr;)
        if (response.m_actions.GetNext(pos)->m_actionId == CAIAction::kContinue)
            return true;
    return false;
}

} // namespace

// Slot 7 comes before the tests that stop the rest, so it is evaluated even in a cut-scene or
// while an action is busy, and its response is added without clearing the queue. The other slots
// run only past those tests. Pending triggers are deleted here only when one of those slots yields
// actions.
void CGameAIBase::ProcessScripts(bool restricted)
{
    if (CAIScript* lone = m_scripts[kLoneSlot]) {
        CAITriggerList none;
        std::unique_ptr<CAIResponse> result(lone->Evaluate(none, this));
        if (HasActions(result.get()))
            InsertResponse(*result, true, false);
    }
    CVasGame* game = GameGetGame();
    // The game's sequence flag is set while a cut-scene or the party's
    // death runs.
    if (m_bInCutScene || (game != nullptr && game->m_bCutSceneMode) || m_bAIDisabled || m_bNoInterrupt ||
        m_nLastActionResult == STEP_BUSY)
        return;
    ProcessPendingTriggers();

    std::unique_ptr<CAIResponse> first;
    if (m_scripts[0] != nullptr)
        first.reset(m_scripts[0]->Evaluate(m_pendingTriggers, this));

    // Slots 1 to 6 are open to objects outside the party at any time, and to party members only
    // while the party AI is on.
    bool others = game == nullptr || game->GetPartyAI() || game->GetPortraitSlot(m_id) == -1;
    // The action in progress narrows this further. Guarding an area or protecting leaves slot 0
    // alone, and a move to a point does the same when its m_int3 is 1.
    switch (m_curAction.m_actionId) {
    case kActionGuardArea:
    case kActionProtect:
        others = false;
        break;
    case kActionMoveToPoint:
        others = others && !restricted && m_curAction.m_int3 != 1;
        break;
    default:
        others = others && !restricted;
        break;
    }
    if (!others) {
        if (HasActions(first.get())) {
            first->m_spare = 0;
            InsertResponse(*first, true, true);
            DeletePendingTriggers();
        }
        return;
    }

    // Gathers the responses from slot 0 upward until one has actions and no continue. If slot 0
    // continues and slot 2 does not, the result holds both and the chosen slot is 2. If no slot
    // closes the search, the chosen slot stays 6.
    CAIResponse merged;
    int chosenSlot = kLastMergedSlot;
    for (int slot = 0; slot <= kLastMergedSlot; ++slot) {
        std::unique_ptr<CAIResponse> result;
        if (slot == 0)
            result = std::move(first);
        else if (m_scripts[slot] != nullptr)
            result.reset(m_scripts[slot]->Evaluate(m_pendingTriggers, this));
        if (result == nullptr)
            continue;
        // Merged before the test, so that the actions of the slot that ends the search are
        // included.
        merged.Merge(*result);
        if (HasActions(result.get()) && !HasContinue(*result)) {
            chosenSlot = slot;
            break;
        }
    }
    if (HasActions(&merged)) {
        // InsertResponse compares this slot number with that of the last response, so it has to be
        // set before the call.
        merged.m_spare = int16_t(chosenSlot);
        InsertResponse(merged, true, true);
        DeletePendingTriggers();
    }
}

// With checkRepeat, a response from the same block and slot as the last one is dropped and the
// queue stays as it is. The response number is not compared, so another response of the same block
// also counts as a repeat. Negative stored values match nothing.
void CGameAIBase::InsertResponse(const CAIResponse& response, bool checkRepeat, bool clearFirst)
{
    if (checkRepeat && m_nResponseBlock >= 0 && m_nResponseScriptSlot >= 0 && m_nResponseBlock == response.m_blockNo &&
        m_nResponseScriptSlot == response.m_spare)
        return;
    if (clearFirst)
        ClearActions(0);
    m_nResponseNumber = response.m_responseNo;
    m_nResponseBlock = response.m_blockNo;
    m_nResponseScriptSlot = response.m_spare;
    m_bInterruptRequested = 1;
    m_bScriptDone = 1;
    // Other objects carry a response out without being interrupted; a
    // creature's own dispatcher decides what may interrupt it.
    const bool bracket = GetObjectType() != kTypeCreature;
    if (bracket)
        AddAction(CAIAction(kActionNoInterrupt, CPoint(-1, -1), 0, -1));
    for (POSITION pos = response.m_actions.GetHeadPosition(); pos != nullptr;)
        AddAction(*response.m_actions.GetNext(pos));
    if (bracket)
        AddAction(CAIAction(kActionNoInterrupt, CPoint(-1, -1), 1, -1));
}

void CGameAIBase::UpdateTimers(int32_t seconds)
{
    for (POSITION pos = m_timers.GetHeadPosition(); pos != nullptr;) {
        const POSITION at = pos;
        CTimer* timer = m_timers.GetNext(pos);
        timer->m_nSeconds -= seconds;
        if (timer->m_nSeconds <= 0) {
            // The id is saved because the timer is deleted before the trigger is built. The list
            // position was already moved on by GetNext, so removing this entry does not disturb
            // the loop. A timer of 6 seconds expires when 6 have passed, not one later.
            const uint8_t id = timer->m_nId;
            m_timers.RemoveAt(at);
            delete timer;
            AddTrigger(CAITrigger(kTriggerTimerExpired, id));
        }
    }
}

// Each id has one timer: starting it again resets the time left and adds no second entry. The id
// is cut to 8 bits, so 257 addresses timer 1.
int16_t CGameAIBase::StartTimer()
{
    const uint8_t id = uint8_t(m_curAction.m_int1);
    for (POSITION pos = m_timers.GetHeadPosition(); pos != nullptr;) {
        CTimer* timer = m_timers.GetNext(pos);
        if (timer->m_nId == id) {
            timer->m_nSeconds = m_curAction.m_int2;
            return STEP_FINISHED;
        }
    }
    m_timers.AddTail(new CTimer{m_curAction.m_int2, id});
    return STEP_FINISHED;
}
