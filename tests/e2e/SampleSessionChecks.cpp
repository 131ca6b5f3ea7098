#include "tests/e2e/SampleSessionChecks.h"

#include "tests/e2e/SampleAreaChecks.h"
#include "tests/e2e/SampleBodyChecks.h"
#include "tests/e2e/SamplePriestChecks.h"
#include "tests/e2e/SampleScreenshot.h"
#include "tests/e2e/SampleStartChecks.h"
#include "tests/support/GameProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct SessionShot : SampleScreenshot {
    // Only a whole window's shot: the checks' places are in 1024 x 768.
    bool Load(const std::string& path) { return SampleScreenshot::Load(path) && width == 1024 && height == 768; }
    bool Near(int x, int y, int r, int g, int b, int tolerance = 10) const
    {
        const unsigned char* p = At(x, y);
        return std::abs(p[0] - r) <= tolerance && std::abs(p[1] - g) <= tolerance && std::abs(p[2] - b) <= tolerance;
    }
    // Pixels of the rectangle light in every channel: the sample's label
    // and button texts over the menus' dark fills.
    int Light(int left, int top, int right, int bottom) const
    {
        int light = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
                light += std::min({At(x, y)[0], At(x, y)[1], At(x, y)[2]}) >= 0xB0 ? 1 : 0;
        return light;
    }
    // Pixels of the rectangle far from its fill: a text in another colour
    // (the titles' gold) drawn over it.
    int Ink(int left, int top, int right, int bottom, int r, int g, int b) const
    {
        int ink = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
                ink += Near(x, y, r, g, b, 40) ? 0 : 1;
        return ink;
    }
    // Which pixels of the rectangle are light, row by row: a text's shape.
    std::vector<bool> Shape(int left, int top, int right, int bottom) const
    {
        std::vector<bool> shape;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
                shape.push_back(std::min({At(x, y)[0], At(x, y)[1], At(x, y)[2]}) >= 0xB0);
        return shape;
    }
};

void ExpectLine(const GameProcess& game, const std::string& line)
{
    EXPECT_EQ(game.LinesWith("SCENARIO: " + line).size(), 1u) << line << "\n" << game.Log();
}

// multiplayer.menu "CONNECTION_WAITING_FOR_PROVIDER": 600 x 240 centred
// (212, 264) over "CONNECTION" (its background 28 44 40); its text at 20,
// 20 (560 x 80), the TCP/IP, lobby and cancel buttons at 30, 215 and 400,
// 130 (170 x 70).
void ExpectWaitingMenu(const std::string& path)
{
    SessionShot shot;
    ASSERT_TRUE(shot.Load(path)) << "no 1024 x 768 screenshot at " << path;
    EXPECT_TRUE(shot.Near(60, 700, 28, 44, 40)) << "the connection menu's background";
    // The panel's fill, nearly opaque, where nothing of the connection menu
    // lies under it.
    EXPECT_TRUE(shot.Near(500, 370, 17, 25, 40, 8)) << "the waiting panel";
    EXPECT_TRUE(shot.Near(260, 400, 40, 120, 56)) << "the TCP/IP button";
    EXPECT_TRUE(shot.Near(445, 400, 40, 80, 120)) << "the lobby button";
    EXPECT_TRUE(shot.Near(630, 400, 120, 32, 32)) << "the cancel button";
    EXPECT_GT(shot.Light(232, 284, 792, 364), 100) << "no text on the waiting panel";
    EXPECT_GT(shot.Light(242, 394, 412, 464), 50) << "no label on the TCP/IP button";
    EXPECT_GT(shot.Light(427, 394, 597, 464), 50) << "no label on the lobby button";
    // The connection menu's title shows above the panel.
    EXPECT_GT(shot.Ink(212, 60, 812, 140, 28, 44, 40), 200) << "no title over the connection menu";
}

// multiplayer.menu "MULTIPLAYER": player rows of 300 x 44 from (40, 160)
// every 54, character rows of 300 x 72 from (380, 160) every 82 with the
// controlling player's name at 690 and the ready button at 870; the start
// button at (552, 680), 260 x 64.
void ExpectLobby(const std::string& path)
{
    SessionShot shot;
    ASSERT_TRUE(shot.Load(path)) << "no 1024 x 768 screenshot at " << path;
    EXPECT_TRUE(shot.Near(20, 700, 28, 36, 52)) << "the lobby's background";
    EXPECT_GT(shot.Ink(212, 16, 812, 72, 28, 36, 52), 200) << "no session name";
    // The host alone in the player rows: its name in the first, the fill
    // alone in the five others.
    EXPECT_GT(shot.Light(40, 160, 340, 204), 40) << "no host's name in the first player row";
    for (int row = 1; row < 6; ++row) {
        const int top = 160 + 54 * row;
        EXPECT_TRUE(shot.Near(190, top + 22, 44, 56, 80)) << "player row " << row + 1;
        EXPECT_EQ(shot.Light(40, top, 340, top + 44), 0) << "a name in player row " << row + 1;
    }
    // Every character slot holds its member's name, each another, and the
    // host's name as its controller.
    std::vector<std::vector<bool>> names;
    for (int slot = 0; slot < 6; ++slot) {
        const int top = 160 + 82 * slot;
        EXPECT_GT(shot.Light(380, top, 680, top + 72), 40) << "no name in character slot " << slot + 1;
        EXPECT_GT(shot.Light(690, top, 860, top + 72), 40) << "no controller in character slot " << slot + 1;
        names.push_back(shot.Shape(380, top, 680, top + 72));
    }
    for (int a = 0; a < 6; ++a)
        for (int b = a + 1; b < 6; ++b)
            EXPECT_NE(names[a], names[b]) << "character slots " << a + 1 << " and " << b + 1 << " show one name";
    // Nobody is ready yet: the start button cannot be clicked.
    ExpectGreyedLabel(path, 552, 680, 812, 744, "the start button");
}

// The session's screenshot shows the party where the saved game left it:
// the session's members stand where the save and quit found them.
void ExpectPartyWhereSaved(const GameProcess& game)
{
    auto points = [&game](const std::string& prefix) {
        std::map<std::string, std::pair<int, int>> found;
        for (const std::string& line : game.LinesWith("SCENARIO: " + prefix + " ")) {
            char name[32] = {};
            int x = 0, y = 0;
            const std::string format = "SCENARIO: " + prefix + " %31s at %d %d,";
            if (std::sscanf(line.c_str() + line.find("SCENARIO:"), format.c_str(), name, &x, &y) == 3)
                found[name] = {x, y};
        }
        return found;
    };
    const auto saved = points("saved member");
    const auto session = points("session member");
    ASSERT_EQ(session.size(), 6u) << game.Log();
    EXPECT_EQ(session, saved);
}

} // namespace

void ExpectHostedSession(const GameProcess& game, const std::string& home)
{
    const std::string folder = "000000003-Sample";
    ExpectLine(game, "saved over " + folder + " and quit to the start menu");
    ExpectLine(game, "connection screen waits for a provider");
    ExpectLine(game, "TCP/IP provider ready");
    // The session saves: the hosted copy alone before the start.
    ExpectLine(game, "session load list: " + folder);
    ExpectLine(game,
               "lobby Evening by the river: players Wren - - - - -; characters Rowan Tamsin Bryn Corin Dalla Edda");
    ExpectLine(game, "lobby slots ready");
    ExpectLine(game, "session game in AR0200");
    // The host's welcome (the engine string 0xF00536 of the sample).
    ExpectLine(game, "session welcome: The session's game is under way.");
    ExpectLine(game, "the party holds together after the session start");

    ExpectWaitingMenu(SampleScreenshotFor(game, home, "the waiting menu"));
    ExpectLobby(SampleScreenshotFor(game, home, "the lobby"));
    ExpectPartyOnTheRiverbank(SampleScreenshotFor(game, home, "the session game"), game, "session member", false);
    ExpectPartyWhereSaved(game);

    // The single game's save, saved over, and its copy among the session
    // saves; the start's "default" beside it.
    for (const std::string& saved : {"/save/" + folder, "/mpsave/" + folder, std::string("/mpsave/default")})
        for (const char* file : {"TARVON.gam", "TARVON.SAV"}) {
            std::error_code error;
            EXPECT_GT(fs::file_size(home + saved + "/" + file, error), 0u) << saved << "/" << file;
        }
}
