// Two games of the built program on this computer at once, headless on the
// sample install root, meeting through the online lobby: the test's own
// prosody and coturn on 127.0.0.1 (the lobby's fixed ports, under the
// lobby tests' resource lock) named by each game's "Multiplayer" settings.
// Both choose the lobby's provider; one hosts a game, the other finds it
// in the lobby's game list and joins it, the session's messages then
// travelling through the tunnel between them. Checked through their logs
// and the screenshots of the game list and their lobbies.

#include "tarvon/network/XmppHandler.h"
#include "tests/e2e/SamplePairGames.h"
#include "tests/support/CoturnServer.h"
#include "tests/support/ProsodyServer.h"

namespace {

// Both games start, meet and end in some 30 seconds under the sanitizers
// (the lobby lists rooms every five seconds and a tunnel takes some
// four); the bound leaves room for a loaded machine.
constexpr int kPlayTimeoutMs = 180000;

std::vector<std::string> LobbySettings(const CoturnServer& relay)
{
    return {"Multiplayer", "Lobby Host",       ProsodyServer::Domain(),
            "Multiplayer", "Lobby Server",     "127.0.0.1",
            "Multiplayer", "Lobby Conference", ProsodyServer::Conference(),
            "Multiplayer", "Relay Host",       "127.0.0.1",
            "Multiplayer", "Relay User",       relay.User(),
            "Multiplayer", "Relay Password",   relay.Password()};
}

TEST(SampleLobbyPairTest, AGuestJoinsTheHostsGameFromTheLobbysListAndTheyTalkThroughTheTunnel)
{
    ProsodyServer prosody(XmppHandler::kServerPort);
    CoturnServer relay;
    ASSERT_TRUE(prosody.Ready()) << prosody.Problem();
    ASSERT_TRUE(relay.Ready()) << relay.Problem();
    TempDir folder;
    const std::vector<std::string> settings = LobbySettings(relay);
    GameProcess host(SamplePairOptions(folder, "host", 3, settings));
    GameProcess guest(SamplePairOptions(folder, "guest", 4, settings));
    SamplePairPlay(host, guest, kPlayTimeoutMs);
    if (HasFatalFailure()) {
        ADD_FAILURE() << "The lobby server's log:\n" << prosody.Log() << "\nThe relay's log:\n" << relay.Log();
        return;
    }

    // Both logged in to the lobby; the host's game is listed with its one
    // player, and the guest joins it through one tunnel.
    for (const GameProcess* game : {&host, &guest})
        EXPECT_EQ(game->LinesWith(": DRAVIK provider ready").size(), 1u) << game->Log();
    EXPECT_EQ(guest.LinesWith("SCENARIO: guest: lobby games: Evening by the river  (1/6)").size(), 1u)
        << guest.Log();
    EXPECT_EQ(guest.LinesWith("Creating tunnel: ").size(), 1u) << guest.Log();
    EXPECT_EQ(host.LinesWith("Client connecting: ").size(), 1u) << host.Log();
    // Both lobbies list both players; a chat line goes each way; the
    // guest's leave reaches the host.
    EXPECT_EQ(host.LinesWith("SCENARIO: host lobby with the guest: players Wren Ash - - - -").size(), 1u)
        << host.Log();
    EXPECT_EQ(guest.LinesWith("SCENARIO: guest lobby: players Wren Ash - - - -").size(), 1u) << guest.Log();
    EXPECT_EQ(guest.LinesWith("SCENARIO: guest chat: Wren: Welcome by the river").size(), 1u) << guest.Log();
    EXPECT_EQ(host.LinesWith("SCENARIO: host hears: Ash: Glad to be here").size(), 1u) << host.Log();
    EXPECT_EQ(host.LinesWith("SCENARIO: host lobby after the leave: players Wren - - - - -").size(), 1u)
        << host.Log();
    EXPECT_EQ(guest.LinesWith("SCENARIO: guest: left the session: ").size(), 1u) << guest.Log();

    // The game list draws the host's game in its first row only; both
    // lobbies draw both names.
    const SampleScreenshot games = SamplePairScreenshot(guest, folder, "guest", "the lobby's game list");
    // The list is centred on the 1024 x 768 screen: rows from (212, 224).
    constexpr SampleRowArea kGameRows = {224, 66, 216, 808, {44, 56, 80}};
    EXPECT_GT(SampleInkInRow(games, kGameRows, 1), kSampleNameInk);
    EXPECT_LT(SampleInkInRow(games, kGameRows, 2), kSampleNameInk);
    const SampleScreenshot hostLobby = SamplePairScreenshot(host, folder, "host", "the host's lobby");
    const SampleScreenshot guestLobby = SamplePairScreenshot(guest, folder, "guest", "the guest's lobby");
    for (const SampleScreenshot* lobby : {&hostLobby, &guestLobby})
        for (int row : {1, 2})
            EXPECT_GT(SampleInkInRow(*lobby, kSampleLobbyPlayerRows, row), kSampleNameInk) << "row " << row;
}

} // namespace
