/*
 * Declares messages that each carry one small piece of dialog state from the machine that changes
 * it to those chosen by the routing class. The sender builds a message from the value, the caller
 * and the target; Marshal writes the payload, Unmarshal fills the same fields from a frame, and
 * Run stores them. Creature messages use the target to find the creature they change, while the
 * settings of the world screen need it only for the reference. Marshal and Unmarshal of a class
 * must change together, since nothing in the payload describes its layout.
 */
#pragma once
// Messages that keep the values deciding when and how dialogs may start
// alike on every machine: a creature's dialog wait, dialog resource,
// in-dialog state, interruptibility and talk count, and five settings of
// the world screen. Wire forms and runs: CMessageDialogStateRun.cpp.

#include "pellix/base/CResRef.h"
#include "tarvon/messages/CMessage.h"
#include "tarvon/messages/CMessageFrame.h"

class CMessageSetDialogWait : public CMessage {
public:
    // Together with the major type this number tells the kind of message. The numbers in this
    // header all differ and must be the same on every machine that takes part.
    static constexpr int32_t kSubtype = 40;
    // The rule Unmarshal applies to the target reference: with kRequired a frame whose target is
    // not accepted is refused before the wait is read.
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kRequired;
    CMessageSetDialogWait() = default;
    // Leaves the payload at its defaults: no wait, and nobody waited for.
    CMessageSetDialogWait(int32_t nCallerId, int32_t nTargetId) : CMessage(nCallerId, nTargetId) {}
    // All four arguments are of the same type, so the compiler cannot notice a swap. The payload
    // comes first, then the caller, then the target.
    CMessageSetDialogWait(int32_t wait, int32_t waitedForId, int32_t nCallerId, int32_t nTargetId)
        : CMessage(nCallerId, nTargetId), m_wait(wait), m_waitedForId(waitedForId)
    {
    }
    // The only message in this header that goes to the controller; the others use the broader
    // routes.
    int32_t GetRoutingClass() const override { return ROUTE_TO_CONTROLLER; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    // Gives the static constant through the base class, so code holding a plain CMessage can ask
    // for it.
    int32_t GetSubtype() const override { return kSubtype; }

    void Marshal(uint8_t** out, uint32_t* outSize) override;
    // A waited-for pair unknown here (other than the null pair) refuses.
    int32_t Unmarshal(const uint8_t* frame, uint32_t size) override;
    // The creature waits that many ticks, facing the one waited for.
    void Run() override;

    // Stored as received, without a range check; 0 is also what CMessageSetInDialog writes to end
    // a wait.
    int32_t m_wait = 0;
    // The value -1 means no object and travels as the null pair.
    int32_t m_waitedForId = -1;
};

class CMessageSetNumTimesTalkedTo : public CMessage {
public:
    static constexpr int32_t kSubtype = 48;
    // Required, because the count belongs to the creature and means nothing without it.
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kRequired;
    CMessageSetNumTimesTalkedTo() = default;
    CMessageSetNumTimesTalkedTo(int32_t nCallerId, int32_t nTargetId) : CMessage(nCallerId, nTargetId) {}
    // The count is the full new value and not a step to add, so running the same message twice
    // does no harm.
    CMessageSetNumTimesTalkedTo(uint32_t count, int32_t nCallerId, int32_t nTargetId)
        : CMessage(nCallerId, nTargetId), m_count(count)
    {
    }
    int32_t GetRoutingClass() const override { return ROUTE_ALL; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    int32_t GetSubtype() const override { return kSubtype; }
    void Marshal(uint8_t** out, uint32_t* outSize) override;
    int32_t Unmarshal(const uint8_t* frame, uint32_t size) override;
    // The creature's talk count.
    void Run() override;

    // Sent as a signed number and cast back: 4294967295 goes out as -1 and arrives as 4294967295.
    uint32_t m_count = 0;
};

class CMessageSetDialogResRef : public CMessage {
public:
    static constexpr int32_t kSubtype = 68;
    // The only optional target in this header. Marshal fits this by writing the name whether or
    // not the reference was written for a known object.
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kOptional;
    CMessageSetDialogResRef() = default;
    CMessageSetDialogResRef(int32_t nCallerId, int32_t nTargetId) : CMessage(nCallerId, nTargetId) {}
    // The name is copied into the message, so the caller's object may change afterwards.
    CMessageSetDialogResRef(const CResRef& dialog, int32_t nCallerId, int32_t nTargetId)
        : CMessage(nCallerId, nTargetId), m_dialog(dialog)
    {
    }
    // This route is shared only with CMessageAllowDialogInterrupt in this header.
    int32_t GetRoutingClass() const override { return ROUTE_CONTROLLED_OTHERS; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    int32_t GetSubtype() const override { return kSubtype; }
    void Marshal(uint8_t** out, uint32_t* outSize) override;
    int32_t Unmarshal(const uint8_t* frame, uint32_t size) override;
    // The creature's dialog resource.
    void Run() override;

    // At most eight characters go on the wire, preceded by their count.
    CResRef m_dialog;
};

class CMessageSetInDialog : public CMessage {
public:
    static constexpr int32_t kSubtype = 91;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kRequired;
    CMessageSetInDialog() = default;
    CMessageSetInDialog(int32_t nCallerId, int32_t nTargetId) : CMessage(nCallerId, nTargetId) {}
    // The flag and the partner value differ in width from the ids but convert silently, so the
    // order of the arguments needs care here too.
    CMessageSetInDialog(uint8_t inDialog, int16_t partner, int32_t nCallerId, int32_t nTargetId)
        : CMessage(nCallerId, nTargetId), m_inDialog(inDialog), m_partner(partner)
    {
    }
    int32_t GetRoutingClass() const override { return ROUTE_ALL; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    int32_t GetSubtype() const override { return kSubtype; }

    void Marshal(uint8_t** out, uint32_t* outSize) override;
    int32_t Unmarshal(const uint8_t* frame, uint32_t size) override;
    // The creature's dialog flag and mode (the second field: 1 owner, 2
    // partner); its dialog wait ends, and entering a dialog lets the party
    // see it.
    void Run() override;

    // Zero means leaving and any other value entering; only entering triggers the check whether
    // the party sees the creature.
    uint8_t m_inDialog = 0;
    // Sixteen bits on the wire, widened to 32 for SetInDialog. The sign survives: -1 is written as
    // 65535 and read back as -1.
    int16_t m_partner = 0;
};

class CMessageSetDialogPausing : public CMessage {
public:
    static constexpr int32_t kSubtype = 103;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kRequired;
    CMessageSetDialogPausing() = default;
    CMessageSetDialogPausing(int32_t nCallerId, int32_t nTargetId) : CMessage(nCallerId, nTargetId) {}
    // Takes the real-time flag, so 1 means that the dialog does not pause.
    CMessageSetDialogPausing(uint8_t realTime, int32_t nCallerId, int32_t nTargetId)
        : CMessage(nCallerId, nTargetId), m_realTime(realTime)
    {
    }
    // The only message here with this route.
    int32_t GetRoutingClass() const override { return ROUTE_OTHERS; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    int32_t GetSubtype() const override { return kSubtype; }
    void Marshal(uint8_t** out, uint32_t* outSize) override;
    int32_t Unmarshal(const uint8_t* frame, uint32_t size) override;
    // Whether the dialog about to start runs without pausing.
    void Run() override;

    // The default 0 stands for a dialog that pauses.
    uint8_t m_realTime = 0;
};

class CMessageSetBanterBlockTime : public CMessage {
public:
    static constexpr int32_t kSubtype = 104;
    // The target must be accepted although the run ignores it; a frame with an unknown one is
    // refused and leaves the setting as it was.
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kRequired;
    CMessageSetBanterBlockTime() = default;
    CMessageSetBanterBlockTime(int32_t nCallerId, int32_t nTargetId) : CMessage(nCallerId, nTargetId) {}
    // The new time replaces the old one and is not added to it.
    CMessageSetBanterBlockTime(int32_t value, int32_t nCallerId, int32_t nTargetId)
        : CMessage(nCallerId, nTargetId), m_time(value)
    {
    }
    int32_t GetRoutingClass() const override { return ROUTE_ALL; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    int32_t GetSubtype() const override { return kSubtype; }
    void Marshal(uint8_t** out, uint32_t* outSize) override;
    int32_t Unmarshal(const uint8_t* frame, uint32_t size) override;
    // The world screen's banter block time; the target only routes.
    void Run() override;

    // Passed on without scaling or limits, so sender and receiver must mean the same unit.
    int32_t m_time = 0;
};

class CMessageSetBanterBlockFlag : public CMessage {
public:
    static constexpr int32_t kSubtype = 105;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kRequired;
    CMessageSetBanterBlockFlag() = default;
    CMessageSetBanterBlockFlag(int32_t nCallerId, int32_t nTargetId) : CMessage(nCallerId, nTargetId) {}
    // The value is a byte and the ids are wider, yet a call with swapped arguments still compiles.
    CMessageSetBanterBlockFlag(uint8_t value, int32_t nCallerId, int32_t nTargetId)
        : CMessage(nCallerId, nTargetId), m_flag(value)
    {
    }
    int32_t GetRoutingClass() const override { return ROUTE_ALL; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    int32_t GetSubtype() const override { return kSubtype; }
    void Marshal(uint8_t** out, uint32_t* outSize) override;
    int32_t Unmarshal(const uint8_t* frame, uint32_t size) override;
    // The world screen's banter block flag; the target only routes.
    void Run() override;

    // Widened to a 32-bit value when it is stored. It is independent of the block time, which has
    // a message of its own.
    uint8_t m_flag = 0;
};

class CMessageSetStateOverrideTime : public CMessage {
public:
    static constexpr int32_t kSubtype = 106;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kRequired;
    CMessageSetStateOverrideTime() = default;
    CMessageSetStateOverrideTime(int32_t nCallerId, int32_t nTargetId) : CMessage(nCallerId, nTargetId) {}
    // Same shape as the message for the banter block time; only the subtype and the field set by
    // the run differ.
    CMessageSetStateOverrideTime(int32_t value, int32_t nCallerId, int32_t nTargetId)
        : CMessage(nCallerId, nTargetId), m_time(value)
    {
    }
    int32_t GetRoutingClass() const override { return ROUTE_ALL; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    int32_t GetSubtype() const override { return kSubtype; }
    void Marshal(uint8_t** out, uint32_t* outSize) override;
    int32_t Unmarshal(const uint8_t* frame, uint32_t size) override;
    // The world screen's state override time; the target only routes.
    void Run() override;

    // Setting the time does not switch the override flag. That needs CMessageSetStateOverrideFlag.
    int32_t m_time = 0;
};

class CMessageSetStateOverrideFlag : public CMessage {
public:
    static constexpr int32_t kSubtype = 107;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kRequired;
    CMessageSetStateOverrideFlag() = default;
    CMessageSetStateOverrideFlag(int32_t nCallerId, int32_t nTargetId) : CMessage(nCallerId, nTargetId) {}
    // Carries only the flag and leaves the override time as it is.
    CMessageSetStateOverrideFlag(uint8_t value, int32_t nCallerId, int32_t nTargetId)
        : CMessage(nCallerId, nTargetId), m_flag(value)
    {
    }
    int32_t GetRoutingClass() const override { return ROUTE_ALL; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    int32_t GetSubtype() const override { return kSubtype; }
    void Marshal(uint8_t** out, uint32_t* outSize) override;
    int32_t Unmarshal(const uint8_t* frame, uint32_t size) override;
    // The world screen's state override flag; the target only routes.
    void Run() override;

    // The default 0 clears the override when a message runs without a value.
    uint8_t m_flag = 0;
};

class CMessageAllowDialogInterrupt : public CMessage {
public:
    static constexpr int32_t kSubtype = 121;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kRequired;
    CMessageAllowDialogInterrupt() = default;
    CMessageAllowDialogInterrupt(int32_t nCallerId, int32_t nTargetId) : CMessage(nCallerId, nTargetId) {}
    // The creature is the target; the caller takes no part in the change.
    CMessageAllowDialogInterrupt(uint8_t allow, int32_t nCallerId, int32_t nTargetId)
        : CMessage(nCallerId, nTargetId), m_allow(allow)
    {
    }
    int32_t GetRoutingClass() const override { return ROUTE_CONTROLLED_OTHERS; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    int32_t GetSubtype() const override { return kSubtype; }
    void Marshal(uint8_t** out, uint32_t* outSize) override;
    int32_t Unmarshal(const uint8_t* frame, uint32_t size) override;
    // Whether a dialog may interrupt the creature.
    void Run() override;

    // Starts at 1, unlike the other flags in this header: a message built without a value permits
    // the interruption.
    uint8_t m_allow = 1;
};
