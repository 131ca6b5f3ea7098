#pragma once
// Messages that show text on every machine: a line in the message log
// (name and text with their colours), text floating over an object or at a
// point of its area, a string-table entry with its sound, and a creature's
// spoken sound-set entry. Texts travel as literal strings (CMessageDisplayText)
// or as string references that each machine resolves in its own language.
//
// A name reference of -2 to -7 stands for the name of the party member in
// character slot 0 to 5. The marker chooses where the log line goes (-1 a
// plain line); spare goes to the log with the line. An overhead text goes
// to the log as well only with "Duplicate Floating Text" on; a forced line
// shows while this machine leads a dialog.

#include "pellix/base/CRect.h"
#include "pellix/base/CString.h"
#include "tarvon/messages/CMessage.h"
#include "tarvon/messages/CMessageFrame.h"

#include <cstdint>

class CMessageDisplayText : public CMessage {
public:
    static constexpr int32_t kSubtype = 16;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kOptional;
    CMessageDisplayText() = default;
    // Spare, overhead and forced start 0; a sender sets them afterwards.
    CMessageDisplayText(const CString& name, const CString& text, int32_t nameColor, int32_t textColor, int32_t marker,
                        int32_t nCallerId, int32_t nTargetId)
        : CMessage(nCallerId, nTargetId), m_name(name), m_text(text), m_nameColor(nameColor), m_textColor(textColor),
          m_marker(marker)
    {
    }
    int32_t GetRoutingClass() const override { return ROUTE_ALL; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    int32_t GetSubtype() const override { return kSubtype; }
    void Marshal(uint8_t** out, uint32_t* outSize) override;
    int32_t Unmarshal(const uint8_t* frame, uint32_t size) override;
    void Run() override;

    CString m_name;
    CString m_text;
    int32_t m_nameColor = 0;
    int32_t m_textColor = 0;
    int32_t m_marker = -1;
    uint8_t m_spare = 0;
    uint8_t m_bOverhead = 0;
    uint8_t m_bForced = 0;
};

// A string-table entry by reference, with its sound. Mode 0 logs the line,
// 1 logs and floats it, 2 only floats it.
class CMessageDisplayTextRef : public CMessage {
public:
    static constexpr int32_t kSubtype = 17;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kOptional;
    // Built empty to receive: no texts, log only, not forced, with sound.
    CMessageDisplayTextRef() = default;
    CMessageDisplayTextRef(int32_t nameRef, uint32_t textRef, int32_t nameColor, int32_t textColor, int32_t marker,
                           uint8_t spare, int32_t mode, uint8_t forced, uint8_t playSound, int32_t nCallerId,
                           int32_t nTargetId)
        : CMessage(nCallerId, nTargetId), m_nameRef(nameRef), m_textRef(textRef), m_nameColor(nameColor),
          m_textColor(textColor), m_marker(marker), m_spare(spare), m_mode(mode), m_bForced(forced),
          m_bPlaySound(playSound)
    {
    }
    int32_t GetRoutingClass() const override { return ROUTE_ALL; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    int32_t GetSubtype() const override { return kSubtype; }
    void Marshal(uint8_t** out, uint32_t* outSize) override;
    int32_t Unmarshal(const uint8_t* frame, uint32_t size) override;
    void Run() override;

    int32_t m_nameRef = -1;
    // The string table's reference (0xFFFFFFFF: none).
    uint32_t m_textRef = 0xFFFFFFFFu;
    int32_t m_nameColor = 0;
    int32_t m_textColor = 0;
    int32_t m_marker = -1;
    uint8_t m_spare = 0;
    int32_t m_mode = 0;
    uint8_t m_bForced = 0;
    uint8_t m_bPlaySound = 1;
};

// A creature's sound-set entry, spoken where the creature is controlled and,
// from there, everywhere.
class CMessageVerbalConstant : public CMessage {
public:
    static constexpr int32_t kSubtype = 65;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kRequired;
    CMessageVerbalConstant() = default;
    CMessageVerbalConstant(int32_t index, uint8_t overhead, int32_t nCallerId, int32_t nTargetId)
        : CMessage(nCallerId, nTargetId), m_index(index), m_bOverhead(overhead)
    {
    }
    int32_t GetRoutingClass() const override { return ROUTE_CONTROLLED_ALL; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    int32_t GetSubtype() const override { return kSubtype; }
    void Marshal(uint8_t** out, uint32_t* outSize) override;
    int32_t Unmarshal(const uint8_t* frame, uint32_t size) override;
    void Run() override;

    int32_t m_index = 0;
    uint8_t m_bOverhead = 0;
};

// A string-table entry shown only on the machine that controls the target;
// its sound plays at the target. There is no forced flag.
class CMessageDisplayTextRefSend : public CMessage {
public:
    static constexpr int32_t kSubtype = 70;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kOptional;
    CMessageDisplayTextRefSend() = default;
    CMessageDisplayTextRefSend(int32_t nameRef, uint32_t textRef, int32_t nameColor, int32_t textColor,
                               int32_t marker, uint8_t spare, uint8_t overhead, int32_t nCallerId, int32_t nTargetId)
        : CMessage(nCallerId, nTargetId), m_nameRef(nameRef), m_textRef(textRef), m_nameColor(nameColor),
          m_textColor(textColor), m_marker(marker), m_spare(spare), m_bOverhead(overhead)
    {
    }
    int32_t GetRoutingClass() const override { return ROUTE_TO_CONTROLLER; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    int32_t GetSubtype() const override { return kSubtype; }
    void Marshal(uint8_t** out, uint32_t* outSize) override;
    int32_t Unmarshal(const uint8_t* frame, uint32_t size) override;
    void Run() override;

    int32_t m_nameRef = -1;
    uint32_t m_textRef = 0xFFFFFFFFu;
    int32_t m_nameColor = 0;
    int32_t m_textColor = 0;
    int32_t m_marker = -1;
    uint8_t m_spare = 0;
    uint8_t m_bOverhead = 0;
};

// A string-table entry floating at a point of the target's area. The
// colour travels but is not used.
class CMessageDisplayTextRefPoint : public CMessage {
public:
    static constexpr int32_t kSubtype = 135;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kOptional;
    CMessageDisplayTextRefPoint() = default;
    CMessageDisplayTextRefPoint(uint32_t textRef, int32_t color, const CPoint& point, int32_t nCallerId,
                                int32_t nTargetId)
        : CMessage(nCallerId, nTargetId), m_textRef(textRef), m_color(color), m_point(point)
    {
    }
    int32_t GetRoutingClass() const override { return ROUTE_ALL; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    int32_t GetSubtype() const override { return kSubtype; }
    void Marshal(uint8_t** out, uint32_t* outSize) override;
    int32_t Unmarshal(const uint8_t* frame, uint32_t size) override;
    void Run() override;

    uint32_t m_textRef = 0xFFFFFFFFu;
    int32_t m_color = 0;
    CPoint m_point;
};
