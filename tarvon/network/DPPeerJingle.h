#pragma once
// One tunnel of the online lobby as the session layer sees it: packets to
// send and packets received, each kind on its own queue (control and data)
// under its own lock, since the main thread fills the send queues and
// empties the received ones while the XMPP thread does the opposite. The
// bytes travel framed (TunnelFraming.h) over the tunnel's reliable stream;
// the peer assembles what arrives into packets.

#include "tarvon/network/IDPProvider.h"
#include "tarvon/network/LobbySpinLock.h"
#include "tarvon/network/TunnelFraming.h"
#include "tarvon/network/XmppJid.h"

#include <cstddef>
#include <vector>

// The peer's side of its tunnel: events posted to the XMPP thread.
class LobbyStream {
public:
    enum : int { kEventOpen = 1, kEventRead = 2, kEventWrite = 4, kEventClose = 8 };
    virtual void PostStreamEvent(int events) = 0;

protected:
    ~LobbyStream() = default;
};

class DPPeerJingle : public IDPPeer {
public:
    DPPeerJingle(LobbyStream* stream, const buzz::Jid& remote) : m_pStream(stream), m_remote(remote) {}
    // Frees every packet of the four queues and the one being assembled.
    ~DPPeerJingle() override;

    // Channel 0 to the data queue, anything else to the control queue;
    // then a write is posted to the stream. Freed at once without a stream.
    void Send(DPPacket* packet, uint8_t channel) override;
    // The oldest received data packet, now the caller's (null when none).
    DPPacket* Front() override;
    uint64_t FrontSize() override;
    // Posts a close to the stream.
    void Disconnect() override;
    // "jingle", cut to length - 1 characters.
    void GetName(char* buffer, uint32_t length) override;
    // Tunnels are opened by the lobby handler: nothing starts here.
    bool Connect(const char* address) override;

    // XMPP thread: bytes read from the stream. Complete packets go to the
    // received queue of their channel (control for any channel but 0). A
    // header announcing more than the session layer takes is refused with
    // a log line: false, and the peer takes no more bytes (its tunnel must
    // close). An empty packet is dropped with a log line.
    bool Assemble(const uint8_t* bytes, size_t length);
    // XMPP thread: every queued packet, control ones first, appended to
    // `out` framed; the packets are freed.
    void TakeOutgoing(std::vector<uint8_t>& out);
    // Main thread: the oldest received control packet (null when none).
    DPPacket* TakeControl();

    const buzz::Jid& GetRemoteJid() const { return m_remote; }

private:
    static DPPacket* PopLocked(DPPacketQueue& queue, LobbySpinLock& lock);
    void Deliver(DPPacket* packet, uint8_t channel);
    void AppendFramed(DPPacketQueue& queue, LobbySpinLock& lock, uint8_t channel, std::vector<uint8_t>& out);

    DPPacketQueue m_sendControl;
    DPPacketQueue m_sendData;
    DPPacketQueue m_receivedControl;
    DPPacketQueue m_receivedData;
    LobbyStream* m_pStream;
    buzz::Jid m_remote;
    LobbySpinLock m_sendControlLock;
    LobbySpinLock m_sendDataLock;
    LobbySpinLock m_receivedControlLock;
    LobbySpinLock m_receivedDataLock;
    // Receive assembly (XMPP thread only).
    DPPacket* m_pAssembling = nullptr;
    uint8_t m_nAssemblingChannel = 0;
    uint8_t m_header[kTunnelHeaderSize] = {};
    uint32_t m_nHeaderBytes = 0;
    bool m_bRefused = false;
};
