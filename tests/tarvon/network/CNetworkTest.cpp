#include "tarvon/network/CNetwork.h"

#include "tests/support/SessionHarness.h"
#include "tests/support/TarvonAppSupport.h"

#include <gtest/gtest.h>

#include <string>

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
        uint32_t length = 0;
        uint8_t* frame = network.FetchNextMessage(&slot, &length);
        frames.emplace_back(slot, Bytes(frame, length));
        delete[] frame;
    }
    return frames;
}

TEST(CNetworkTest, SendMessageAddressesPlayersByNameAndFlags)
{
    CNetwork host, a, b, c;
    CSessionHarness harness({&host, &a, &b, &c});
    host.AddPlayerToSlot(3, 4, "player4", false); // present, not yet activated
    const uint8_t payload[2] = {7, 8};
    struct Case {
        const char* name;
        uint32_t flags;
        bool result;
        std::vector<int> receivers; // machines
    } cases[] = {
        {"player2", 0x200, true, {1}},
        {"player4", 0x200, false, {}},     // not activated
        {"player4", 0xA00, true, {3}},     // 2560: also inactive players
        {"", 0x300, true, {1, 2}},         // all active others, never the sender
        {"", 0xB00, true, {1, 2, 3}},      // 2816
        {"player1", 0x200, false, {}},     // the local player's own name
        {"", 0x200, false, {}},            // no name without "all"
        {"nobody", 0x200, false, {}},
    };
    for (const Case& test : cases) {
        EXPECT_EQ(host.SendMessage(test.name, test.flags, 'M', 'x', payload, 2), test.result) << test.name;
        host.PumpMessages();
        std::vector<int> receivers;
        CNetwork* machines[] = {&host, &a, &b, &c};
        for (int m = 1; m < 4; ++m) {
            machines[m]->ActivatePlayer(0);
            for (auto& [slot, bytes] : Drain(*machines[m])) {
                EXPECT_EQ(slot, 0);
                EXPECT_EQ(bytes, std::string("\xFF" "Mx\x07\x08", 5));
                receivers.push_back(m);
            }
        }
        EXPECT_EQ(receivers, test.receivers) << test.name << " " << test.flags;
    }
    // Reliable delivery is always asked for.
    const auto* last = static_cast<const CNetwork::CPacket*>(host.GetSentPackets().GetTail());
    EXPECT_EQ(last->m_nFlags & 0x200, 0x200u);
}

TEST(CNetworkTest, FramesArriveInOrderAndHeldMachinesDeliverOnRelease)
{
    CNetwork m0, m1, m2;
    CSessionHarness harness({&m0, &m1, &m2});
    const uint8_t one = 1, two = 2;
    m2.SendMessage("", 0x300, 'C', 31, &one, 1);
    m2.SendMessage("", 0x300, 'C', 31, &two, 1);
    m2.PumpMessages();
    for (CNetwork* receiver : {&m0, &m1}) {
        auto frames = Drain(*receiver);
        ASSERT_EQ(frames.size(), 2u);
        EXPECT_EQ(frames[0], std::make_pair(2, std::string("\xFF\x43\x1F\x01", 4)));
        EXPECT_EQ(frames[1].second, std::string("\xFF\x43\x1F\x02", 4));
    }
    EXPECT_TRUE(Drain(m2).empty());

    harness.Hold(1, true);
    m1.SendMessage("player1", 0x200, 'B', 'S', &one, 1);
    m1.PumpMessages();
    EXPECT_TRUE(Drain(m0).empty());
    harness.Hold(1, false);
    EXPECT_EQ(Drain(m0).size(), 1u);
}

TEST(CNetworkTest, QueuesAreServedSystemFirstThenSlotsInOrder)
{
    CNetwork m0, m1, m2;
    CSessionHarness harness({&m0, &m1, &m2});
    const uint8_t byte = 0;
    m2.SendMessage("player1", 0x200, 'A', '2', &byte, 1);
    m1.SendMessage("player1", 0x200, 'A', '1', &byte, 1);
    m1.SendMessage("player1", 0x200, 'M', 'D', nullptr, 0);
    m1.PumpMessages();
    m2.PumpMessages();
    m0.PumpMessages();
    // A specific frame is taken from the middle; the rest keep their order.
    EXPECT_EQ(m0.PeekSpecificMessage("player2", 'M', 'D'), 1);
    EXPECT_EQ(m0.PeekSpecificMessage("player3", 'M', 'D'), 0);
    EXPECT_EQ(m0.PeekSpecificMessage("stranger", 'M', 'D'), 0);
    uint32_t length = 0;
    uint8_t* specific = m0.FetchSpecificMessage(1, 'M', 'D', &length);
    ASSERT_NE(specific, nullptr);
    EXPECT_EQ(Bytes(specific, length), "\xFF" "MD");
    delete[] specific;
    EXPECT_EQ(m0.FetchSpecificMessage(1, 'M', 'D', &length), nullptr);

    m0.m_lastHeard[1] = 0;
    auto frames = Drain(m0);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].first, 1);
    EXPECT_EQ(frames[1].first, 2);
    EXPECT_EQ(m0.HasMessage(), 0);
    m0.m_nSessionState = 0;
    EXPECT_EQ(m0.HasMessage(), 0);
}

// Small frames travel inside their queue entries and large ones in arrays
// of their own; entries and the sent log's buffers are reused, so sizes
// are mixed here.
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
    // Taken from the tail, then the queue grows again behind the rest.
    uint32_t length = 0;
    delete[] m0.FetchSpecificMessage(1, 'M', 'D', &length);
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

class CNetworkLeaveTest : public TarvonAppTest {};

// A client's machine holds frames for a player who leaves: commands for
// that player's objects go to the host, everything else is dropped.
TEST_F(CNetworkLeaveTest, RemovePlayerHandsCommandsToTheHost)
{
    Make();
    CNetwork host, other;
    CSessionHarness harness({&host, &m_app->m_network, &other});
    CNetwork& client = m_app->m_network;
    const uint8_t reference[8] = {};
    client.SendMessage("player3", 0x200, 'C', 0, reference, 8);  // add an action: a command
    client.SendMessage("player3", 0x200, 'C', 31, reference, 6); // party gold: not a command
    client.SendMessage("player3", 0x200, 'B', 'S', reference, 1);
    ASSERT_EQ(client.GetOutgoingCount(2), 3);
    client.RemovePlayer(3u, 0);
    EXPECT_EQ(client.FindPlayerSlot(3, true), -1);
    EXPECT_EQ(client.GetOutgoingCount(2), 0);
    EXPECT_EQ(client.GetOutgoingCount(0), 1);
    client.PumpMessages();
    auto frames = Drain(host);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].second.substr(0, 3), std::string("\xFF\x43\x00", 3));

    // The host's own leaving ends the session.
    client.RemovePlayer(1u, 4);
    EXPECT_FALSE(client.IsMultiplayer());
    EXPECT_EQ(client.m_nLastLeaveReason, 4);
}

} // namespace

namespace {

TEST(CNetworkTest, CreateLocalPlayerComparesTheNameAsItWillBeStored)
{
    const std::string kept(CNetwork::kMaxNameLength - 1, 'a');
    const struct {
        std::string own;
        int32_t code;
    } cases[] = {
        {kept, CNetwork::kNameTaken},
        // Longer than a stored name: its cut-off form is the other's.
        {kept + "xyz", CNetwork::kNameTaken},
        {std::string(CNetwork::kMaxNameLength - 2, 'a') + "b", 0},
    };
    for (const auto& c : cases) {
        CNetwork network;
        network.m_nSessionState = 1;
        network.m_nLocalSlot = 1;
        network.SetPlayer(0, 1, kept.c_str());
        network.AddPlayerToSlot(1, 2, "", false);
        network.m_sPlayerName = c.own.c_str();
        EXPECT_EQ(network.CreateLocalPlayer(), c.code) << c.own;
        CString name;
        network.GetStoredPlayerName(1, name);
        EXPECT_EQ(name.GetLength(), c.code == 0 ? CNetwork::kMaxNameLength - 1 : 0) << c.own;
    }
}

} // namespace
