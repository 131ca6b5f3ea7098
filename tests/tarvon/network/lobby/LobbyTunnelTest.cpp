// Two lobby tunnels over real libnice agents on loopback: the offers
// exchanged by hand (the lobby handler carries them through the room), the
// peers' packets framed over the reliable stream.
#include "tarvon/network/LobbyTunnel.h"

#include "tests/support/BareNiceAgent.h"
#include "tests/support/LobbyTunnelPair.h"
#include "tests/support/LobbyPackets.h"
#include "tests/support/LogCapture.h"
#include "tools/datakit/SessionPacketWriter.h"

#include <glib.h>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

namespace {

class LobbyTunnelTest : public ::testing::Test, public CLobbyTunnelPair {};

TEST_F(LobbyTunnelTest, AMebibyteQueuedBeforeTheOpenArrivesInOrderControlFirst)
{
    // 768 data packets of 1 KiB, then 256 control packets: 1 MiB in all,
    // every packet different.
    std::string data, control;
    for (int i = 0; i < 768; ++i) {
        std::string bytes(1024, char('a' + i % 26));
        bytes.replace(0, 4, std::to_string(1000 + i));
        data += bytes;
        joiner->peer.Send(LobbyPacket(datakit::SessionEnvelope(1, 2, bytes.substr(8))), DP_CHANNEL_DATA);
    }
    for (int i = 0; i < 256; ++i) {
        const std::string bytes = datakit::PlayerIdPacket(10, i) + std::string(1018, char('A' + i % 26));
        control += bytes;
        joiner->peer.Send(LobbyPacket(bytes), DP_CHANNEL_CONTROL);
    }
    std::string expectedData;
    for (int i = 0; i < 768; ++i)
        expectedData += datakit::SessionEnvelope(1, 2, data.substr(size_t(i) * 1024 + 8, 1016));
    ASSERT_TRUE(Connect());

    std::string gotData, gotControl;
    bool firstWasControlOnly = false;
    bool seenAny = false;
    ASSERT_TRUE(RunUntil([&] {
        const bool anyData = owner->peer.FrontSize() != 0;
        std::string nextControl;
        while (DPPacket* packet = owner->peer.TakeControl())
            nextControl += TakeLobbyPacket(packet);
        if (!seenAny && (anyData || !nextControl.empty())) {
            seenAny = true;
            firstWasControlOnly = !anyData;
        }
        gotControl += nextControl;
        while (owner->peer.FrontSize() != 0)
            gotData += TakeLobbyPacket(owner->peer.Front());
        return gotData.size() == expectedData.size() && gotControl.size() == control.size();
    })) << gotData.size() << " data and " << gotControl.size() << " control bytes arrived";
    EXPECT_EQ(joiner->opened, 1);
    EXPECT_EQ(owner->opened, 1);
    EXPECT_TRUE(firstWasControlOnly);
    EXPECT_TRUE(gotData == expectedData);
    EXPECT_TRUE(gotControl == control);

    // And back the other way once open.
    owner->peer.Send(LobbyPacket("answer"), DP_CHANNEL_DATA);
    ASSERT_TRUE(RunUntil([&] { return joiner->peer.FrontSize() != 0; }));
    EXPECT_EQ(TakeLobbyPacket(joiner->peer.Front()), "answer");
}

TEST_F(LobbyTunnelTest, AHeaderOverTheCapFromTheOtherSideClosesTheTunnelWithALine)
{
    // The other side is a bare agent of the test that writes its bytes
    // unframed.
    CBareNiceAgent raw(Context(), true);
    ASSERT_TRUE(owner->tunnel.Start({}));
    ASSERT_TRUE(RunUntil([&] { return owner->gathered && raw.Gathered(); }));
    ASSERT_TRUE(owner->tunnel.SetRemote(raw.Offer()));
    ASSERT_TRUE(raw.SetRemote(owner->tunnel.LocalOffer()));
    ASSERT_TRUE(RunUntil([&] { return raw.Ready() && owner->opened == 1; }));
    LogCapture log;
    const std::string bytes = datakit::TunnelFrame(0, "fine") + datakit::TunnelHeader(0xFFFFFFF0u, 0) + "tail";
    size_t sent = 0;
    ASSERT_TRUE(RunUntil([&] {
        sent += raw.Send(bytes, sent);
        return sent == bytes.size() && owner->closed == 1;
    }));
    EXPECT_TRUE(log.Contains("a packet of 4294967280 bytes from room@conference.lobby.test/joiner"));
    EXPECT_TRUE(owner->tunnel.IsClosed());
    ASSERT_NE(owner->peer.FrontSize(), 0u);
    EXPECT_EQ(TakeLobbyPacket(owner->peer.Front()), "fine");
    EXPECT_EQ(owner->peer.FrontSize(), 0u);
}

}  // namespace
