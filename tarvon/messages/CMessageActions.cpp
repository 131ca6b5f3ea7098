// What the action and follow messages do where they run: queue an action,
// stop an object, and raise or lower a creature's follow signal.
#include "tarvon/messages/CMessageActions.h"
#include "tarvon/game/GameCreatures.h"
#include "tarvon/messages/CMessageMovement.h"
#include "tarvon/messages/CMessageAreaObjects.h"
#include "tarvon/messages/CMessageRecords.h"
#include "tarvon/messages/CMessageRouter.h"

#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/objects/CGameAIBase.h"

namespace {

// Gives null when there is no game or when the registry does not report success for the id, so
// callers need only one test.
CGameObject* LookUp(int32_t id)
{
    CVasGame* game = GameGetGame();
    CGameObject* object = nullptr;
    if (game == nullptr || game->m_objectRegistry.GetExclusive(uint32_t(id), &object) != CGameObjectRegistry::kSuccess)
        return nullptr;
    return object;
}

// The type bit is tested before the cast, because static_cast checks nothing at run time. An
// object without OBJECT_SCRIPTED gives null like an unknown id, and the Run methods then do
// nothing.
CGameAIBase* LookUpScripted(int32_t id)
{
    CGameObject* object = LookUp(id);
    return object != nullptr && (object->GetObjectType() & OBJECT_SCRIPTED) != 0
               ? static_cast<CGameAIBase*>(object)
               : nullptr;
}

} // namespace

// This message goes through the object's InsertAction, while CMessageInsertAction goes through
// AddAction; go by the calls, not the class names, when choosing between them. The interrupt is
// requested once the action is in place.
void CMessageAddAction::Run()
{
    if (CGameAIBase* object = LookUpScripted(m_targetId)) {
        object->InsertAction(m_action);
        object->m_bInterruptRequested = 1;
    }
}

void CMessageInsertAction::Run()
{
    CGameAIBase* object = LookUpScripted(m_targetId);
    if (object == nullptr)
        return;
    // A forwarded action replaces what the object queued for itself, but
    // not what others forwarded to it earlier.
    if (m_action.m_flags & CAIAction::kFlagHandedOver)
        object->ClearActions(1);
    // The new action is added after the clearing above; in the other order ClearActions could take
    // away the very action this message brought.
    object->AddAction(m_action);
    object->m_bInterruptRequested = 1;
}

// Creatures are tried first and stopped by StopAndStand alone; the return keeps them out of the
// second branch. An id that does not resolve to a creature may still be a scripted object, which
// has its queue cleared and its current action set to NoAction.
void CMessageStopActions::Run()
{
    if (CGameSprite* creature = GameResolveCreature(m_targetId, true)) {
        creature->StopAndStand();
        return;
    }
    if (CGameAIBase* object = LookUpScripted(m_targetId)) {
        object->ClearActions(0);
        object->SetCurrentAction(CAIAction::NoAction);
    }
}

// The value is widened to 32 bits for the object's field; on the wire it keeps the width of
// m_value.
void CMessageSetForceActionPick::Run()
{
    if (CGameAIBase* object = LookUpScripted(m_targetId))
        object->m_bForceActionPick = int32_t(m_value);
}

// Only the flag is raised here, so a repeated start changes nothing more, and CMessageStopFollow
// lowers it again whatever the number of starts.
void CMessageStartFollow::Run()
{
    if (CGameSprite* creature = GameResolveCreature(m_targetId, true))
        creature->m_bFollowSignal = 1;
}

void CMessageStopFollow::Run()
{
    if (CGameSprite* creature = GameResolveCreature(m_targetId, true))
        creature->m_bFollowSignal = 0;
}

// Wire forms. A payload names its target by reference; a target that is not
// registered here sends nothing, and a reference unknown to the receiver
// drops the message.

namespace {

// The result of WriteObjectReference needs no test here, since no field follows the reference; the
// marshallers with more to write test it first.
void MarshalReferenceOnly(int32_t targetId, uint8_t** out, uint32_t* outSize)
{
    CMessagePayloadWriter writer;
    WriteObjectReference(writer, targetId, false);
    writer.Take(out, outSize);
}

// With kRequired a reference that cannot be read or resolved gives 0, and the message is dropped
// before Run.
int32_t UnmarshalReferenceOnly(const uint8_t* frame, uint32_t size, int32_t& targetId)
{
    CMessageFrameReader reader(frame, size);
    return ReadObjectReference(reader, CObjectReferenceMode::kRequired, targetId) ? 1 : 0;
}

// The action record is written only after a successful reference, so a payload never begins with a
// record that has no target.
void MarshalAction(int32_t targetId, const CAIAction& action, uint8_t** out, uint32_t* outSize)
{
    CMessagePayloadWriter writer;
    if (WriteObjectReference(writer, targetId, false))
        WriteActionRecord(writer, action);
    writer.Take(out, outSize);
}

// The && keeps the wire order: the reference is read first, and the action record is not touched
// when that fails. Both must succeed for a result of 1.
int32_t UnmarshalAction(const uint8_t* frame, uint32_t size, int32_t& targetId, CAIAction& action)
{
    CMessageFrameReader reader(frame, size);
    return ReadObjectReference(reader, CObjectReferenceMode::kRequired, targetId) && ReadActionRecord(reader, action)
               ? 1
               : 0;
}

// The size of Value picks the field when compiling: one byte goes as U8, everything else as U16. A
// wider type would lose its high bits, 70000 arriving as 4464, so use it for values of one or two
// bytes.
template <class Value>
void MarshalValue(int32_t targetId, Value value, uint8_t** out, uint32_t* outSize)
{
    CMessagePayloadWriter writer;
    if (WriteObjectReference(writer, targetId, false)) {
        if constexpr (sizeof(Value) == 1)
            writer.U8(uint8_t(value));
        else
            writer.U16(uint16_t(value));
    }
    writer.Take(out, outSize);
}

// Must be used with the same Value type as MarshalValue, since the type alone decides how many
// bytes are read. The caller's value is assigned only after its bytes were read, so a short frame
// leaves it unchanged.
template <class Value>
int32_t UnmarshalValue(const uint8_t* frame, uint32_t size, int32_t& targetId, Value& value)
{
    CMessageFrameReader reader(frame, size);
    if (!ReadObjectReference(reader, CObjectReferenceMode::kRequired, targetId))
        return 0;
    if constexpr (sizeof(Value) == 1) {
        uint8_t raw = 0;
        if (!reader.U8(raw))
            return 0;
        value = Value(raw);
    } else {
        uint16_t raw = 0;
        if (!reader.U16(raw))
            return 0;
        // The cast back restores the sign of a signed 16-bit value: -1 is sent as 65535 and
        // becomes -1 again.
        value = Value(raw);
    }
    return 1;
}

} // namespace

void CMessageAddAction::Marshal(uint8_t** out, uint32_t* outSize)
{
    MarshalAction(m_targetId, m_action, out, outSize);
}

int32_t CMessageAddAction::Unmarshal(const uint8_t* frame, uint32_t size)
{
    return UnmarshalAction(frame, size, m_targetId, m_action);
}

void CMessageInsertAction::Marshal(uint8_t** out, uint32_t* outSize)
{
    MarshalAction(m_targetId, m_action, out, outSize);
}

int32_t CMessageInsertAction::Unmarshal(const uint8_t* frame, uint32_t size)
{
    return UnmarshalAction(frame, size, m_targetId, m_action);
}

CMessageInsertResponse::CMessageInsertResponse(const CAIResponse& response, int32_t bSkipIfCurrent,
                                               int32_t bClearFirst, int32_t nCallerId, int32_t nTargetId)
    : CMessage(nCallerId, nTargetId), m_bSkipIfCurrent(bSkipIfCurrent), m_bClearFirst(bClearFirst)
{
    // The three numbers set after the assignment equal the source's whatever CAIResponse's own
    // assignment does with them.
    m_response = response;
    m_response.m_responseNo = response.m_responseNo;
    m_response.m_blockNo = response.m_blockNo;
    m_response.m_spare = response.m_spare;
}

// After the reference come two 32-bit flags, four 16-bit numbers and the action count, 18 bytes in
// all, and then the action records. Unmarshal reads the same order, so a change to one needs the
// same change in the other.
void CMessageInsertResponse::Marshal(uint8_t** out, uint32_t* outSize)
{
    CMessagePayloadWriter writer;
    if (WriteObjectReference(writer, m_targetId, false)) {
        writer.I32(m_bSkipIfCurrent);
        writer.I32(m_bClearFirst);
        writer.U16(uint16_t(m_response.m_weight));
        writer.U16(uint16_t(m_response.m_responseNo));
        writer.U16(uint16_t(m_response.m_blockNo));
        writer.U16(uint16_t(m_response.m_spare));
        // The count field holds at most 65535 actions; a response never
        // comes near it, and one that did is cut rather than misread.
        const uint16_t count = m_response.m_actions.GetCount() < 0xFFFF ? uint16_t(m_response.m_actions.GetCount())
                                                                          : uint16_t(0xFFFF);
        writer.U16(count);
        uint16_t written = 0;
        // The loop stops at count as well as at the end of the list, so the number of records
        // agrees with the count already written.
        for (POSITION p = m_response.m_actions.GetHeadPosition(); p && written < count; ++written)
            WriteActionRecord(writer, *m_response.m_actions.GetNext(p));
    }
    writer.Take(out, outSize);
}

// Returns 1 only when the header and every counted record were read. On each failure after the
// header the response is left without actions, though its four numbers are already set.
int32_t CMessageInsertResponse::Unmarshal(const uint8_t* frame, uint32_t size)
{
    CMessageFrameReader reader(frame, size);
    uint16_t numbers[4] = {};
    uint16_t count = 0;
    if (!ReadObjectReference(reader, CObjectReferenceMode::kRequired, m_targetId) || !reader.I32(m_bSkipIfCurrent)
        || !reader.I32(m_bClearFirst) || !reader.U16(numbers[0]) || !reader.U16(numbers[1])
        || !reader.U16(numbers[2]) || !reader.U16(numbers[3]) || !reader.U16(count))
        return 0;
    // Actions already held are removed first, since the loop below appends and would otherwise mix
    // them with the received ones.
    m_response.RemoveAllActions();
    // The casts bring back negative numbers, which were sent as their unsigned 16-bit pattern:
    // 0xFFFF becomes -1.
    m_response.m_weight = int16_t(numbers[0]);
    m_response.m_responseNo = int16_t(numbers[1]);
    m_response.m_blockNo = int16_t(numbers[2]);
    m_response.m_spare = int16_t(numbers[3]);
    // Each record takes at least 92 bytes, so the count is checked against
    // what is left before any action is built.
    if (uint64_t(count) * 92u > reader.GetRemaining())
        return 0;
    // Getting here means the bytes left could hold the count: 3 actions need at least 276, and
    // with 275 the message was dropped. A record may be longer than the minimum, so each read is
    // still tested.
    for (uint16_t i = 0; i < count; ++i) {
        CAIAction action;
        if (!ReadActionRecord(reader, action)) {
            // The records read before the bad one are discarded too, so that no part of a response
            // is kept.
            m_response.RemoveAllActions();
            return 0;
        }
        m_response.AddAction(action);
    }
    return 1;
}

// Both flags travel as whole 32-bit numbers and are compared with 0 here, so any nonzero value
// counts as set.
void CMessageInsertResponse::Run()
{
    if (CGameAIBase* object = LookUpScripted(m_targetId))
        object->InsertResponse(m_response, m_bSkipIfCurrent != 0, m_bClearFirst != 0);
}

void CMessageClearActions::Marshal(uint8_t** out, uint32_t* outSize)
{
    MarshalReferenceOnly(m_targetId, out, outSize);
}

int32_t CMessageClearActions::Unmarshal(const uint8_t* frame, uint32_t size)
{
    return UnmarshalReferenceOnly(frame, size, m_targetId);
}

// Unlike CMessageStopActions, this calls ClearActions(0) for creatures and other scripted objects
// alike, with no StopAndStand and no separate setting of NoAction.
void CMessageClearActions::Run()
{
    if (CGameAIBase* object = LookUpScripted(m_targetId))
        object->ClearActions(0);
}

void CMessageClearDialogActions::Marshal(uint8_t** out, uint32_t* outSize)
{
    MarshalReferenceOnly(m_targetId, out, outSize);
}

int32_t CMessageClearDialogActions::Unmarshal(const uint8_t* frame, uint32_t size)
{
    return UnmarshalReferenceOnly(frame, size, m_targetId);
}

// Acts only on a target that resolves to a creature; for anything else the message does nothing.
void CMessageClearDialogActions::Run()
{
    if (CGameSprite* creature = GameResolveCreature(m_targetId, true))
        creature->ClearDialogActions();
}

void CMessageStopActions::Marshal(uint8_t** out, uint32_t* outSize)
{
    MarshalReferenceOnly(m_targetId, out, outSize);
}

int32_t CMessageStopActions::Unmarshal(const uint8_t* frame, uint32_t size)
{
    return UnmarshalReferenceOnly(frame, size, m_targetId);
}

// The width on the wire follows the declared type of m_value, here and in Unmarshal, so changing
// that type between one and two bytes changes the message's format.
void CMessageSetCommandPause::Marshal(uint8_t** out, uint32_t* outSize)
{
    MarshalValue(m_targetId, m_value, out, outSize);
}

int32_t CMessageSetCommandPause::Unmarshal(const uint8_t* frame, uint32_t size)
{
    return UnmarshalValue(frame, size, m_targetId, m_value);
}

// The received value replaces the creature's present one and is not added to it, so the last
// message to run decides.
void CMessageSetCommandPause::Run()
{
    if (CGameSprite* creature = GameResolveCreature(m_targetId, true))
        creature->m_nCommandPause = m_value;
}

void CMessageSetCurrentActionId::Marshal(uint8_t** out, uint32_t* outSize)
{
    MarshalValue(m_targetId, m_value, out, outSize);
}

int32_t CMessageSetCurrentActionId::Unmarshal(const uint8_t* frame, uint32_t size)
{
    return UnmarshalValue(frame, size, m_targetId, m_value);
}

// Writes the id alone; the creature's queue and its current action are not touched by this method.
void CMessageSetCurrentActionId::Run()
{
    if (CGameSprite* creature = GameResolveCreature(m_targetId, true))
        creature->m_nCurrentActionId = m_value;
}

void CMessageSetForceActionPick::Marshal(uint8_t** out, uint32_t* outSize)
{
    MarshalValue(m_targetId, m_value, out, outSize);
}

int32_t CMessageSetForceActionPick::Unmarshal(const uint8_t* frame, uint32_t size)
{
    return UnmarshalValue(frame, size, m_targetId, m_value);
}

// The payload is the target's reference and nothing more, so the type of the message itself must
// tell the receiver what to do.
void CMessageDropPath::Marshal(uint8_t** out, uint32_t* outSize)
{
    MarshalReferenceOnly(m_targetId, out, outSize);
}

int32_t CMessageDropPath::Unmarshal(const uint8_t* frame, uint32_t size)
{
    return UnmarshalReferenceOnly(frame, size, m_targetId);
}

void CMessageStartFollow::Marshal(uint8_t** out, uint32_t* outSize)
{
    MarshalReferenceOnly(m_targetId, out, outSize);
}

int32_t CMessageStartFollow::Unmarshal(const uint8_t* frame, uint32_t size)
{
    return UnmarshalReferenceOnly(frame, size, m_targetId);
}

void CMessageStopFollow::Marshal(uint8_t** out, uint32_t* outSize)
{
    MarshalReferenceOnly(m_targetId, out, outSize);
}

int32_t CMessageStopFollow::Unmarshal(const uint8_t* frame, uint32_t size)
{
    return UnmarshalReferenceOnly(frame, size, m_targetId);
}

// The trigger record follows the reference only when the target could be named, as MarshalAction
// does for actions.
void CMessageSetTrigger::Marshal(uint8_t** out, uint32_t* outSize)
{
    CMessagePayloadWriter writer;
    if (WriteObjectReference(writer, m_targetId, false))
        WriteTriggerRecord(writer, m_trigger);
    writer.Take(out, outSize);
}

// The reference is resolved before the trigger is read, and a failure of either gives 0, so a
// message without a known target or a full trigger does not run.
int32_t CMessageSetTrigger::Unmarshal(const uint8_t* frame, uint32_t size)
{
    CMessageFrameReader reader(frame, size);
    return ReadObjectReference(reader, CObjectReferenceMode::kRequired, m_targetId)
                   && ReadTriggerRecord(reader, m_trigger)
               ? 1
               : 0;
}
