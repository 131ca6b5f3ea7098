// Two games of the built program on this computer at once, headless on the
// sample install root, each with a fresh home folder and the session driver
// automation/pair: one hosts a session and one joins it by address over
// loopback, on a free port both are given. Checked through their logs and
// the screenshots of their lobbies.

#include "tests/e2e/SamplePairGames.h"
#include "tests/support/FreeUdpPort.h"

namespace {

// Both games start, meet and end within some two minutes under the
// sanitizers on a loaded machine; the bound leaves room for more.
constexpr int kPlayTimeoutMs = 300000;

TEST(SamplePairTest, AGuestJoinsTheHostsLobbyByAddressAndTheHostShowsItsLeave)
{
    TempDir folder;
    const uint16_t port = FreeUdpPort();
    ASSERT_NE(port, 0);
    const std::vector<std::string> settings = {"Multiplayer", "Port", std::to_string(port)};
    GameProcess host(SamplePairOptions(folder, "host", 1, settings));
    GameProcess guest(SamplePairOptions(folder, "guest", 2, settings));
    SamplePairPlay(host, guest, kPlayTimeoutMs);
    if (HasFatalFailure())
        return;

    // The host listens on the port it was given, alone in its lobby first,
    // then with the guest, and shows the guest's leave.
    const std::string hosted = "SCENARIO: host lobby Evening by the river on port " + std::to_string(port) +
                               ": players Wren - - - - -";
    EXPECT_EQ(host.LinesWith(hosted).size(), 1u) << host.Log();
    EXPECT_EQ(host.LinesWith("SCENARIO: host lobby with the guest: players Wren Ash - - - -").size(), 1u)
        << host.Log();
    EXPECT_EQ(host.LinesWith("SCENARIO: host lobby after the leave: players Wren - - - - -").size(), 1u)
        << host.Log();
    EXPECT_EQ(host.LinesWith("SCENARIO: host chat: Ash: has left the game.").size(), 1u) << host.Log();
    // Each one's chat line reaches the other's chat (the host's its own
    // too).
    EXPECT_EQ(host.LinesWith("SCENARIO: host says: Wren: Welcome by the river").size(), 1u) << host.Log();
    EXPECT_EQ(guest.LinesWith("SCENARIO: guest chat: Wren: Welcome by the river").size(), 1u) << guest.Log();
    EXPECT_EQ(host.LinesWith("SCENARIO: host hears: Ash: Glad to be here").size(), 1u) << host.Log();
    // The guest joined that address, saw both players and left.
    EXPECT_EQ(guest.LinesWith("SCENARIO: guest: joining 127.0.0.1:" + std::to_string(port)).empty(), false)
        << guest.Log();
    EXPECT_EQ(guest.LinesWith("SCENARIO: guest lobby: players Wren Ash - - - -").size(), 1u) << guest.Log();
    EXPECT_EQ(guest.LinesWith("SCENARIO: guest: left the session: ").size(), 1u) << guest.Log();

    // Both lobbies draw both names; the host's second row is empty again
    // after the leave.
    const SampleScreenshot hostLobby = SamplePairScreenshot(host, folder, "host", "the host's lobby");
    const SampleScreenshot hostAfter = SamplePairScreenshot(host, folder, "host", "the host's lobby after the leave");
    const SampleScreenshot guestLobby = SamplePairScreenshot(guest, folder, "guest", "the guest's lobby");
    for (const SampleScreenshot* lobby : {&hostLobby, &guestLobby})
        for (int row : {1, 2})
            EXPECT_GT(SampleInkInRow(*lobby, kSampleLobbyPlayerRows, row), kSampleNameInk) << "row " << row;
    EXPECT_GT(SampleInkInRow(hostAfter, kSampleLobbyPlayerRows, 1), kSampleNameInk);
    EXPECT_LT(SampleInkInRow(hostAfter, kSampleLobbyPlayerRows, 2), kSampleNameInk);
}

} // namespace
