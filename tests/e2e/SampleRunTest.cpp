// The built game started as a child process on the sample install root
// (built by mkinstall), headless, each run with a fresh home folder.

#include "tests/e2e/SampleAreaChecks.h"
#include "tests/e2e/SampleBodyChecks.h"
#include "tests/e2e/SampleFightChecks.h"
#include "tests/e2e/SampleCreationChecks.h"
#include "tests/e2e/SampleFaultChecks.h"
#include "tests/e2e/SampleMagicChecks.h"
#include "tests/e2e/SampleStartChecks.h"
#include "tools/mkinstall/SampleCreation.h"
#include "tools/mkinstall/SampleMovies.h"
#include "tests/e2e/SampleInventoryChecks.h"
#include "tests/e2e/SampleItemUseChecks.h"
#include "tests/e2e/SampleMageChecks.h"
#include "tests/e2e/SamplePoseChecks.h"
#include "tests/e2e/SamplePriestChecks.h"
#include "tests/e2e/SampleRecordChecks.h"
#include "tests/e2e/SampleScreensChecks.h"
#include "tests/e2e/SampleShopChecks.h"
#include "tests/e2e/SampleStoreChecks.h"
#include "tests/e2e/SampleSessionChecks.h"
#include "tests/support/FreeUdpPort.h"
#include "tests/support/GameProcess.h"
#include "tests/support/TempDir.h"

#include <filesystem>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <stb_image.h>

#include <algorithm>
#include <cctype>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <cctype>
#include <string>

namespace fs = std::filesystem;

namespace {

constexpr int kStartTimeoutMs = 300000;
// The whole sample play under the sanitizers, on the automation's frame
// clock with its frames back to back, takes some two minutes on a machine
// that runs other builds and plays at the same time (124 seconds were seen
// here; paced by the wall clock it took 280 to 340); the bound leaves room
// for a slower machine.
constexpr int kPlayTimeoutMs = 540000;
constexpr int kExitTimeoutMs = 60000;

// Lines that mean the sample data or the program itself is broken.
const char* const kFailureMarks[] = {"LUA ERROR", "Error [", "AddressSanitizer", "runtime error:"};

class SampleRunTest : public ::testing::Test {
protected:
    GameProcess::Options Options(const std::string& installRoot)
    {
        GameProcess::Options options;
        options.program = GameProcess::BuiltProgram();
        options.installRoot = installRoot;
        options.home = m_home / "home";
        options.logPath = m_home / "run.log";
        // A session the play hosts listens on a free port: plays of other
        // builds may run at the same time.
        options.arguments = {"--set", "Program Options", "Cucumber", "1",
                             "--set", "Multiplayer", "Port", std::to_string(FreeUdpPort())};
        // The resource table keeps its objects until the process ends by
        // design; the sanitizer's leak report at exit would only list them.
        options.environment = {"CUCUMBER_TEST_ROOT=" + installRoot + "/automation", "ASAN_OPTIONS=detect_leaks=0"};
        fs::create_directories(options.home);
        return options;
    }

    // A copy of the sample root the test may damage.
    std::string CopyOfSampleRoot()
    {
        const std::string copy = m_home / "install";
        fs::copy(GameProcess::SampleInstallRoot(), copy, fs::copy_options::recursive);
        return copy;
    }

    // The screenshot the scenario asked for under that name.
    std::string Shot(const GameProcess& game, const std::string& what) const
    {
        return SampleScreenshotFor(game, m_home / "home", what);
    }

    static void ExpectNoFailureLines(const GameProcess& game)
    {
        for (const char* mark : kFailureMarks)
            EXPECT_TRUE(game.LinesWith(mark).empty()) << mark << " in:\n" << game.Log();
    }

    TempDir m_home;
};

// Where a resource's data lies in the data archive, from the key file.
bool FindArchiveEntry(const std::string& root, const std::string& name, uint32_t* entryOffset)
{
    std::ifstream keyFile(root + "/pellix.key", std::ios::binary);
    std::string key((std::istreambuf_iterator<char>(keyFile)), {});
    auto u32 = [](const std::string& b, size_t at) {
        return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 | uint32_t(uint8_t(b[at + 2])) << 16 |
               uint32_t(uint8_t(b[at + 3])) << 24;
    };
    std::ifstream archiveFile(root + "/data/sample.zar", std::ios::binary);
    std::string archive((std::istreambuf_iterator<char>(archiveFile)), {});
    if (key.size() < 24 || archive.size() < 20)
        return false;
    const uint32_t count = u32(key, 12), table = u32(key, 20);
    for (uint32_t i = 0; i < count && table + 14 * (i + 1) <= key.size(); ++i) {
        const size_t at = table + 14 * i;
        if (key.compare(at, name.size(), name) == 0 && (name.size() == 8 || key[at + name.size()] == '\0')) {
            const uint32_t file = u32(key, at + 10) & 0x3FFF;
            *entryOffset = u32(archive, 16) + 16 * file;
            return true;
        }
    }
    return false;
}

// The start menu's notice (start.menu "startNotice"): the second rectangle
// style from the generated page "BOX2" (a gold 8-pixel frame around a dark
// green centre) behind a text given as a string reference (strings.txt 12).
void ExpectStyledNotice(const unsigned char* pixels, int width)
{
    auto near = [&](int x, int y, uint32_t rgb) {
        const unsigned char* p = pixels + (size_t(y) * width + x) * 4;
        for (int c = 0; c < 3; ++c)
            if (std::abs(int(p[c]) - int(rgb >> (16 - 8 * c) & 0xFF)) > 8)
                return false;
        return true;
    };
    constexpr uint32_t kFrame = 0xF7C58C, kCentre = 0x315231;
    const struct {
        const char* name;
        int x, y;
        uint32_t rgb;
    } regions[] = {
        {"notice frame, top-left corner", 42, 332, kFrame},   {"notice frame, left edge", 43, 380, kFrame},
        {"notice frame, bottom edge", 200, 426, kFrame},      {"notice frame, right edge", 336, 380, kFrame},
        {"notice centre", 320, 345, kCentre},
    };
    for (const auto& r : regions)
        EXPECT_TRUE(near(r.x, r.y, r.rgb)) << r.name << " at " << r.x << "," << r.y;
    // The string reference's text is drawn: centre pixels far from the fill.
    int ink = 0;
    for (int y = 338; y < 422; ++y)
        for (int x = 48; x < 332; ++x)
            ink += near(x, y, kCentre) ? 0 : 1;
    EXPECT_GT(ink, 50) << "no text from the string table on the notice";
}

// The screenshot the script asked for shows the start menu in the sample's
// colours: the background fill and the two buttons (start.menu).
void ExpectStartMenuScreenshot(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    const std::string png((std::istreambuf_iterator<char>(file)), {});
    int width = 0, height = 0, channels = 0;
    unsigned char* pixels = stbi_load_from_memory(reinterpret_cast<const unsigned char*>(png.data()),
                                                  int(png.size()), &width, &height, &channels, 4);
    ASSERT_NE(pixels, nullptr) << "no screenshot at " << path;
    EXPECT_EQ(width, 1024);
    EXPECT_EQ(height, 768);
    auto at = [&](int x, int y) {
        const unsigned char* p = pixels + (size_t(y) * width + x) * 4;
        return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
    };
    struct Region {
        const char* name;
        int x, y;
        uint32_t rgb;
    };
    const Region regions[] = {
        {"background", 20, 20, 0x182858},
        {"background", 1000, 740, 0x182858},
        {"party button", 395, 336, 0x287838},
        {"options button", 395, 426, 0xA86020},
        {"quit button", 395, 516, 0x782020},
    };
    for (const Region& r : regions)
        EXPECT_EQ(at(r.x, r.y), r.rgb) << r.name << " at " << r.x << "," << r.y;
    // Button labels and the title are drawn: some pixels inside the options
    // button differ from its fill.
    int ink = 0;
    for (int y = 420; y < 484; ++y)
        for (int x = 387; x < 637; ++x)
            ink += at(x, y) != 0xA86020;
    EXPECT_GT(ink, 50) << "no label on the options button";
    ExpectStyledNotice(pixels, width);
    stbi_image_free(pixels);
}

// The start menu starts the title music through the bound mixer: the
// sequencer opens the song's first section from its start, each time the
// menu opens after a movie stopped the music (the first run's logo, and the
// logo played again from the movies list) or a game ended (the save and
// quit before the session), and only then.
void ExpectTitleMusicStarted(const GameProcess& game)
{
    EXPECT_EQ(game.LinesWith("forceSong(1, 0, 0)").size(), 3u) << game.Log();
}

// The sample's movie and dream (a block of their own). The movie's
// screenshot shows its one colour over the window (4:3 fills the 1024 x 768
// window) and its caption, light grey, centred at the bottom; the dream's
// shows the "CHAPTER" menu's night blue and the dream's white paragraphs.
void ExpectMovieAndDream(const std::string& moviePath, const std::string& dreamPath, const GameProcess& game)
{
    auto load = [](const std::string& path, int* width) {
        std::ifstream file(path, std::ios::binary);
        const std::string png((std::istreambuf_iterator<char>(file)), {});
        int height = 0, channels = 0;
        return stbi_load_from_memory(reinterpret_cast<const unsigned char*>(png.data()), int(png.size()), width,
                                     &height, &channels, 4);
    };
    int width = 0;
    unsigned char* movie = load(moviePath, &width);
    ASSERT_NE(movie, nullptr) << "no screenshot at " << moviePath;
    auto near = [&width](const unsigned char* pixels, int x, int y, int r, int g, int b, int within) {
        const unsigned char* p = pixels + (size_t(y) * width + x) * 4;
        return std::abs(p[0] - r) <= within && std::abs(p[1] - g) <= within && std::abs(p[2] - b) <= within;
    };
    auto count = [&](const unsigned char* pixels, int left, int top, int right, int bottom, int r, int g, int b) {
        int n = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
                n += near(pixels, x, y, r, g, b, 40) ? 1 : 0;
        return n;
    };
    for (const auto& [x, y] : {std::pair{20, 20}, std::pair{1000, 20}, std::pair{512, 384}, std::pair{20, 740}})
        EXPECT_TRUE(near(movie, x, y, mkinstall::kMovieRed, mkinstall::kMovieGreen, mkinstall::kMovieBlue, 24))
            << "the movie's colour at " << x << "," << y;
    // The caption's ink: grey (its three channels alike) and light, far
    // from the movie's red.
    auto ink = [&](int left, int top, int right, int bottom) {
        int n = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x) {
                const unsigned char* p = movie + (size_t(y) * width + x) * 4;
                n += p[0] >= 120 && std::abs(p[0] - p[1]) <= 12 && std::abs(p[1] - p[2]) <= 12 ? 1 : 0;
            }
        return n;
    };
    EXPECT_GT(ink(112, 600, 912, 740), 100) << "no caption at the bottom";
    EXPECT_EQ(ink(0, 0, 1024, 560), 0) << "caption text away from the bottom";
    stbi_image_free(movie);

    unsigned char* dream = load(dreamPath, &width);
    ASSERT_NE(dream, nullptr) << "no screenshot at " << dreamPath;
    for (const auto& [x, y] : {std::pair{20, 20}, std::pair{1000, 20}, std::pair{20, 740}, std::pair{1000, 600}})
        EXPECT_TRUE(near(dream, x, y, 24, 24, 72, 12)) << "the dream's background at " << x << "," << y;
    EXPECT_GT(count(dream, 112, 120, 912, 260, 255, 255, 255), 300) << "no dream text";
    EXPECT_EQ(count(dream, 0, 0, 100, 768, 255, 255, 255), 0) << "text outside the text's area";
    stbi_image_free(dream);
    EXPECT_EQ(game.LinesWith("SCENARIO: dream shown: background 51: You dream of the old well, brimming with light."
                             " / A voice calls you north, over the river.")
                  .size(),
              1u)
        << game.Log();
}

// A key's value as the settings file in the home folder (a Lua file of
// SetPrivateProfileString lines) holds it; "<absent>" without one.
std::string StoredSetting(const fs::path& home, const std::string& section, const std::string& key)
{
    const std::string head = "SetPrivateProfileString(\"" + section + "\", \"" + key + "\", \"";
    for (const auto& entry : fs::directory_iterator(home)) {
        if (entry.path().extension() != ".lua")
            continue;
        std::ifstream file(entry.path());
        for (std::string line; std::getline(file, line);)
            if (line.compare(0, head.size(), head) == 0) {
                const size_t end = line.find('"', head.size());
                return line.substr(head.size(), end == std::string::npos ? std::string::npos : end - head.size());
            }
    }
    return "<absent>";
}

} // namespace

TEST_F(SampleRunTest, StartsOnTheSampleRootAndWalksTheMenusByClicks)
{
    GameProcess game(Options(GameProcess::SampleInstallRoot()));
    ASSERT_TRUE(game.Start());
    ASSERT_TRUE(game.WaitForLog("First frame presented after", kStartTimeoutMs)) << game.Log();
    for (const std::string& line : game.LinesWith("First frame presented after"))
        std::printf("%s\n", line.c_str());
    // The automation script walks the menus by synthetic clicks: start
    // menu, options opened and closed, quit confirmation.
    EXPECT_TRUE(game.WaitForLog("SCENARIO: quit confirmation opened", kPlayTimeoutMs)) << game.Log();
    for (const char* step : {"start menu is up", "options menu opened", "options menu closed", "sample area entered",
                             "first-game help shown", "first-game help closed", "zoomed in and out, scrolled",
                             "selected Tamsin", "selected Rowan", "end cell", "walked onto Villager",
                             "walked past Fisher", "escape pressed twice", "movie skipped", "dream closed",
                             "rest requested", "walked away",
                             "loaded twice", "journal opened", "journal closed", "help opened, selected Rowan",
                             "help closed, selected Bryn Corin Dalla Edda Rowan Tamsin", "music option step 20",
                             "area map opened", "dialog ended", "world map opened", "world map closed",
                             "world map opened for the journey", "the party holds together after the journey",
                             "quit confirmation closed"})
        EXPECT_FALSE(game.LinesWith(std::string("SCENARIO: ") + step).empty()) << step << "\n" << game.Log();
    EXPECT_TRUE(game.LinesWith("SCENARIO: FAILED").empty()) << game.Log();
    // The play test's invariants held after every step.
    EXPECT_TRUE(game.LinesWith("SCENARIO: INVARIANT BROKEN").empty()) << game.Log();
    for (const char* step : {"the new game", "the walk through the doorway", "the walk onto the Villager",
                             "the walk past the Fisher", "Escape", "Escape again", "the rest", "the load",
                             "the second load", "the load of the second cycle", "the journal", "the inventory", "the help",
                             "the zoom", "the menu load", "the journal note", "the chest", "the area map",
                             "the dialog", "the party picker", "the load after the chest", "the world map",
                             "the riverbank before the fight", "the enemy sighted", "the fighter's swing", "the archers' shots", "the raiders' blows",
                             "the fall", "the loot", "the rest after the fight", "the load after the fight"})
    {
        // Step names are prefixes of one another ("Escape", "Escape again"):
        // a line counts for the step it ends with.
        const std::string head = std::string("SCENARIO: invariants hold after ") + step;
        size_t count = 0;
        for (std::string line : game.LinesWith(head)) {
            while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back())))
                line.pop_back();
            count += line.size() >= head.size() && line.compare(line.size() - head.size(), head.size(), head) == 0;
        }
        EXPECT_EQ(count, std::string(step) == "the rest" ? 2u : 1u) << step << "\n" << game.Log();
    }

    // The script confirms the quit itself: "Yes" shuts the game down.
    EXPECT_EQ(game.Wait(kExitTimeoutMs), 0) << game.Log();
    ExpectNoFailureLines(game);
    ExpectTitleMusicStarted(game);
    // Every hook and service entry of the started program is filled or
    // waits, by name, for its subsystem.
    EXPECT_EQ(game.LinesWith("Wiring: ").size(), 1u) << game.Log();
    EXPECT_TRUE(game.LinesWith("Wiring fault:").empty()) << game.Log();
    // The first run played the logo before the start menu came up; the
    // options over the start menu opened the movies list, which named the
    // logo, played it again, played the credits and went back to the
    // options and the start menu; the party button showed party creation
    // with the start party.
    for (const char* step : {"logo movie playing", "logo movie ended", "logo played again from the movies list",
                             "credits played from the movies list", "movies list closed, start menu back",
                             "party creation shown"})
        EXPECT_EQ(game.LinesWith(std::string("SCENARIO: ") + step).size(), 1u) << step << "\n" << game.Log();
    ExpectLogoFrame(Shot(game, "the logo"));
    ExpectStartMenuScreenshot(Shot(game, "start menu"));
    // Escape on the start menu left it up, and its buttons answered after.
    EXPECT_EQ(game.LinesWith("SCENARIO: start menu stays after Escape").size(), 1u) << game.Log();
    ExpectStartMenuScreenshot(Shot(game, "start menu after Escape"));
    // No game was saved yet: the continue button is greyed.
    ExpectGreyedLabel(Shot(game, "start menu"), 395, 606, 629, 658, "the continue button");
    ExpectMoviesList(Shot(game, "the movies list"), game);
    // The start menu's new game opened character creation with its
    // introduction; the flow went step by step: the woman's portrait panel
    // showed her first portrait and stepped once to the next, the biography
    // editor opened on the new character's empty biography, a human
    // fighter's abilities were rolled, stored and recalled, her points went
    // to the sword, and Wren, accepted with a difficulty, stood alone in the
    // sample area before the game was left for the start menu.
    ExpectCreationIntroduction(Shot(game, "the creation introduction"), game);
    for (const char* line :
         {"creation portrait first: PTAMBERL", "creation portrait stepped: PTTEALL",
          "creation biography editor: step 21, text \"\"", "creation step 3 after biographyDone",
          "creation step 7 after classDone", "creation step 14 after chargenNextButton",
          "creation proficiencies spent: 4 points, sword 2 stars, 2 left", "creation step 18 after nameDone",
          "creation difficulty asked", "creation game left, start menu back"})
        EXPECT_EQ(game.LinesWith(std::string("SCENARIO: ") + line).size(), 1u) << line << "\n" << game.Log();
    // She was made on the start menu's pre-generate and exported as WREN into
    // the home's characters folder; a new game took WREN from the pre-rolled
    // list and went on from the colours (the step a current character file
    // sets) to the summary and the sample area.
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(m_home / "home") / "characters" / "WREN.chr")) << game.Log();
    for (const char* line : {"creation exported as WREN, start menu back", "creation step 20 after chargenAcceptButton",
                             "creation imported WREN: step 15, name Wren"})
        EXPECT_EQ(game.LinesWith(std::string("SCENARIO: ") + line).size(), 1u) << line << "\n" << game.Log();
    EXPECT_EQ(game.LinesWith("SCENARIO: creation pre-rolled WREN: Wren - ").size(), 1u) << game.Log();
    // On the world screen she is still Wren, there and in her record: the
    // start game's first member does not take her place.
    const std::vector<std::string> placed = game.LinesWith("SCENARIO: creation imported character in the area: Wren, ");
    ASSERT_EQ(placed.size(), 1u) << game.Log();
    EXPECT_NE(placed[0].find("; the world screen names her Wren, her record Wren"), std::string::npos) << placed[0];
    EXPECT_TRUE(game.LinesWith("SCENARIO: INVARIANT BROKEN after the made character's name").empty()) << game.Log();
    // The fighter's starting weapon came with her class steps and her file.
    EXPECT_EQ(game.LinesWith("SCENARIO: creation made character wields SWORD01").size(), 1u) << game.Log();
    ExpectMadeCharacter(Shot(game, "the creation summary"), Shot(game, "the made character in the area"), game);
    ExpectMadeMage(Shot(game, "the mage memorisation"), game);
    ExpectCreationPortrait(Shot(game, "the creation portrait first"), mkinstall::kPortraitAmber, "the first portrait");
    ExpectCreationPortrait(Shot(game, "the creation portrait stepped"), mkinstall::kPortraitTeal, "the next portrait");
    ExpectCreationAbilities(Shot(game, "the creation abilities"), game);
    EXPECT_EQ(game.LinesWith("SCENARIO: party creation names Rowan Tamsin Bryn Corin Dalla Edda").size(), 1u)
        << game.Log();
    ExpectPartyCreation(Shot(game, "party creation"));
    // "New game" put the party into the sample area on the world screen:
    // the first-game help came up over it; closed, the next screenshot
    // shows the area's tiles.
    ExpectHelpOverlay(Shot(game, "area"), Shot(game, "first-game help"));
    ExpectSampleAreaScreenshot(Shot(game, "area"), game);
    ExpectPortraitBoxes(Shot(game, "area"));
    ExpectStandingBodies(Shot(game, "area"), game);
    // The two notes at the well became one marker, the second text joined
    // to the first.
    EXPECT_EQ(game.LinesWith("SCENARIO: map note 11 at 320 125 colour 1: The old well. / Fresh water, noted twice.")
                  .size(),
              1u)
        << game.Log();
    // The area file's region (over the clearing, at its box centre) and
    // ambient sound (over the pond) were made and named by the area load.
    EXPECT_EQ(game.LinesWith("SCENARIO: area object Clearing at 539 289").size(), 1u) << game.Log();
    EXPECT_EQ(game.LinesWith("SCENARIO: area object Birds at 128 318").size(), 1u) << game.Log();
    // A click selected the first member and a click beyond the doorway sent
    // it along the searched path through the open door.
    ExpectWalkThroughTheDoorway(game, GameProcess::SampleInstallRoot());
    // The bodies in the village showed the frames their kinds pick: the
    // paper doll walking (mirrored, its frames moving on) and standing, the
    // town-static figures, the cow grazing; on the riverbank the birds and
    // the multi-part beast.
    ExpectVillageBodies(game, m_home / "home");
    ExpectRiverbankBodies(game, m_home / "home");
    // Before the party's deaths one member stood clear for his poses (hit,
    // asleep, getting up, falling) and cast the smoke bolt, whose puffs
    // overlap half see-through over the ground.
    ExpectPartyPoses(game, m_home / "home");
    ExpectSmokePuffs(game, m_home / "home");
    ExpectMemberDrawn(Shot(game, "area"), Shot(game, "after the walk"), game);
    // The sample's movie played with its caption and Escape skipped it; the
    // rest after it showed the owed dream, which Return closed. The movie
    // is recorded as seen in the written settings.
    ExpectMovieAndDream(Shot(game, "the movie"), Shot(game, "the dream"), game);
    EXPECT_EQ(StoredSetting(m_home / "home", "MOVIES", "SAMPMOV"), "1");
    // After a rest the quick-save key wrote the save folder, and the
    // quick-load key brought the saved game back.
    ExpectSavedAndLoaded(m_home / "home", game);
    // Space paused the game and its red line reached the message box; the
    // left panel's journal button opened the journal panel.
    EXPECT_EQ(game.LinesWith("SCENARIO: pause line ^0xff0000ff").size(), 1u) << game.Log();
    ExpectMessageBoxAndJournal(Shot(game, "paused"), Shot(game, "journal"));
    // The side bar's inventory button opened Rowan's inventory, where his
    // wand went into the pack and back and his draught to Tamsin and back.
    ExpectInventoryStep(game, m_home / "home");
    ExpectNoteRead(game, m_home / "home");
    // The record button opened Rowan's record, which offered the level up
    // at his next level's experience; his new hair and a cleared AI option
    // stayed.
    ExpectRecordStep(game, m_home / "home");
    // Its breakdown panel showed his values' lines.
    ExpectRecordDetailsPanel(game, m_home / "home");
    // After the fights and the magic the item panel's buttons used what the
    // console gave: Rowan drank a draught, Edda learnt a spell from a
    // scroll, and her ring was identified once shown.
    ExpectItemUses(game, m_home / "home");
    // The help button put the help overlay over the area with Rowan alone
    // selected; closing it gave both selections back (the steps above).
    // The options menu's music slider set step 20 of 40, which the game
    // keeps as 51 percent and writes to the settings at shut-down.
    ExpectHelpOverlay(Shot(game, "journal"), Shot(game, "help"));
    // Four steps of the sample's zoom key: the wall shows elsewhere, and
    // larger (farther from the doorway), on the zoomed screenshot.
    ExpectZoomedAreaScreenshot(Shot(game, "zoomed in"), game);
    EXPECT_EQ(game.LinesWith("SCENARIO: help opened, selected Rowan Tamsin").size(), 0u) << game.Log();
    // Escape opened the escape menu; the game was saved as "Sample" through
    // its save list and loaded back through its load list.
    ExpectMenuSaveAndLoad(m_home / "home", Shot(game, "the escape menu"), Shot(game, "the load list"),
                          game);
    EXPECT_EQ(StoredSetting(m_home / "home", "Program Options", "Volume Music"), "51");
    // A note of the player's own went into the journal and its list; the
    // chest showed its gold and ring, "Take all" put the gold in the purse
    // and the ring in Rowan's pack; the area map showed the small map; a
    // quick save and load kept the gold, the ring and the note.
    ExpectJournalNoteAndLoot(Shot(game, "the journal note"), Shot(game, "the chest"), game);
    ExpectAreaMap(Shot(game, "the area map"));
    // On the map a right click on explored ground opened the note panel;
    // its text and "Done" placed a note of the player's own there.
    bool notePlaced = false;
    for (const std::string& line : game.LinesWith("SCENARIO: map note added by right click: "))
        notePlaced = notePlaced || line.find(": Reeds grow thick by the pond.") != std::string::npos;
    EXPECT_TRUE(notePlaced) << game.Log();
    // Rowan talked to the villager: his greeting and both replies on the
    // dialog panel, the first reply chosen, its journal entry written and
    // kept by the quick save and load after it.
    ExpectVillagerDialog(Shot(game, "the dialog"), game);
    // Asked again, the villager joined the full party: the party picker
    // opened with seven portraits, framed his when chosen, took him off
    // again, and the six
    // portraits stood beside the area after it.
    ExpectPartyPicker(Shot(game, "the party picker"), Shot(game, "the villager chosen"),
                      Shot(game, "the party after the picker"), game);
    // The world map from the area map showed both areas, their labels and
    // the marker; the party set out from the village's edge, picked the
    // riverbank and arrived there in formation, the clock on by the road.
    ExpectWorldMap(Shot(game, "the world map"), game);
    ExpectJourney(Shot(game, "the riverbank"), game);
    // On the riverbank the raiders saw the party and the fight followed
    // (the scenario checked the whole state after every step).
    ExpectRiverbankFight(game, m_home / "home");
    // Tamsin's priest book listed her spells and memorised one; the debug
    // keys moved the clock and showed the position; the cheat console
    // opened over the action bar's place and its command added gold.
    ExpectPriestBook(game, m_home / "home");
    ExpectDebugKeysAndConsole(game, m_home / "home");
    ExpectEscapeClosesBookAndConsole(game, m_home / "home");
    // Edda's mage book memorised a spell, and the console's charm opened it
    // for a contingency of one spell, stored and then dispelled.
    ExpectMageBook(game, m_home / "home");
    ExpectCowAnswers(game);
    ExpectPartyDeath(game, m_home / "home");
    ExpectGroundPileDrawn(game, m_home / "home");
    ExpectLockedDoor(game, m_home / "home");
    ExpectChestClosed(game, m_home / "home");
    ExpectCancelledLoad(game, m_home / "home");
    ExpectSteadyColours(game, m_home / "home");
    // On the riverbank Tamsin cast her spells from the action bar and
    // Rowan used his draught, his wand and the ring; each step's checks
    // held, and the screenshots show the sparks and the hold's glow.
    ExpectMagic(game, m_home / "home");
    // The console opened the village stall: its stock listed as its store
    // file holds it, the customer's pack beside it, the kind's icon shown,
    // and the done button back to the world.
    ExpectStoreStep(game, GameProcess::SampleInstallRoot(), m_home / "home");
    // The ferry keeper's stores, each opened from her dialog: healing and a
    // gift at the shrine, a rest at the inn, drinks with rumours and a theft
    // at the taproom, a theft caught at the inn; the gold of each against
    // the store files.
    ExpectShopVisits(game, GameProcess::SampleInstallRoot());
    // The escape menu's save and quit saved over "Sample" and ended the
    // game; the start menu's multiplayer button led to the connection
    // screen, which waited for the TCP/IP provider; "Sample" was hosted
    // through the session saves' load list and the lobby, whose start
    // brought the world back with the party where it was saved. The names
    // typed on the connection screen stay in the settings.
    ExpectScreensMenus(game, m_home / "home");
    ExpectHostedSession(game, m_home / "home");
    EXPECT_EQ(StoredSetting(m_home / "home", "Multiplayer", "Session Name"), "Evening by the river");
    EXPECT_EQ(StoredSetting(m_home / "home", "Multiplayer", "Player Name"), "Wren");
    // The sample's data is read without complaint: key file, archive,
    // shaders, Lua and menus.
    for (const char* complaint : {"can't open", "Could not compile", "Invalid token in menu", "Error loading menu",
                                  "Err: ", "truncated", "outside the archive", " refused", "budget",
                                  "MENU THAT DOES NOT EXIST", "<NO TEXT>"})
        EXPECT_TRUE(game.LinesWith(complaint).empty()) << complaint << " in:\n" << game.Log();
}

void BreakMenuText(const std::string& root)
{
    // An override copy of the menu text with a syntax error on line 2.
    std::ofstream(root + "/override/UI.menu") << "menu {\n  name 'START' } } label { area 0 0 1 1 } }\n";
}

void PointArchiveEntryPastTheEnd(const std::string& root)
{
    uint32_t entry = 0;
    ASSERT_TRUE(FindArchiveEntry(root, "INCLUDES", &entry));
    std::fstream archive(root + "/data/sample.zar", std::ios::in | std::ios::out | std::ios::binary);
    archive.seekp(entry + 4);
    const char farAway[4] = {'\x00', '\x00', '\x00', '\x7f'};
    archive.write(farAway, 4);
}

void TruncateKeyFile(const std::string& root)
{
    const std::string key = root + "/pellix.key";
    fs::resize_file(key, fs::file_size(key) / 2);
}

// Each damage is reported by a clear line; the program still reaches a
// frame (or ends with a non-zero status and a message), never crashes.
TEST_F(SampleRunTest, DamagedInstallRootIsReportedWithoutACrash)
{
    const struct {
        const char* what;
        void (*damage)(const std::string& root);
        const char* report;
    } cases[] = {
        {"menu syntax error", BreakMenuText, "Invalid token in menu: [}] on line 2"},
        {"corrupt archive entry", PointArchiveEntryPastTheEnd, "outside the archive"},
        {"truncated key file", TruncateKeyFile, "pellix.key: resource table truncated"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string root = CopyOfSampleRoot();
        c.damage(root);
        GameProcess game(Options(root));
        ASSERT_TRUE(game.Start());
        const bool reachedFrame = game.WaitForLog("First frame presented after", kStartTimeoutMs);
        if (reachedFrame)
            game.RequestQuit();
        const int status = game.Wait(kExitTimeoutMs);
        ASSERT_NE(status, -1) << "killed, crashed or timed out:\n" << game.Log();
        if (!reachedFrame) {
            EXPECT_NE(status, 0) << game.Log();
        }
        EXPECT_FALSE(game.LinesWith(c.report).empty()) << game.Log();
        for (const char* mark : {"AddressSanitizer", "runtime error:"})
            EXPECT_TRUE(game.LinesWith(mark).empty()) << game.Log();
        fs::remove_all(root);
    }
}

// Where an actor of the sample area's file stands: the record of that
// name among the actors (offset 0x54, count 0x58, 272 bytes each) gets
// the point (0x20, 0x22).
void MoveActor(const std::string& root, const std::string& name, int16_t x, int16_t y)
{
    const std::string path = root + "/override/ar0100.are";
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(file)), {});
    ASSERT_GT(bytes.size(), 0x5Au);
    auto u32 = [&bytes](size_t at) {
        return uint32_t(uint8_t(bytes[at])) | uint32_t(uint8_t(bytes[at + 1])) << 8 |
               uint32_t(uint8_t(bytes[at + 2])) << 16 | uint32_t(uint8_t(bytes[at + 3])) << 24;
    };
    const uint32_t first = u32(0x54), count = uint8_t(bytes[0x58]) | uint8_t(bytes[0x59]) << 8;
    for (uint32_t i = 0; i < count; ++i) {
        const size_t at = first + 272 * size_t(i);
        ASSERT_LE(at + 272, bytes.size());
        if (bytes.compare(at, name.size() + 1, name + '\0') != 0)
            continue;
        const char point[4] = {char(x & 0xFF), char(x >> 8), char(y & 0xFF), char(y >> 8)};
        file.clear();
        file.seekp(std::streamoff(at + 0x20));
        file.write(point, 4);
        return;
    }
    FAIL() << "no actor " << name << " in " << path;
}

// The play test fails when one of its invariants breaks: here the area
// file puts the fisher on the villager's cell, and the run names the
// broken invariant and ends with a failure status.
TEST_F(SampleRunTest, ABrokenInvariantFailsThePlayTest)
{
    const std::string root = CopyOfSampleRoot();
    MoveActor(root, "Fisher", 560, 120);
    GameProcess game(Options(root));
    ASSERT_TRUE(game.Start());
    const int status = game.Wait(kStartTimeoutMs);
    EXPECT_NE(status, 0) << game.Log();
    EXPECT_NE(status, -1) << "killed, crashed or timed out:\n" << game.Log();
    bool named = false;
    for (const std::string& line : game.LinesWith("SCENARIO: INVARIANT BROKEN after the new game: "))
        named = named || (line.find("share the cell 35 10") != std::string::npos &&
                          line.find("Villager") != std::string::npos && line.find("Fisher") != std::string::npos);
    EXPECT_TRUE(named) << game.Log();
    EXPECT_FALSE(game.LinesWith("Automation failed: ").empty()) << game.Log();
    for (const char* mark : {"AddressSanitizer", "runtime error:"})
        EXPECT_TRUE(game.LinesWith(mark).empty()) << game.Log();
}

// Writes bytes into a creature file of the root's override folder.
void PatchCreature(const std::string& root, const std::string& file, size_t at, const std::string& bytes)
{
    const std::string path = root + "/override/" + file;
    std::fstream stream(path, std::ios::in | std::ios::out | std::ios::binary);
    ASSERT_TRUE(stream.good()) << "no creature file " << path;
    ASSERT_GE(fs::file_size(path), at + bytes.size());
    stream.seekp(std::streamoff(at));
    stream.write(bytes.data(), std::streamsize(bytes.size()));
}

// The fight's checks break the run too: here the raider's creature file
// starts him with 20 of his 30 hit points (offset 0x24) and the lookout's
// in the dead state (0x800 at 0x20); the check before the fight names
// both.
TEST_F(SampleRunTest, AWoundedRaiderAndADeadLookoutBreakTheFightsChecks)
{
    const std::string root = CopyOfSampleRoot();
    PatchCreature(root, "raider.cre", 0x24, std::string("\x14\x00", 2));
    PatchCreature(root, "lookout.cre", 0x20, std::string("\x00\x08\x00\x00", 4));
    GameProcess game(Options(root));
    ASSERT_TRUE(game.Start());
    const std::string head = "SCENARIO: INVARIANT BROKEN after the riverbank before the fight: ";
    ASSERT_TRUE(game.WaitForLog(head, kStartTimeoutMs)) << game.Log();
    // What follows the alarm needs the lookout alive: stop here.
    game.RequestQuit();
    EXPECT_NE(game.Wait(kExitTimeoutMs), -1) << "killed, crashed or timed out:\n" << game.Log();
    bool wounded = false, dead = false;
    for (const std::string& line : game.LinesWith(head)) {
        wounded = wounded || line.find("Raider has 20 hit points, not 30") != std::string::npos;
        dead = dead || line.find("Lookout lies dead with 9 hit points") != std::string::npos;
    }
    EXPECT_TRUE(wounded) << game.Log();
    EXPECT_TRUE(dead) << game.Log();
}

// The body checks catch a layer the game cannot draw: with the paper
// doll's standing sword file gone from a copy of the root, the village's
// first picture shows Rowan and Corin, who carry swords, without their
// weapon layers, and its checks fail naming both.
TEST_F(SampleRunTest, AMissingWeaponLayerFailsTheBodyChecksNamingIt)
{
    const std::string root = CopyOfSampleRoot();
    std::string name = std::string(mkinstall::kPaperDollLayerPrefix) + mkinstall::kSwordCode + "G1.cev";
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    ASSERT_TRUE(fs::remove(root + "/override/" + name)) << "no layer file " << name;
    GameProcess game(Options(root));
    ASSERT_TRUE(game.Start());
    ASSERT_TRUE(game.WaitForLog("SCENARIO: screenshot requested: bodies in the village", kStartTimeoutMs))
        << game.Log();
    game.RequestQuit();
    EXPECT_NE(game.Wait(kExitTimeoutMs), -1) << "killed, crashed or timed out:\n" << game.Log();
    testing::TestPartResultArray failures;
    {
        testing::ScopedFakeTestPartResultReporter intercept(
            testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
        ExpectBodiesAsTheirKindsShowThem(game, m_home / "home", "in the village", {"Rowan", "Corin", "Tamsin"});
    }
    std::string reported;
    for (int i = 0; i < failures.size(); ++i)
        reported += std::string(failures.GetTestPartResult(i).message()) + "\n";
    for (const char* named : {"no badge of Rowan's weapon", "no badge of Corin's weapon"})
        EXPECT_NE(reported.find(named), std::string::npos) << named << " not among:\n" << reported;
    // Only the weapons are missing: the bodies, and Tamsin, who carries no
    // sword, pass.
    EXPECT_EQ(failures.size(), 2) << reported;
}

// The spell file of the blessing with its strength made permanent: the
// 48-byte feature (opcode 44, to the projectile's target, +2) gets timing
// 1 in place of its seconds.
void MakeTheBlessingPermanent(const std::string& root)
{
    const std::string path = root + "/override/sppr101.spl";
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(file)), {});
    const std::string feature("\x2c\x00\x02\x00\x02\x00\x00\x00\x00\x00\x00\x00\x00\x00", 14);
    const size_t at = bytes.find(feature);
    ASSERT_NE(at, std::string::npos) << "no strength feature in " << path;
    file.clear();
    file.seekp(std::streamoff(at + 12));
    file.put('\x01');
}

// The magic's checks catch a statistic that does not fall back: with the
// blessing's strength permanent, the short play of the magic names
// Rowan's strength after the blessing's end and fails.
TEST_F(SampleRunTest, AStatisticThatDoesNotFallBackFailsThePlayTest)
{
    const std::string root = CopyOfSampleRoot();
    MakeTheBlessingPermanent(root);
    GameProcess::Options options = Options(root);
    options.arguments.insert(options.arguments.end(), {"--set", "Program Options", "Cucumber Magic", "1"});
    GameProcess game(options);
    ASSERT_TRUE(game.Start());
    const int status = game.Wait(kStartTimeoutMs);
    EXPECT_NE(status, 0) << game.Log();
    EXPECT_NE(status, -1) << "killed, crashed or timed out:\n" << game.Log();
    EXPECT_FALSE(game.LinesWith("SCENARIO: blessed: Rowan's strength 17 to 19").empty()) << game.Log();
    EXPECT_FALSE(game.LinesWith("SCENARIO: INVARIANT BROKEN after the blessing's end: Rowan's strength stays 19 after "
                                "the blessing, not 17")
                     .empty())
        << game.Log();
    for (const char* mark : {"AddressSanitizer", "runtime error:"})
        EXPECT_TRUE(game.LinesWith(mark).empty()) << game.Log();
}

// A scenario step that fails ends the run at once with a failure status and
// names what failed: here the start menu (which stays up on Escape, as the
// sample's does) lacks the options button the scenario clicks.
TEST_F(SampleRunTest, AFailedScenarioStepEndsTheRunWithAFailureStatus)
{
    const std::string root = CopyOfSampleRoot();
    std::ofstream(root + "/override/UI.menu")
        << "menu { name 'START' ignoreEsc label { area 0 0 1024 768 fill 24 40 88 255 } }\n";
    GameProcess game(Options(root));
    ASSERT_TRUE(game.Start());
    const int status = game.Wait(kStartTimeoutMs);
    EXPECT_NE(status, 0) << game.Log();
    EXPECT_NE(status, -1) << "killed, crashed or timed out:\n" << game.Log();
    EXPECT_FALSE(game.LinesWith("SCENARIO: FAILED: no menu item optionsButton").empty()) << game.Log();
    EXPECT_FALSE(game.LinesWith("Automation failed: no menu item optionsButton").empty()) << game.Log();
    for (const char* mark : {"AddressSanitizer", "runtime error:"})
        EXPECT_TRUE(game.LinesWith(mark).empty()) << game.Log();
}

// A stop from outside (a service manager's or `timeout`'s SIGTERM, a
// Ctrl-C's SIGINT) ends the game at its next frame with a success status,
// with no automation script to quit it otherwise: the start menu would wait
// for the player for ever.
TEST_F(SampleRunTest, TerminationSignalsEndTheRunCleanly)
{
    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal == SIGTERM ? "SIGTERM" : "SIGINT");
        GameProcess::Options options = Options(GameProcess::SampleInstallRoot());
        options.arguments.clear();
        options.logPath = m_home / (std::string("signal-") + std::to_string(signal) + ".log");
        GameProcess game(options);
        ASSERT_TRUE(game.Start());
        ASSERT_TRUE(game.WaitForLog("First frame presented after", kStartTimeoutMs)) << game.Log();
        game.Signal(signal);
        // A generous bound only against a hang; the stop itself takes a frame.
        EXPECT_EQ(game.Wait(kExitTimeoutMs), 0) << game.Log();
        EXPECT_EQ(game.LinesWith("Termination requested; the program ends").size(), 1u) << game.Log();
        ExpectNoFailureLines(game);
    }
}
