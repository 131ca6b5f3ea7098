#pragma once
// Messages that give, insert and clear the actions and responses of an object.
// Each payload starts with the target's reference; actions travel as action
// records (CMessageRecords.h).

#include "tarvon/messages/CMessage.h"
#include "tarvon/messages/CMessageFrame.h"
#include "tarvon/script/CAIAction.h"
#include "tarvon/script/CAIResponse.h"

class CMessageAddAction : public CMessage {
public:
    static constexpr int32_t kSubtype = 0;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kRequired;
    CMessageAddAction() = default;
    CMessageAddAction(int32_t nCallerId, int32_t nTargetId) : CMessage(nCallerId, nTargetId) {}
    // Keeps its own copy of the action, flag word and source included.
    CMessageAddAction(const CAIAction& action, int32_t nCallerId, int32_t nTargetId)
        : CMessage(nCallerId, nTargetId), m_action(action)
    {
    }
    int32_t GetRoutingClass() const override { return ROUTE_TO_CONTROLLER; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    int32_t GetSubtype() const override { return kSubtype; }
    void Marshal(uint8_t** out, uint32_t* outSize) override;
    int32_t Unmarshal(const uint8_t* frame, uint32_t size) override;
    // Puts the action at the head of a scripted target's queue.
    void Run() override;

    CAIAction m_action;
};

class CMessageClearActions : public CMessage {
public:
    static constexpr int32_t kSubtype = 5;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kRequired;
    CMessageClearActions() = default;
    CMessageClearActions(int32_t nCallerId, int32_t nTargetId) : CMessage(nCallerId, nTargetId) {}
    int32_t GetRoutingClass() const override { return ROUTE_TO_CONTROLLER; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    int32_t GetSubtype() const override { return kSubtype; }
    void Marshal(uint8_t** out, uint32_t* outSize) override;
    int32_t Unmarshal(const uint8_t* frame, uint32_t size) override;
    // Empties a scripted target's queue.
    void Run() override;
};

class CMessageClearDialogActions : public CMessage {
public:
    static constexpr int32_t kSubtype = 6;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kRequired;
    CMessageClearDialogActions() = default;
    CMessageClearDialogActions(int32_t nCallerId, int32_t nTargetId) : CMessage(nCallerId, nTargetId) {}
    int32_t GetRoutingClass() const override { return ROUTE_TO_CONTROLLER; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    int32_t GetSubtype() const override { return kSubtype; }
    void Marshal(uint8_t** out, uint32_t* outSize) override;
    int32_t Unmarshal(const uint8_t* frame, uint32_t size) override;
    // A creature busy with a dialog action stops it and drops its path.
    void Run() override;
};

class CMessageInsertAction : public CMessage {
public:
    static constexpr int32_t kSubtype = 27;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kRequired;
    CMessageInsertAction() = default;
    CMessageInsertAction(int32_t nCallerId, int32_t nTargetId) : CMessage(nCallerId, nTargetId) {}
    // An action another object handed over: it goes to the end of the
    // target's queue, on the machine that controls the target.
    CMessageInsertAction(const CAIAction& action, int32_t nCallerId, int32_t nTargetId)
        : CMessage(nCallerId, nTargetId), m_action(action)
    {
    }
    int32_t GetRoutingClass() const override { return ROUTE_TO_CONTROLLER; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    int32_t GetSubtype() const override { return kSubtype; }
    void Marshal(uint8_t** out, uint32_t* outSize) override;
    int32_t Unmarshal(const uint8_t* frame, uint32_t size) override;
    void Run() override;
    CAIAction m_action;
};

class CMessageInsertResponse : public CMessage {
public:
    static constexpr int32_t kSubtype = 28;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kRequired;
    CMessageInsertResponse() = default;
    CMessageInsertResponse(int32_t nCallerId, int32_t nTargetId) : CMessage(nCallerId, nTargetId) {}
    // Keeps the response's four numbers and copies of its actions.
    CMessageInsertResponse(const CAIResponse& response, int32_t bSkipIfCurrent, int32_t bClearFirst,
                           int32_t nCallerId, int32_t nTargetId);
    int32_t GetRoutingClass() const override { return ROUTE_TO_CONTROLLER; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    int32_t GetSubtype() const override { return kSubtype; }
    void Marshal(uint8_t** out, uint32_t* outSize) override;
    int32_t Unmarshal(const uint8_t* frame, uint32_t size) override;
    // Queues the response on a scripted target (CGameAIBase::InsertResponse).
    void Run() override;

    CAIResponse m_response;
    int32_t m_bSkipIfCurrent = 0;
    int32_t m_bClearFirst = 0;
};

class CMessageSetCommandPause : public CMessage {
public:
    static constexpr int32_t kSubtype = 39;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kRequired;
    CMessageSetCommandPause() = default;
    CMessageSetCommandPause(int32_t nCallerId, int32_t nTargetId) : CMessage(nCallerId, nTargetId) {}
    CMessageSetCommandPause(int16_t value, int32_t nCallerId, int32_t nTargetId)
        : CMessage(nCallerId, nTargetId), m_value(value)
    {
    }
    int32_t GetRoutingClass() const override { return ROUTE_TO_CONTROLLER; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    int32_t GetSubtype() const override { return kSubtype; }
    void Marshal(uint8_t** out, uint32_t* outSize) override;
    int32_t Unmarshal(const uint8_t* frame, uint32_t size) override;
    // Stores the value in a creature's command pause.
    void Run() override;

    int16_t m_value = 0;
};

class CMessageSetForceActionPick : public CMessage {
public:
    static constexpr int32_t kSubtype = 43;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kRequired;
    CMessageSetForceActionPick() = default;
    CMessageSetForceActionPick(int32_t nCallerId, int32_t nTargetId) : CMessage(nCallerId, nTargetId) {}
    CMessageSetForceActionPick(uint8_t value, int32_t nCallerId, int32_t nTargetId)
        : CMessage(nCallerId, nTargetId), m_value(value)
    {
    }
    int32_t GetRoutingClass() const override { return ROUTE_TO_CONTROLLER; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    int32_t GetSubtype() const override { return kSubtype; }
    void Marshal(uint8_t** out, uint32_t* outSize) override;
    int32_t Unmarshal(const uint8_t* frame, uint32_t size) override;
    // Stores the value in a scripted target's force-action-pick field.
    void Run() override;

    uint8_t m_value = 0;
};

class CMessageStopActions : public CMessage {
public:
    static constexpr int32_t kSubtype = 60;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kRequired;
    CMessageStopActions() = default;
    CMessageStopActions(int32_t nCallerId, int32_t nTargetId) : CMessage(nCallerId, nTargetId) {}
    int32_t GetRoutingClass() const override { return ROUTE_CONTROLLED_OTHERS; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    int32_t GetSubtype() const override { return kSubtype; }
    void Marshal(uint8_t** out, uint32_t* outSize) override;
    int32_t Unmarshal(const uint8_t* frame, uint32_t size) override;
    // The sender has stopped the target already; a receiver stops it the
    // same way: a creature drops its path, search and queue and stands.
    void Run() override;
};

class CMessageSetCurrentActionId : public CMessage {
public:
    static constexpr int32_t kSubtype = 71;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kRequired;
    CMessageSetCurrentActionId() = default;
    CMessageSetCurrentActionId(int32_t nCallerId, int32_t nTargetId) : CMessage(nCallerId, nTargetId) {}
    CMessageSetCurrentActionId(int16_t value, int32_t nCallerId, int32_t nTargetId)
        : CMessage(nCallerId, nTargetId), m_value(value)
    {
    }
    int32_t GetRoutingClass() const override { return ROUTE_CONTROLLED_ALL; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    int32_t GetSubtype() const override { return kSubtype; }
    void Marshal(uint8_t** out, uint32_t* outSize) override;
    int32_t Unmarshal(const uint8_t* frame, uint32_t size) override;
    // Stores the value as a creature's announced action id.
    void Run() override;

    int16_t m_value = 0;
};
