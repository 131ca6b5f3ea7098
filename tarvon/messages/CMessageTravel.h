#pragma once
// Messages on travel, areas and the world map. Each class carries its subtype,
// routing class and object reference; a class sends nothing and refuses every
// received frame until its payload is built.

#include "tarvon/messages/CMessage.h"
#include "tarvon/messages/CMessageFrame.h"

class CMessageEscapeArea : public CMessage {
public:
    static constexpr int32_t kSubtype = 69;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kOptional;
    CMessageEscapeArea() = default;
    CMessageEscapeArea(int32_t nCallerId, int32_t nTargetId) : CMessage(nCallerId, nTargetId) {}
    int32_t GetRoutingClass() const override { return ROUTE_OTHERS; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    int32_t GetSubtype() const override { return kSubtype; }
};

class CMessageStopEscapeArea : public CMessage {
public:
    static constexpr int32_t kSubtype = 82;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kOptional;
    CMessageStopEscapeArea() = default;
    CMessageStopEscapeArea(int32_t nCallerId, int32_t nTargetId) : CMessage(nCallerId, nTargetId) {}
    int32_t GetRoutingClass() const override { return ROUTE_OTHERS; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    int32_t GetSubtype() const override { return kSubtype; }
};

class CMessageSetRestEncounterProbability : public CMessage {
public:
    static constexpr int32_t kSubtype = 109;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kRequired;
    CMessageSetRestEncounterProbability() = default;
    CMessageSetRestEncounterProbability(int32_t nCallerId, int32_t nTargetId) : CMessage(nCallerId, nTargetId) {}
    int32_t GetRoutingClass() const override { return ROUTE_ALL; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    int32_t GetSubtype() const override { return kSubtype; }
};

class CMessageSetCurrentArea : public CMessage {
public:
    static constexpr int32_t kSubtype = 115;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kOptional;
    CMessageSetCurrentArea() = default;
    CMessageSetCurrentArea(int32_t nCallerId, int32_t nTargetId) : CMessage(nCallerId, nTargetId) {}
    int32_t GetRoutingClass() const override { return ROUTE_CONTROLLED_OTHERS; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    int32_t GetSubtype() const override { return kSubtype; }
};

class CMessageUpdateStoredPartyLocations : public CMessage {
public:
    static constexpr int32_t kSubtype = 120;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kOptional;
    CMessageUpdateStoredPartyLocations() = default;
    CMessageUpdateStoredPartyLocations(int32_t nCallerId, int32_t nTargetId) : CMessage(nCallerId, nTargetId) {}
    int32_t GetRoutingClass() const override { return ROUTE_CONTROLLED_OTHERS; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    int32_t GetSubtype() const override { return kSubtype; }
};

class CMessageForceRandomEncounter : public CMessage {
public:
    static constexpr int32_t kSubtype = 132;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kNone;
    CMessageForceRandomEncounter() = default;
    CMessageForceRandomEncounter(int32_t nCallerId, int32_t nTargetId) : CMessage(nCallerId, nTargetId) {}
    int32_t GetRoutingClass() const override { return ROUTE_ALL; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    int32_t GetSubtype() const override { return kSubtype; }
};

class CMessageSetWorldmap : public CMessage {
public:
    static constexpr int32_t kSubtype = 136;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kNone;
    CMessageSetWorldmap() = default;
    CMessageSetWorldmap(int32_t nCallerId, int32_t nTargetId) : CMessage(nCallerId, nTargetId) {}
    int32_t GetRoutingClass() const override { return ROUTE_ALL; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    int32_t GetSubtype() const override { return kSubtype; }
};

class CMessageSetCampaign : public CMessage {
public:
    static constexpr int32_t kSubtype = 139;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kNone;
    CMessageSetCampaign() = default;
    CMessageSetCampaign(int32_t nCallerId, int32_t nTargetId) : CMessage(nCallerId, nTargetId) {}
    int32_t GetRoutingClass() const override { return ROUTE_ALL; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    int32_t GetSubtype() const override { return kSubtype; }
};

class CMessageSetWorldmapAreaFlag : public CMessage {
public:
    static constexpr int32_t kSubtype = 140;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kNone;
    CMessageSetWorldmapAreaFlag() = default;
    CMessageSetWorldmapAreaFlag(int32_t nCallerId, int32_t nTargetId) : CMessage(nCallerId, nTargetId) {}
    int32_t GetRoutingClass() const override { return ROUTE_ALL; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    int32_t GetSubtype() const override { return kSubtype; }
};

class CMessageSetAreaFlag : public CMessage {
public:
    static constexpr int32_t kSubtype = 142;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kRequired;
    CMessageSetAreaFlag() = default;
    CMessageSetAreaFlag(int32_t nCallerId, int32_t nTargetId) : CMessage(nCallerId, nTargetId) {}
    int32_t GetRoutingClass() const override { return ROUTE_OTHERS; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    int32_t GetSubtype() const override { return kSubtype; }
};
