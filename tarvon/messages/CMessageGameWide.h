#pragma once
// Messages of game-wide state that every machine shows at the same moment:
// gold, reputation, cut scenes, screen effects, saving. The classes other
// than the party's gold send nothing until their payloads are built.

#include "tarvon/messages/CMessage.h"
#include "tarvon/messages/CMessageFrame.h"

// Adds to the party's gold (relative 1) or sets it; in an arena game each
// machine keeps its own gold, so the message stays where it was posted.
class CMessagePartyGold : public CMessage {
public:
    static constexpr int32_t kSubtype = 31;
    static constexpr uint32_t kPayloadSize = 6;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kNone;
    CMessagePartyGold() = default;
    CMessagePartyGold(int32_t amount, uint8_t relative, uint8_t feedback, int32_t nCallerId, int32_t nTargetId)
        : CMessage(nCallerId, nTargetId), m_amount(amount), m_relative(relative), m_feedback(feedback)
    {
    }
    int32_t GetRoutingClass() const override;
    uint8_t GetMajorType() const override { return 67; }
    int32_t GetSubtype() const override { return kSubtype; }
    void Marshal(uint8_t** out, uint32_t* outSize) override;
    int32_t Unmarshal(const uint8_t* frame, uint32_t size) override;
    void Run() override;

    int32_t m_amount = 0;
    uint8_t m_relative = 0;
    uint8_t m_feedback = 0;
};

class CMessageCutSceneModeStatus : public CMessage {
public:
    static constexpr int32_t kSubtype = 15;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kNone;
    CMessageCutSceneModeStatus() = default;
    CMessageCutSceneModeStatus(int32_t nCallerId, int32_t nTargetId) : CMessage(nCallerId, nTargetId) {}
    CMessageCutSceneModeStatus(uint8_t on, int32_t nCallerId, int32_t nTargetId)
        : CMessage(nCallerId, nTargetId), m_on(on)
    {
    }
    int32_t GetRoutingClass() const override { return ROUTE_ALL; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    int32_t GetSubtype() const override { return kSubtype; }
    void Marshal(uint8_t** out, uint32_t* outSize) override;
    int32_t Unmarshal(const uint8_t* frame, uint32_t size) override;
    // On: the game enters cut-scene mode (input state 0x1016E, the pointer
    // hidden); off: it leaves it.
    void Run() override;

    uint8_t m_on = 0;
};

class CMessageReputationChange : public CMessage {
public:
    static constexpr int32_t kSubtype = 36;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kOptional;
    static constexpr uint32_t kPayloadSize = 2;
    CMessageReputationChange() = default;
    CMessageReputationChange(int16_t change, int32_t nCallerId, int32_t nTargetId)
        : CMessage(nCallerId, nTargetId), m_change(change)
    {
    }
    int32_t GetRoutingClass() const override { return ROUTE_OTHERS; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    int32_t GetSubtype() const override { return kSubtype; }
    // The change in tenths; received, it is applied without being announced
    // again (IsRunning is set meanwhile).
    void Marshal(uint8_t** out, uint32_t* outSize) override;
    int32_t Unmarshal(const uint8_t* frame, uint32_t size) override;
    void Run() override;
    static bool IsRunning() { return s_bRunning; }

    int16_t m_change = 0;

private:
    static bool s_bRunning;
};

// Puts the object under (1) or out of (0) cut-scene control.
class CMessageSetInCutScene : public CMessage {
public:
    static constexpr int32_t kSubtype = 45;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kRequired;
    CMessageSetInCutScene() = default;
    CMessageSetInCutScene(int32_t nCallerId, int32_t nTargetId) : CMessage(nCallerId, nTargetId) {}
    CMessageSetInCutScene(uint8_t value, int32_t nCallerId, int32_t nTargetId)
        : CMessage(nCallerId, nTargetId), m_value(value)
    {
    }
    int32_t GetRoutingClass() const override { return ROUTE_TO_CONTROLLER; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    int32_t GetSubtype() const override { return kSubtype; }
    void Marshal(uint8_t** out, uint32_t* outSize) override;
    int32_t Unmarshal(const uint8_t* frame, uint32_t size) override;
    void Run() override;

    uint8_t m_value = 0;
};

class CMessageStartScroll : public CMessage {
public:
    static constexpr int32_t kSubtype = 59;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kRequired;
    CMessageStartScroll() = default;
    CMessageStartScroll(int32_t nCallerId, int32_t nTargetId) : CMessage(nCallerId, nTargetId) {}
    int32_t GetRoutingClass() const override { return ROUTE_CONTROLLED_ALL; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    int32_t GetSubtype() const override { return kSubtype; }
};

class CMessageFadeColor : public CMessage {
public:
    static constexpr int32_t kSubtype = 73;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kNone;
    CMessageFadeColor() = default;
    CMessageFadeColor(int32_t nCallerId, int32_t nTargetId) : CMessage(nCallerId, nTargetId) {}
    int32_t GetRoutingClass() const override { return ROUTE_ALL; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    int32_t GetSubtype() const override { return kSubtype; }
};

class CMessageStartTextScreen : public CMessage {
public:
    static constexpr int32_t kSubtype = 74;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kOptional;
    CMessageStartTextScreen() = default;
    CMessageStartTextScreen(int32_t nCallerId, int32_t nTargetId) : CMessage(nCallerId, nTargetId) {}
    int32_t GetRoutingClass() const override { return ROUTE_CONTROLLED_OTHERS; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    int32_t GetSubtype() const override { return kSubtype; }
};

class CMessageSetTimeStop : public CMessage {
public:
    static constexpr int32_t kSubtype = 85;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kRequired;
    CMessageSetTimeStop() = default;
    CMessageSetTimeStop(int32_t nCallerId, int32_t nTargetId) : CMessage(nCallerId, nTargetId) {}
    CMessageSetTimeStop(int32_t duration, int32_t nCallerId, int32_t nTargetId)
        : CMessage(nCallerId, nTargetId), m_duration(duration)
    {
    }
    int32_t GetRoutingClass() const override { return ROUTE_CONTROLLED_ALL; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    int32_t GetSubtype() const override { return kSubtype; }
    void Marshal(uint8_t** out, uint32_t* outSize) override;
    int32_t Unmarshal(const uint8_t* frame, uint32_t size) override;
    // Time stops for everyone but the target for the duration (ticks); the
    // world is drawn grey as long.
    void Run() override;

    int32_t m_duration = 0;
};

class CMessageScreenShake : public CMessage {
public:
    static constexpr int32_t kSubtype = 89;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kNone;
    CMessageScreenShake() = default;
    CMessageScreenShake(int32_t nCallerId, int32_t nTargetId) : CMessage(nCallerId, nTargetId) {}
    CMessageScreenShake(int16_t duration, int8_t x, int8_t y, uint8_t force, int32_t nCallerId, int32_t nTargetId)
        : CMessage(nCallerId, nTargetId), m_duration(duration), m_x(x), m_y(y), m_force(force)
    {
    }
    int32_t GetRoutingClass() const override { return ROUTE_ALL; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    int32_t GetSubtype() const override { return kSubtype; }
    // Shakes the visible area's view, unless a shake runs and the message
    // does not force a new one.
    void Run() override;

    int16_t m_duration = 0;
    int8_t m_x = 0;
    int8_t m_y = 0;
    uint8_t m_force = 0;
};

class CMessageSaveGame : public CMessage {
public:
    static constexpr int32_t kSubtype = 90;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kNone;
    CMessageSaveGame() = default;
    CMessageSaveGame(int32_t nCallerId, int32_t nTargetId) : CMessage(nCallerId, nTargetId) {}
    CMessageSaveGame(int32_t nCallerId, int32_t nTargetId, int32_t nSaveKind)
        : CMessage(nCallerId, nTargetId), m_nSaveKind(nSaveKind)
    {
    }
    int32_t GetRoutingClass() const override { return ROUTE_ALL; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    int32_t GetSubtype() const override { return kSubtype; }
    void Marshal(uint8_t** out, uint32_t* outSize) override;
    int32_t Unmarshal(const uint8_t* frame, uint32_t size) override;
    // Outside a session or on the host: saves the game under the name of
    // the kind (the oldest of a rotation); a kind the save-name table does
    // not list saves nothing. Clients leave saving to the host.
    void Run() override;
    // The kind of save to make (the names of the SAVENAME rows).
    int32_t m_nSaveKind = 0;
};

class CMessageCutSceneLite : public CMessage {
public:
    static constexpr int32_t kSubtype = 123;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kRequired;
    CMessageCutSceneLite() = default;
    CMessageCutSceneLite(int32_t nCallerId, int32_t nTargetId) : CMessage(nCallerId, nTargetId) {}
    int32_t GetRoutingClass() const override { return ROUTE_ALL; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    int32_t GetSubtype() const override { return kSubtype; }
};
