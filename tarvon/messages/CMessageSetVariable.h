#pragma once
// Sets (mode 0) or adds to (mode 1) a script variable on every machine.
// So far the GLOBAL scope; the creature and area scopes and the wire form
// come with the variable messages.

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
    uint8_t GetMajorType() const override { return 67; }
    // A GLOBAL variable that does not exist is added with the value.
    void Run() override;

    CString m_scope;
    CString m_name;
    int32_t m_nValue = 0;
    uint8_t m_nMode = 0;
};
