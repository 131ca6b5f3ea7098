#pragma once
// Messages that show texts over objects and in the message box. Each class
// carries its subtype, routing class and object reference; a class sends
// nothing and refuses every received frame until its payload is built.

#include "pellix/base/CRect.h"
#include "pellix/base/CResRef.h"
#include "pellix/base/CString.h"
#include "tarvon/messages/CMessage.h"
#include "tarvon/messages/CMessageFrame.h"

class CMessageDisplayText : public CMessage {
public:
    static constexpr int32_t kSubtype = 16;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kOptional;
    CMessageDisplayText() = default;
    CMessageDisplayText(const CString& name, const CString& text, int32_t nameColor, int32_t textColor,
                        int32_t speakerId, int32_t nCallerId, int32_t nTargetId)
        : CMessage(nCallerId, nTargetId), m_name(name), m_text(text), m_nameColor(nameColor),
          m_textColor(textColor), m_speakerId(speakerId)
    {
    }
    int32_t GetRoutingClass() const override { return ROUTE_ALL; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    int32_t GetSubtype() const override { return kSubtype; }
    // Adds the line to the world screen's message log.
    void Run() override;

    CString m_name;
    CString m_text;
    int32_t m_nameColor = 0;
    int32_t m_textColor = 0;
    int32_t m_speakerId = -1;
    uint8_t m_bOverhead = 0;
    uint8_t m_bShowAlways = 0;
};

class CMessageVerbalConstant : public CMessage {
public:
    static constexpr int32_t kSubtype = 65;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kRequired;
    CMessageVerbalConstant() = default;
    CMessageVerbalConstant(int32_t nCallerId, int32_t nTargetId) : CMessage(nCallerId, nTargetId) {}
    int32_t GetRoutingClass() const override { return ROUTE_CONTROLLED_ALL; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    int32_t GetSubtype() const override { return kSubtype; }
};

class CMessageDisplayTextRefPoint : public CMessage {
public:
    static constexpr int32_t kSubtype = 135;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kOptional;
    CMessageDisplayTextRefPoint() = default;
    CMessageDisplayTextRefPoint(int32_t nCallerId, int32_t nTargetId) : CMessage(nCallerId, nTargetId) {}
    int32_t GetRoutingClass() const override { return ROUTE_ALL; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    int32_t GetSubtype() const override { return kSubtype; }
};
