#include "tests/e2e/SampleScreensChecks.h"

#include "tests/e2e/SamplePriestChecks.h"
#include "tests/e2e/SampleScreenshot.h"
#include "tests/support/GameProcess.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// A key's value as the written settings (home's Lua file of
// SetPrivateProfileString lines) hold it; "<absent>" without one.
std::string WrittenSetting(const std::string& home, const std::string& section, const std::string& key)
{
    const std::string head = "SetPrivateProfileString(\"" + section + "\", \"" + key + "\", \"";
    for (const auto& entry : std::filesystem::directory_iterator(home)) {
        if (entry.path().extension() != ".lua")
            continue;
        std::ifstream file(entry.path());
        for (std::string line; std::getline(file, line);)
            if (line.compare(0, head.size(), head) == 0)
                return line.substr(head.size(), line.find('"', head.size()) - head.size());
    }
    return "<absent>";
}

// The scenario's line that starts with the text, from the text's end on
// ("" without one).
std::string After(const GameProcess& game, const std::string& text)
{
    const std::string head = "SCENARIO: " + text;
    const auto lines = game.LinesWith(head);
    if (lines.empty())
        return "";
    std::string rest = lines.front().substr(lines.front().find(head) + head.size());
    while (!rest.empty() && (rest.back() == '\n' || rest.back() == '\r'))
        rest.pop_back();
    return rest;
}

} // namespace

void ExpectScreensMenus(const GameProcess& game, const std::string& home)
{
    // Each option menu's screenshot shows that menu over the window; the
    // option set there was written only when the options screen closed
    // (the scenario fails otherwise), and the settings file holds it.
    const struct {
        const char* menu;
        const char* section;
        const char* key;
    } options[] = {
        {"OPTIONS_GRAPHICS", "Game Options", "Always Dither"},
        {"OPTIONS_SOUND", "Game Options", "Footsteps"},
        {"OPTIONS_GAMEPLAY", "Program Options", "Tooltips"},
        {"OPTIONS_FEEDBACK", "Game Options", "Over Confirm Everything"},
        {"OPTIONS_AUTOPAUSE", "Game Options", "Auto Pause Center"},
    };
    for (const auto& o : options) {
        SCOPED_TRACE(o.menu);
        const std::string written = After(game, std::string("setting ") + o.section + " / " + o.key + " written: ");
        ASSERT_FALSE(written.empty()) << game.Log();
        EXPECT_EQ(WrittenSetting(home, o.section, o.key), written.substr(0, written.find(' ')));
        SampleScreenshot shot;
        ASSERT_TRUE(shot.Load(SampleScreenshotFor(game, home, std::string("the menu ") + o.menu))) << game.Log();
        const unsigned char* fill = shot.At(20, 20);
        EXPECT_TRUE(std::abs(fill[0] - 28) <= 16 && std::abs(fill[1] - 32) <= 16 && std::abs(fill[2] - 48) <= 16)
            << int(fill[0]) << "," << int(fill[1]) << "," << int(fill[2]);
    }
    EXPECT_EQ(WrittenSetting(home, "Game Options", "Over Confirm Everything"), "1");

    // The rest asked first and its answer rested the party.
    EXPECT_EQ(After(game, "rest question: "), "Rest the party until morning? / Rest") << game.Log();
    int hours = 0;
    EXPECT_EQ(std::sscanf(After(game, "rest confirmed: ").c_str(), "%d hours passed", &hours), 1) << game.Log();
    EXPECT_GE(hours, 8);

    // The refusals: each popup's text is the sample's string for it.
    EXPECT_EQ(After(game, "save name turned down: "),
              "A saved game's name cannot hold any of . ? : < > | * / \\ or a quotation mark.")
        << game.Log();
    EXPECT_EQ(After(game, "session end: "), "The session has ended.") << game.Log();
    EXPECT_EQ(After(game, "join turned down: "), "The network could not be reached.") << game.Log();
    EXPECT_EQ(After(game, "player name turned down: "), "The network could not be reached.") << game.Log();

    // The save list's modes: the saves made for them are gone again, and
    // the load of "Spare2" put everyone back.
    EXPECT_FALSE(After(game, "load list after the delete: ").empty()) << game.Log();
    for (const char* folder : {"000000004-Spare", "000000005-Spare2"})
        EXPECT_FALSE(std::filesystem::exists(home + "/save/" + folder)) << folder;
    EXPECT_TRUE(game.LinesWith("SCENARIO: INVARIANT BROKEN after the load of Spare2").empty()) << game.Log();

    EXPECT_FALSE(game.LinesWith("SCENARIO: quick-loot bar opened and closed").empty()) << game.Log();
    EXPECT_FALSE(game.LinesWith("SCENARIO: drag selection turned true and false").empty()) << game.Log();
    EXPECT_FALSE(game.LinesWith("SCENARIO: the party holds together after the screens' menus").empty()) << game.Log();

    // The campaign buttons and the choice that opens no more by itself.
    EXPECT_EQ(After(game, "campaigns: "), "campaignArena 2, campaignExpansion 2, campaignNamed 1, campaignMain 1")
        << game.Log();
    EXPECT_EQ(WrittenSetting(home, "Program Options", "Never Show Nuisance WEM"), "1");
    EXPECT_EQ(WrittenSetting(home, "Program Options", "Active Campaign"), "0");
    // Party creation's delete took the last member out of a new party.
    EXPECT_EQ(After(game, "party creation after the delete: "), "Rowan Tamsin Bryn Corin Dalla -") << game.Log();

    // The lobby's options toggled and came back, its import choices came
    // back as set, the host kept its own permissions when it toggled one,
    // and the permissions' done wrote the defaults the log names.
    for (const char* field : {"listentojoin", "allowreformparty"})
        EXPECT_EQ(After(game, std::string("lobby option ") + field + " "), "true, toggled and back") << game.Log();
    EXPECT_EQ(After(game, "lobby import choices: "), "1 2 0") << game.Log();
    const std::string permissions = After(game, "lobby permissions of the host: ");
    EXPECT_EQ(permissions.substr(0, 8), "11111111") << game.Log();
    EXPECT_EQ(permissions.substr(permissions.rfind(' ') + 1), WrittenSetting(home, "Multiplayer", "Default Permissions"));
    EXPECT_EQ(After(game, "lobby permissions cancelled: "), "import choice 0") << game.Log();

    // The host's rest in the session held the game with the resting line
    // and let it go on once the host (the only player) had answered.
    const std::string sessionRest = After(game, "session rest: ");
    int sessionHours = 0;
    EXPECT_EQ(std::sscanf(sessionRest.c_str(), "%d hours passed", &sessionHours), 1) << game.Log();
    EXPECT_GE(sessionHours, 8);
    EXPECT_NE(sessionRest.find("; The party rests, and the game waits for every player."), std::string::npos)
        << sessionRest;
    EXPECT_FALSE(game.LinesWith("SCENARIO: the party holds together after the session rest").empty()) << game.Log();

    // The console's lines, the debug keys, the chapter screens, the area
    // map and the binding keys over the escape menu each left the
    // riverbank whole.
    for (const char* part : {"the console's commands", "the console's experience",
                             "the chapter card and the text screen", "the debug keys",
                             "the console's effects", "the riverbank's area map",
                             "the binding keys over the escape menu"})
        EXPECT_FALSE(game.LinesWith(std::string("SCENARIO: the riverbank holds after ") + part).empty())
            << part << "\n" << game.Log();
    EXPECT_EQ(After(game, "area map note written, changed and deleted: "),
              " / Ford stones, slippery. / Ford stones, dry by noon.")
        << game.Log();

    // Every other menu of the block showed its panel where it stands: its
    // fill at a point inside it.
    const struct {
        const char* shot;
        int x, y, r, g, b;
    } panels[] = {
        {"the rest question", 262, 272, 20, 20, 32},   {"the player name turned down", 262, 272, 40, 16, 16},
        {"the save name turned down", 262, 272, 20, 20, 32},
        {"the quick-loot bar", 692, 652, 40, 36, 24},
        {"the session's creation", 220, 200, 16, 24, 40}, {"the password question", 258, 258, 16, 24, 40},
        {"the join turned down", 262, 272, 20, 20, 32},    {"the new name", 258, 258, 16, 24, 40},
        {"the campaign choice", 238, 170, 24, 32, 56}, {"the cloud copies' wait", 262, 272, 20, 20, 32},
        {"the lobby options", 258, 180, 16, 24, 40},   {"the lobby permissions", 38, 80, 16, 24, 40},
        {"the lobby permissions", 295, 240, 64, 160, 64},
        // The chapter card and the text screen over the whole window, and
        // the riverbank's area map with its fog switched.
        {"the chapter card", 20, 20, 72, 48, 24},      {"the text screen", 20, 20, 24, 24, 72},
        {"the riverbank's area map, fog switched", 20, 20, 20, 20, 28},
    };
    for (const auto& p : panels) {
        SCOPED_TRACE(p.shot);
        SampleScreenshot shot;
        ASSERT_TRUE(shot.Load(SampleScreenshotFor(game, home, p.shot))) << game.Log();
        const unsigned char* at = shot.At(p.x, p.y);
        EXPECT_TRUE(std::abs(at[0] - p.r) <= 16 && std::abs(at[1] - p.g) <= 16 && std::abs(at[2] - p.b) <= 16)
            << int(at[0]) << "," << int(at[1]) << "," << int(at[2]);
    }
}
