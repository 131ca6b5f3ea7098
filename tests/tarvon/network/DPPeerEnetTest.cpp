// A direct connection's address text: the host, an optional port (16 bits,
// 47630 without one), at most 128 characters of it read.
#include "tarvon/network/DPPeerEnet.h"

#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(DPPeerEnetTest, ConnectSplitsTheAddressIntoHostAndPort)
{
    ASSERT_EQ(enet_initialize(), 0);
    struct Case {
        std::string address;
        uint16_t port;
    } cases[] = {
        {"127.0.0.1", 47630},
        {"127.0.0.1:2350", 2350},
        {"localhost:2350", 2350},
        {"127.0.0.1:70000", uint16_t(70000)},
        // The 128th character ends what is read: the port's last digits
        // are not.
        {"127.0.0.1:" + std::string(118, '0') + "2350", 0},
    };
    for (const Case& test : cases) {
        ENetHost* host = enet_host_create(nullptr, 1, 2, 0, 0);
        ASSERT_NE(host, nullptr);
        DPPeerEnet peer(host);
        ASSERT_TRUE(peer.Connect(test.address.c_str())) << test.address;
        ASSERT_NE(peer.GetEnetPeer(), nullptr);
        EXPECT_EQ(peer.GetEnetPeer()->address.port, test.port) << test.address;
        EXPECT_EQ(peer.GetEnetPeer()->channelCount, 2u);
        char name[32];
        peer.GetName(name, sizeof name);
        EXPECT_STREQ(name, "127.0.0.1") << test.address;
        // Never serviced, so nothing leaves for the port.
        enet_host_destroy(host);
    }
    enet_deinitialize();
}

TEST(DPPeerEnetTest, AnAddressThatDoesNotResolveStartsNothing)
{
    ASSERT_EQ(enet_initialize(), 0);
    ENetHost* host = enet_host_create(nullptr, 1, 2, 0, 0);
    ASSERT_NE(host, nullptr);
    DPPeerEnet peer(host);
    LogCapture log;
    EXPECT_FALSE(peer.Connect(":2350"));
    EXPECT_EQ(peer.GetEnetPeer(), nullptr);
    EXPECT_TRUE(log.Contains("does not resolve"));
    // Without a connection nothing is sent and the name is empty.
    peer.Send(new DPPacket(0, DP_PACKET_RELIABLE), 0);
    char name[32] = "x";
    peer.GetName(name, sizeof name);
    EXPECT_STREQ(name, "");
    EXPECT_EQ(peer.FrontSize(), 0u);
    EXPECT_EQ(peer.Front(), nullptr);
    enet_host_destroy(host);
    enet_deinitialize();
}

} // namespace
