// The network object's message windows over whole sessions of bare network
// objects (the session harness): what a message to a name or to everyone
// queues and who receives it, frames to oneself, arrival order and holds,
// taking frames by type, the order the windows are read in, the silence
// stamps, and what a reset window hands to the host.
#include "tarvon/network/CNetwork.h"

#include "pellix/app/CPellix.h"
#include "tests/support/AppTestSupport.h"
#include "pellix/base/PellixClock.h"
#include "tests/support/SessionHarness.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

std::string Bytes(const uint8_t* data, uint32_t length)
{
    return std::string(reinterpret_cast<const char*>(data), length);
}

// Takes every waiting frame as (sender slot, bytes).
std::vector<std::pair<int, std::string>> Drain(CNetwork& network)
{
    std::vector<std::pair<int, std::string>> frames;
    network.PumpMessages();
    while (network.HasMessage()) {
        int slot = -2;
        int local = -2;
        uint32_t length = 0;
        uint8_t* frame = network.FetchNextMessage(&slot, &local, &length);
        EXPECT_EQ(local, network.m_nLocalSlot);
        frames.emplace_back(slot, Bytes(frame, length));
        delete[] frame;
    }
    return frames;
}

TEST(CNetworkTest, MessagesReachThePlayersTheirNameAndFlagsSay)
{
    CNetwork host, a, b, c;
    CSessionHarness harness({&host, &a, &b, &c});
    // Player 4 is present on the host but not let in yet.
    host.m_slots[3].m_bActive = 0;
    const uint8_t payload[2] = {7, 8};
    struct Case {
        const char* name;
        uint32_t flags;
        uint32_t length;
        bool result;
        std::vector<int> receivers; // machines
    } cases[] = {
        {"player2", 0x200, 2, true, {1}},
        {"player2", 0x000, 0, true, {1}},  // the frame's three bytes alone, reliable all the same
        {"player4", 0x200, 2, false, {}},  // not let in
        {"player4", 0xA00, 2, true, {3}},  // also players not let in
        {"", 0x300, 2, true, {1, 2}},      // every other active player
        {"", 0xB00, 2, true, {1, 2, 3}},   // and those not let in
        {"player1", 0x200, 2, false, {}},  // the local player's own name
        {"", 0x200, 2, false, {}},         // no name without "everyone"
        {"nobody", 0x200, 2, false, {}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(std::string(test.name) + " " + std::to_string(test.flags));
        EXPECT_EQ(host.SendMessage(test.name, test.flags, 'M', 'x', payload, test.length), test.result);
        host.PumpMessages();
        std::vector<int> receivers;
        CNetwork* machines[] = {&host, &a, &b, &c};
        for (int m = 1; m < 4; ++m)
            for (auto& [slot, bytes] : Drain(*machines[m])) {
                EXPECT_EQ(slot, 0);
                EXPECT_EQ(bytes, std::string("\xFF" "Mx\x07\x08", 3 + test.length));
                receivers.push_back(m);
            }
        EXPECT_EQ(receivers, test.receivers);
        const auto* last = static_cast<const CNetwork::CPacket*>(host.GetSentPackets().GetTail());
        EXPECT_EQ(last->m_nFlags & 0x200, 0x200u);
    }
    EXPECT_TRUE(Drain(host).empty()) << "the sender never receives its own";
}

TEST(CNetworkTest, FramesArriveInOrderThroughTheHostAndHeldMachinesDeliverOnRelease)
{
    CNetwork m0, m1, m2;
    CSessionHarness harness({&m0, &m1, &m2});
    const uint8_t one = 1, two = 2;
    // From a client to everyone: the host relays to the other client.
    m2.SendMessage("", 0x300, 'C', 31, &one, 1);
    m2.SendMessage("", 0x300, 'C', 31, &two, 1);
    m2.PumpMessages();
    for (CNetwork* receiver : {&m1, &m0}) {
        auto frames = Drain(*receiver);
        ASSERT_EQ(frames.size(), 2u);
        EXPECT_EQ(frames[0], std::make_pair(2, std::string("\xFF\x43\x1F\x01", 4)));
        EXPECT_EQ(frames[1].second, std::string("\xFF\x43\x1F\x02", 4));
    }
    EXPECT_TRUE(Drain(m2).empty());
    // Each frame was sent once, by its sender, to each receiver.
    ASSERT_EQ(harness.Sent().size(), 4u);
    for (const CSessionHarness::Frame& frame : harness.Sent())
        EXPECT_EQ(frame.from, 3u);

    harness.Hold(1, true);
    m1.SendMessage("player1", 0x200, 'B', 'S', &one, 1);
    m1.PumpMessages();
    EXPECT_TRUE(Drain(m0).empty());
    harness.Hold(1, false);
    EXPECT_EQ(Drain(m0).size(), 1u);
}

// The system window is read first, then the slots in order; taking a frame
// by type leaves the older ones of other types in order; HasMessage stamps
// the last-heard time of the first slot it finds a message of, and only
// that one.
TEST(CNetworkTest, WindowsAreReadSystemFirstThenSlotsAndByType)
{
    CNetwork m0, m1, m2;
    CSessionHarness harness({&m0, &m1, &m2});
    const uint8_t byte = 0;
    m2.SendMessage("player1", 0x200, 'A', '2', &byte, 1);
    m1.SendMessage("player1", 0x200, 'A', '1', &byte, 1);
    m1.SendMessage("player1", 0x200, 'M', 'D', nullptr, 0);
    m1.SendMessage("player1", 0x200, 'A', '3', &byte, 1);
    m1.PumpMessages();
    m2.PumpMessages();
    m0.PumpMessages();
    EXPECT_TRUE(m0.PeekSpecificMessage("player2", 'M', 'D'));
    EXPECT_FALSE(m0.PeekSpecificMessage("player3", 'M', 'D'));
    EXPECT_FALSE(m0.PeekSpecificMessage("stranger", 'M', 'D'));
    uint32_t length = 0;
    uint8_t* specific = m0.FetchSpecificMessage("player2", 'M', 'D', &length);
    ASSERT_NE(specific, nullptr);
    EXPECT_EQ(Bytes(specific, length), "\xFF" "MD");
    delete[] specific;
    EXPECT_EQ(m0.FetchSpecificMessage("player2", 'M', 'D', &length), nullptr);

    m0.m_lastHeard[1] = 5;
    m0.m_lastHeard[2] = 5;
    PellixFreezeTicks(70000);
    EXPECT_TRUE(m0.HasMessage());
    EXPECT_EQ(m0.m_lastHeard[1], 70000u);
    EXPECT_EQ(m0.m_lastHeard[2], 5u) << "only the first slot with a message is heard";

    // A player-left notice waits in the system window: read before anyone.
    ASSERT_TRUE(m0.KickPlayer(3, 0));
    auto frames = Drain(m0);
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[0].first, -1);
    EXPECT_EQ(frames[0].second.substr(0, 8), std::string("\x07player3", 8));
    EXPECT_EQ(frames[1], std::make_pair(1, std::string("\xFF" "A1\0", 4)));
    EXPECT_EQ(frames[2], std::make_pair(1, std::string("\xFF" "A3\0", 4)));
    m0.m_nSessionState = 0;
    EXPECT_FALSE(m0.HasMessage());
    PellixUnfreezeTicks();
}

// A message to oneself (the host's reset hands it its own commands) is
// delivered on the next flush; and small frames travel inside their
// entries, large ones in arrays of their own, entries and the sent log's
// buffers reused, so sizes are mixed.
TEST(CNetworkTest, FramesOfEverySizeKeepTheirBytesAndOrder)
{
    CNetwork m0, m1;
    CSessionHarness harness({&m0, &m1});
    const std::string big(300, 'b');
    const uint8_t small = 's';
    auto send = [&](uint8_t minor, bool large) {
        m1.SendMessage("player1", 0x200, 'A', minor,
                       large ? reinterpret_cast<const uint8_t*>(big.data()) : &small, large ? 300 : 1);
    };
    send('1', true);
    send('2', false);
    m1.SendMessage("player1", 0x200, 'M', 'D', nullptr, 0);
    m1.PumpMessages();
    m0.PumpMessages();
    uint32_t length = 0;
    delete[] m0.FetchSpecificMessage("player2", 'M', 'D', &length);
    send('3', true);
    m1.PumpMessages();
    auto frames = Drain(m0);
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[0].second, "\xFF" "A1" + big);
    EXPECT_EQ(frames[1].second, "\xFF" "A2s");
    EXPECT_EQ(frames[2].second, "\xFF" "A3" + big);

    // The sent log keeps the latest 32 with their own payloads.
    for (int i = 0; i < 40; ++i)
        send(uint8_t(i), i % 3 == 0);
    const CPtrList& log = m1.GetSentPackets();
    ASSERT_EQ(log.GetCount(), CNetwork::kKeptPackets);
    int i = 40 - CNetwork::kKeptPackets;
    for (POSITION at = log.GetHeadPosition(); at; ++i) {
        const auto* packet = static_cast<const CNetwork::CPacket*>(log.GetNext(at));
        EXPECT_EQ(packet->m_minor, uint8_t(i));
        EXPECT_EQ(Bytes(packet->m_pData, packet->m_nLength), i % 3 == 0 ? big : std::string("s")) << i;
    }
    EXPECT_EQ(Drain(m0).size(), 0u);
    m1.PumpMessages();
    EXPECT_EQ(Drain(m0).size(), 40u);
}

// What the application keeps for the host: the router's test, here the
// 'C' frames of subtype 0.
class KeepsCommands : public TestPellix {
public:
    int32_t IsMessageQueued(void* frame) override
    {
        const auto* bytes = static_cast<const uint8_t*>(frame);
        return bytes[0] == 0xFF && bytes[1] == 'C' && bytes[2] == 0;
    }
    void OnPlayerLeft(uint32_t id) override { m_left.push_back(id); }
    std::vector<uint32_t> m_left;
};

// A player leaves a client: the last frame the client sent it and the
// frames still queued for it are offered to the application; what it keeps
// goes to the host, the rest is released. Removing the host ends the
// client's whole session.
TEST(CNetworkTest, AResetWindowHandsWhatTheApplicationKeepsToTheHost)
{
    CNetwork host, client, other;
    CSessionHarness harness({&host, &client, &other});
    KeepsCommands application;
    client.SetApplication(&application);
    const uint8_t reference[8] = {};
    client.SendMessage("player3", 0x200, 'C', 0, reference, 8); // a command, sent
    client.PumpMessages();
    client.SendMessage("player3", 0x200, 'C', 31, reference, 6); // party gold: not a command
    client.SendMessage("player3", 0x200, 'C', 0, reference, 4);  // a command, still queued
    ASSERT_EQ(client.GetOutgoingCount(2), 2);
    EXPECT_TRUE(client.RemovePlayer(3, 0));
    EXPECT_EQ(application.m_left, std::vector<uint32_t>{3});
    EXPECT_EQ(client.FindPlayerSlot(3, true), -1);
    EXPECT_EQ(client.GetOutgoingCount(2), 0);
    EXPECT_EQ(client.GetOutgoingCount(0), 2);
    Drain(other);
    client.PumpMessages();
    auto frames = Drain(host);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].second, std::string("\xFF\x43\x00", 3) + std::string(8, '\0'));
    EXPECT_EQ(frames[1].second, std::string("\xFF\x43\x00", 3) + std::string(4, '\0'));

    EXPECT_TRUE(client.RemovePlayer(1, 4));
    EXPECT_FALSE(client.IsMultiplayer());
    EXPECT_EQ(client.FindPlayerSlot(2, true), -1) << "every slot went with the session";
    client.SetApplication(nullptr);

    // On the host the kept command goes to its own window: a message to
    // oneself, delivered locally at the next flush and sent to nobody.
    EXPECT_EQ(Drain(host), (std::vector<std::pair<int, std::string>>{{-1, std::string("\x07player2\0", 9)}}))
        << "the client's close reached the host as its leave";
    KeepsCommands hostApplication;
    host.SetApplication(&hostApplication);
    host.SendMessage("player3", 0x200, 'C', 0, reference, 2);
    const size_t sent = harness.Sent().size();
    EXPECT_TRUE(host.RemovePlayer(3, 0));
    EXPECT_EQ(host.GetOutgoingCount(0), 1);
    EXPECT_EQ(host.GetIncomingCount(0), 0) << "not before the flush";
    host.PumpMessages();
    EXPECT_EQ(Drain(host), (std::vector<std::pair<int, std::string>>{{0, std::string("\xFF\x43\x00\x00\x00", 5)}}));
    EXPECT_EQ(harness.Sent().size(), sent);
    host.SetApplication(nullptr);
}

} // namespace
