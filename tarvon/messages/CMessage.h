#pragma once
// Multiplayer messages: a subtype, a routing class that says where the
// message runs (here, on the controlling machine, or everywhere), and the
// two identifier words of the objects it is about.

#include <cstdint>

class CMessage {
public:
    CMessage(int32_t nSourceId, int32_t nTargetId) : m_nSourceId(nSourceId), m_nTargetId(nTargetId) {}
    virtual ~CMessage() = default;

    virtual int32_t GetSubtype() const = 0;
    // 5: broadcast to every machine; others run here.
    virtual int32_t GetRoutingClass() const = 0;
    virtual void Run() {}

    int32_t m_nSourceId;
    int32_t m_nTargetId;
};

enum : int32_t { kRoutingRunHere = 0, kRoutingBroadcast = 5 };

// Keeps a session alive; carries nothing and does nothing when run.
class CMessageHeartbeat : public CMessage {
public:
    static constexpr int32_t kSubtype = 145;
    CMessageHeartbeat() : CMessage(-1, -1) {}
    int32_t GetSubtype() const override { return kSubtype; }
    int32_t GetRoutingClass() const override { return kRoutingBroadcast; }
};
