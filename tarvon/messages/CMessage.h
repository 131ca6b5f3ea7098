#pragma once
// Multiplayer messages: every change of game state that the other machines
// of a session must see is a CMessage handed to the router, also outside a
// session. A message names the object it is about (the target, whose
// controller decides where it runs) and the object that caused it (the
// caller); on the wire it is the frame [0xFF, 'C', subtype, payload].

#include <cstdint>

// Routing classes: where a message runs and whom it is sent to.
enum : int32_t {
    ROUTE_TO_CONTROLLER = 1,     // on the machine that controls the target
    ROUTE_CONTROLLED_ALL = 2,    // here; to the others when controlled here
    ROUTE_CONTROLLED_OTHERS = 3, // to the others when controlled here only
    ROUTE_ALL = 4,               // here and, in a session, everywhere
    ROUTE_OTHERS = 5,            // only on the other machines
    ROUTE_LOCAL = 6,             // here only
};

class CMessage {
public:
    // Received messages start with both ids 0 and are filled by Unmarshal.
    CMessage() = default;
    CMessage(int32_t nCallerId, int32_t nTargetId) : m_targetId(nTargetId), m_callerId(nCallerId) {}
    virtual ~CMessage() = default;
    CMessage(const CMessage&) = delete;
    CMessage& operator=(const CMessage&) = delete;

    // 1-6 for the catalogue's classes; -1 for the base.
    virtual int32_t GetRoutingClass() const { return -1; }
    // 'C' (67) for the catalogue's classes; 255 for the base.
    virtual uint8_t GetMajorType() const { return 255; }
    // 0-145 for the catalogue's classes; 255 for the base.
    virtual int32_t GetSubtype() const { return 255; }
    // The payload in a new array (delete[] by the caller) and its size;
    // size 0 and no array when there is nothing to send.
    virtual void Marshal(uint8_t** out, uint32_t* outSize)
    {
        *out = nullptr;
        *outSize = 0;
    }
    // Reads the payload of a received frame from its offset 3; 1 when the
    // message may run, 0 to drop it.
    virtual int32_t Unmarshal(const uint8_t* frame, uint32_t size)
    {
        (void)frame, (void)size;
        return 0;
    }
    virtual void Run() {}

    int32_t m_targetId = 0;
    int32_t m_callerId = 0;
};

// Keeps a session alive: the caller's reference ((0, -1) when it is not
// registered) and its id; it does nothing when run.
class CMessageHeartbeat : public CMessage {
public:
    static constexpr int32_t kSubtype = 145;
    static constexpr uint32_t kPayloadSize = 12;
    CMessageHeartbeat() = default;
    CMessageHeartbeat(int32_t nCallerId, int32_t nTargetId) : CMessage(nCallerId, nTargetId) {}
    int32_t GetRoutingClass() const override { return ROUTE_OTHERS; }
    uint8_t GetMajorType() const override { return 67; }
    int32_t GetSubtype() const override { return kSubtype; }
    void Marshal(uint8_t** out, uint32_t* outSize) override;
    int32_t Unmarshal(const uint8_t* frame, uint32_t size) override;
};
