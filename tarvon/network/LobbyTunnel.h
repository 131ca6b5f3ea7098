#pragma once
// One tunnel of the online lobby: a libnice agent in reliable mode (ICE
// over UDP with the TURN relay, pseudo-TCP on top) with one stream of one
// component, running on a GLib main context that only its owner thread
// (the XMPP thread) iterates. Events of other threads are posted to that
// context. The tunnel frames its peer's packets onto the stream and feeds
// what arrives into the peer's assembly.
//
// The exchange of credentials and candidates is left to the caller:
// `LocalOffer` once gathering is done, `SetRemote` with the other side's.

#include "tarvon/network/DPPeerJingle.h"
#include "tarvon/network/TunnelOffer.h"
#include "tarvon/network/XmppJid.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

typedef struct _NiceAgent NiceAgent;
typedef struct _GMainContext GMainContext;

// Where the relay is and how tunnels gather (the lobby's settings).
struct LobbyRelay {
    std::string host;
    uint16_t port = 3478;
    std::string user;
    std::string password;
    // Only relayed candidates are used.
    bool forceRelay = false;
};

class LobbyTunnel;

// What a tunnel tells its owner, on the context's thread.
class LobbyTunnelListener {
public:
    virtual void OnTunnelGathered(LobbyTunnel* tunnel) = 0;
    virtual void OnTunnelOpen(LobbyTunnel* tunnel) = 0;
    // Once, when the tunnel closed (a close event, a failure, or bytes the
    // peer refused).
    virtual void OnTunnelClosed(LobbyTunnel* tunnel) = 0;

protected:
    ~LobbyTunnelListener() = default;
};

class LobbyTunnel : public LobbyStream {
public:
    // `controlling`: this side offers (the joiner).
    LobbyTunnel(GMainContext* context, const buzz::Jid& remote, bool controlling, LobbyTunnelListener* listener);
    // Only on the context's thread, with the context no longer iterated
    // for it afterwards.
    ~LobbyTunnel();
    LobbyTunnel(const LobbyTunnel&) = delete;
    LobbyTunnel& operator=(const LobbyTunnel&) = delete;

    // Makes the agent and starts gathering; false (logged) when libnice
    // refuses.
    bool Start(const LobbyRelay& relay);
    bool IsGathered() const { return m_bGathered; }
    TunnelOffer LocalOffer() const;
    // The other side's credentials and candidates; false (logged) when
    // libnice takes none of them.
    bool SetRemote(const TunnelOffer& offer);

    // The session layer's side of the tunnel; set when it opened.
    void SetPeer(DPPeerJingle* peer);
    DPPeerJingle* GetPeer() const { return m_pPeer; }
    const buzz::Jid& GetRemoteJid() const { return m_remote; }
    bool IsOpen() const { return m_bOpen; }
    bool IsClosed() const { return m_bClosed; }

    // Any thread: the events run on the context's thread.
    void PostStreamEvent(int events) override;
    // Context thread.
    void HandleStreamEvent(int events);

private:
    static void OnGatheringDone(NiceAgent* agent, unsigned stream, void* self);
    static void OnComponentState(NiceAgent* agent, unsigned stream, unsigned component, unsigned state, void* self);
    static void OnWritable(NiceAgent* agent, unsigned stream, unsigned component, void* self);
    static void OnReceived(NiceAgent* agent, unsigned stream, unsigned component, unsigned length, char* bytes,
                           void* self);
    // The posted events, on the context's thread (a GLib source function).
    static int RunPosted(void* self);
    void Receive(const uint8_t* bytes, size_t length);
    void Write();
    void Close();

    GMainContext* m_pContext;
    buzz::Jid m_remote;
    bool m_bControlling;
    LobbyTunnelListener* m_pListener;
    NiceAgent* m_pAgent = nullptr;
    unsigned m_nStream = 0;
    bool m_bGathered = false;
    bool m_bOpen = false;
    bool m_bClosed = false;
    std::atomic<DPPeerJingle*> m_pPeer{nullptr};
    // Bytes that arrived before the peer was set.
    std::vector<uint8_t> m_early;
    // Framed bytes the stream did not take yet, from m_nPendingSent on.
    std::vector<uint8_t> m_pending;
    size_t m_nPendingSent = 0;
    // Posted events not yet handled, and whether a post is on its way.
    std::atomic<int> m_nPostedEvents{0};
};
