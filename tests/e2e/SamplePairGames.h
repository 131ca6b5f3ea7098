#pragma once
// Two games of the built program on this computer at once, headless on the
// sample install root, each with a fresh home folder and the session driver
// automation/pair in one of its roles: what the two-game end-to-end tests
// (over TCP/IP and through the online lobby) share.

#include "tests/e2e/SampleScreenshot.h"
#include "tests/support/GameProcess.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

// Lines no game of a pair may write.
inline const std::vector<std::string>& SamplePairFailureMarks()
{
    static const std::vector<std::string> marks = {"LUA ERROR", "Error [", "AddressSanitizer", "runtime error:",
                                                   "FAILED"};
    return marks;
}

// A game of the pair in `role` (the driver's "Cucumber Pair"), its home
// and log in `folder` under `name`, with further "--set" settings
// (section, key, value in turn).
inline GameProcess::Options SamplePairOptions(const TempDir& folder, const std::string& name, int role,
                                              const std::vector<std::string>& settings)
{
    GameProcess::Options options;
    options.program = GameProcess::BuiltProgram();
    options.installRoot = GameProcess::SampleInstallRoot();
    options.home = folder / name;
    options.logPath = folder / (name + ".log");
    options.arguments = {"--set", "Program Options", "Cucumber", "1", "--set", "Program Options", "Cucumber Pair",
                         std::to_string(role)};
    for (size_t i = 0; i + 2 < settings.size(); i += 3)
        options.arguments.insert(options.arguments.end(), {"--set", settings[i], settings[i + 1], settings[i + 2]});
    options.environment = {"CUCUMBER_TEST_ROOT=" + options.installRoot + "/automation/pair",
                           "ASAN_OPTIONS=detect_leaks=0"};
    std::filesystem::create_directories(options.home);
    return options;
}

// Runs both games to their end within `timeoutMs`; each game's failure
// shows both logs (the other side often tells why). Then no failure mark
// may be in either log.
inline void SamplePairPlay(GameProcess& host, GameProcess& guest, int timeoutMs)
{
    ASSERT_TRUE(host.Start());
    ASSERT_TRUE(guest.Start());
    const int guestStatus = guest.Wait(timeoutMs);
    const int hostStatus = host.Wait(timeoutMs);
    ASSERT_EQ(guestStatus, 0) << guest.Log() << "\nThe host's log:\n" << host.Log();
    ASSERT_EQ(hostStatus, 0) << host.Log() << "\nThe guest's log:\n" << guest.Log();
    for (const GameProcess* game : {&host, &guest})
        for (const std::string& mark : SamplePairFailureMarks())
            EXPECT_TRUE(game->LinesWith(mark).empty()) << mark << " in:\n" << game->Log();
}

// Pixels of a row's label that are far from the label's fill (the drawn
// text): rows `pitch` apart from `top`, `left` to `right` across.
struct SampleRowArea {
    int top, pitch, left, right;
    int fill[3];
};
inline int SampleInkInRow(const SampleScreenshot& picture, const SampleRowArea& area, int row)
{
    const int top = area.top + area.pitch * (row - 1);
    int ink = 0;
    for (int y = top + 4; y < top + 40 && y < picture.height; ++y)
        for (int x = area.left; x < area.right && x < picture.width; ++x) {
            const unsigned char* p = picture.At(x, y);
            int distance = 0;
            for (int c = 0; c < 3; ++c)
                distance += std::abs(int(p[c]) - area.fill[c]);
            ink += distance > 120 ? 1 : 0;
        }
    return ink;
}
// The lobby menu's player rows.
constexpr SampleRowArea kSampleLobbyPlayerRows = {160, 54, 44, 336, {44, 56, 80}};
// Ink of a drawn name in such a row.
constexpr int kSampleNameInk = 40;

inline SampleScreenshot SamplePairScreenshot(const GameProcess& game, const TempDir& folder, const std::string& name,
                                             const std::string& what)
{
    SampleScreenshot picture;
    EXPECT_TRUE(picture.Load(SampleScreenshotFor(game, folder / name, what))) << "no screenshot of " << what;
    return picture;
}
