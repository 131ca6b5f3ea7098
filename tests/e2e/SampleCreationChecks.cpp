/*
 * Judges a finished run of the sample game from two sources, the SCENARIO lines of its log and the
 * screenshots it saved. Each expected log line must occur exactly once, so a step that was skipped
 * and a step that ran twice both fail. The pictures are sampled at fixed points, or their light
 * pixels counted in fixed boxes, of the 1024 x 768 frame. The log checks are chained: AfterPrefix
 * reads the scores out of one line and they build the next line expected, so no rolled value is
 * fixed here.
 */
#include "tests/e2e/SampleCreationChecks.h"

#include "tests/e2e/SampleScreenshot.h"
#include "tests/support/GameProcess.h"
#include "tools/mkinstall/SampleCreation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <vector>

namespace {

// Compares each channel on its own and includes the tolerance itself: with a tolerance of 8, a red
// of 0x20 accepts 0x18 to 0x28. p must point at three bytes in the order red, green, blue.
bool CreationNear(const unsigned char* p, uint32_t rgb, int tolerance)
{
    // The int casts keep the subtraction signed, since a pixel darker than the colour gives a
    // negative difference.
    return std::abs(p[0] - int(rgb >> 16 & 0xFF)) <= tolerance && std::abs(p[1] - int(rgb >> 8 & 0xFF)) <= tolerance
           && std::abs(p[2] - int(rgb & 0xFF)) <= tolerance;
}

std::string Rgb(const unsigned char* p)
{
    return std::to_string(p[0]) + "," + std::to_string(p[1]) + "," + std::to_string(p[2]);
}

// chargen.menu: the screen's fill, the portrait box and the summary area.
constexpr uint32_t kCreationFill = 0x201C30;
// Right and bottom are one past the last pixel, as the loop stops before them, so the box is 560 x
// 420.
constexpr int kSummaryLeft = 200, kSummaryTop = 120, kSummaryRight = 760, kSummaryBottom = 540;
constexpr int kPortraitLeft = 60, kPortraitTop = 120;
// The portrait panel (420 x 360, centred on 1024 x 768) and its picture.
constexpr int kPanelPictureLeft = (1024 - 420) / 2 + 155, kPanelPictureTop = (768 - 360) / 2 + 30;

// The abilities menu (520 x 620, centred) and its fill; the column of the
// scores.
constexpr int kAbilitiesLeft = (1024 - 520) / 2, kAbilitiesTop = (768 - 620) / 2;
constexpr uint32_t kAbilitiesFill = 0x182838;
// With the menu's corner at 252,74 the column covers x 512 to 611 and, at six rows of 56 pixels, y
// 164 to 499.
constexpr int kRollsLeft = kAbilitiesLeft + 260, kRollsRight = kAbilitiesLeft + 360;
constexpr int kRollsTop = kAbilitiesTop + 90, kRollsBottom = kAbilitiesTop + 90 + 6 * 56;

// The text after a scenario line's prefix, up to " (" when present.
std::string AfterPrefix(const GameProcess& game, const std::string& prefix)
{
    const std::vector<std::string> lines = game.LinesWith("SCENARIO: " + prefix);
    // With no line or several the result is a marker such as "<0 lines>", so the count shows up in
    // the failure message of whatever compares it.
    if (lines.size() != 1)
        return "<" + std::to_string(lines.size()) + " lines>";
    std::string rest = lines[0].substr(lines[0].find(prefix) + prefix.size());
    // Without a " (" find gives npos and substr keeps the whole rest. "9 12 (total 21)" becomes "9
    // 12".
    return rest.substr(0, rest.find(" ("));
}

} // namespace

void ExpectCreationIntroduction(const std::string& path, const GameProcess& game)
{
    EXPECT_EQ(game.LinesWith("SCENARIO: creation introduction: A new character begins as a stranger: choose a portrait "
                             "and write a biography. (step 0, portrait \"\", mode 4)")
                  .size(),
              1u)
        << game.Log();
    SampleScreenshot shot;
    ASSERT_TRUE(shot.Load(path)) << "no screenshot at " << path;
    // The fixed points and the loop below rely on the full-size frame. ASSERT leaves this function
    // only; the calling test goes on.
    ASSERT_EQ(shot.width, 1024);
    // The third point, 110,200, lies in the portrait box: plain fill there shows that no portrait
    // is drawn yet.
    for (const auto& [x, y] : {std::pair{20, 20}, {1000, 740}, {kPortraitLeft + 50, kPortraitTop + 80}})
        EXPECT_TRUE(CreationNear(shot.At(x, y), kCreationFill, 8)) << "at " << x << "," << y << ": " << Rgb(shot.At(x, y));
    // A pixel more than 24 away from the fill on some channel is ink. Only near-white ink, with
    // its weakest channel at 176 or more, counts as text; the ink total is there for the failure
    // message, to tell a blank summary from one drawn in another colour.
    int ink = 0, light = 0;
    for (int y = kSummaryTop; y < kSummaryBottom; ++y)
        for (int x = kSummaryLeft; x < kSummaryRight; ++x) {
            const unsigned char* p = shot.At(x, y);
            if (CreationNear(p, kCreationFill, 24))
                continue;
            ++ink;
            light += std::min({p[0], p[1], p[2]}) >= 0xB0;
        }
    EXPECT_GT(light, 200) << "no introduction written in the summary (" << ink << " pixels of ink)";
}

void ExpectCreationPortrait(const std::string& path, uint32_t rgb, const char* what)
{
    SampleScreenshot shot;
    ASSERT_TRUE(shot.Load(path)) << "no screenshot at " << path;
    const int w = mkinstall::kLargePortraitWidth, h = mkinstall::kLargePortraitHeight;
    // Each channel of the band is the mean of the portrait's and 0xFF, rounded down: 0x40 becomes
    // (64 + 255) / 2 = 159, or 0x9F.
    const uint32_t band = (((rgb >> 16 & 0xFF) + 0xFF) / 2) << 16 | (((rgb >> 8 & 0xFF) + 0xFF) / 2) << 8
                          | ((rgb & 0xFF) + 0xFF) / 2;
    // The points are fractions of the picture's size and so follow it when it changes. Two of them
    // lie at mid-height, one near the left edge, so the band has to reach out sideways and not
    // just show at the centre.
    const struct {
        int x, y;
        uint32_t colour;
        const char* part;
    } points[] = {
        {w / 4, h / 8, rgb, "top"},          {w * 3 / 4, h * 7 / 8, rgb, "bottom"},
        {w / 2, h / 2, band, "middle band"}, {w / 8, h / 2, band, "band's left"},
    };
    for (const auto& point : points) {
        const unsigned char* p = shot.At(kPanelPictureLeft + point.x, kPanelPictureTop + point.y);
        EXPECT_TRUE(CreationNear(p, point.colour, 24)) << what << "'s " << point.part << " is " << Rgb(p);
    }
}

void ExpectCreationAbilities(const std::string& path, const GameProcess& game)
{
    EXPECT_EQ(game.LinesWith("SCENARIO: creation gender chosen: help 15728987").size(), 1u) << game.Log();
    const std::string stored = AfterPrefix(game, "creation abilities stored: ");
    EXPECT_EQ(AfterPrefix(game, "creation abilities recalled: "), stored);
    EXPECT_NE(AfterPrefix(game, "creation abilities rolled again: "), stored);
    // A human fighter of the sample's tables: the fighter's strength of 9
    // at least (an exceptional strength is shown after an 18).
    const int minimums[6] = {9, 3, 3, 3, 3, 3}, maximums[6] = {18, 18, 18, 18, 18, 18};
    std::istringstream scores(stored);
    int total = 0;
    int rolled[6] = {};
    for (int i = 0; i < 6; ++i) {
        std::string word;
        // A roll with fewer than six words stops here. The marker from AfterPrefix has two, so its
        // third extraction fails before the lines below are built from it.
        ASSERT_TRUE(scores >> word) << "stored roll \"" << stored << "\"";
        // atoi takes the leading digits only, so text joined to an 18 does not change the number
        // used for the limits and the total.
        const int score = std::atoi(word.c_str());
        rolled[i] = score;
        EXPECT_GE(score, minimums[i]) << i << " in " << stored;
        EXPECT_LE(score, maximums[i]) << i << " in " << stored;
        total += score;
    }
    EXPECT_GE(total, 75) << stored;
    // The total is summed from the scores here, not read from the log, so the line matches only
    // when the game's own sum agrees.
    EXPECT_EQ(game.LinesWith("SCENARIO: creation abilities recalled: " + stored + " (total " + std::to_string(total)
                             + ")")
                  .size(),
              1u)
        << game.Log();

    // One point from the first score past strength above 3 to the next
    // below 18: the total stays.
    int from = -1, to = -1;
    // Starting at 1 leaves strength alone. One index cannot be both source and target, and the
    // target may come first: in 17 3 14 15 13 14 the 3 cannot give a point, so to = 1, and the 14
    // after it gives from = 2.
    for (int i = 1; i < 6; ++i) {
        if (from < 0 && rolled[i] > 3)
            from = i;
        else if (to < 0 && rolled[i] < 18)
            to = i;
    }
    // Either stays at -1 when no score fits, which would index the arrays below out of range.
    ASSERT_TRUE(from > 0 && to > 0) << stored;
    std::istringstream again(stored);
    // The scores are copied as words and only the two changed ones are rewritten from numbers, so
    // strength keeps the exact text it was logged with.
    std::string moved[6];
    for (std::string& score : moved)
        again >> score;
    moved[from] = std::to_string(rolled[from] - 1);
    moved[to] = std::to_string(rolled[to] + 1);
    std::string movedLine;
    for (const std::string& score : moved)
        movedLine += (movedLine.empty() ? "" : " ") + score;
    // For 17 3 14 15 13 14 the line expected is 17 4 13 15 13 14 with total 76, from 3 to 2,
    // because the log counts the scores from 1.
    EXPECT_EQ(game.LinesWith("SCENARIO: creation abilities moved: " + movedLine + " (total " + std::to_string(total)
                             + ", points 0, from " + std::to_string(from + 1) + " to " + std::to_string(to + 1) + ")")
                  .size(),
              1u)
        << game.Log();

    SampleScreenshot shot;
    ASSERT_TRUE(shot.Load(path)) << "no screenshot at " << path;
    // The three points lie left and right of the column of scores, so written digits cannot
    // disturb the fill.
    for (const auto& [x, y] : {std::pair{10, 10}, {500, 300}, {10, 600}})
        EXPECT_TRUE(CreationNear(shot.At(kAbilitiesLeft + x, kAbilitiesTop + y), kAbilitiesFill, 8))
            << "abilities menu at " << x << "," << y << ": " << Rgb(shot.At(kAbilitiesLeft + x, kAbilitiesTop + y));
    int light = 0;
    for (int y = kRollsTop; y < kRollsBottom; ++y)
        for (int x = kRollsLeft; x < kRollsRight; ++x)
            light += std::min({shot.At(x, y)[0], shot.At(x, y)[1], shot.At(x, y)[2]}) >= 0xB0;
    EXPECT_GT(light, 100) << "no scores written in the abilities menu";
}

// Needs the log of a run that also moved a point in the abilities menu, since the scores expected
// here come from that line.
void ExpectMadeCharacter(const std::string& summaryPath, const std::string& areaPath, const GameProcess& game)
{
    // The summary of the last step names her, her gender and alignment and
    // her scores, which are the moved roll's.
    const std::string moved = AfterPrefix(game, "creation abilities moved: ");
    std::istringstream words(moved);
    std::string scores[6];
    for (std::string& score : scores)
        words >> score;
    // Race and class are expected blank with their separators kept, and the six scores must stand
    // in the order of the moved line.
    const std::string summary = "SCENARIO: creation summary: Name: Wren | Gender: Female | Race:  | Class:  | "
                                "Alignment: Lawful good |  | Strength: " + scores[0] + " | Dexterity: " + scores[1]
                                + " | Constitution: " + scores[2] + " | Intelligence: " + scores[3] + " | Wisdom: "
                                + scores[4] + " | Charisma: " + scores[5] + " | ";
    EXPECT_EQ(game.LinesWith(summary).size(), 1u) << summary << "\n" << game.Log();
    EXPECT_EQ(game.LinesWith("SCENARIO: creation finished: complete true, scores " + moved).size(), 1u) << game.Log();
    const std::vector<std::string> accepted =
        game.LinesWith("SCENARIO: creation accepted: the party is 1 member, in the area AR0100, ");
    // accepted[0] is read next, so exactly one line is required before going on. The number of hit
    // points is left open; only the words after it are compared.
    ASSERT_EQ(accepted.size(), 1u) << game.Log();
    EXPECT_NE(accepted[0].find(" hit points, step 18"), std::string::npos) << accepted[0];
    EXPECT_TRUE(game.LinesWith("SCENARIO: INVARIANT BROKEN after the made character").empty()) << game.Log();

    // The summary shows the portrait she took (the one stepped to) in the
    // main menu's portrait box.
    SampleScreenshot shot;
    ASSERT_TRUE(shot.Load(summaryPath)) << "no screenshot at " << summaryPath;
    const uint32_t teal = mkinstall::kPortraitTeal;
    // Two points of the same column, 30 and 85 pixels down the box: teal at the upper one, and at
    // the lower one the band, which must not be teal.
    EXPECT_TRUE(CreationNear(shot.At(kPortraitLeft + 55, kPortraitTop + 30), teal, 24))
        << "summary portrait " << Rgb(shot.At(kPortraitLeft + 55, kPortraitTop + 30));
    EXPECT_FALSE(CreationNear(shot.At(kPortraitLeft + 55, kPortraitTop + 85), teal, 24)) << "no band in the portrait";
    // In the area: the world drawn, one portrait box at the top right and
    // none under it.
    SampleScreenshot area;
    ASSERT_TRUE(area.Load(areaPath)) << "no screenshot at " << areaPath;
    // The second point is 124 pixels below the first, where another party member's box would be.
    // The third, 300,250, lies inside the creation screen's summary area.
    EXPECT_FALSE(CreationNear(area.At(974, 50), 0x000000, 24)) << "no portrait box: " << Rgb(area.At(974, 50));
    EXPECT_TRUE(CreationNear(area.At(974, 174), 0x000000, 8)) << "a second portrait box: " << Rgb(area.At(974, 174));
    EXPECT_FALSE(CreationNear(area.At(300, 250), kCreationFill, 8)) << "the creation screen is still shown";
}

// The numbers in the log lines depend on each other: both spells offered are chosen, which leaves
// 0, and the single slot takes Frost Needle, so Warding Glyph ends up known at x0. A change to the
// sample's spells or slots changes several lines at once.
void ExpectMadeMage(const std::string& memorisationPath, const GameProcess& game)
{
    // The two first-level spells of the mage book to choose, the slot filled
    // with the first, both known afterwards and the first memorised.
    for (const char* line :
         {"creation mage step 11 after proficienciesDone",
          "creation mage spell choice: level 1, 2 to choose of 2 offered",
          "creation mage spells chosen: Frost Needle, Warding Glyph; 0 left",
          "creation mage step 12 after chooseSpellsDone",
          "creation mage memorisation: Memorise: Level 1, 1 to memorise of 2 known",
          "creation mage memorised: Frost Needle x1; 0 left", "creation mage step 15 after memorizeMageDone",
          "creation mage known spells: Frost Needle x1, Warding Glyph x0",
          "creation mage accepted: the party is 1 member, in the area AR0100, named Ash",
          "creation mage game left, start menu back"})
        EXPECT_EQ(game.LinesWith(std::string("SCENARIO: ") + line).size(), 1u) << line << "\n" << game.Log();
    EXPECT_TRUE(game.LinesWith("SCENARIO: INVARIANT BROKEN after the made mage").empty()) << game.Log();

    // The memorisation menu (420 x 380, centred) over the creation screen:
    // its fill, the first row's plus button and the first row's name.
    SampleScreenshot shot;
    ASSERT_TRUE(shot.Load(memorisationPath)) << "no screenshot at " << memorisationPath;
    // The corner is 302,194, which puts the fill's point at 312,524, the button's at 646,294 and
    // the start of the name's box at 332,290.
    constexpr int left = (1024 - 420) / 2, top = (768 - 380) / 2;
    EXPECT_TRUE(CreationNear(shot.At(left + 10, top + 330), 0x101018, 10))
        << "the menu's fill: " << Rgb(shot.At(left + 10, top + 330));
    EXPECT_TRUE(CreationNear(shot.At(left + 344, top + 100), 0x287838, 10))
        << "the first plus button: " << Rgb(shot.At(left + 344, top + 100));
    // Red alone tells the text from the menu, whose fill has a red of only 0x10. The box ends at
    // left + 200, well before the button at left + 344.
    int light = 0;
    for (int y = top + 96; y < top + 120; ++y)
        for (int x = left + 30; x < left + 200; ++x)
            light += shot.At(x, y)[0] > 160 ? 1 : 0;
    EXPECT_GT(light, 40) << "no spell written in the first row";
}
