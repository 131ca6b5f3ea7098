#pragma once
// Messages on scripts and script variables. Each class carries its subtype,
// routing class and object reference; a class sends nothing and refuses every
// received frame until its payload is built.

#include "tarvon/messages/CMessage.h"
#include "tarvon/messages/CMessageFrame.h"
#include "pellix/base/CResRef.h"

class CMessageDreamScriptResRef : public CMessage {
public:
    static constexpr int32_t kSubtype = 87;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kOptional;
    CMessageDreamScriptResRef() = default;
    CMessageDreamScriptResRef(int32_t nCallerId, int32_t nTargetId) : CMessage(nCallerId, nTargetId) {}
    int32_t GetRoutingClass() const override { return ROUTE_CONTROLLED_OTHERS; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    int32_t GetSubtype() const override { return kSubtype; }
};

class CMessageSetVariableAll : public CMessage {
public:
    static constexpr int32_t kSubtype = 101;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kOptional;
    CMessageSetVariableAll() = default;
    CMessageSetVariableAll(int32_t nCallerId, int32_t nTargetId) : CMessage(nCallerId, nTargetId) {}
    int32_t GetRoutingClass() const override { return ROUTE_ALL; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    int32_t GetSubtype() const override { return kSubtype; }
};

// A script the controlling machine put into a level of the object; the
// other machines read it and put it there too.
class CMessageUpdateScript : public CMessage {
public:
    static constexpr int32_t kSubtype = 122;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kRequired;
    CMessageUpdateScript() = default;
    CMessageUpdateScript(int32_t nCallerId, int32_t nTargetId) : CMessage(nCallerId, nTargetId) {}
    CMessageUpdateScript(const CResRef& script, int32_t level, int32_t nCallerId, int32_t nTargetId)
        : CMessage(nCallerId, nTargetId), m_script(script), m_level(level)
    {
    }
    int32_t GetRoutingClass() const override { return ROUTE_CONTROLLED_OTHERS; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    int32_t GetSubtype() const override { return kSubtype; }
    void Marshal(uint8_t** out, uint32_t* outSize) override;
    int32_t Unmarshal(const uint8_t* frame, uint32_t size) override;
    void Run() override;

    CResRef m_script;
    int32_t m_level = 0;
};

class CMessageSetAreaScript : public CMessage {
public:
    static constexpr int32_t kSubtype = 129;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kOptional;
    CMessageSetAreaScript() = default;
    CMessageSetAreaScript(int32_t nCallerId, int32_t nTargetId) : CMessage(nCallerId, nTargetId) {}
    int32_t GetRoutingClass() const override { return ROUTE_ALL; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    int32_t GetSubtype() const override { return kSubtype; }
};
