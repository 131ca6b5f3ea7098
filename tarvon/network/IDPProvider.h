#pragma once
// The transport under the session layer (DPWrapper): a provider makes and
// keeps connections (IDPPeer) and reports what happened on them as events
// from its poll. The session layer owns one provider at a time and reaches
// it only through these operations; the provider owns its peers.

#include "tarvon/network/DPPacket.h"

#include <cstdint>

class IDPPeer;

// What a provider's poll reports.
enum : int32_t {
    DP_EVENT_NONE = 0,
    DP_EVENT_CONNECTED = 1,
    DP_EVENT_DISCONNECTED = 2,
    DP_EVENT_RECEIVED = 3,
};

// Channels of every connection: addressed game messages and the session
// layer's control packets.
constexpr uint8_t DP_CHANNEL_DATA = 0;
constexpr uint8_t DP_CHANNEL_CONTROL = 1;

struct DPEvent {
    int32_t m_nKind = DP_EVENT_NONE;
    // The connection it happened on; none for an event the provider made
    // up itself or for a connection it refused.
    IDPPeer* m_pPeer = nullptr;
    // DP_CHANNEL_CONTROL for connected and disconnected events.
    uint8_t m_nChannel = 0;
    // Received events only; the handler owns it.
    DPPacket* m_pPacket = nullptr;
};

class IDPProvider {
public:
    // Starts joining the session mp_sessions[index].
    virtual void Connect(int32_t index, const char* name) = 0;
    // Whether a connection or a listening host exists.
    virtual bool IsActive() = 0;
    // Starts hosting the session mp_sessions[index].
    virtual void Host(int32_t index, const char* name) = 0;
    // Fills the event with the next one (kind DP_EVENT_NONE when none); true
    // when more may follow.
    virtual bool Poll(DPEvent* event) = 0;
    // Drops every connection and stops.
    virtual void Close() = 0;
    // Fetches the details of a listed session.
    virtual void RequestSessionDetails(int32_t index) = 0;
    // Opens or closes the session to new players.
    virtual void SetAcceptJoins(bool accept) = 0;
    // The lobby (or address) text given when a session is opened.
    virtual void SetLobbyName(const char* text) = 0;
    // Whether the provider can be used.
    virtual bool IsReady() = 0;
    virtual ~IDPProvider() = default;
};

class IDPPeer {
public:
    // Sends the packet on DP_CHANNEL_DATA or DP_CHANNEL_CONTROL; the peer
    // takes the packet and frees it once sent.
    virtual void Send(DPPacket* packet, uint8_t channel) = 0;
    // The oldest packet of the peer's own receive queue, and its size (0
    // when the queue is empty).
    virtual DPPacket* Front() = 0;
    virtual uint64_t FrontSize() = 0;
    // Closes the connection.
    virtual void Disconnect() = 0;
    // A name for the connection, as zero-terminated text.
    virtual void GetName(char* buffer, uint32_t length) = 0;
    virtual ~IDPPeer() = default;
    // Opens the connection; false when no attempt could start.
    virtual bool Connect(const char* address) = 0;
};
