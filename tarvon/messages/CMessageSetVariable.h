#pragma once
// Sets (any mode but 1) or adds to (mode 1) a script variable on every
// machine. The scope is "GLOBAL" (the game's globals), "LOCALS" (the target
// creature's), "MYAREA" (the area the target stands in) or the name of a
// loaded area; the keywords are compared exactly.

#include "pellix/base/CString.h"
#include "tarvon/messages/CMessage.h"
#include "tarvon/messages/CMessageFrame.h"

#include <cstdint>

class CMessageSetVariable : public CMessage {
public:
    static constexpr int32_t kSubtype = 53;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kOptional;

    CMessageSetVariable() = default;
    CMessageSetVariable(const CString& scope, const CString& name, int32_t nValue, uint8_t nMode, int32_t nCallerId,
                        int32_t nTargetId)
        : CMessage(nCallerId, nTargetId), m_scope(scope), m_name(name), m_nValue(nValue), m_nMode(nMode)
    {
    }
    int32_t GetSubtype() const override { return kSubtype; }
    int32_t GetRoutingClass() const override { return ROUTE_ALL; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    void Marshal(uint8_t** out, uint32_t* outSize) override;
    int32_t Unmarshal(const uint8_t* frame, uint32_t size) override;
    // A variable that does not exist is added with the value. A global
    // that exists first reports the achievement its name stands for.
    void Run() override;

    CString m_scope;
    CString m_name;
    int32_t m_nValue = 0;
    uint8_t m_nMode = 0;
};

class CVariableHash;
// The table a scope names for the target (-1 none): null when the scope
// leaves every variable as it is (a missing target, no such loaded area).
CVariableHash* FindVariableScope(const CString& scope, int32_t targetId);
