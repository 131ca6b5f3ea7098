#pragma once
// Messages that load, enter, show, answer and end a dialog led by one
// machine of a session on every machine, and the hand-shake by which a
// creature controlled on one machine starts a dialog with a creature
// controlled on another. Wire forms and runs: CMessageDialogFlowRun.cpp.

#include "pellix/base/CString.h"
#include "tarvon/messages/CMessage.h"
#include "tarvon/messages/CMessageFrame.h"

class CMessageEnterDialog : public CMessage {
public:
    static constexpr int32_t kSubtype = 21;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kOptional;
    CMessageEnterDialog() = default;
    CMessageEnterDialog(int32_t nCallerId, int32_t nTargetId) : CMessage(nCallerId, nTargetId) {}
    CMessageEnterDialog(int32_t state, uint8_t flag, int32_t dialogValue, int32_t replyValue, int32_t nCallerId,
                        int32_t nTargetId)
        : CMessage(nCallerId, nTargetId), m_state(state), m_flag(flag), m_dialogValue(dialogValue),
          m_replyValue(replyValue)
    {
    }
    int32_t GetRoutingClass() const override { return ROUTE_ALL; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    int32_t GetSubtype() const override { return kSubtype; }
    void Marshal(uint8_t** out, uint32_t* outSize) override;
    int32_t Unmarshal(const uint8_t* frame, uint32_t size) override;
    // The current dialog shows the state to the target creature.
    void Run() override;

    int32_t m_state = 0;
    uint8_t m_flag = 0;
    int32_t m_dialogValue = 0;
    int32_t m_replyValue = 0;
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
    void Marshal(uint8_t** out, uint32_t* outSize) override;
    int32_t Unmarshal(const uint8_t* frame, uint32_t size) override;
    // Another machine entered dialog mode for the speaker: this one follows
    // (or leads, when the speaker is controlled here) with the clock
    // stopped and the dialog panel open.
    void Run() override;
};

class CMessageExitDialogMode : public CMessage {
public:
    static constexpr int32_t kSubtype = 24;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kOptional;
    CMessageExitDialogMode() = default;
    CMessageExitDialogMode(int32_t nCallerId, int32_t nTargetId) : CMessage(nCallerId, nTargetId) {}
    CMessageExitDialogMode(uint8_t exitValue, int32_t nCallerId, int32_t nTargetId)
        : CMessage(nCallerId, nTargetId), m_exitValue(exitValue)
    {
    }
    int32_t GetRoutingClass() const override { return ROUTE_OTHERS; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    int32_t GetSubtype() const override { return kSubtype; }
    void Marshal(uint8_t** out, uint32_t* outSize) override;
    int32_t Unmarshal(const uint8_t* frame, uint32_t size) override;
    // The machine in control left the dialog: this one leaves it too,
    // whatever the sender's dialog-step flag it carries.
    void Run() override;

    uint8_t m_exitValue = 0;
};

class CMessageLoadDialog : public CMessage {
public:
    static constexpr int32_t kSubtype = 30;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kOptional;
    CMessageLoadDialog() = default;
    CMessageLoadDialog(int32_t nCallerId, int32_t nTargetId) : CMessage(nCallerId, nTargetId) {}
    CMessageLoadDialog(const CString& dialog, int32_t ownerId, int32_t nCallerId, int32_t nTargetId, int32_t value)
        : CMessage(nCallerId, nTargetId), m_dialog(dialog), m_ownerId(ownerId), m_value(value)
    {
    }
    int32_t GetRoutingClass() const override { return ROUTE_ALL; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    int32_t GetSubtype() const override { return kSubtype; }
    void Marshal(uint8_t** out, uint32_t* outSize) override;
    // An owner pair unknown here (other than the null pair) refuses.
    int32_t Unmarshal(const uint8_t* frame, uint32_t size) override;
    // The owner's cached dialog of that name (or the screen's own dialog)
    // becomes current, between the target as replier and the owner.
    void Run() override;

    CString m_dialog;
    int32_t m_ownerId = -1;
    int32_t m_value = 0;
};

class CMessageRemoveReplies : public CMessage {
public:
    static constexpr int32_t kSubtype = 35;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kOptional;
    CMessageRemoveReplies() = default;
    CMessageRemoveReplies(int32_t nCallerId, int32_t nTargetId) : CMessage(nCallerId, nTargetId) {}
    CMessageRemoveReplies(int32_t state, int32_t reply, int32_t replierColor, const CString& replierName,
                          int32_t nCallerId, int32_t nTargetId)
        : CMessage(nCallerId, nTargetId), m_replierName(replierName), m_state(state), m_reply(reply),
          m_replierColor(replierColor)
    {
    }
    int32_t GetRoutingClass() const override { return ROUTE_ALL; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    int32_t GetSubtype() const override { return kSubtype; }
    void Marshal(uint8_t** out, uint32_t* outSize) override;
    int32_t Unmarshal(const uint8_t* frame, uint32_t size) override;
    // The state of the current dialog loses its offered replies.
    void Run() override;

    CString m_replierName;
    int32_t m_state = 0;
    int32_t m_reply = 0;
    int32_t m_replierColor = 0;
};

class CMessageCheckForForcedDialogEnd : public CMessage {
public:
    static constexpr int32_t kSubtype = 92;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kRequired;
    CMessageCheckForForcedDialogEnd() = default;
    CMessageCheckForForcedDialogEnd(int32_t nCallerId, int32_t nTargetId) : CMessage(nCallerId, nTargetId) {}
    CMessageCheckForForcedDialogEnd(uint8_t flag, int32_t nCallerId, int32_t nTargetId)
        : CMessage(nCallerId, nTargetId), m_flag(flag)
    {
    }
    int32_t GetRoutingClass() const override { return ROUTE_ALL; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    int32_t GetSubtype() const override { return kSubtype; }
    // The creature ends its part in the dialog the way the dialog's flags
    // ask (at once with the flag).
    void Run() override;
    void Marshal(uint8_t** out, uint32_t* outSize) override;
    int32_t Unmarshal(const uint8_t* frame, uint32_t size) override;

    uint8_t m_flag = 0;
};

class CMessageNonControlledDialogStart : public CMessage {
public:
    static constexpr int32_t kSubtype = 93;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kOptional;
    CMessageNonControlledDialogStart() = default;
    CMessageNonControlledDialogStart(int32_t nCallerId, int32_t nTargetId) : CMessage(nCallerId, nTargetId) {}
    CMessageNonControlledDialogStart(const CString& dialog, int32_t requesterId, int32_t nCallerId,
                                     int32_t nTargetId)
        : CMessage(nCallerId, nTargetId), m_dialog(dialog), m_requesterId(requesterId)
    {
    }
    int32_t GetRoutingClass() const override { return ROUTE_TO_CONTROLLER; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    int32_t GetSubtype() const override { return kSubtype; }
    void Marshal(uint8_t** out, uint32_t* outSize) override;
    // A requester pair unknown here (other than the null pair) refuses.
    int32_t Unmarshal(const uint8_t* frame, uint32_t size) override;
    // Starts the dialog here, where the target is controlled, and answers
    // the requester's machine whether it started.
    void Run() override;

    CString m_dialog;
    int32_t m_requesterId = -1;
};

class CMessageNonControlledDialogReturn : public CMessage {
public:
    static constexpr int32_t kSubtype = 94;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kOptional;
    CMessageNonControlledDialogReturn() = default;
    CMessageNonControlledDialogReturn(int32_t nCallerId, int32_t nTargetId) : CMessage(nCallerId, nTargetId) {}
    CMessageNonControlledDialogReturn(uint8_t started, int32_t nCallerId, int32_t nTargetId)
        : CMessage(nCallerId, nTargetId), m_started(started)
    {
    }
    int32_t GetRoutingClass() const override { return ROUTE_TO_CONTROLLER; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    int32_t GetSubtype() const override { return kSubtype; }
    void Marshal(uint8_t** out, uint32_t* outSize) override;
    int32_t Unmarshal(const uint8_t* frame, uint32_t size) override;
    // The requester's dialog-start state: 2 started, 3 not.
    void Run() override;

    uint8_t m_started = 0;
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
    void Marshal(uint8_t** out, uint32_t* outSize) override;
    int32_t Unmarshal(const uint8_t* frame, uint32_t size) override;
    // The owner of the dialog running here is asked to end it.
    void Run() override;
};
