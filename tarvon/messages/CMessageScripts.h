#pragma once
// Messages that keep scripts and script variables alike on every machine:
// the script in a slot of an object or of the current area, a creature's
// dream script, and one variable or a whole variable record by scope.

#include "pellix/base/CResRef.h"
#include "pellix/base/CString.h"
#include "tarvon/game/CVariableHash.h"
#include "tarvon/messages/CMessage.h"
#include "tarvon/messages/CMessageFrame.h"

#include <cstring>

// Replaces a creature's dream script. No code of ours sends it; a machine
// still takes it from a peer.
class CMessageDreamScriptResRef : public CMessage {
public:
    static constexpr int32_t kSubtype = 87;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kOptional;
    CMessageDreamScriptResRef() = default;
    CMessageDreamScriptResRef(const CResRef& script, int32_t nCallerId, int32_t nTargetId)
        : CMessage(nCallerId, nTargetId), m_script(script)
    {
    }
    int32_t GetRoutingClass() const override { return ROUTE_CONTROLLED_OTHERS; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    int32_t GetSubtype() const override { return kSubtype; }
    void Marshal(uint8_t** out, uint32_t* outSize) override;
    int32_t Unmarshal(const uint8_t* frame, uint32_t size) override;
    void Run() override;

    CResRef m_script;
};

// A whole variable record by scope (see CMessageSetVariable): found by its
// name, overwritten, or added.
class CMessageSetVariableAll : public CMessage {
public:
    static constexpr int32_t kSubtype = 101;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kOptional;
    CMessageSetVariableAll() { memset(&m_variable, 0, sizeof m_variable); }
    CMessageSetVariableAll(const CString& scope, const CVariable& variable, int32_t nCallerId, int32_t nTargetId)
        : CMessage(nCallerId, nTargetId), m_scope(scope), m_variable(variable)
    {
    }
    int32_t GetRoutingClass() const override { return ROUTE_ALL; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    int32_t GetSubtype() const override { return kSubtype; }
    void Marshal(uint8_t** out, uint32_t* outSize) override;
    int32_t Unmarshal(const uint8_t* frame, uint32_t size) override;
    void Run() override;

    CString m_scope;
    CVariable m_variable;
};

// A script the controlling machine put into a slot of the object; the
// other machines read it and put it there too.
class CMessageUpdateScript : public CMessage {
public:
    static constexpr int32_t kSubtype = 122;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kRequired;
    CMessageUpdateScript() = default;
    CMessageUpdateScript(const CResRef& script, int32_t slot, int32_t nCallerId, int32_t nTargetId)
        : CMessage(nCallerId, nTargetId), m_script(script), m_slot(int16_t(slot))
    {
    }
    int32_t GetRoutingClass() const override { return ROUTE_CONTROLLED_OTHERS; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    int32_t GetSubtype() const override { return kSubtype; }
    void Marshal(uint8_t** out, uint32_t* outSize) override;
    int32_t Unmarshal(const uint8_t* frame, uint32_t size) override;
    void Run() override;

    CResRef m_script;
    // What CGameAIBase::SetScript takes to name the slot.
    int16_t m_slot = 0;
};

// A script for the script owner of the area each machine shows; the kind
// picks the slot (1 -> 6, 2 -> 5, 3 -> 4, 4 -> 0, any other -> 7).
class CMessageSetAreaScript : public CMessage {
public:
    static constexpr int32_t kSubtype = 129;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kOptional;
    CMessageSetAreaScript() = default;
    CMessageSetAreaScript(const CResRef& script, int32_t kind, int32_t nCallerId, int32_t nTargetId)
        : CMessage(nCallerId, nTargetId), m_script(script), m_kind(int16_t(kind))
    {
    }
    int32_t GetRoutingClass() const override { return ROUTE_ALL; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    int32_t GetSubtype() const override { return kSubtype; }
    void Marshal(uint8_t** out, uint32_t* outSize) override;
    int32_t Unmarshal(const uint8_t* frame, uint32_t size) override;
    void Run() override;
    static int32_t SlotOfKind(int32_t kind);

    CResRef m_script;
    int16_t m_kind = 0;
};
