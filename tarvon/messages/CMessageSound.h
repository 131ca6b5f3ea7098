#pragma once
// Messages on sound and music. Each class carries its subtype, routing class
// and object reference; a class sends nothing and refuses every received frame
// until its payload is built.

#include "tarvon/messages/CMessage.h"
#include "tarvon/messages/CMessageFrame.h"

class CMessagePlaySound : public CMessage {
public:
    static constexpr int32_t kSubtype = 32;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kRequired;
    CMessagePlaySound() = default;
    CMessagePlaySound(int32_t nCallerId, int32_t nTargetId) : CMessage(nCallerId, nTargetId) {}
    int32_t GetRoutingClass() const override { return ROUTE_ALL; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    int32_t GetSubtype() const override { return kSubtype; }
};

class CMessageStartCombatMusic : public CMessage {
public:
    static constexpr int32_t kSubtype = 97;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kRequired;
    CMessageStartCombatMusic() = default;
    CMessageStartCombatMusic(int32_t nCallerId, int32_t nTargetId) : CMessage(nCallerId, nTargetId) {}
    int32_t GetRoutingClass() const override { return ROUTE_OTHERS; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    int32_t GetSubtype() const override { return kSubtype; }
};

class CMessageSetSound : public CMessage {
public:
    static constexpr int32_t kSubtype = 112;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kRequired;
    CMessageSetSound() = default;
    CMessageSetSound(int32_t nCallerId, int32_t nTargetId) : CMessage(nCallerId, nTargetId) {}
    int32_t GetRoutingClass() const override { return ROUTE_TO_CONTROLLER; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    int32_t GetSubtype() const override { return kSubtype; }
};

class CMessageSetMusic : public CMessage {
public:
    static constexpr int32_t kSubtype = 133;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kNone;
    CMessageSetMusic() = default;
    CMessageSetMusic(int32_t nCallerId, int32_t nTargetId) : CMessage(nCallerId, nTargetId) {}
    int32_t GetRoutingClass() const override { return ROUTE_ALL; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    int32_t GetSubtype() const override { return kSubtype; }
};

class CMessageStartSong : public CMessage {
public:
    static constexpr int32_t kSubtype = 144;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kNone;
    CMessageStartSong() = default;
    CMessageStartSong(int32_t nCallerId, int32_t nTargetId) : CMessage(nCallerId, nTargetId) {}
    int32_t GetRoutingClass() const override { return ROUTE_ALL; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    int32_t GetSubtype() const override { return kSubtype; }
};
