// A lobby peer's framing: slices of a tunnel's byte stream assembled into
// packets on their channels' queues, the length cap, and what it writes.
#include "tarvon/network/DPPeerJingle.h"

#include "pellix/base/DataBudgets.h"
#include "tarvon/network/LobbyTunnel.h"
#include "tests/support/LogCapture.h"
#include "tests/support/LobbyPackets.h"
#include "tools/datakit/SessionPacketWriter.h"

#include <glib.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// A size of 0 at the front is read as an empty queue, so a queued packet of zero bytes would end
// the loop early and hide those behind it. The loop also relies on Front() taking the packet off
// the queue.
std::vector<std::string> TakeData(DPPeerJingle& peer)
{
    std::vector<std::string> packets;
    while (peer.FrontSize() != 0)
        packets.push_back(TakeLobbyPacket(peer.Front()));
    return packets;
}

std::vector<std::string> TakeControl(DPPeerJingle& peer)
{
    std::vector<std::string> packets;
    // This queue signals its end with a null packet, not with a size.
    while (DPPacket* packet = peer.TakeControl())
        packets.push_back(TakeLobbyPacket(packet));
    return packets;
}

// The slice goes in with its explicit size, so zero bytes inside headers and payloads survive. The
// result is Assemble's own: false means the stream was refused.
bool Feed(DPPeerJingle& peer, const std::string& slice)
{
    return peer.Assemble(reinterpret_cast<const uint8_t*>(slice.data()), slice.size());
}

const buzz::Jid kRemote("room@conference.lobby.test/wren");

TEST(DPPeerJingleTest, SlicesAssembleIntoPacketsOnTheirChannelsQueues)
{
    const std::string hello = datakit::SessionEnvelope(1, 2, "hello");
    const std::string join = datakit::JoinRequestPacket(0, "Sample", "moon");
    struct Case {
        const char* name;
        std::vector<std::string> slices;
        std::vector<std::string> data;
        std::vector<std::string> control;
    } cases[] = {
        {"two packets in one slice, in order",
         {datakit::TunnelFrame(0, hello) + datakit::TunnelFrame(0, "second")},
         {hello, "second"},
         {}},
        {"channel 1 goes to the control queue", {datakit::TunnelFrame(1, join)}, {}, {join}},
        {"any other channel is control too", {datakit::TunnelFrame(7, "x7")}, {}, {"x7"}},
        {"mixed channels keep their own order",
         {datakit::TunnelFrame(1, "c1") + datakit::TunnelFrame(0, "d1") + datakit::TunnelFrame(1, "c2"),
          datakit::TunnelFrame(0, "d2")},
         {"d1", "d2"},
         {"c1", "c2"}},
        {"an empty packet is dropped, the next one arrives",
         {datakit::TunnelFrame(0, "") + datakit::TunnelFrame(0, "after")},
         {"after"},
         {}},
    };
    // Each case gets a fresh peer, so no half-read packet leaks into the next. The null tunnel
    // shows that assembling needs only the bytes.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DPPeerJingle peer(nullptr, kRemote);
        for (const std::string& slice : c.slices)
            EXPECT_TRUE(Feed(peer, slice));
        // The queues are compared one by one, so order is checked within a channel but not between
        // channels.
        EXPECT_EQ(TakeData(peer), c.data);
        EXPECT_EQ(TakeControl(peer), c.control);
    }
}

TEST(DPPeerJingleTest, APacketSplitAtAnyOffsetArrivesOnceAndComplete)
{
    const std::string payload = datakit::PlayerInfoPacket(3, 2, "Ash", "10.0.0.5", 1);
    const std::string frame = datakit::TunnelFrame(0, payload) + datakit::TunnelFrame(1, "next");
    // Cuts run from 1 to size - 1, so neither slice is empty and the cut lands in turn inside each
    // header, inside each payload and on the border between the frames.
    for (size_t cut = 1; cut < frame.size(); ++cut) {
        SCOPED_TRACE("cut at " + std::to_string(cut));
        DPPeerJingle peer(nullptr, kRemote);
        EXPECT_TRUE(Feed(peer, frame.substr(0, cut)));
        // Below this offset the first packet still lacks at least one byte and must not show on
        // the queue. At exactly this offset it is complete, so the check stops there.
        if (cut < kTunnelHeaderSize + payload.size()) {
            EXPECT_EQ(peer.FrontSize(), 0u);
        }
        EXPECT_TRUE(Feed(peer, frame.substr(cut)));
        EXPECT_EQ(TakeData(peer), std::vector<std::string>{payload});
        EXPECT_EQ(TakeControl(peer), std::vector<std::string>{"next"});
    }
    // One byte at a time.
    DPPeerJingle peer(nullptr, kRemote);
    // Here even a header is spread over several calls, so the partial state has to carry over more
    // than one boundary.
    for (char byte : frame)
        EXPECT_TRUE(Feed(peer, std::string(1, byte)));
    EXPECT_EQ(TakeData(peer), std::vector<std::string>{payload});
}

TEST(DPPeerJingleTest, AHeaderOverTheCapIsRefusedWithALineAndNothingMoreIsTaken)
{
    const uint32_t cap = uint32_t(kMaxSessionPacketBytes);
    {
        // The cap itself is taken: the packet is being assembled.
        DPPeerJingle peer(nullptr, kRemote);
        EXPECT_TRUE(Feed(peer, datakit::TunnelHeader(cap, 0) + "abc"));
        EXPECT_EQ(peer.FrontSize(), 0u);
    }
    // cap + 1 is the smallest length refused. 0xFFFFFFFF is the largest a 32-bit field holds,
    // where adding even 1 in 32 bits wraps to 0 and could slip under a careless comparison.
    for (uint32_t length : {cap + 1, 0xFFFFFFFFu}) {
        SCOPED_TRACE(length);
        LogCapture log;
        DPPeerJingle peer(nullptr, kRemote);
        EXPECT_TRUE(Feed(peer, datakit::TunnelFrame(0, "before")));
        // The four bytes of tail are far fewer than announced, so the refusal has to come from the
        // header alone, without waiting for the body.
        EXPECT_FALSE(Feed(peer, datakit::TunnelHeader(length, 0) + "tail"));
        EXPECT_TRUE(log.Contains(std::to_string(length) + " bytes from " + kRemote.Str()));
        // Refusal lasts: once a length is rejected, the start of the next frame can't be located,
        // so even a well-formed one is turned away. The packet completed earlier stays on its
        // queue.
        EXPECT_FALSE(Feed(peer, datakit::TunnelFrame(0, "after")));
        EXPECT_EQ(TakeData(peer), std::vector<std::string>{"before"});
    }
}

TEST(DPPeerJingleTest, QueuedPacketsAreWrittenFramedControlFirst)
{
    // A private context means posted work runs only when this test iterates it. The inner scope
    // ends before the unref, so the peers and the tunnel are destroyed while the context still
    // exists, and the sender before the tunnel it points to.
    GMainContext* context = g_main_context_new();
    struct Listener : LobbyTunnelListener {
        void OnTunnelGathered(LobbyTunnel*) override {}
        void OnTunnelOpen(LobbyTunnel*) override {}
        void OnTunnelClosed(LobbyTunnel*) override {}
    } listener;
    {
        LobbyTunnel tunnel(context, kRemote, true, &listener);
        DPPeerJingle sender(&tunnel, kRemote);
        sender.Send(LobbyPacket("d1"), DP_CHANNEL_DATA);
        sender.Send(LobbyPacket("d2"), DP_CHANNEL_DATA);
        // Sent last but expected first in the output, which proves that control overtakes data
        // already queued.
        sender.Send(LobbyPacket(datakit::BareControlPacket(5)), DP_CHANNEL_CONTROL);
        // The posted write finds the tunnel closed and leaves the queues.
        while (g_main_context_iteration(context, FALSE)) {
        }
        std::vector<uint8_t> out;
        sender.TakeOutgoing(out);
        const std::string written(out.begin(), out.end());
        EXPECT_EQ(written, datakit::TunnelFrame(1, datakit::BareControlPacket(5)) + datakit::TunnelFrame(0, "d1") +
                               datakit::TunnelFrame(0, "d2"));
        // What one peer writes, another assembles.
        DPPeerJingle receiver(nullptr, kRemote);
        EXPECT_TRUE(receiver.Assemble(out.data(), out.size()));
        EXPECT_EQ(TakeData(receiver), (std::vector<std::string>{"d1", "d2"}));
        EXPECT_EQ(TakeControl(receiver), std::vector<std::string>{datakit::BareControlPacket(5)});
        // With the buffer cleared, any byte found after the second call would be a packet written
        // twice.
        out.clear();
        sender.TakeOutgoing(out);
        EXPECT_TRUE(out.empty());
    }
    g_main_context_unref(context);
}

TEST(DPPeerJingleTest, WithoutAStreamSendFreesThePacketAndTheNameIsJingle)
{
    DPPeerJingle peer(nullptr, kRemote);
    peer.Send(LobbyPacket("lost"), DP_CHANNEL_DATA);
    std::vector<uint8_t> out;
    peer.TakeOutgoing(out);
    EXPECT_TRUE(out.empty());
    EXPECT_FALSE(peer.Connect("127.0.0.1"));
    // The length counts the terminator: 4 leaves room for "jin" and a zero, 1 for the zero alone,
    // and 7 is the smallest that fits all six letters.
    struct Case {
        uint32_t length;
        std::string name;
    } cases[] = {{4, "jin"}, {1, ""}, {7, "jingle"}, {32, "jingle"}};
    for (const Case& c : cases) {
        char buffer[32];
        // Filling with 'x' ensures that the terminator ending the string was written by GetName
        // and was not there by chance.
        memset(buffer, 'x', sizeof buffer);
        peer.GetName(buffer, c.length);
        EXPECT_EQ(std::string(buffer), c.name) << c.length;
    }
}

}  // namespace
