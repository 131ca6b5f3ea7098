// The session layer of machines on loopback, each with its own Lua state
// and direct provider: the join handshake, the password check, messages
// and their relay through the host, the session flags and closing.
#include "tarvon/network/DPWrapper.h"

#include "tests/support/DirectMachines.h"
#include "tests/support/LogCapture.h"
#include "tools/datakit/SessionPacketWriter.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using Players = std::vector<std::tuple<int32_t, std::string, int32_t>>;

int32_t Int32At(const std::string& bytes, size_t offset)
{
    return int32_t(uint32_t(uint8_t(bytes[offset])) | (uint32_t(uint8_t(bytes[offset + 1])) << 8) |
                   (uint32_t(uint8_t(bytes[offset + 2])) << 16) | (uint32_t(uint8_t(bytes[offset + 3])) << 24));
}

// Every step of a join pending until the last, which gave `last`.
bool EndedAfterPending(const std::vector<int32_t>& results, int32_t last)
{
    if (results.empty() || results.back() != last)
        return false;
    for (size_t i = 0; i + 1 < results.size(); ++i)
        if (results[i] != DP_PENDING)
            return false;
    return true;
}

std::string Steps(const std::vector<int32_t>& results)
{
    std::string text;
    for (int32_t result : results)
        text += std::to_string(result) + " ";
    return text;
}

// A raw peer of the test joined to the host on `port` with a join request
// of its own writing: the host's answer has arrived when this returns.
bool JoinRaw(CDirectMachines& machines, CRawEnet& raw, uint16_t port, const std::string& password = "")
{
    if (!raw.Connect(port))
        return false;
    machines.AddOutside([&raw] { raw.Service(); });
    if (!machines.ServeUntil([&] { return raw.Connected(); }))
        return false;
    raw.Send(1, datakit::JoinRequestPacket(0, "127.0.0.1:" + std::to_string(port), password));
    return machines.ServeUntil([&] { return !raw.ControlPackets(6).empty() || !raw.ControlPackets(7).empty(); });
}

TEST(DPWrapperTest, HostAndTwoClientsJoinWithTheirIds)
{
    CDirectMachines machines(3);
    ASSERT_EQ(machines.Error(), "");
    const uint16_t port = machines.Host(0);
    ASSERT_NE(port, 0);
    EXPECT_EQ(machines.At(0).localId, 1);
    EXPECT_EQ(machines.Wrapper(0).GetLocalPlayerId(), 1);

    const std::vector<int32_t> first = machines.Join(1, port);
    EXPECT_TRUE(EndedAfterPending(first, DP_OK)) << Steps(first);
    EXPECT_GT(first.size(), 1u);
    ASSERT_EQ(machines.CreateClientPlayer(1, "Ash"), DP_OK);
    EXPECT_EQ(machines.At(1).localId, 2);
    const std::vector<int32_t> second = machines.Join(2, port);
    EXPECT_TRUE(EndedAfterPending(second, DP_OK)) << Steps(second);
    ASSERT_EQ(machines.CreateClientPlayer(2, "Birch"), DP_OK);
    EXPECT_EQ(machines.At(2).localId, 3);
    const Players all = {{1, "Wren", 1}, {2, "Ash", 0}, {3, "Birch", 0}};
    ASSERT_TRUE(machines.ServeUntil([&] { return machines.Players(2) == all && machines.Players(1) == all; }));
    // The host keeps each joiner's name (its host flag cleared) and counts
    // the players in its session entry; a client's count comes from the
    // host's session info.
    EXPECT_EQ(machines.Players(0), all);
    const std::string host = std::to_string(machines.At(0).sessionIndex);
    EXPECT_EQ(machines.LuaNumber(0, "mp_sessions[" + host + "].players"), 3);
    EXPECT_EQ(machines.LuaNumber(1, "mp_sessions[0].players"), 3);
    EXPECT_EQ(machines.LuaNumber(2, "mp_sessions[0].players"), 3);
    // Clients keep every message they get; only the host relays.
    EXPECT_EQ(machines.Wrapper(1).GetLocalPlayerId(), -1);
}

TEST(DPWrapperTest, TheLowestFreeIdGoesToTheNextJoinerAndAFullTableTurnsHimAway)
{
    CDirectMachines machines(3);
    const uint16_t port = machines.Host(0);
    ASSERT_NE(port, 0);
    ASSERT_EQ(machines.Join(1, port).back(), DP_OK);
    ASSERT_EQ(machines.Join(2, port).back(), DP_OK);
    ASSERT_EQ(machines.CreateClientPlayer(2, "Birch"), DP_OK);
    // Player 2 leaves: the host holds players 1 and 3.
    machines.On(1, [&] { machines.Wrapper(1).Close(); });
    const Players oneAndThree = {{1, "Wren", 1}, {3, "Birch", 0}};
    ASSERT_TRUE(machines.ServeUntil([&] { return machines.Players(0) == oneAndThree; }));
    ASSERT_EQ(machines.Join(1, port).back(), DP_OK);
    ASSERT_EQ(machines.CreateClientPlayer(1, "Ash"), DP_OK);
    EXPECT_EQ(machines.At(1).localId, 2);
    const Players three = {{1, "Wren", 1}, {3, "Birch", 0}, {2, "Ash", 0}};
    EXPECT_TRUE(machines.ServeUntil([&] { return machines.Players(0) == three; }));

    // Three more players on the host fill ids 4 to 6; a seventh gets 0 and
    // no record, and a joiner is rejected.
    for (int32_t expected : {4, 5, 6, 0}) {
        int32_t id = -1;
        EXPECT_EQ(machines.On(0, [&] { return machines.Wrapper(0).CreatePlayer(&id, "extra", nullptr, 0, 0); }), DP_OK);
        EXPECT_EQ(id, expected);
    }
    EXPECT_EQ(machines.Players(0).size(), 6u);
    machines.On(2, [&] { machines.Wrapper(2).Close(); });
    ASSERT_TRUE(machines.ServeUntil([&] { return machines.Players(0).size() == 5; }));
    int32_t id = -1;
    machines.On(0, [&] { machines.Wrapper(0).CreatePlayer(&id, "extra", nullptr, 0, 0); });
    EXPECT_EQ(id, 3);
    LogCapture log;
    const std::vector<int32_t> refused = machines.Join(2, port);
    EXPECT_TRUE(EndedAfterPending(refused, DP_REJECTED)) << Steps(refused);
    EXPECT_TRUE(log.Contains("no player id is left"));
    EXPECT_EQ(machines.Players(0).size(), 6u);
    EXPECT_EQ(machines.LuaNumber(0, "mp_sessions[" + std::to_string(machines.At(0).sessionIndex) + "].players"), 6);
}

TEST(DPWrapperTest, AClientsPlayerIsStoredAndAnnouncedToEveryone)
{
    CDirectMachines machines(2);
    const uint16_t port = machines.Host(0);
    ASSERT_NE(port, 0);
    CRawEnet raw;
    ASSERT_TRUE(JoinRaw(machines, raw, port));
    // The joiner's handshake: player infos and session info on connecting,
    // then player infos twice, session info and its id.
    std::vector<uint16_t> types;
    for (const CRawEnet::Received& packet : raw.Packets())
        types.push_back(uint16_t(uint8_t(packet.bytes[0]) | (uint8_t(packet.bytes[1]) << 8)));
    EXPECT_EQ(types, (std::vector<uint16_t>{3, 1, 3, 3, 3, 3, 1, 6}));
    ASSERT_EQ(raw.ControlPackets(6).size(), 1u);
    EXPECT_EQ(raw.ControlPackets(6)[0], datakit::PlayerIdPacket(6, 2));
    for (const std::string& info : raw.ControlPackets(1)) {
        EXPECT_EQ(info.size(), 138u);
        EXPECT_EQ(info, datakit::SessionInfoPacket(Int32At(info, 134)));
    }
    EXPECT_EQ(Int32At(raw.ControlPackets(1).back(), 134), 2);

    ASSERT_EQ(machines.Join(1, port).back(), DP_OK);
    raw.Packets().clear();
    ASSERT_EQ(machines.CreateClientPlayer(1, "Birch"), DP_OK);
    ASSERT_TRUE(machines.ServeUntil([&] { return !raw.ControlPackets(1).empty(); }));
    // Everyone hears of the name: the raw peer gets fresh player infos and
    // the session info; the client that named itself gets the reply.
    EXPECT_EQ(raw.ControlPackets(3),
              (std::vector<std::string>{datakit::PlayerInfoPacket(3, 1, "Wren", "", 1),
                                        datakit::PlayerInfoPacket(3, 2, "", "", 0),
                                        datakit::PlayerInfoPacket(3, 3, "Birch", "", 0)}));
    EXPECT_EQ(raw.ControlPackets(1), (std::vector<std::string>{datakit::SessionInfoPacket(3)}));
    EXPECT_EQ(machines.Players(0), (Players{{1, "Wren", 1}, {2, "", 0}, {3, "Birch", 0}}));

    // The raw peer names itself with the host flag, which the host clears;
    // it answers with type 5, then tells everyone.
    raw.Packets().clear();
    raw.Send(1, datakit::PlayerInfoPacket(4, 2, "Rook", "127.0.0.1", 1));
    ASSERT_TRUE(machines.ServeUntil([&] { return !raw.ControlPackets(1).empty(); }));
    ASSERT_FALSE(raw.Packets().empty());
    EXPECT_EQ(raw.Packets()[0].bytes, datakit::BareControlPacket(5));
    EXPECT_EQ(raw.ControlPackets(3)[1], datakit::PlayerInfoPacket(3, 2, "Rook", "", 0));
    EXPECT_EQ(machines.Players(0), (Players{{1, "Wren", 1}, {2, "Rook", 0}, {3, "Birch", 0}}));
    ASSERT_TRUE(machines.ServeUntil([&] { return machines.Players(1) == machines.Players(0); }));
}

TEST(DPWrapperTest, AHostCheckingPasswordsTakesOnlyTheRightOne)
{
    const std::string longPassword(70, 'p');
    struct Case {
        int32_t flags;
        std::string sessionPassword;
        std::string clientPassword;
        int32_t result;
    } cases[] = {
        {3, "moon", "moon", DP_OK},
        {3, "moon", "sun", DP_REJECTED},
        {3, "moon", "", DP_REJECTED},
        {3, "moon", "moonlight", DP_REJECTED},
        // Compared over the 64 bytes a request carries.
        {3, longPassword, longPassword.substr(0, 64) + "q", DP_OK},
        // Without bit 2 every request is taken.
        {1, "moon", "sun", DP_OK},
        {1, "moon", "", DP_OK},
    };
    for (const Case& test : cases) {
        CDirectMachines machines(2);
        const uint16_t port = machines.Host(0, "Wren", test.flags, test.sessionPassword.c_str());
        ASSERT_NE(port, 0);
        const std::vector<int32_t> results = machines.Join(1, port, "Ash", test.clientPassword.c_str());
        EXPECT_TRUE(EndedAfterPending(results, test.result))
            << test.flags << " " << test.clientPassword << ": " << Steps(results);
        EXPECT_EQ(machines.Players(0).size(), test.result == DP_OK ? 2u : 1u) << test.clientPassword;
    }
}

TEST(DPWrapperTest, MessagesReachTheHostOrAreRelayedToTheirReceiver)
{
    CDirectMachines machines(2);
    const uint16_t port = machines.Host(0);
    ASSERT_NE(port, 0);
    ASSERT_EQ(machines.Join(1, port).back(), DP_OK);
    ASSERT_EQ(machines.CreateClientPlayer(1, "Ash"), DP_OK);
    CRawEnet raw;
    ASSERT_TRUE(JoinRaw(machines, raw, port));
    ASSERT_EQ(raw.ControlPackets(6)[0], datakit::PlayerIdPacket(6, 3));
    raw.Send(1, datakit::PlayerInfoPacket(4, 3, "Rook", "127.0.0.1", 0));
    ASSERT_TRUE(machines.ServeUntil([&] { return machines.Players(1).size() == 3; }));
    raw.Packets().clear();

    // From 2 to 3, sent unreliable: the host forwards it unchanged, reliable.
    const std::string message = "\xFF" "Cx to three";
    machines.On(1, [&] {
        machines.Wrapper(1).Send(2, 3, 0, reinterpret_cast<const uint8_t*>(message.data()), uint32_t(message.size()));
    });
    ASSERT_TRUE(machines.ServeUntil([&] { return !raw.Packets().empty(); }));
    ASSERT_EQ(raw.Packets().size(), 1u);
    EXPECT_EQ(raw.Packets()[0].channel, 0);
    EXPECT_EQ(raw.Packets()[0].bytes, datakit::SessionEnvelope(2, 3, message));
    EXPECT_NE(raw.Packets()[0].flags & ENET_PACKET_FLAG_RELIABLE, 0u);
    EXPECT_EQ(machines.Wrapper(0).GetReceivedCount(), 0u);

    // One larger than a datagram, in fragments both ways, is relayed whole.
    std::string large(5000, '\0');
    for (size_t i = 0; i < large.size(); ++i)
        large[i] = char(i * 7);
    raw.Packets().clear();
    machines.On(1, [&] {
        machines.Wrapper(1).Send(2, 3, DP_PACKET_RELIABLE, reinterpret_cast<const uint8_t*>(large.data()),
                                 uint32_t(large.size()));
    });
    ASSERT_TRUE(machines.ServeUntil([&] { return !raw.Packets().empty(); }));
    ASSERT_EQ(raw.Packets().size(), 1u);
    EXPECT_EQ(raw.Packets()[0].bytes, datakit::SessionEnvelope(2, 3, large));
    raw.Packets().clear();

    // To the host's own id: it stays there.
    const std::string forHost = "\xFF" "Cy for the host";
    machines.On(1, [&] {
        machines.Wrapper(1).Send(2, 1, DP_PACKET_RELIABLE, reinterpret_cast<const uint8_t*>(forHost.data()),
                                 uint32_t(forHost.size()));
    });
    ASSERT_TRUE(machines.ServeUntil([&] { return machines.Wrapper(0).GetReceivedCount() == 1; }));
    EXPECT_EQ(raw.Packets().size(), 0u);

    DPWrapper& host = machines.Wrapper(0);
    int32_t from = -1, to = -1;
    uint8_t buffer[64] = {};
    uint32_t length = uint32_t(forHost.size()) - 1;
    EXPECT_EQ(host.Receive(&from, &to, buffer, &length), DP_BUFFER_TOO_SMALL);
    EXPECT_EQ(length, forHost.size());
    EXPECT_EQ(host.GetReceivedCount(), 1u);
    EXPECT_EQ(host.Receive(&from, &to, buffer, &length), DP_OK);
    EXPECT_EQ(from, 2);
    EXPECT_EQ(to, 1);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), length), forHost);
    length = sizeof buffer;
    EXPECT_EQ(host.Receive(&from, &to, buffer, &length), DP_NO_MESSAGE);
    EXPECT_EQ(from, 0);
    EXPECT_EQ(to, 0);
    EXPECT_EQ(length, 0u);

    // A client keeps everything the host sends it.
    machines.On(0, [&] { host.Send(1, 2, DP_PACKET_RELIABLE, buffer, 0); });
    ASSERT_TRUE(machines.ServeUntil([&] { return machines.Wrapper(1).GetReceivedCount() == 1; }));
    length = sizeof buffer;
    EXPECT_EQ(machines.Wrapper(1).Receive(&from, &to, buffer, &length), DP_OK);
    EXPECT_EQ(from, 1);
    EXPECT_EQ(to, 2);
    EXPECT_EQ(length, 0u);

    LogCapture log;
    machines.On(1, [&] { machines.Wrapper(1).Send(2, 5, 0, buffer, 1); });
    EXPECT_TRUE(log.Contains("ATTEMPT TO SEND TO UNKNOWN ID: 5"));
}

TEST(DPWrapperTest, SessionFlagsReachTheProviderOnlyWhenTheyChange)
{
    CDirectMachines machines(3);
    const uint16_t port = machines.Host(0);
    ASSERT_NE(port, 0);
    const int32_t index = machines.At(0).sessionIndex;
    const std::string entry = "mp_sessions[" + std::to_string(index) + "]";
    // Stored behind the provider's back: the same value again tells it
    // nothing, so joins stay open.
    machines.Lua(0, entry + ".flags = 0x21");
    machines.On(0, [&] { machines.Wrapper(0).SetSessionFlags(index, 0x21); });
    EXPECT_EQ(machines.Join(1, port).back(), DP_OK);
    // A change closes them: the host's layer hears of a connection without
    // a peer and sends it nothing; the client is dropped.
    machines.On(0, [&] { machines.Wrapper(0).SetSessionFlags(index, 0x61); });
    EXPECT_EQ(machines.LuaNumber(0, entry + ".flags"), 0x61);
    LogCapture log;
    const std::vector<int32_t> refused = machines.Join(2, port);
    EXPECT_TRUE(EndedAfterPending(refused, DP_NO_CONNECTION)) << Steps(refused);
    EXPECT_TRUE(log.Contains("joins are closed"));
    EXPECT_EQ(log.Count("Send metadata packet"), 0u);
    EXPECT_EQ(machines.Wrapper(2).GetJoinState(), DPWrapper::kConnectionLost);
    EXPECT_EQ(machines.Players(0).size(), 2u);
    // And open again.
    machines.On(0, [&] { machines.Wrapper(0).SetSessionFlags(index, 1); });
    machines.On(2, [&] { machines.Wrapper(2).Close(); });
    EXPECT_EQ(machines.Join(2, port).back(), DP_OK);
}

TEST(DPWrapperTest, CloseEmptiesTheSessionTablesAndDropsTheProvider)
{
    CDirectMachines machines(2);
    const uint16_t port = machines.Host(0);
    ASSERT_NE(port, 0);
    ASSERT_EQ(machines.Join(1, port).back(), DP_OK);
    machines.Lua(1, "mp_sessions_jid = {'room@lobby'}");
    DPWrapper& client = machines.Wrapper(1);
    machines.On(1, [&] { client.Close(); });
    EXPECT_EQ(machines.LuaNumber(1, "length(mp_sessions)"), 0);
    EXPECT_EQ(machines.LuaNumber(1, "length(mp_sessions_jid)"), 0);
    EXPECT_FALSE(client.IsProviderActive());
    EXPECT_EQ(client.GetJoinState(), DPWrapper::kIdle);
    EXPECT_TRUE(client.GetPlayers().empty());
    int32_t id = 0;
    EXPECT_EQ(machines.On(1, [&] { return client.Open(0, 1, "Ash"); }), DP_NO_CONNECTION);
    LogCapture log;
    EXPECT_EQ(machines.On(1, [&] { return client.CreatePlayer(&id, "Ash", nullptr, 0, 0); }), DP_NO_CONNECTION);
    EXPECT_TRUE(log.Contains("Invalid create player settings"));
    // The host hears the client go.
    ASSERT_TRUE(machines.ServeUntil([&] { return machines.Players(0).size() == 1; }));
    // A new provider lists its entry at index 0 of the emptied table.
    machines.On(1, [&] { client.SelectProvider(DP_PROVIDER_DIRECT); });
    EXPECT_EQ(machines.LuaText(1, "mp_sessions[0].name"), "direct");
    EXPECT_EQ(machines.LuaNumber(1, "length(mp_sessions)"), 1);
}

// A host of the test's own: it takes the client's connection and answers
// its join request as the case says.
struct WaitCase {
    const char* name;
    std::string reply; // empty: silence
    bool disconnect;
    int32_t result;
    int32_t state;
};

TEST(DPWrapperTest, AClientWaitingForItsHostStopsWhenTheJoinCannotGoOn)
{
    const WaitCase cases[] = {
        {"the host leaves", "", true, DP_NO_CONNECTION, DPWrapper::kConnectionLost},
        {"the room is full", datakit::BareControlPacket(8), false, DP_ROOM_UNAVAILABLE, DPWrapper::kRoomUnavailable},
        {"the room is left", datakit::BareControlPacket(9), false, DP_JOIN_FAILED, DPWrapper::kRoomLeft},
        {"the host rejects", datakit::BareControlPacket(7), false, DP_REJECTED, DPWrapper::kRejected},
    };
    for (const WaitCase& test : cases) {
        CDirectMachines machines(1);
        CRawEnet host;
        const uint16_t port = host.Listen();
        ASSERT_NE(port, 0);
        bool answered = false;
        machines.AddRawHost(host, [&] {
            answered = true;
            if (test.disconnect)
                host.Disconnect();
            else
                host.Send(1, test.reply);
        });
        const std::vector<int32_t> results = machines.Join(0, port);
        EXPECT_TRUE(answered) << test.name;
        EXPECT_TRUE(EndedAfterPending(results, test.result)) << test.name << ": " << Steps(results);
        EXPECT_EQ(machines.Wrapper(0).GetJoinState(), test.state) << test.name;
        EXPECT_LT(PellixGetTicks() - CDirectMachines::kStart, DPWrapper::kJoinWaitMs) << test.name;
    }
}

TEST(DPWrapperTest, AClientWaitingForASilentHostGivesUpAfterTheJoinTimeOut)
{
    CDirectMachines machines(1);
    CRawEnet host;
    const uint16_t port = host.Listen();
    ASSERT_NE(port, 0);
    machines.AddOutside([&] { host.Service(); });
    machines.SelectDirect(0, "127.0.0.1:" + std::to_string(port));
    LogCapture log;
    DPWrapper& client = machines.Wrapper(0);
    for (int step = 0; step < 1000 && !log.Contains("has not answered"); ++step) {
        EXPECT_EQ(machines.On(0, [&] { return client.Open(0, 1, "Ash"); }), DP_PENDING);
        machines.Serve();
    }
    EXPECT_TRUE(log.Contains("has not answered the join request in 15000 ms"));
    EXPECT_FALSE(host.ControlPackets(2).empty());
    EXPECT_GE(PellixGetTicks() - CDirectMachines::kStart, DPWrapper::kJoinWaitMs);
    EXPECT_EQ(client.GetJoinState(), DPWrapper::kJoinRequested);
}

TEST(DPWrapperTest, ProvidersAreListedAndOnlyTheDirectOneIsMade)
{
    CDirectMachines machines(1);
    std::vector<int32_t> kinds;
    machines.Wrapper(0).EnumProviders(
        [](int32_t kind, const char* name, const char* description, void* user) {
            EXPECT_STREQ(name, "");
            EXPECT_STREQ(description, "");
            static_cast<std::vector<int32_t>*>(user)->push_back(kind);
        },
        &kinds);
    EXPECT_EQ(kinds, (std::vector<int32_t>{1, 2, 3}));
    DPWrapper& wrapper = machines.Wrapper(0);
    struct Case {
        int32_t kind;
        int32_t start;
        double entries;
    } cases[] = {
        {DP_PROVIDER_DIRECT, DP_OK, 1},
        {DP_PROVIDER_DIRECT, DP_OK, 1}, // the same kind again: nothing
        {DP_PROVIDER_LOBBY, DP_OK, 1},
        {DP_PROVIDER_GAME_SERVICE, DP_NO_CONNECTION, 1},
        {DP_PROVIDER_DIRECT, DP_OK, 2},
    };
    for (const Case& test : cases) {
        machines.On(0, [&] { wrapper.SelectProvider(test.kind); });
        EXPECT_EQ(machines.On(0, [&] { return wrapper.Start(-1, "", DP_OPEN_HOST); }), test.start) << test.kind;
        EXPECT_EQ(machines.LuaNumber(0, "length(mp_sessions)"), test.entries) << test.kind;
    }
}

} // namespace
