#pragma once
// Two lobby tunnels of one process on one GLib context, each with its
// session-layer peer: the joiner's (controlling) and the owner's. The
// offers are traded by hand, as the lobby handler trades them through the
// room; the caller iterates the context (RunUntil).

#include "tarvon/network/LobbyTunnel.h"

#include <glib.h>

#include <chrono>
#include <memory>

struct CLobbyTunnelSide : LobbyTunnelListener {
    CLobbyTunnelSide(GMainContext* context, const char* remote, bool controlling)
        : tunnel(context, buzz::Jid(remote), controlling, this), peer(&tunnel, buzz::Jid(remote))
    {
        tunnel.SetPeer(&peer);
    }
    void OnTunnelGathered(LobbyTunnel*) override { gathered = true; }
    void OnTunnelOpen(LobbyTunnel*) override { ++opened; }
    void OnTunnelClosed(LobbyTunnel*) override { ++closed; }

    LobbyTunnel tunnel;
    DPPeerJingle peer;
    bool gathered = false;
    int opened = 0;
    int closed = 0;
};

class CLobbyTunnelPair {
public:
    CLobbyTunnelPair() : m_context(g_main_context_new())
    {
        joiner = std::make_unique<CLobbyTunnelSide>(m_context, "room@conference.lobby.test/owner", true);
        owner = std::make_unique<CLobbyTunnelSide>(m_context, "room@conference.lobby.test/joiner", false);
    }
    ~CLobbyTunnelPair()
    {
        joiner.reset();
        owner.reset();
        g_main_context_unref(m_context);
    }
    CLobbyTunnelPair(const CLobbyTunnelPair&) = delete;
    CLobbyTunnelPair& operator=(const CLobbyTunnelPair&) = delete;

    GMainContext* Context() const { return m_context; }
    // Iterates the context until `done` holds, at most `seconds`.
    template <class Done>
    bool RunUntil(Done done, int seconds = 20)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            g_main_context_iteration(m_context, FALSE);
            if (!g_main_context_pending(m_context))
                g_usleep(200);
        }
        return true;
    }
    // Both gather and take the other's offer (the open follows).
    bool Connect(const LobbyRelay& relay = {})
    {
        if (!joiner->tunnel.Start(relay) || !owner->tunnel.Start(relay))
            return false;
        if (!RunUntil([&] { return joiner->gathered && owner->gathered; }))
            return false;
        return owner->tunnel.SetRemote(joiner->tunnel.LocalOffer()) &&
               joiner->tunnel.SetRemote(owner->tunnel.LocalOffer());
    }

    std::unique_ptr<CLobbyTunnelSide> joiner;
    std::unique_ptr<CLobbyTunnelSide> owner;

private:
    GMainContext* m_context;
};
