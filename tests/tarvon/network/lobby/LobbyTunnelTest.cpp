// Two lobby tunnels over real libnice agents on loopback: the offers
// exchanged by hand (the lobby handler carries them through the room), the
// peers' packets framed over the reliable stream.
#include "tarvon/network/LobbyTunnel.h"

#include "tests/support/LobbyPackets.h"
#include "tools/datakit/SessionPacketWriter.h"

#include <glib.h>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

namespace {

// One end of the pair, listening to its own tunnel. The callbacks only record what happened, so a
// test runs the context and then reads the flag and the counters.
struct Side : LobbyTunnelListener {
    Side(GMainContext* context, const char* remote, bool controlling)
        : tunnel(context, buzz::Jid(remote), controlling, this), peer(&tunnel, buzz::Jid(remote))
    {
        // The two refer to each other: peer takes the tunnel's address when it is built, so the
        // tunnel can be given its peer only here, once both exist.
        tunnel.SetPeer(&peer);
    }
    void OnTunnelGathered(LobbyTunnel*) override { gathered = true; }
    void OnTunnelOpen(LobbyTunnel*) override { ++opened; }
    void OnTunnelClosed(LobbyTunnel*) override { ++closed; }

    // Declared before peer, since members are built in this order and destroyed in reverse: the
    // tunnel outlives the peer that points to it.
    LobbyTunnel tunnel;
    DPPeerJingle peer;
    bool gathered = false;
    int opened = 0;
    int closed = 0;
};

class LobbyTunnelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_context = g_main_context_new();
        m_joiner = std::make_unique<Side>(m_context, "room@conference.lobby.test/owner", true);
        m_owner = std::make_unique<Side>(m_context, "room@conference.lobby.test/joiner", false);
    }
    void TearDown() override
    {
        // Both tunnels were built on this context, so they are destroyed before the fixture gives
        // up its reference.
        m_joiner.reset();
        m_owner.reset();
        g_main_context_unref(m_context);
    }
    // Iterates the context until `done` holds, at most `seconds`.
    template <class Done>
    bool RunUntil(Done done, int seconds = 20)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            // FALSE keeps the iteration from blocking, so the deadline is looked at on every pass;
            // the 200 microsecond sleep stops an idle loop from spinning.
            g_main_context_iteration(m_context, FALSE);
            if (!g_main_context_pending(m_context))
                g_usleep(200);
        }
        return true;
    }
    // True means each side accepted the other's offer, not that the tunnels are open, so a caller
    // still runs the context until packets arrive. The offers are read only after both sides
    // report gathering.
    bool Connect(const LobbyRelay& relay = {})
    {
        if (!m_joiner->tunnel.Start(relay) || !m_owner->tunnel.Start(relay))
            return false;
        if (!RunUntil([&] { return m_joiner->gathered && m_owner->gathered; }))
            return false;
        return m_owner->tunnel.SetRemote(m_joiner->tunnel.LocalOffer()) &&
               m_joiner->tunnel.SetRemote(m_owner->tunnel.LocalOffer());
    }

    GMainContext* m_context = nullptr;
    std::unique_ptr<Side> m_joiner;
    std::unique_ptr<Side> m_owner;
};

TEST_F(LobbyTunnelTest, AMebibyteQueuedBeforeTheOpenArrivesInOrderControlFirst)
{
    // 768 data packets of 1 KiB, then 256 control packets: 1 MiB in all,
    // every packet different.
    std::string data, control;
    for (int i = 0; i < 768; ++i) {
        std::string bytes(1024, char('a' + i % 26));
        bytes.replace(0, 4, std::to_string(1000 + i));
        data += bytes;
        m_joiner->peer.Send(LobbyPacket(datakit::SessionEnvelope(1, 2, bytes.substr(8))), DP_CHANNEL_DATA);
    }
    for (int i = 0; i < 256; ++i) {
        const std::string bytes = datakit::PlayerIdPacket(10, i) + std::string(1018, char('A' + i % 26));
        control += bytes;
        m_joiner->peer.Send(LobbyPacket(bytes), DP_CHANNEL_CONTROL);
    }
    std::string expectedData;
    // Rebuilds the payloads from the same slices: packet 2 starts at 2 * 1024 + 8 = 2056 and takes
    // 1016 bytes, up to the end of its kilobyte.
    for (int i = 0; i < 768; ++i)
        expectedData += datakit::SessionEnvelope(1, 2, data.substr(size_t(i) * 1024 + 8, 1016));
    ASSERT_TRUE(Connect());

    std::string gotData, gotControl;
    bool firstWasControlOnly = false;
    bool seenAny = false;
    ASSERT_TRUE(RunUntil([&] {
        // Sampled before the control queue is drained, and judged only on the first pass that
        // finds a packet: data present then means it did not wait for the control packets, though
        // those were sent later.
        const bool anyData = m_owner->peer.FrontSize() != 0;
        std::string nextControl;
        while (DPPacket* packet = m_owner->peer.TakeControl())
            nextControl += TakeLobbyPacket(packet);
        if (!seenAny && (anyData || !nextControl.empty())) {
            seenAny = true;
            firstWasControlOnly = !anyData;
        }
        gotControl += nextControl;
        while (m_owner->peer.FrontSize() != 0)
            gotData += TakeLobbyPacket(m_owner->peer.Front());
        // Equality, not "at least": surplus bytes keep this false until the 20 seconds run out.
        return gotData.size() == expectedData.size() && gotControl.size() == control.size();
    })) << gotData.size() << " data and " << gotControl.size() << " control bytes arrived";
    EXPECT_EQ(m_joiner->opened, 1);
    EXPECT_EQ(m_owner->opened, 1);
    EXPECT_TRUE(firstWasControlOnly);
    EXPECT_TRUE(gotData == expectedData);
    EXPECT_TRUE(gotControl == control);

    // And back the other way once open.
    m_owner->peer.Send(LobbyPacket("answer"), DP_CHANNEL_DATA);
    ASSERT_TRUE(RunUntil([&] { return m_joiner->peer.FrontSize() != 0; }));
    EXPECT_EQ(TakeLobbyPacket(m_joiner->peer.Front()), "answer");
}

}  // namespace
