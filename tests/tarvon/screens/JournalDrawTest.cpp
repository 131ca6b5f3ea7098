// The sample's journal list as a "JOURNAL" menu draws it on a real GL
// context: entries filed out of time order through the game's journal reach
// the sample's Lua (lua/includes.lua) and show in time order, a retyped
// entry keeping its place.

#include "tarvon/screens/CGameJournal.h"
#include "tests/tarvon/ui/MenuGLTest.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace {

class JournalDrawTest : public MenuGLTest {
protected:
    void RunSampleLua()
    {
        const char* root = std::getenv("TARVON_TEST_SOURCE_DIR");
        ASSERT_NE(root, nullptr);
        std::ifstream file(std::string(root) + "/data/sample/lua/includes.lua");
        const std::string code((std::istreambuf_iterator<char>(file)), {});
        ASSERT_FALSE(code.empty());
        Run(code);
    }
    // Ink of one colour in the list row `row` (rows 40 pixels high from
    // y 40).
    int RowInk(int row, uint32_t color) { return CountNear(8, 40 + 40 * row, 248, 80 + 40 * row, color); }
};

TEST_F(JournalDrawTest, TheListShowsTheEntriesInTimeOrder)
{
    RunSampleLua();
    // Each entry's text is a line of its own colour (colour words keep red
    // in the low byte).
    Run("local texts = { [1] = '^0xff0000ffWWWW^-', [2] = '^0xff00ff00WWWW^-', [3] = '^0xffff0000WWWW^-' }\n"
        "function Vastrium_FetchString(strref) return texts[strref] or '' end\n"
        "function checkEntryComplete() return 1 end\n"
        "initQuests()");
    LoadAndPush("menu { name 'JOURNAL' label { area 0 0 256 256 fill 0 0 0 255 }"
                " list { column { width 100 label { area 0 0 240 40 text lua \"journalEntries[rowNumber].text\""
                " text point 30 text color 255 255 255 255 } }"
                " name 'journalList' area 8 40 240 200 table \"journalEntries\" rowheight 40 } }",
                "JOURNAL");
    const uint32_t red = 0xFF0000FFu, green = 0xFF00FF00u, blue = 0xFFFF0000u;

    CGameJournal journal;
    journal.AddEntryAt(1, 0, 300, 1);
    journal.AddEntryAt(2, 0, 100, 1);
    journal.AddEntryAt(3, 0, 200, 1);
    DrawFrame();
    const uint32_t order[] = {green, blue, red};
    for (int row = 0; row < 3; ++row) {
        EXPECT_GT(RowInk(row, order[row]), 100) << "row " << row;
        for (const uint32_t other : {red, green, blue})
            if (other != order[row]) {
                EXPECT_EQ(RowInk(row, other), 0) << "row " << row;
            }
    }

    // The quest done: its time stays (the journal hands -1), so its row.
    journal.SetQuestDone(1);
    DrawFrame();
    EXPECT_GT(RowInk(2, red), 100);
    EXPECT_EQ(RowInk(0, red), 0);
}

} // namespace
