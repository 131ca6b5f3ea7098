// Hostile packets: a raw ENet peer of the test joins a host as a player and
// sends what the session layer must refuse, written byte by byte from the
// format's tables. Each is refused with one line naming it, and nothing
// else changes on the host or its other client.
#include "tarvon/network/DPWrapper.h"

#include "tests/support/DirectMachines.h"
#include "tests/support/LogCapture.h"
#include "tools/datakit/SessionPacketWriter.h"

#include <gtest/gtest.h>

namespace {

// What a packet could change on a machine.
struct Snapshot {
    // Names and addresses are copied into strings, so a snapshot keeps its old values when the
    // records change later. The order of the players counts in the comparison too.
    std::vector<std::tuple<int32_t, std::string, std::string, int32_t, const IDPPeer*>> players;
    uint32_t received;
    int32_t joinState;
    double listedPlayers;
    // The defaulted comparison covers every member, so a field added to the snapshot is compared
    // without further work.
    bool operator==(const Snapshot&) const = default;
};

Snapshot Take(CDirectMachines& machines, int i)
{
    Snapshot snapshot;
    for (const DPPlayerInfo* record : machines.Wrapper(i).GetPlayers())
        snapshot.players.emplace_back(record->m_nId, record->m_name, record->m_address, record->m_nFlags,
                                      record->m_pPeer);
    snapshot.received = machines.Wrapper(i).GetReceivedCount();
    snapshot.joinState = machines.Wrapper(i).GetJoinState();
    // The player count is read from the session entry this machine uses, as its index can differ
    // between host and client.
    snapshot.listedPlayers =
        machines.LuaNumber(i, "mp_sessions[" + std::to_string(machines.At(i).sessionIndex) + "].players");
    return snapshot;
}

// Turns a whole packet into one that is a byte too short, for example 138 bytes into 137. An empty
// string comes back empty.
std::string Shorter(const std::string& packet)
{
    return packet.substr(0, packet.size() - 1);
}

TEST(DPWrapperHandleEventTest, AHostRefusesWhatItsPeerMayNotSend)
{
    CDirectMachines machines(2);
    const uint16_t port = machines.Host(0);
    ASSERT_NE(port, 0);
    ASSERT_EQ(machines.Join(1, port).back(), DP_OK);
    ASSERT_EQ(machines.CreateClientPlayer(1, "Ash"), DP_OK);
    // The host is player 1 and Ash is player 2, so the raw peer becomes player 3. It is serviced
    // in every round from here on, or its packets would not move.
    CRawEnet raw;
    ASSERT_TRUE(raw.Connect(port));
    machines.AddOutside([&raw] { raw.Service(); });
    ASSERT_TRUE(machines.ServeUntil([&] { return raw.Connected(); }));
    raw.Send(1, datakit::JoinRequestPacket(0, "127.0.0.1", ""));
    ASSERT_TRUE(machines.ServeUntil([&] { return !raw.ControlPackets(6).empty(); }));
    ASSERT_EQ(raw.ControlPackets(6)[0], datakit::PlayerIdPacket(6, 3));
    raw.Send(1, datakit::PlayerInfoPacket(4, 3, "Rook", "", 0));
    // Waits until the other client knows all three players. Otherwise the news of Rook could
    // arrive between two snapshots and look like the effect of a refused packet.
    ASSERT_TRUE(machines.ServeUntil([&] { return machines.Wrapper(1).GetPlayers().size() == 3; }));

    // The first group cuts each control type one byte short. The rest are whole packets, refused
    // for what they claim: "another sender" names player 2 on player 3's connection, and its size
    // is the 8-byte envelope plus 6 letters, 14 bytes.
    struct Case {
        const char* name;
        uint8_t channel;
        std::string bytes;
        const char* line; // what the refusal names
    } cases[] = {
        {"short session info", 1, Shorter(datakit::SessionInfoPacket(3)), "type 1 (137 bytes)"},
        {"short join request", 1, Shorter(datakit::JoinRequestPacket(0, "a", "")), "type 2 (137 bytes)"},
        {"short player info", 1, Shorter(datakit::PlayerInfoPacket(3, 3, "Rook", "", 0)), "type 3 (137 bytes)"},
        {"short set player info", 1, Shorter(datakit::PlayerInfoPacket(4, 3, "Rook", "", 0)), "type 4 (137 bytes)"},
        {"short info stored", 1, Shorter(datakit::BareControlPacket(5)), "type 5 (1 bytes)"},
        {"short join accepted", 1, Shorter(datakit::PlayerIdPacket(6, 3)), "type 6 (5 bytes)"},
        {"short join rejected", 1, Shorter(datakit::BareControlPacket(7)), "type 7 (1 bytes)"},
        {"short room unavailable", 1, Shorter(datakit::BareControlPacket(8)), "type 8 (1 bytes)"},
        {"short room left", 1, Shorter(datakit::BareControlPacket(9)), "type 9 (1 bytes)"},
        {"short player destroyed", 1, Shorter(datakit::PlayerIdPacket(10, 3)), "type 10 (5 bytes)"},
        {"short envelope", 0, std::string(7, '\0'), "data packet of 7 bytes"},
        {"another sender", 0, datakit::SessionEnvelope(2, 1, "forged"), "data packet of 14 bytes"},
        {"player info to the host", 1, datakit::PlayerInfoPacket(3, 3, "Boss", "", 1), "type 3 (138 bytes)"},
        {"session info to the host", 1, datakit::SessionInfoPacket(6), "type 1 (138 bytes)"},
        {"join accepted to the host", 1, datakit::PlayerIdPacket(6, 1), "type 6 (6 bytes)"},
        {"room unavailable to the host", 1, datakit::BareControlPacket(8), "type 8 (2 bytes)"},
        {"room left to the host", 1, datakit::BareControlPacket(9), "type 9 (2 bytes)"},
        {"another player destroyed", 1, datakit::PlayerIdPacket(10, 2), "type 10 (6 bytes)"},
        {"the host destroyed", 1, datakit::PlayerIdPacket(10, 1), "type 10 (6 bytes)"},
        {"a second join request", 1, datakit::JoinRequestPacket(0, "127.0.0.1", ""), "type 2 (138 bytes)"},
    };
    for (const Case& test : cases) {
        const Snapshot host = Take(machines, 0);
        const Snapshot client = Take(machines, 1);
        // Emptied before each case so that anything the host sends back in answer is seen by the
        // check at the end of the loop.
        raw.Packets().clear();
        LogCapture log;
        raw.Send(test.channel, test.bytes);
        EXPECT_TRUE(machines.ServeUntil([&] { return log.Contains("refused"); }, 200)) << test.name;
        // A few more rounds for anything the packet might have set off.
        machines.ServeUntil([] { return false; }, 20);
        EXPECT_EQ(log.Count("refused"), 1u) << test.name;
        EXPECT_TRUE(log.Contains(test.line)) << test.name << ": " << (log.Lines().empty() ? "" : log.Lines()[0]);
        EXPECT_TRUE(log.Contains("from 127.0.0.1 (player 3)")) << test.name;
        // Together with the count of refusals, this rules out a second line of any other kind.
        EXPECT_EQ(log.Lines().size(), 1u) << test.name;
        EXPECT_TRUE(Take(machines, 0) == host) << test.name;
        EXPECT_TRUE(Take(machines, 1) == client) << test.name;
        EXPECT_TRUE(raw.Packets().empty()) << test.name;
    }
    // The raw peer's own messages still pass, and it may leave by itself.
    raw.Send(0, datakit::SessionEnvelope(3, 1, "mine"));
    // A count of exactly 1 also shows that none of the refused data packets was counted.
    EXPECT_TRUE(machines.ServeUntil([&] { return machines.Wrapper(0).GetReceivedCount() == 1; }));
    // The same type was refused above for players 1 and 2; with the sender's own number it is
    // accepted, and the host then ends the connection.
    raw.Send(1, datakit::PlayerIdPacket(10, 3));
    EXPECT_TRUE(machines.ServeUntil([&] { return machines.Wrapper(0).GetPlayers().size() == 2; }));
    EXPECT_TRUE(machines.ServeUntil([&] { return raw.Disconnected(); }));
}

TEST(DPWrapperHandleEventTest, NamesAndAddressesFillingTheirFieldsAreStoredCut)
{
    const std::string name(64, 'n');
    const std::string address(64, 'a');
    // A record keeps 31 characters and a terminator, so 64 letters are cut to 31.
    const std::string cut(31, 'n');
    // On a client, from its host: a new record and an update of one.
    CDirectMachines machines(2);
    CRawEnet host;
    const uint16_t rawPort = host.Listen();
    ASSERT_NE(rawPort, 0);
    // Player 1 arrives complete, while player 2 is first empty and then updated, so both ways of
    // storing a text are covered. The acceptance goes last, so the records are sent before the
    // join can succeed.
    machines.AddRawHost(host, [&] {
        host.Send(1, datakit::PlayerInfoPacket(3, 1, name, address, 1));
        host.Send(1, datakit::PlayerInfoPacket(3, 2, "", "", 0));
        host.Send(1, datakit::PlayerInfoPacket(3, 2, name, address, 0));
        host.Send(1, datakit::SessionInfoPacket(2));
        host.Send(1, datakit::PlayerIdPacket(6, 2));
    });
    ASSERT_EQ(machines.Join(1, rawPort).back(), DP_OK);
    const std::vector<DPPlayerInfo*>& players = machines.Wrapper(1).GetPlayers();
    // Two records from three player packets: the second packet for player 2 changed its record and
    // added none.
    ASSERT_EQ(players.size(), 2u);
    for (const DPPlayerInfo* record : players) {
        EXPECT_EQ(std::string(record->m_name), cut);
        EXPECT_EQ(std::string(record->m_address), std::string(31, 'a'));
        EXPECT_EQ(record->m_name[31], '\0');
    }
    EXPECT_EQ(machines.LuaNumber(1, "mp_sessions[0].players"), 2);

    // On the host, from a joiner naming itself.
    const uint16_t port = machines.Host(0);
    ASSERT_NE(port, 0);
    CRawEnet joiner;
    ASSERT_TRUE(joiner.Connect(port));
    machines.AddOutside([&joiner] { joiner.Service(); });
    ASSERT_TRUE(machines.ServeUntil([&] { return joiner.Connected(); }));
    joiner.Send(1, datakit::JoinRequestPacket(0, "127.0.0.1", ""));
    ASSERT_TRUE(machines.ServeUntil([&] { return !joiner.ControlPackets(6).empty(); }));
    joiner.Send(1, datakit::PlayerInfoPacket(4, 2, name, address, 0));
    // The joiner's record exists with an empty name from the moment it is accepted, so the wait is
    // for the name and not for the record.
    ASSERT_TRUE(machines.ServeUntil([&] { return machines.Wrapper(0).GetPlayers()[1]->m_name[0] != '\0'; }));
    EXPECT_EQ(std::string(machines.Wrapper(0).GetPlayers()[1]->m_name), cut);
}

// A connection that is not the host's, as a provider could report it.
struct OtherPeer : IDPPeer {
    void Send(DPPacket* packet, uint8_t) override { delete packet; }
    DPPacket* Front() override { return nullptr; }
    uint64_t FrontSize() override { return 0; }
    void Disconnect() override {}
    // The name reaches the log lines, where the test counts it.
    void GetName(char* buffer, uint32_t length) override { snprintf(buffer, length, "10.1.2.3"); }
    bool Connect(const char*) override { return true; }
};

// An empty string gives a packet of size 0. Append() refuses a length of 0, but such a packet is
// complete from the start, so its result can be ignored.
DPPacket* Packet(const std::string& bytes)
{
    auto* packet = new DPPacket(bytes.size(), 0);
    packet->Append(bytes.data(), bytes.size());
    return packet;
}

TEST(DPWrapperHandleEventTest, AClientTakesPacketsFromItsHostOrItsProviderOnly)
{
    CDirectMachines machines(2);
    const uint16_t port = machines.Host(0);
    ASSERT_NE(port, 0);
    ASSERT_EQ(machines.Join(1, port).back(), DP_OK);
    DPWrapper& client = machines.Wrapper(1);
    OtherPeer other;
    LogCapture log;
    // Channel and length are judged before origin. The second case is refused for its channel (8 +
    // 9 = 17 bytes) and the last for having no type, which leaves three refused because the peer
    // is not the host.
    struct Case {
        uint8_t channel;
        std::string bytes;
    } refused[] = {
        {0, datakit::SessionEnvelope(1, 2, "forged")},
        {2, datakit::SessionEnvelope(1, 2, "elsewhere")},
        {1, datakit::PlayerIdPacket(10, 1)},
        {1, datakit::BareControlPacket(7)},
        {1, ""},
    };
    for (const Case& test : refused) {
        DPEvent event;
        event.m_nKind = DP_EVENT_RECEIVED;
        event.m_pPeer = &other;
        event.m_nChannel = test.channel;
        // HandleEvent() takes the packet over; the test does not delete it.
        event.m_pPacket = Packet(test.bytes);
        machines.On(1, [&] { client.HandleEvent(&event); });
    }
    EXPECT_EQ(log.Count("did not come from the host"), 3u);
    EXPECT_EQ(log.Count("a control packet of 0 bytes from 10.1.2.3: it is shorter"), 1u);
    EXPECT_EQ(log.Count("a packet of 17 bytes on channel 2 from 10.1.2.3: it came on a channel"), 1u);
    EXPECT_EQ(log.Count("from 10.1.2.3"), 5u);
    // Neither the forged rejection nor the forged removal of player 1 had any effect.
    EXPECT_EQ(client.GetJoinState(), DPWrapper::kJoined);
    EXPECT_EQ(client.GetPlayers().size(), 2u);
    EXPECT_EQ(client.GetReceivedCount(), 0u);
    // A lobby provider reports the room's answers without a connection.
    DPEvent full;
    full.m_nKind = DP_EVENT_RECEIVED;
    full.m_nChannel = 1;
    full.m_pPacket = Packet(datakit::BareControlPacket(8));
    machines.On(1, [&] { client.HandleEvent(&full); });
    EXPECT_EQ(client.GetJoinState(), DPWrapper::kRoomUnavailable);
    // The stored state decides the result: the next Open() reports the room as unavailable,
    // although this client had joined before.
    EXPECT_EQ(machines.On(1, [&] { return client.Open(0, 1, "Ash"); }), DP_ROOM_UNAVAILABLE);
}

} // namespace
