#pragma once
// Messages that start, step and end dialogs. Each class carries its subtype,
// routing class and object reference; a class sends nothing and refuses every
// received frame until its payload is built.

#include "tarvon/messages/CMessage.h"
#include "tarvon/messages/CMessageFrame.h"

class CMessageEnterDialog : public CMessage {
public:
    static constexpr int32_t kSubtype = 21;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kOptional;
    CMessageEnterDialog() = default;
    CMessageEnterDialog(int32_t nCallerId, int32_t nTargetId) : CMessage(nCallerId, nTargetId) {}
    int32_t GetRoutingClass() const override { return ROUTE_ALL; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    int32_t GetSubtype() const override { return kSubtype; }
};

class CMessageEnterDialogMode : public CMessage {
public:
    static constexpr int32_t kSubtype = 22;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kOptional;
    CMessageEnterDialogMode() = default;
    CMessageEnterDialogMode(int32_t nCallerId, int32_t nTargetId) : CMessage(nCallerId, nTargetId) {}
    int32_t GetRoutingClass() const override { return ROUTE_OTHERS; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    int32_t GetSubtype() const override { return kSubtype; }
};

class CMessageExitDialogMode : public CMessage {
public:
    static constexpr int32_t kSubtype = 24;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kOptional;
    CMessageExitDialogMode() = default;
    CMessageExitDialogMode(int32_t nCallerId, int32_t nTargetId) : CMessage(nCallerId, nTargetId) {}
    int32_t GetRoutingClass() const override { return ROUTE_OTHERS; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    int32_t GetSubtype() const override { return kSubtype; }
};

class CMessageLoadDialog : public CMessage {
public:
    static constexpr int32_t kSubtype = 30;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kOptional;
    CMessageLoadDialog() = default;
    CMessageLoadDialog(int32_t nCallerId, int32_t nTargetId) : CMessage(nCallerId, nTargetId) {}
    int32_t GetRoutingClass() const override { return ROUTE_ALL; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    int32_t GetSubtype() const override { return kSubtype; }
};

class CMessageRemoveReplies : public CMessage {
public:
    static constexpr int32_t kSubtype = 35;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kOptional;
    CMessageRemoveReplies() = default;
    CMessageRemoveReplies(int32_t nCallerId, int32_t nTargetId) : CMessage(nCallerId, nTargetId) {}
    int32_t GetRoutingClass() const override { return ROUTE_ALL; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    int32_t GetSubtype() const override { return kSubtype; }
};

class CMessageCheckForForcedDialogEnd : public CMessage {
public:
    static constexpr int32_t kSubtype = 92;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kRequired;
    CMessageCheckForForcedDialogEnd() = default;
    CMessageCheckForForcedDialogEnd(int32_t nCallerId, int32_t nTargetId) : CMessage(nCallerId, nTargetId) {}
    int32_t GetRoutingClass() const override { return ROUTE_ALL; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    int32_t GetSubtype() const override { return kSubtype; }
};

class CMessageNonControlledDialogStart : public CMessage {
public:
    static constexpr int32_t kSubtype = 93;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kOptional;
    CMessageNonControlledDialogStart() = default;
    CMessageNonControlledDialogStart(int32_t nCallerId, int32_t nTargetId) : CMessage(nCallerId, nTargetId) {}
    int32_t GetRoutingClass() const override { return ROUTE_TO_CONTROLLER; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    int32_t GetSubtype() const override { return kSubtype; }
};

class CMessageNonControlledDialogReturn : public CMessage {
public:
    static constexpr int32_t kSubtype = 94;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kOptional;
    CMessageNonControlledDialogReturn() = default;
    CMessageNonControlledDialogReturn(int32_t nCallerId, int32_t nTargetId) : CMessage(nCallerId, nTargetId) {}
    int32_t GetRoutingClass() const override { return ROUTE_TO_CONTROLLER; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    int32_t GetSubtype() const override { return kSubtype; }
};

class CMessageClearDialogOnMachine : public CMessage {
public:
    static constexpr int32_t kSubtype = 100;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kRequired;
    CMessageClearDialogOnMachine() = default;
    CMessageClearDialogOnMachine(int32_t nCallerId, int32_t nTargetId) : CMessage(nCallerId, nTargetId) {}
    int32_t GetRoutingClass() const override { return ROUTE_TO_CONTROLLER; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    int32_t GetSubtype() const override { return kSubtype; }
};
