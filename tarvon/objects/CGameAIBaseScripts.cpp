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

bool HasContinue(const CAIResponse& response)
{
    for (POSITION pos = response.m_actions.GetHeadPosition(); pos != nullptr;)
        if (response.m_actions.GetNext(pos)->m_actionId == CAIAction::kContinue)
            return true;
    return false;
}

} // namespace

void CGameAIBase::ProcessScripts(bool restricted)
{
    if (CAIScript* lone = m_scripts[kLoneSlot]) {
        CAITriggerList none;
        std::unique_ptr<CAIResponse> result(lone->Evaluate(none, this));
        if (HasActions(result.get()))
            InsertResponse(*result, true, false);
    }
    if (m_bInCutScene || m_bNoInterrupt || m_nLastActionResult == STEP_BUSY)
        return;

    std::unique_ptr<CAIResponse> first;
    if (m_scripts[0] != nullptr)
        first.reset(m_scripts[0]->Evaluate(m_pendingTriggers, this));

    CVasGame* game = GameGetGame();
    bool others = game == nullptr || game->GetPartyAI() || game->GetPortraitSlot(m_id) == -1;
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
    auto deletePending = [this] {
        while (!m_pendingTriggers.IsEmpty())
            delete m_pendingTriggers.RemoveHead();
    };
    if (!others) {
        if (HasActions(first.get())) {
            first->m_spare = 0;
            InsertResponse(*first, true, true);
            deletePending();
        }
        return;
    }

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
        merged.Merge(*result);
        if (HasActions(result.get()) && !HasContinue(*result)) {
            chosenSlot = slot;
            break;
        }
    }
    if (HasActions(&merged)) {
        merged.m_spare = int16_t(chosenSlot);
        InsertResponse(merged, true, true);
        deletePending();
    }
}

void CGameAIBase::InsertResponse(const CAIResponse& response, bool checkRepeat, bool clearFirst)
{
    if (checkRepeat && m_curBlockNo >= 0 && m_curScriptNo >= 0 && m_curBlockNo == response.m_blockNo &&
        m_curScriptNo == response.m_spare)
        return;
    if (clearFirst)
        ClearActions(0);
    m_curResponseNo = response.m_responseNo;
    m_curBlockNo = response.m_blockNo;
    m_curScriptNo = response.m_spare;
    m_bInterruptRequested = 1;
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
    for (size_t i = 0; i < m_timers.size();) {
        m_timers[i].m_nSeconds -= seconds;
        if (m_timers[i].m_nSeconds <= 0) {
            const uint8_t id = m_timers[i].m_nId;
            m_timers.erase(m_timers.begin() + std::ptrdiff_t(i));
            AddTrigger(CAITrigger(kTriggerTimerExpired, id));
        } else {
            ++i;
        }
    }
}

int16_t CGameAIBase::StartTimer()
{
    const uint8_t id = uint8_t(m_curAction.m_int1);
    for (CTimer& timer : m_timers)
        if (timer.m_nId == id) {
            timer.m_nSeconds = m_curAction.m_int2;
            return STEP_FINISHED;
        }
    m_timers.push_back({m_curAction.m_int2, id});
    return STEP_FINISHED;
}
