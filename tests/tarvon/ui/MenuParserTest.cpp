#include "tarvon/ui/MenuItems.h"
#include "tarvon/ui/MenuLua.h"
#include "tarvon/ui/MenuRegistry.h"
#include "tests/support/LogCapture.h"
#include "tests/tarvon/ui/MenuFixture.h"
#include "tools/datakit/MenuTextWriter.h"

#include <string>

namespace {
const char* kItem = " label { area 0 0 1 1 } ";
}

using MenuParserTest = MenuFixture;

TEST_F(MenuParserTest, BadTokenIsReportedWithLineAndColumnAndDropped)
{
    LogCapture log;
    Load(std::string("  bogus\nmenu { name 'A' ") + kItem + "}");
    ASSERT_EQ(log.Count("Invalid token in menu"), 1u);
    EXPECT_TRUE(log.Contains("Invalid token in menu: [bogus] on line 1, character 3"));
    EXPECT_NE(uiFindMenu("a", 0, 0), nullptr);
}

TEST_F(MenuParserTest, NextReportWaitsForThreeAcceptedTokens)
{
    struct Case {
        const char* options;
        size_t reports;
    } cases[] = {
        {"name 'A' 5 6", 1},           // back to back
        {"5 name 'A' 6", 1},           // two shifts between
        {"5 name 'A' panel 0 7", 2},   // three shifts, then a fourth
    };
    for (const Case& c : cases) {
        uiClearMenus();
        LogCapture log;
        Load(std::string("menu { ") + c.options + kItem + "}");
        EXPECT_EQ(log.Count("Invalid token in menu"), c.reports) << c.options;
        EXPECT_NE(uiFindMenu("A", 0, 0), nullptr) << c.options;
    }
}

TEST_F(MenuParserTest, MissingClosingBraceFailsAtTheEndButKeepsEarlierMenus)
{
    LogCapture log;
    Load(std::string("menu { name 'A' ") + kItem + "}\nmenu { name 'B' " + kItem);
    EXPECT_TRUE(log.Contains("Invalid token in menu: [end of menu text] on line 2"));
    EXPECT_NE(uiFindMenu("A", 0, 0), nullptr);
    EXPECT_EQ(uiFindMenu("B", 0, 0), nullptr);
    EXPECT_EQ(uiGetMenuCount(), 1);
}

TEST_F(MenuParserTest, DeepNestingEmptiesTheStackAndStartsOver)
{
    std::string minuses; // spaced: two together would start a comment
    for (int i = 0; i < 200; ++i)
        minuses += "- ";
    for (const std::string& deep : {minuses + "5", std::string()}) {
        uiClearMenus();
        std::string text = "menu { name 'Deep' ";
        if (deep.empty()) {
            for (int i = 0; i < 60; ++i)
                text += "label { ";
        } else {
            text += "label { area " + deep + " 0 0 0 ";
        }
        text += "} } } menu { name 'After' " + std::string(kItem) + "}";
        LogCapture log;
        Load(text);
        EXPECT_TRUE(log.Contains("Menu parser stack overflow")) << deep.size();
        EXPECT_EQ(uiFindMenu("Deep", 0, 0), nullptr);
        EXPECT_NE(uiFindMenu("After", 0, 0), nullptr);
    }
}

TEST_F(MenuParserTest, LuaTextThatFailsIsReportedOnceAfterTheLoad)
{
    LogCapture log;
    Load("menu { name 'A' label { area 0 0 1 1 action \"this is ( broken\" enabled \"undefinedTable.x\" } }");
    EXPECT_EQ(log.Count("Error loading menu:"), 1u);
    MenuItem* item = uiFindMenu("A", 0, 0)->items;
    log.Clear();
    uiRunLuaRef(item->action); // nothing was defined: the call fails, logged
    EXPECT_TRUE(log.Contains("stack traceback"));
    log.Clear();
    EXPECT_FALSE(uiIsItemEnabled(item)); // runs, fails, reads as 0
    EXPECT_TRUE(log.Contains("attempt to index"));
}

TEST_F(MenuParserTest, EveryStatementOfTheSampleCompiles)
{
    Run("fontcolors = { gold = 'ffd700', ['3'] = '0000ff' }"
        "styles = { title = { color = 'gold', font = 'TITLE', point = 18, halign = 'right',"
        "  valign = 'top', upper = false, pad = {5, 6, 7, 8} } }"
        "function t(s) return '<' .. s .. '>' end");
    LogCapture log;
    int lines = 0;
    std::string text = datakit::SampleMenuText(3, &lines);
    EXPECT_GT(lines, 300);
    Load(text);
    EXPECT_EQ(log.Count("Invalid token"), 0u) << (log.Lines().empty() ? "" : log.Lines()[0]);
    EXPECT_FALSE(log.Contains("Error loading menu"));
    EXPECT_EQ(uiGetMenuCount(), 3);
    EXPECT_EQ(Number("sampleLoads"), 1);
}
