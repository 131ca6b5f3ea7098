// Actions that shape a script's flow in time and between objects: waits,
// a new script at a level, signals to one object or to everybody within
// hearing, stopping the other objects of the area, and cut-scenes that
// hand one response to each performer. Other objects are reached only by
// messages, which run where those objects are controlled.

#include "pellix/app/CTarvonPellix.h"
#include "pellix/app/FrameRate.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CMessageActions.h"
#include "tarvon/messages/CMessageAreaObjects.h"
#include "tarvon/messages/CMessageGameWide.h"
#include "tarvon/messages/CMessageRouter.h"
#include "tarvon/actions/ObjectActionIds.h"
#include "tarvon/objects/CGameAIBase.h"
#include "tarvon/script/CAIScript.h"
#include "tarvon/script/CAITrigger.h"

#include <memory>

namespace {

constexpr int16_t kTriggerSignal = 0x0024;
constexpr int16_t kTriggerShout = 0x002F;
constexpr int16_t kWholeArea = 0x7FFF;
constexpr uint32_t kStateHalfSpeed = 0x8000;
constexpr uint32_t kStateDoubleSpeed = 0x10000;

void Post(CMessage* message)
{
    if (CMessageRouter* router = GameGetRouter())
        router->PostMessage(message, 0);
    else
        delete message;
}

} // namespace

int16_t CGameAIBase::ChangeScript()
{
    SetScript(m_curAction.m_int1, new CAIScript(CResRef(m_curAction.m_name1), false));
    return STEP_FINISHED;
}

int16_t CGameAIBase::SignalTarget(CGameObject* target)
{
    if (target == nullptr)
        return STEP_FAILED;
    Post(new CMessageSetTrigger(CAITrigger(kTriggerSignal, GetAIType(), m_curAction.m_int1), m_id, target->m_id));
    return STEP_FINISHED;
}

int16_t CGameAIBase::WaitSeconds()
{
    if (m_nActionStepCount == 0) {
        // Script numbers are not bounded: the count wraps at 32 bits
        // rather than overflow.
        uint32_t factor = 1;
        if (m_curAction.m_actionId == ObjectAction::kWaitFrames)
            factor = PellixGetFrameRate() * ObjectAction::kTicksPerSecond / 30;
        else if (m_curAction.m_actionId == ObjectAction::kWaitSeconds
                 || m_curAction.m_actionId == ObjectAction::kWaitSecondsToo)
            factor = ObjectAction::kTicksPerSecond;
        m_curAction.m_int1 = int32_t(uint32_t(m_curAction.m_int1) * factor);
    }
    return WaitTicks();
}

int16_t CGameAIBase::WaitTicks()
{
    // The remaining count lives in the action, so a replaced wait simply
    // ends. A slowed creature counts on every other frame, a hasted one
    // twice per step.
    int32_t drop = 1;
    if (GetObjectType() == kTypeCreature) {
        const uint32_t state = static_cast<CGameSprite*>(this)->GetActiveStats().m_stateFlags;
        if (state & kStateHalfSpeed) {
            const uint32_t frame = g_pTarvonPellix != nullptr ? uint32_t(g_pTarvonPellix->m_nUpdateCount) : 0;
            drop = ((frame ^ uint32_t(m_id)) & 1) == 0 ? 1 : 0;
        } else if (state & kStateDoubleSpeed) {
            drop = 2;
        }
    }
    const int64_t left = int64_t(m_curAction.m_int1) - drop;
    if (left < 1) {
        m_curAction.m_int1 = 0;
        return STEP_FINISHED;
    }
    m_curAction.m_int1 = int32_t(left);
    return STEP_INTERRUPTIBLE;
}

int16_t CGameAIBase::Shout()
{
    if (m_area == nullptr)
        return STEP_FAILED;
    const int16_t range = m_curAction.m_actionId == ObjectAction::kShoutArea ? kWholeArea : GetAudibleRange();
    CPtrList heard;
    m_area->GetObjectsInRange(m_position, CAIObjectType::AnyObject, range, GetTerrainTable(), heard, 0, 0);
    const CAITrigger trigger(kTriggerShout, GetAIType(), m_curAction.m_int1);
    for (POSITION pos = heard.GetHeadPosition(); pos != nullptr;) {
        const auto id = int32_t(reinterpret_cast<intptr_t>(heard.GetNext(pos)));
        Post(new CMessageSetTrigger(trigger, m_id, id));
    }
    return STEP_FINISHED;
}

int16_t CGameAIBase::StartCutScene(uint8_t mode)
{
    if (m_curAction.m_name1.IsEmpty())
        return STEP_FAILED;
    auto script = std::make_unique<CAIScript>(CResRef(m_curAction.m_name1), false);
    CAITriggerList noTriggers{10};
    for (POSITION pos = script->m_blocks.GetHeadPosition(); pos != nullptr;) {
        CAIConditionResponse* block = script->m_blocks.GetNext(pos);
        // Taking only the blocks that hold asks status triggers alone: no
        // event has reached a cut-scene.
        if (mode != 0 && !block->m_condition.Hold(noTriggers, this))
            continue;
        if (block->m_responseSet.m_responses.IsEmpty())
            continue;
        CAIResponse* response = block->m_responseSet.m_responses.GetHead();
        if (response->m_actions.IsEmpty())
            continue;
        // The first action only names the performer; it is never run.
        std::unique_ptr<CAIAction> naming(response->m_actions.RemoveHead());
        naming->Decode(this);
        CGameObject* performer = naming->m_target.FindObjectOfType(this, kTypeScripted, 0);
        if (performer == nullptr)
            continue;
        Post(new CMessageInsertResponse(*response, 0, 0, m_id, performer->m_id));
        if (performer->GetObjectType() & 1)
            Post(new CMessageSetInCutScene(1, m_id, performer->m_id));
    }
    return STEP_FINISHED;
}

int16_t CGameAIBase::SendClearActions(CGameAIBase* actor, CGameObject* object)
{
    if (object == nullptr)
        return STEP_FAILED;
    Post(new CMessageClearActions(actor != nullptr ? actor->m_id : -1, object->m_id));
    return STEP_FINISHED;
}

int16_t CGameAIBase::StopAllOtherObjects()
{
    CVasGame* game = GameGetGame();
    if (m_area == nullptr || game == nullptr)
        return STEP_FINISHED;
    CPtrList& list = m_area->m_frontList;
    for (POSITION pos = list.GetTailPosition(); pos != nullptr;) {
        const auto id = int32_t(reinterpret_cast<intptr_t>(list.GetPrev(pos)));
        CGameObject* object = nullptr;
        if (id == m_id || game->m_objectRegistry.GetShared(uint32_t(id), &object) != CGameObjectRegistry::kSuccess
            || object == nullptr)
            continue;
        switch (object->GetObjectType()) {
        case kTypeScripted:
        case OBJECT_AREA_SCRIPT:
        case kTypeGameScript:
            break;
        case kTypeCreature:
            if (static_cast<CGameSprite*>(object)->UpdateDeadState())
                continue;
            break;
        default:
            continue;
        }
        SendClearActions(this, object);
        Post(new CMessageAddAction(CAIAction(0, CPoint(-1, -1), 0, -1), m_id, object->m_id));
    }
    return STEP_FINISHED;
}
