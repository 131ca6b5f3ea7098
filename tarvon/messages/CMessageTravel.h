#pragma once
// Messages on travel, areas and the world map. The saved locations and the
// world map are in CMessageTravel.cpp; escapes, current areas, forced
// encounters, campaigns and area flags in CMessageTravelAreas.cpp; the rest
// probabilities in CMessageSpawn.cpp.

#include "pellix/base/CResRef.h"
#include "pellix/base/CString.h"
#include "tarvon/messages/CMessage.h"
#include "tarvon/messages/CMessageFrame.h"

#include <vector>

class CMessageEscapeArea : public CMessage {
public:
    static constexpr int32_t kSubtype = 69;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kOptional;
    CMessageEscapeArea() = default;
    CMessageEscapeArea(int32_t nCallerId, int32_t nTargetId) : CMessage(nCallerId, nTargetId) {}
    int32_t GetRoutingClass() const override { return ROUTE_OTHERS; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    int32_t GetSubtype() const override { return kSubtype; }
    void Marshal(uint8_t** out, uint32_t* outSize) override;
    int32_t Unmarshal(const uint8_t* frame, uint32_t size) override;
    // Sets the creature's escaping-area flag.
    void Run() override;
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
    void Marshal(uint8_t** out, uint32_t* outSize) override;
    int32_t Unmarshal(const uint8_t* frame, uint32_t size) override;
    // Clears the creature's escaping-area flag.
    void Run() override;
};

class CMessageSetRestEncounterProbability : public CMessage {
public:
    static constexpr int32_t kSubtype = 109;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kRequired;
    CMessageSetRestEncounterProbability() = default;
    CMessageSetRestEncounterProbability(int32_t nCallerId, int32_t nTargetId) : CMessage(nCallerId, nTargetId) {}
    CMessageSetRestEncounterProbability(const CResRef& area, uint8_t value, uint8_t day, int32_t nCallerId,
                                        int32_t nTargetId)
        : CMessage(nCallerId, nTargetId), m_area(area), m_value(value), m_day(day)
    {
    }
    int32_t GetRoutingClass() const override { return ROUTE_ALL; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    int32_t GetSubtype() const override { return kSubtype; }
    void Marshal(uint8_t** out, uint32_t* outSize) override;
    int32_t Unmarshal(const uint8_t* frame, uint32_t size) override;
    // Sets the day (m_day non-zero) or night rest-encounter probability of
    // the named area when it is loaded.
    void Run() override;

    CResRef m_area;
    uint8_t m_value = 0;
    uint8_t m_day = 0;
};

class CMessageSetCurrentArea : public CMessage {
public:
    static constexpr int32_t kSubtype = 115;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kOptional;
    CMessageSetCurrentArea() = default;
    CMessageSetCurrentArea(int32_t nCallerId, int32_t nTargetId) : CMessage(nCallerId, nTargetId) {}
    CMessageSetCurrentArea(const CResRef& area, int32_t nCallerId, int32_t nTargetId)
        : CMessage(nCallerId, nTargetId), m_area(area)
    {
    }
    int32_t GetRoutingClass() const override { return ROUTE_CONTROLLED_OTHERS; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    int32_t GetSubtype() const override { return kSubtype; }
    void Marshal(uint8_t** out, uint32_t* outSize) override;
    int32_t Unmarshal(const uint8_t* frame, uint32_t size) override;
    // The creature's current-area name becomes the message's.
    void Run() override;

    CResRef m_area;
};

// One of the game's two saved party-location lists, for the other players
// (CMessageTravel.cpp).
class CMessageUpdateStoredPartyLocations : public CMessage {
public:
    static constexpr int32_t kSubtype = 120;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kOptional;
    // A location as it travels: area name, x, y.
    struct CEntry {
        uint8_t m_area[8];
        int16_t m_x;
        int16_t m_y;
    };
    static_assert(sizeof(CEntry) == 12);
    CMessageUpdateStoredPartyLocations() = default;
    CMessageUpdateStoredPartyLocations(int32_t nCallerId, int32_t nTargetId) : CMessage(nCallerId, nTargetId) {}
    int32_t GetRoutingClass() const override { return ROUTE_CONTROLLED_OTHERS; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    int32_t GetSubtype() const override { return kSubtype; }
    void Marshal(uint8_t** out, uint32_t* outSize) override;
    int32_t Unmarshal(const uint8_t* frame, uint32_t size) override;
    // Replaces the chosen list of the game with the entries.
    void Run() override;

    // Non-zero: the second list.
    uint8_t m_selector = 0;
    std::vector<CEntry> m_entries;
};

class CMessageForceRandomEncounter : public CMessage {
public:
    static constexpr int32_t kSubtype = 132;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kNone;
    CMessageForceRandomEncounter() = default;
    CMessageForceRandomEncounter(int32_t nCallerId, int32_t nTargetId) : CMessage(nCallerId, nTargetId) {}
    CMessageForceRandomEncounter(const CResRef& area, const CString& entrance, int32_t nCallerId, int32_t nTargetId)
        : CMessage(nCallerId, nTargetId), m_area(area), m_entrance(entrance)
    {
    }
    int32_t GetRoutingClass() const override { return ROUTE_ALL; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    int32_t GetSubtype() const override { return kSubtype; }
    void Marshal(uint8_t** out, uint32_t* outSize) override;
    int32_t Unmarshal(const uint8_t* frame, uint32_t size) override;
    // The pair becomes the world map screen's pending encounter; empty
    // names clear it.
    void Run() override;

    CResRef m_area;
    CString m_entrance;
};

// Every machine changes to the named world map, a client with the host's
// copy of it.
class CMessageSetWorldmap : public CMessage {
public:
    static constexpr int32_t kSubtype = 136;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kNone;
    CMessageSetWorldmap() = default;
    CMessageSetWorldmap(int32_t nCallerId, int32_t nTargetId) : CMessage(nCallerId, nTargetId) {}
    CMessageSetWorldmap(const char* name, int32_t nCallerId, int32_t nTargetId);
    int32_t GetRoutingClass() const override { return ROUTE_ALL; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    int32_t GetSubtype() const override { return kSubtype; }
    void Marshal(uint8_t** out, uint32_t* outSize) override;
    int32_t Unmarshal(const uint8_t* frame, uint32_t size) override;
    void Run() override;

    uint8_t m_name[8] = {};
};

class CMessageSetCampaign : public CMessage {
public:
    static constexpr int32_t kSubtype = 139;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kNone;
    CMessageSetCampaign() = default;
    CMessageSetCampaign(int32_t nCallerId, int32_t nTargetId) : CMessage(nCallerId, nTargetId) {}
    CMessageSetCampaign(const CResRef& campaign, int32_t nCallerId, int32_t nTargetId)
        : CMessage(nCallerId, nTargetId), m_campaign(campaign)
    {
    }
    int32_t GetRoutingClass() const override { return ROUTE_ALL; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    int32_t GetSubtype() const override { return kSubtype; }
    void Marshal(uint8_t** out, uint32_t* outSize) override;
    int32_t Unmarshal(const uint8_t* frame, uint32_t size) override;
    // Selects the campaign, then loads it.
    void Run() override;

    CResRef m_campaign;
};

// Sets (m_set non-zero) or clears flag bits of an area of the first world
// map on every machine.
class CMessageSetWorldmapAreaFlag : public CMessage {
public:
    static constexpr int32_t kSubtype = 140;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kNone;
    CMessageSetWorldmapAreaFlag() = default;
    CMessageSetWorldmapAreaFlag(int32_t nCallerId, int32_t nTargetId) : CMessage(nCallerId, nTargetId) {}
    CMessageSetWorldmapAreaFlag(const char* area, uint32_t flags, int32_t set, int32_t nCallerId, int32_t nTargetId);
    int32_t GetRoutingClass() const override { return ROUTE_ALL; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    int32_t GetSubtype() const override { return kSubtype; }
    void Marshal(uint8_t** out, uint32_t* outSize) override;
    int32_t Unmarshal(const uint8_t* frame, uint32_t size) override;
    void Run() override;

    uint8_t m_area[8] = {};
    uint32_t m_flags = 0;
    int32_t m_set = 0;
};

class CMessageSetAreaFlag : public CMessage {
public:
    static constexpr int32_t kSubtype = 142;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kRequired;
    CMessageSetAreaFlag() = default;
    CMessageSetAreaFlag(int32_t nCallerId, int32_t nTargetId) : CMessage(nCallerId, nTargetId) {}
    CMessageSetAreaFlag(uint32_t flags, uint8_t set, int32_t nCallerId, int32_t nTargetId)
        : CMessage(nCallerId, nTargetId), m_flags(flags), m_set(set)
    {
    }
    int32_t GetRoutingClass() const override { return ROUTE_OTHERS; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    int32_t GetSubtype() const override { return kSubtype; }
    // Also the frame the host's area-flag actions send to all directly.
    void Marshal(uint8_t** out, uint32_t* outSize) override;
    int32_t Unmarshal(const uint8_t* frame, uint32_t size) override;
    // The flags of a scripted object's area get the bits ORed in (set 1)
    // or cleared.
    void Run() override;

    uint32_t m_flags = 0;
    uint8_t m_set = 0;
};
