#pragma once
// Messages of game-wide state that every machine shows at the same moment:
// gold, reputation, cut scenes, screen effects, saving. Wire forms and runs
// of the cut scenes, scrolls, fades, text screens, time stops and shakes:
// CMessageGameWideRun.cpp.

#include "pellix/base/CRect.h"
#include "pellix/base/CResRef.h"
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

// The game's cut-scene mode on (the player's input held, the world screen
// shown) or off.
class CMessageCutSceneModeStatus : public CMessage {
public:
    static constexpr int32_t kSubtype = 15;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kOptional;
    static constexpr int32_t kInputState = 0x1016E;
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
    void Run() override;

    uint8_t m_on = 0;
};

class CMessageReputationChange : public CMessage {
public:
    static constexpr int32_t kSubtype = 36;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kOptional;
    static constexpr uint32_t kPayloadSize = 10;
    CMessageReputationChange() = default;
    CMessageReputationChange(int16_t change, int32_t nCallerId, int32_t nTargetId)
        : CMessage(nCallerId, nTargetId), m_change(change)
    {
    }
    int32_t GetRoutingClass() const override { return ROUTE_OTHERS; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    int32_t GetSubtype() const override { return kSubtype; }
    // The change in tenths; received, it is applied under the messenger's
    // reputation guard, so that it is not announced again.
    void Marshal(uint8_t** out, uint32_t* outSize) override;
    int32_t Unmarshal(const uint8_t* frame, uint32_t size) override;
    void Run() override;

    int16_t m_change = 0;
};

// Puts the object under (1) or out of (0) cut-scene control.
class CMessageSetInCutScene : public CMessage {
public:
    static constexpr int32_t kSubtype = 45;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kRequired;
    CMessageSetInCutScene() = default;
    CMessageSetInCutScene(int32_t nCallerId, int32_t nTargetId) : CMessage(nCallerId, nTargetId) {}
    CMessageSetInCutScene(int32_t value, int32_t nCallerId, int32_t nTargetId)
        : CMessage(nCallerId, nTargetId), m_value(value)
    {
    }
    int32_t GetRoutingClass() const override { return ROUTE_TO_CONTROLLER; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    int32_t GetSubtype() const override { return kSubtype; }
    void Marshal(uint8_t** out, uint32_t* outSize) override;
    int32_t Unmarshal(const uint8_t* frame, uint32_t size) override;
    void Run() override;

    int32_t m_value = 0;
};

class CMessageStartScroll : public CMessage {
public:
    static constexpr int32_t kSubtype = 59;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kRequired;
    CMessageStartScroll() = default;
    CMessageStartScroll(int32_t nCallerId, int32_t nTargetId) : CMessage(nCallerId, nTargetId) {}
    CMessageStartScroll(const CResRef& area, const CPoint& jump, const CPoint& scroll, uint8_t speed,
                        int32_t nCallerId, int32_t nTargetId)
        : CMessage(nCallerId, nTargetId), m_area(area), m_jump(jump), m_scroll(scroll), m_speed(speed)
    {
    }
    int32_t GetRoutingClass() const override { return ROUTE_CONTROLLED_ALL; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    int32_t GetSubtype() const override { return kSubtype; }
    void Marshal(uint8_t** out, uint32_t* outSize) override;
    int32_t Unmarshal(const uint8_t* frame, uint32_t size) override;
    // Shows the named area (loaded when it exists), jumps the view there
    // and starts the view's scroll toward the scroll point.
    void Run() override;

    CResRef m_area;
    CPoint m_jump{0, 0};
    CPoint m_scroll{0, 0};
    uint8_t m_speed = 0;
};

class CMessageFadeColor : public CMessage {
public:
    static constexpr int32_t kSubtype = 73;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kNone;
    CMessageFadeColor() = default;
    CMessageFadeColor(int32_t nCallerId, int32_t nTargetId) : CMessage(nCallerId, nTargetId) {}
    CMessageFadeColor(uint8_t direction, uint8_t length, uint8_t extra1, uint8_t extra2, int32_t nCallerId,
                      int32_t nTargetId)
        : CMessage(nCallerId, nTargetId), m_direction(direction), m_length(length), m_extra1(extra1),
          m_extra2(extra2)
    {
    }
    int32_t GetRoutingClass() const override { return ROUTE_ALL; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    int32_t GetSubtype() const override { return kSubtype; }
    void Marshal(uint8_t** out, uint32_t* outSize) override;
    int32_t Unmarshal(const uint8_t* frame, uint32_t size) override;
    // Starts the display's fade out (direction 1) or in; a short fade
    // (length up to 9) is finished at once.
    void Run() override;

    uint8_t m_direction = 0;
    uint8_t m_length = 0;
    uint8_t m_extra1 = 0;
    uint8_t m_extra2 = 0;
};

class CMessageStartTextScreen : public CMessage {
public:
    static constexpr int32_t kSubtype = 74;
    static constexpr CObjectReferenceMode kReference = CObjectReferenceMode::kOptional;
    CMessageStartTextScreen() = default;
    CMessageStartTextScreen(int32_t nCallerId, int32_t nTargetId) : CMessage(nCallerId, nTargetId) {}
    CMessageStartTextScreen(const CResRef& table, int32_t nCallerId, int32_t nTargetId)
        : CMessage(nCallerId, nTargetId), m_table(table)
    {
    }
    int32_t GetRoutingClass() const override { return ROUTE_CONTROLLED_OTHERS; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    int32_t GetSubtype() const override { return kSubtype; }
    void Marshal(uint8_t** out, uint32_t* outSize) override;
    int32_t Unmarshal(const uint8_t* frame, uint32_t size) override;
    // The chapter screen shows the text table.
    void Run() override;

    CResRef m_table;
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
    // Time stops for the duration for all but the target.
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
    void Marshal(uint8_t** out, uint32_t* outSize) override;
    int32_t Unmarshal(const uint8_t* frame, uint32_t size) override;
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
    static constexpr int32_t kInputState = 0x3016E;
    CMessageCutSceneLite() = default;
    CMessageCutSceneLite(int32_t nCallerId, int32_t nTargetId) : CMessage(nCallerId, nTargetId) {}
    CMessageCutSceneLite(uint8_t on, int32_t nCallerId, int32_t nTargetId) : CMessage(nCallerId, nTargetId), m_on(on)
    {
    }
    int32_t GetRoutingClass() const override { return ROUTE_ALL; }
    uint8_t GetMajorType() const override { return MESSAGE_MAJOR_TYPE; }
    int32_t GetSubtype() const override { return kSubtype; }
    void Marshal(uint8_t** out, uint32_t* outSize) override;
    int32_t Unmarshal(const uint8_t* frame, uint32_t size) override;
    // The player's input held and the world screen shown, without the
    // game's cut-scene flag, pause or countdown.
    void Run() override;

    uint8_t m_on = 0;
};
