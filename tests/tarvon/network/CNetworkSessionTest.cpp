// The network object's sessions: the providers it lists and chooses, what
// it writes into the menus' session table, hosting, joining, kicking,
// leaving and closing on loopback with whole network objects, and the
// player slots kept in step with the session layer's players.
#include "tarvon/network/CNetwork.h"

#include "tests/support/LogCapture.h"
#include "tests/support/NetworkMachines.h"
#include "tests/support/SessionHarness.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace cnetwork_session_test {

std::string IdleHint()
{
    const char* hint = SDL_GetHint("SDL_IOS_IDLE_TIMER_DISABLED");
    return hint ? hint : "";
}

// The occupied slots as "slot:id name" (a trailing '-' when inactive).
std::string Slots(const CNetwork& network)
{
    std::string text;
    for (int slot = 0; slot < CNetwork::kMaxPlayers; ++slot) {
        const uint32_t id = network.GetSlotPlayerID(slot);
        if (id == 0)
            continue;
        CString name;
        network.GetStoredPlayerName(slot, name);
        text += (text.empty() ? "" : " ") + std::to_string(slot) + ":" + std::to_string(id) + " " + name.GetString() +
                (network.IsPlayerSlotActive(slot) ? "" : "-");
    }
    return text;
}

// Takes every waiting frame as (sender slot, bytes).
std::vector<std::pair<int, std::string>> Drain(CNetwork& network)
{
    std::vector<std::pair<int, std::string>> frames;
    while (network.HasMessage()) {
        int slot = -2;
        uint32_t length = 0;
        uint8_t* frame = network.FetchNextMessage(&slot, nullptr, &length);
        frames.emplace_back(slot, std::string(reinterpret_cast<const char*>(frame), length));
        delete[] frame;
    }
    return frames;
}

std::string Notice(const std::string& name, const std::string& text)
{
    return char(name.size()) + name + char(text.size()) + text;
}

TEST(CNetworkSessionTest, ThreeProvidersAreListedAndOnlyAListedOneIsChosen)
{
    CNetworkMachines machines(1);
    CNetwork& network = machines.Net(0);
    machines.On(0, [&] {
        EXPECT_FALSE(network.SelectServiceProvider(0)) << "nothing listed yet";
        EXPECT_TRUE(network.EnumerateServiceProviders());
    });
    ASSERT_EQ(network.GetProviderCount(), 3);
    const struct {
        const char* label;
        int32_t connectionKind;
        double backendType;
    } listed[] = {{"TCP/IP", 8, 1}, {"DRAVIK", 1, 2}, {"GAMEKIT", 2, 3}};
    for (int index = 0; index < 3; ++index) {
        SCOPED_TRACE(listed[index].label);
        EXPECT_STREQ(network.m_providerLabels[index].GetString(), listed[index].label);
        int32_t kind = -1;
        EXPECT_TRUE(network.GetProviderConnectionKind(index, &kind));
        EXPECT_EQ(kind, listed[index].connectionKind);
        EXPECT_TRUE(machines.On(0, [&] { return network.SelectServiceProvider(index); }));
        EXPECT_EQ(machines.LuaNumber(0, "mp_backend_type"), listed[index].backendType);
        EXPECT_EQ(network.GetCurrentProviderKind(), listed[index].connectionKind);
    }
    for (int index : {3, -1, 4}) {
        SCOPED_TRACE(index);
        int32_t kind = -1;
        EXPECT_FALSE(network.GetProviderConnectionKind(index, &kind));
        EXPECT_EQ(kind, 0);
        EXPECT_FALSE(machines.On(0, [&] { return network.SelectServiceProvider(index); }));
        EXPECT_EQ(machines.LuaNumber(0, "mp_backend_type"), 3) << "the choice before stays";
    }
    // The third kind has no provider: no session opens with it.
    EXPECT_FALSE(machines.On(0, [&] { return network.OpenSession(true); }));
    EXPECT_FALSE(network.IsProviderReady());
}

TEST(CNetworkSessionTest, TheLimitStaysWithinSixAndClosingAlwaysLetsTheScreenDim)
{
    CNetworkMachines machines(1);
    CNetwork& network = machines.Net(0);
    for (const auto& [asked, kept] : std::vector<std::pair<int, int>>{{4, 4}, {7, 4}, {6, 6}, {0, 6}, {2, 2}}) {
        network.SetMaxPlayers(asked);
        EXPECT_EQ(network.GetMaxPlayers(), kept) << asked;
    }
    SDL_SetHint("SDL_IOS_IDLE_TIMER_DISABLED", "1");
    machines.On(0, [&] { network.CloseSession(); });
    EXPECT_EQ(IdleHint(), "0") << "also without a session";
    EXPECT_TRUE(machines.App(0).m_events.empty()) << "no session, no hooks";
    EXPECT_EQ(machines.LuaText(0, "table.concat(cleared, ' ')"), "") << "nor slot clears";
}

// Three machines on loopback: the host and two joins, a frame between the
// clients through the host's relay, a kick, a leave and the close, each
// machine's session table and slots checked after every step.
TEST(CNetworkSessionTest, ThreeMachinesHostJoinRelayKickLeaveAndClose)
{
    CNetworkMachines machines(3);
    CNetwork& host = machines.Net(0);
    CNetwork& ash = machines.Net(1);
    CNetwork& birch = machines.Net(2);
    // Two sessions the menus listed before: the hosted one is the third.
    ASSERT_TRUE(machines.Lua(0, "mp_sessions[1] = {name = 'a'} mp_sessions[2] = {name = 'b'}"));
    const uint16_t port = machines.Host(0, "Wren");
    ASSERT_NE(port, 0);
    EXPECT_EQ(host.GetSelectedSession(), 3);
    EXPECT_EQ(machines.LuaText(0, "mp_sessions[3].name"), "Evening by the river");
    EXPECT_EQ(machines.LuaNumber(0, "mp_sessions[3].port"), port);
    EXPECT_EQ(machines.LuaNumber(0, "mp_sessions[3].flags"), 0);
    EXPECT_EQ(machines.LuaNumber(0, "mp_backend_type"), 1);
    EXPECT_EQ(IdleHint(), "1");
    EXPECT_TRUE(host.IsMultiplayer());
    EXPECT_TRUE(host.IsHosting());
    EXPECT_EQ(Slots(host), "0:1 Wren");
    EXPECT_EQ(host.m_nLocalSlot, 0);
    EXPECT_EQ(host.GetHostSlot(), 0);

    ASSERT_EQ(machines.Join(1, port, "Ash"), 0);
    ASSERT_EQ(machines.Join(2, port, "Birch"), 0);
    const std::string all = "0:1 Wren 1:2 Ash 2:3 Birch";
    ASSERT_TRUE(machines.PumpUntil([&] { return Slots(host) == all && Slots(ash) == all && Slots(birch) == all; }))
        << Slots(host) << " | " << Slots(ash) << " | " << Slots(birch);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        CNetwork& network = machines.Net(i);
        EXPECT_TRUE(network.IsMultiplayer());
        EXPECT_EQ(network.IsHosting(), i == 0);
        EXPECT_EQ(network.m_nLocalSlot, i);
        EXPECT_EQ(network.GetHostSlot(), 0);
        EXPECT_EQ(network.GetLocalPlayerID(), uint32_t(i + 1));
        EXPECT_EQ(network.GetPlayerCount(), 3);
    }
    EXPECT_EQ(machines.LuaNumber(0, "mp_sessions[3].players"), 3);
    EXPECT_EQ(machines.LuaNumber(0, "mp_sessions[3].max_players"), 4) << "room for one more";
    EXPECT_EQ(machines.LuaText(1, "mp_sessions[0].name"), "127.0.0.1:" + std::to_string(port));
    EXPECT_EQ(machines.App(0).m_events, (std::vector<std::string>{"added 0 Wren", "added 1 Ash", "added 2 Birch"}));

    // From one client to the other: the host relays and keeps nothing.
    const uint8_t payload[3] = {1, 2, 3};
    EXPECT_TRUE(machines.On(1, [&] { return ash.SendMessage("Birch", 0x200, 'M', 'x', payload, 3); }));
    ASSERT_TRUE(machines.PumpUntil([&] { return birch.GetIncomingCount(1) > 0; }));
    EXPECT_EQ(Drain(birch), (std::vector<std::pair<int, std::string>>{{1, "\xFF" "Mx\x01\x02\x03"}}));
    EXPECT_TRUE(Drain(host).empty());
    EXPECT_TRUE(Drain(ash).empty());

    // The host kicks Birch: its slot goes with one notice on the host, Ash
    // hears of it from the session layer, and Birch's session ends with the
    // connection.
    EXPECT_TRUE(machines.On(0, [&] { return host.KickPlayer(3, 0); }));
    EXPECT_EQ(Slots(host), "0:1 Wren 1:2 Ash");
    ASSERT_TRUE(machines.PumpUntil(
        [&] { return !birch.IsMultiplayer() && Slots(ash) == "0:1 Wren 1:2 Ash"; }));
    EXPECT_EQ(Drain(host), (std::vector<std::pair<int, std::string>>{{-1, Notice("Birch", "has left the game")}}));
    EXPECT_EQ(Drain(ash), (std::vector<std::pair<int, std::string>>{{-1, Notice("Birch", "has left the game")}}));
    EXPECT_EQ(machines.LuaNumber(0, "mp_sessions[3].players"), 2);
    EXPECT_EQ(machines.LuaNumber(0, "mp_sessions[3].max_players"), 3);
    EXPECT_EQ(Slots(birch), "");
    EXPECT_EQ(birch.m_nLocalSlot, -1);
    EXPECT_EQ(machines.LuaNumber(2, "length(mp_sessions)"), 0) << "the closed layer empties the table";
    EXPECT_EQ(machines.LuaText(2, "table.concat(cleared, ' ')"),
              "c1false p1false c2false p2false c3false p3false c4false p4false c5false p5false c6false p6false");
    EXPECT_EQ(machines.App(2).m_events.back(), "closing");
    EXPECT_EQ(machines.App(0).m_events.back(), "removed 3");

    // Ash leaves: the host's refresh finds it gone.
    machines.On(1, [&] { ash.LeaveSession(1); });
    EXPECT_FALSE(ash.IsMultiplayer());
    EXPECT_EQ(Slots(ash), "");
    EXPECT_EQ(machines.LuaNumber(1, "length(mp_sessions)"), 0);
    ASSERT_TRUE(machines.PumpUntil([&] { return Slots(host) == "0:1 Wren"; })) << Slots(host);
    EXPECT_EQ(Drain(host), (std::vector<std::pair<int, std::string>>{{-1, Notice("Ash", "has left the game")}}));
    EXPECT_EQ(machines.LuaNumber(0, "mp_sessions[3].players"), 1);
    EXPECT_EQ(machines.LuaNumber(0, "mp_sessions[3].max_players"), 2);
    EXPECT_TRUE(host.IsMultiplayer());

    // The host closes: everything back to idle, the provider list too.
    machines.On(0, [&] { host.CloseSession(); });
    EXPECT_FALSE(host.IsMultiplayer());
    EXPECT_FALSE(host.IsHosting());
    EXPECT_EQ(Slots(host), "");
    EXPECT_EQ(host.GetSelectedSession(), -1);
    EXPECT_EQ(host.GetMaxPlayers(), 6);
    EXPECT_EQ(host.GetCurrentProviderKind(), -1);
    EXPECT_EQ(machines.LuaNumber(0, "length(mp_sessions)"), 0);
    EXPECT_EQ(IdleHint(), "0");
    EXPECT_EQ(machines.App(0).m_events.back(), "closing");
}

// What a client queues before its player exists waits for it, rather than
// leaving without a sender for the host to refuse; a table built anew keeps
// the messages the players who stay sent and nobody read yet.
TEST(CNetworkSessionTest, MessagesWaitForTheLocalPlayerAndOutliveARebuiltTable)
{
    CNetworkMachines machines(2);
    CNetwork& host = machines.Net(0);
    CNetwork& ash = machines.Net(1);
    const uint16_t port = machines.Host(0, "Wren");
    ASSERT_NE(port, 0);
    ASSERT_EQ(machines.Join(1, port, "Ash", false), 0);
    LogCapture log;
    const uint8_t early[2] = {4, 2};
    EXPECT_TRUE(machines.On(1, [&] { return ash.SendMessage("Wren", 0x200, 'M', 'e', early, 2); }));
    for (int round = 0; round < 20; ++round)
        machines.PumpAll();
    EXPECT_TRUE(Drain(host).empty());
    EXPECT_FALSE(log.Contains("refused")) << "nothing left without its sender";
    int32_t reason = 0;
    ASSERT_TRUE(machines.On(1, [&] { return ash.CreateLocalPlayer(&reason); })) << reason;
    ASSERT_TRUE(machines.PumpUntil([&] { return host.GetIncomingCount(1) > 0; }));
    EXPECT_EQ(Drain(host), (std::vector<std::pair<int, std::string>>{{1, "\xFF" "Me\x04\x02"}}));

    const uint8_t welcome[1] = {7};
    EXPECT_TRUE(machines.On(0, [&] { return host.SendMessage("Ash", 0x200, 'M', 'w', welcome, 1); }));
    ASSERT_TRUE(machines.PumpUntil([&] { return ash.GetIncomingCount(0) > 0; }));
    machines.On(1, [&] { ash.EnumeratePlayers(0); });
    EXPECT_EQ(Slots(ash), "0:1 Wren 1:2 Ash");
    EXPECT_EQ(Drain(ash), (std::vector<std::pair<int, std::string>>{{0, "\xFF" "Mw\x07"}}));
}

// A hosted session advertises room for one more player until the limit:
// one to six players advertise two to six, then six.
TEST(CNetworkSessionTest, EachJoinAdvertisesRoomForOneMoreUpToTheLimit)
{
    CNetworkMachines machines(6);
    const uint16_t port = machines.Host(0, "player1");
    ASSERT_NE(port, 0);
    const int index = machines.Net(0).GetSelectedSession();
    const std::string entry = "mp_sessions[" + std::to_string(index) + "]";
    machines.PumpAll();
    EXPECT_EQ(machines.LuaNumber(0, entry + ".max_players"), 2);
    for (int i = 1; i < 6; ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(machines.Join(i, port, ("player" + std::to_string(i + 1)).c_str()), 0);
        ASSERT_TRUE(machines.PumpUntil([&] { return machines.Net(0).GetPlayerCount() == i + 1; }));
        machines.PumpAll();
        EXPECT_EQ(machines.LuaNumber(0, entry + ".players"), i + 1);
        EXPECT_EQ(machines.LuaNumber(0, entry + ".max_players"), i + 1 < 6 ? i + 2 : 6);
    }
}

// The players' lookups over a real session (in process): a name's first
// slot decides for an id even when inactive, a slot search goes on; a
// refresh that no longer lists a player leaves one notice, read before any
// player's message; a seventh player has no slot.
TEST(CNetworkSessionTest, PlayersAreFoundByNameAndRefreshedFromTheSessionLayer)
{
    CNetwork m0, m1, m2;
    CSessionHarness harness({&m0, &m1, &m2});
    const uint8_t byte = 9;
    // A message from player2 waits on the host when player3 leaves.
    m1.SendMessage("player1", 0x200, 'A', '1', &byte, 1);
    m1.PumpMessages();
    m2.LeaveSession(1);
    m0.PumpMessages();
    EXPECT_EQ(Slots(m0), "0:1 player1 1:2 player2");
    EXPECT_EQ(m0.GetSystemCount(), 1) << "one notice";
    const auto frames = Drain(m0);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].first, -1);
    EXPECT_EQ(frames[0].second, Notice("player3", ""));
    EXPECT_EQ(frames[1], std::make_pair(1, std::string("\xFF" "A1\x09")));

    // Two slots of one name, the first not let in.
    EXPECT_TRUE(m0.AddPlayerToSlot(7, "twin", false, false));
    EXPECT_TRUE(m0.AddPlayerToSlot(8, "twin", false, true));
    EXPECT_EQ(Slots(m0), "0:1 player1 1:2 player2 2:7 twin- 3:8 twin");
    const struct {
        const char* name;
        bool includeInactive;
        uint32_t id;
        int slot;
    } lookups[] = {
        {"twin", false, 0, 3},  {"twin", true, 7, 2},       {"player2", false, 2, 1},
        {"Twin", true, 0, -1},  {"", true, 0, -1},          {"nobody", true, 0, -1},
    };
    for (const auto& lookup : lookups) {
        SCOPED_TRACE(std::string(lookup.name) + (lookup.includeInactive ? " with inactive" : ""));
        EXPECT_EQ(m0.FindPlayerIdByName(lookup.name, lookup.includeInactive), lookup.id);
        EXPECT_EQ(m0.FindPlayerSlotByName(lookup.name, lookup.includeInactive), lookup.slot);
    }
    EXPECT_EQ(m0.FindStoredNameSlot(""), 4) << "an empty name matches an empty slot";
    EXPECT_TRUE(m0.ActivatePendingPlayers());
    EXPECT_EQ(m0.FindPlayerIdByName("twin", false), 7u);
    EXPECT_FALSE(m0.ActivatePendingPlayers()) << "nobody left to let in";

    EXPECT_TRUE(m0.AddPlayerToSlot(9, "five", false, true));
    EXPECT_TRUE(m0.AddPlayerToSlot(10, "six", false, true));
    EXPECT_EQ(m0.GetPlayerCount(), 6);
    EXPECT_FALSE(m0.AddPlayerToSlot(11, "seventh", false, true)) << "six slots";
    EXPECT_EQ(m0.FindPlayerSlot(11, true), -1);
    EXPECT_EQ(m0.GetPlayerCount(), 6);
    EXPECT_FALSE(m0.AddPlayerToSlot(8, "twin", false, true)) << "a known id takes no second slot";
}

} // namespace cnetwork_session_test
