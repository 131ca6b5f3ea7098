// Two games of the built program on this computer at once, headless on the
// sample install root, each with a fresh home folder and the session driver
// automation/pair: one hosts a session and one joins it by address over
// loopback, on a free port both are given. Checked through their logs and
// the screenshots of their lobbies.

#include "tests/e2e/SampleScreenshot.h"
#include "tests/support/FreeUdpPort.h"
#include "tests/support/GameProcess.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// Both games start, meet and end within some two minutes under the
// sanitizers on a loaded machine; the bound leaves room for more.
constexpr int kPlayTimeoutMs = 300000;

const char* const kFailureMarks[] = {"LUA ERROR", "Error [", "AddressSanitizer", "runtime error:", "FAILED"};

GameProcess::Options PairOptions(const TempDir& folder, const std::string& role, int pairValue, uint16_t port)
{
    GameProcess::Options options;
    options.program = GameProcess::BuiltProgram();
    options.installRoot = GameProcess::SampleInstallRoot();
    options.home = folder / role;
    options.logPath = folder / (role + ".log");
    options.arguments = {"--set", "Program Options", "Cucumber",      "1",
                         "--set", "Program Options", "Cucumber Pair", std::to_string(pairValue),
                         "--set", "Multiplayer",     "Port",          std::to_string(port)};
    options.environment = {"CUCUMBER_TEST_ROOT=" + options.installRoot + "/automation/pair",
                           "ASAN_OPTIONS=detect_leaks=0"};
    std::filesystem::create_directories(options.home);
    return options;
}

// Pixels of a lobby row's label (its area in the lobby menu) that are far
// from the label's fill: the drawn name.
int InkInRow(const SampleScreenshot& picture, int row)
{
    constexpr int kFill[3] = {44, 56, 80};
    const int top = 160 + 54 * (row - 1);
    int ink = 0;
    for (int y = top + 4; y < top + 40 && y < picture.height; ++y)
        for (int x = 44; x < 336 && x < picture.width; ++x) {
            const unsigned char* p = picture.At(x, y);
            int distance = 0;
            for (int c = 0; c < 3; ++c)
                distance += std::abs(int(p[c]) - kFill[c]);
            ink += distance > 120 ? 1 : 0;
        }
    return ink;
}

SampleScreenshot Lobby(const GameProcess& game, const TempDir& folder, const std::string& role,
                       const std::string& what)
{
    SampleScreenshot picture;
    EXPECT_TRUE(picture.Load(SampleScreenshotFor(game, folder / role, what))) << "no screenshot of " << what;
    return picture;
}

TEST(SamplePairTest, AGuestJoinsTheHostsLobbyByAddressAndTheHostShowsItsLeave)
{
    TempDir folder;
    const uint16_t port = FreeUdpPort();
    ASSERT_NE(port, 0);
    GameProcess host(PairOptions(folder, "host", 1, port));
    GameProcess guest(PairOptions(folder, "guest", 2, port));
    ASSERT_TRUE(host.Start());
    ASSERT_TRUE(guest.Start());
    const int guestStatus = guest.Wait(kPlayTimeoutMs);
    const int hostStatus = host.Wait(kPlayTimeoutMs);
    // Each game's failure shows both logs: the other side often tells why.
    ASSERT_EQ(guestStatus, 0) << guest.Log() << "\nThe host's log:\n" << host.Log();
    ASSERT_EQ(hostStatus, 0) << host.Log() << "\nThe guest's log:\n" << guest.Log();
    for (const GameProcess* game : {&host, &guest})
        for (const char* mark : kFailureMarks)
            EXPECT_TRUE(game->LinesWith(mark).empty()) << mark << " in:\n" << game->Log();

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
    // The host's chat line reaches its own chat and the guest's.
    EXPECT_EQ(host.LinesWith("SCENARIO: host says: Wren: Welcome by the river").size(), 1u) << host.Log();
    EXPECT_EQ(guest.LinesWith("SCENARIO: guest chat: Wren: Welcome by the river").size(), 1u) << guest.Log();
    // The guest joined that address, saw both players and left.
    EXPECT_EQ(guest.LinesWith("SCENARIO: guest: joining 127.0.0.1:" + std::to_string(port)).empty(), false)
        << guest.Log();
    EXPECT_EQ(guest.LinesWith("SCENARIO: guest lobby: players Wren Ash - - - -").size(), 1u) << guest.Log();
    EXPECT_EQ(guest.LinesWith("SCENARIO: guest: left the session: ").size(), 1u) << guest.Log();

    // Both lobbies draw both names; the host's second row is empty again
    // after the leave.
    const SampleScreenshot hostLobby = Lobby(host, folder, "host", "the host's lobby");
    const SampleScreenshot hostAfter = Lobby(host, folder, "host", "the host's lobby after the leave");
    const SampleScreenshot guestLobby = Lobby(guest, folder, "guest", "the guest's lobby");
    constexpr int kNameInk = 40;
    EXPECT_GT(InkInRow(hostLobby, 1), kNameInk);
    EXPECT_GT(InkInRow(hostLobby, 2), kNameInk);
    EXPECT_GT(InkInRow(guestLobby, 1), kNameInk);
    EXPECT_GT(InkInRow(guestLobby, 2), kNameInk);
    EXPECT_GT(InkInRow(hostAfter, 1), kNameInk);
    EXPECT_LT(InkInRow(hostAfter, 2), kNameInk);
}

} // namespace
