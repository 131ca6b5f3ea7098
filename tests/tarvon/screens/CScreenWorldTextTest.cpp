// The world screen's feedback text inside the real application: coloured
// lines into the message box, the combat log, the chat window and the
// dialog panel's Lua globals, within the line limit and the character cap.

#include "tarvon/screens/CScreenWorld.h"

#include "pellix/app/EngineIdentity.h"
#include "pellix/lua/PellixLua.h"
#include "tarvon/game/CVasGame.h"
#include "tests/support/LogCapture.h"
#include "tests/support/MessageBoxText.h"
#include "tests/support/TarvonAppSupport.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <string>
#include <vector>

namespace {

// Runs against the real application object and its Lua state: the tests call the screen's display
// functions in C++ and read the result back as Lua globals. Text, count, combat log and reply
// records are separate globals, so each has to be checked on its own.
class CScreenWorldTextTest : public TarvonAppTest {
protected:
    void SetUp() override
    {
        TarvonAppTest::SetUp();
        MakeWithEngines();
        m_world = m_app->m_pScreenWorld;
        m_game = m_app->m_pGame;
        // Plain lines are dropped unless a game is in progress, so the flag is raised here without
        // loading one.
        m_game->m_bGameInProgress = 1;
        L = PellixGetLua();
        Run("resized = 0 function resizeDialog() resized = resized + 1 end");
    }
    // A fatal assertion needs a function returning void, and it leaves only this helper: after a
    // Lua error the calling test still runs on.
    void Run(const std::string& code) { ASSERT_EQ(luaL_dostring(L, code.c_str()), LUA_OK) << lua_tostring(L, -1); }
    // Evaluates an expression through Lua's tostring, so numbers and nil come back as text too. A
    // Lua error is returned as a string, which makes the caller's comparison fail with the message
    // in view. Both paths pop what they read, keeping the stack level.
    std::string Text(const char* expression)
    {
        const std::string chunk = std::string("return tostring(") + expression + ")";
        if (luaL_dostring(L, chunk.c_str()) != LUA_OK) {
            std::string error = lua_tostring(L, -1);
            lua_pop(L, 1);
            return "error: " + error;
        }
        // Copied before the pop, since Lua guarantees the pointer only while the value is on the
        // stack.
        std::string text = lua_tostring(L, -1);
        lua_pop(L, 1);
        return text;
    }
    // A nil global or an error text makes stoi throw, which ends the test as a failure instead of
    // passing for 0.
    int Number(const char* expression) { return std::stoi(Text(expression)); }
    // The lines of a text global as the menus split it.
    static int Lines(const std::string& text)
    {
        if (text.empty())
            return 0;
        int lines = 1;
        // Only a break directly followed by a colour prefix separates lines, so a break inside a
        // line's own text is not counted. The first line has no break before it, hence the start
        // at 1.
        for (size_t at = text.find("\n^0x"); at != std::string::npos; at = text.find("\n^0x", at + 1))
            ++lines;
        return lines;
    }
    void Reset()
    {
        // Clears each text together with its count, as the two are stored apart. The chat window's
        // globals and the static blank-line flag are not covered; tests that use those set them
        // themselves.
        Run("worldMessageBoxText = '' worldMessageBoxLength = 0 combatLog = {} chatboxScrollToBottom = 0 "
            "worldPlayerDialogChoices = {} worldNPCDialogText = '' resized = 0");
    }

    CScreenWorld* m_world = nullptr;
    CVasGame* m_game = nullptr;
    lua_State* L = nullptr;
};

TEST_F(CScreenWorldTextTest, LinesAreColouredAndReachTheirGlobals)
{
    // The six colour digits follow a fixed ff and keep leading zeros: 0x0CFF3F becomes
    // ^0xff0cff3f.
    EXPECT_STREQ(CScreenWorld::ColorText(0xFFFFFF, "abc").GetString(), "^0xffffffffabc^-");

    // Name and text are coloured separately and joined by a colon and a space. A name alone keeps
    // that separator, while two empty strings add no line at all.
    const struct {
        const char* name;
        const char* text;
        uint32_t nameColor, textColor;
        const char* box;
    } cases[] = {
        {"", "Hello", 0xFFFFFF, 0xFFFFFF, "^0xffffffffHello^-"},
        {"A", "B", 0xFF, 0xFF, "^0xff0000ffA^-: ^0xff0000ffB^-"},
        {"Ann", "", 0x0CFF3F, 0xFF, "^0xff0cff3fAnn^-: "},
        {"", "", 0xFF, 0xFF, ""},
    };
    for (const auto& c : cases) {
        Reset();
        m_world->DisplayColoredText(c.name, c.text, c.nameColor, c.textColor);
        EXPECT_EQ(Text("worldMessageBoxText"), c.box) << c.name << "|" << c.text;
        EXPECT_EQ(Number("worldMessageBoxLength"), *c.box ? 1 : 0) << c.name << "|" << c.text;
        EXPECT_EQ(Number("#combatLog"), *c.box ? 1 : 0) << c.name << "|" << c.text;
        // Expected for the empty row as well: the scroll request does not depend on a line having
        // been added.
        EXPECT_EQ(Number("chatboxScrollToBottom"), 1) << c.name << "|" << c.text;
    }
    // DisplayText is the white form.
    Reset();
    EXPECT_EQ(m_world->DisplayText("Bo", "hi"), 0);
    EXPECT_EQ(Text("worldMessageBoxText"), "^0xffffffffBo^-: ^0xffffffffhi^-");

    // A reply marker adds a choice record and resizes the panel.
    Reset();
    // The fifth argument is the reply marker, stored with the choice; the dialog test passes -1
    // for lines that are not replies.
    m_world->DisplayColoredText("1", "Yes", 0xFF, 0xFFFFFF, 4);
    EXPECT_EQ(Number("#worldPlayerDialogChoices"), 1);
    EXPECT_EQ(Number("worldPlayerDialogChoices[1].marker"), 4);
    EXPECT_EQ(Text("worldPlayerDialogChoices[1].text"), "^0xff0000ff1^-: ^0xffffffffYes^-");
    EXPECT_EQ(Number("resized"), 1);
    EXPECT_EQ(Text("worldMessageBoxText"), "") << "replies stay out of the message box";

    // "Disable Display Text" stops everything, replies too; without a game
    // nothing but a reply reaches the menus.
    Reset();
    m_game->m_options.m_bDisableDisplayText = 1;
    m_world->DisplayColoredText("", "quiet", 0xFF, 0xFF);
    m_world->DisplayColoredText("", "no", 0xFF, 0xFF, 2);
    EXPECT_EQ(Text("worldMessageBoxText"), "");
    EXPECT_EQ(Number("#worldPlayerDialogChoices"), 0);
    // Still 0, unlike after an empty line, which shows that the option stops the call before it
    // touches any global.
    EXPECT_EQ(Number("chatboxScrollToBottom"), 0);
    m_game->m_options.m_bDisableDisplayText = 0;
    m_game->m_bGameInProgress = 0;
    m_world->DisplayColoredText("", "later", 0xFF, 0xFF);
    EXPECT_EQ(Text("worldMessageBoxText"), "");
    m_game->m_bGameInProgress = 1;
}

TEST_F(CScreenWorldTextTest, DialogLinesBuildTheSpeakersText)
{
    Reset();
    m_world->m_bDialogMode = 1;
    // This flag is static and outlives the fixture, so it is cleared to keep an earlier test from
    // changing the breaks expected below.
    CScreenWorld::s_bDialogBlankLinePending = 0;
    const std::string name = CScreenWorld::ColorText(0xFF, "Nell").GetString();
    auto text = [](const char* t) { return std::string(CScreenWorld::ColorText(0xBED7D7, t).GetString()); };
    m_world->DisplayColoredText("Nell", "first", 0xFF, 0xBED7D7);
    EXPECT_EQ(Text("worldNPCDialogText"), name + "\n" + text("first"));
    m_world->DisplayColoredText("Nell", "second", 0xFF, 0xBED7D7, -1, 1);
    m_world->DisplayColoredText("", "third", 0xFF, 0xBED7D7, -1, 1);
    // The first line puts the name on a row of its own. With the last argument 1 the text is
    // extended: a named line follows a blank row with name and text together, an unnamed one
    // follows a single break.
    EXPECT_EQ(Text("worldNPCDialogText"),
              name + "\n" + text("first") + "\n\n" + name + " " + text("second") + "\n" + text("third"));
    EXPECT_EQ(Number("resized"), 3);
    EXPECT_EQ(Number("worldMessageBoxLength"), 3) << "every line also goes to the message box";

    // Engine mode 2 shows the message box's line after a break.
    g_engineIdentity.engineMode = 2;
    // Without that last argument the earlier text is replaced, so the three lines above are gone.
    m_world->DisplayColoredText("Nell", "fourth", 0xFF, 0xBED7D7);
    EXPECT_EQ(Text("worldNPCDialogText"), "\n" + name + ": " + text("fourth"));
    // The identity is global to the process and has to be put back for the tests that follow.
    g_engineIdentity.engineMode = 0;
    m_world->m_bDialogMode = 0;
}

TEST_F(CScreenWorldTextTest, TheMessageBoxKeepsItsNewestWholeLinesWithinItsLimits)
{
    Reset();
    m_game->m_options.m_nStringBuffer = 64;
    CScreenWorld::AppendTextLog("worldMessageBoxText", "worldMessageBoxLength", "^0xff0000ffone^-", true);
    EXPECT_EQ(Text("worldMessageBoxText"), "^0xff0000ffone^-") << "no break before the first line";
    // 80 lines against a limit of 64 drop the first 16, so the box starts at 17. The log holds 64
    // + 10 = 74 entries and starts at 7.
    for (int i = 2; i <= 80; ++i)
        CScreenWorld::AppendTextLog("worldMessageBoxText", "worldMessageBoxLength",
                                    CScreenWorld::ColorText(0xFF, std::to_string(i).c_str()), true);
    const std::string text = Text("worldMessageBoxText");
    EXPECT_EQ(Number("worldMessageBoxLength"), 64);
    EXPECT_EQ(Lines(text), 64);
    // The closing caret in the compared text makes sure the number is exactly 17.
    EXPECT_EQ(text.substr(0, 14), "^0xff0000ff17^") << "the oldest lines went first";
    // The combat log keeps its newest entries: at most the limit + 10.
    EXPECT_EQ(Number("#combatLog"), 74);
    EXPECT_EQ(Text("combatLog[1]"), "^0xff0000ff7^-");
    EXPECT_EQ(Text("combatLog[74]"), "^0xff0000ff80^-");
    // A menu that sets the text itself is appended to as it set it.
    Run("worldMessageBoxText = '^0xff00ff00set by a menu^-' worldMessageBoxLength = 1");
    CScreenWorld::AppendTextLog("worldMessageBoxText", "worldMessageBoxLength", "^0xff0000ffnext^-", false);
    EXPECT_EQ(Text("worldMessageBoxText"), "^0xff00ff00set by a menu^-\n^0xff0000ffnext^-");
    EXPECT_EQ(Number("worldMessageBoxLength"), 2);

    // Long lines: below 29000 characters by whole lines, the count as kept.
    Reset();
    // Raised well above the 40 lines added, so that only the character cap can trim here.
    m_game->m_options.m_nStringBuffer = 256;
    const std::string body(990, 'x');
    for (int i = 0; i < 40; ++i)
        CScreenWorld::AppendTextLog("worldMessageBoxText", "worldMessageBoxLength",
                                    CScreenWorld::ColorText(0xFF, body.c_str()), false);
    const std::string trimmed = Text("worldMessageBoxText");
    EXPECT_LT(trimmed.size(), 29000u);
    // Each line takes 11 + 990 + 2 characters plus a break, 1004 in all. 28 lines make 28111 and a
    // 29th would pass 29000, so the lower bound shows that no more lines go than needed.
    EXPECT_GT(trimmed.size(), 29000u - 1010u);
    EXPECT_EQ(trimmed.substr(0, 3), "^0x");
    EXPECT_EQ(Number("worldMessageBoxLength"), Lines(trimmed));
    EXPECT_EQ(Number("#combatLog"), 0) << "without the flag";
    // One line without a separator stays however long it is.
    Reset();
    const std::string huge(30000, 'y');
    CScreenWorld::AppendTextLog("worldMessageBoxText", "worldMessageBoxLength", huge.c_str(), false);
    EXPECT_EQ(Text("worldMessageBoxText").size(), 30000u);
    EXPECT_EQ(Number("worldMessageBoxLength"), 1);
}

TEST_F(CScreenWorldTextTest, ChatLinesGoEverywhereTheyShowAndTheChatEmpties)
{
    Reset();
    // The chat table starts filled so that emptying it shows, and updateChatViewed raises an error
    // on purpose: the second line must still arrive after the first call failed.
    Run("mpChatText = '' mpChatLength = 0 mpChatTable = {1, 2} previews = {} "
        "function updateMPChatPreview(line) previews[#previews + 1] = line end "
        "function updateChatViewed() error('viewed failed') end");
    // Has to exist before the first chat line, or the error reported during that call would not be
    // captured.
    LogCapture log;
    CScreenWorld::AddChatLine("^0xff00ff00Ann: hi^-");
    CScreenWorld::AddChatLine("^0xff00ff00Bo: yo^-");
    EXPECT_EQ(Text("worldMessageBoxText"), "^0xff00ff00Ann: hi^-\n^0xff00ff00Bo: yo^-");
    EXPECT_EQ(Text("mpChatText"), "^0xff00ff00Ann: hi^-\n^0xff00ff00Bo: yo^-");
    EXPECT_EQ(Number("mpChatLength"), 2);
    EXPECT_EQ(Number("#combatLog"), 2) << "the message box's copy only";
    EXPECT_EQ(Text("previews[2]"), "^0xff00ff00Bo: yo^-");
    EXPECT_EQ(Number("mpChatboxScrollToBottom"), 1);
    EXPECT_EQ(Number("chatboxScrollToBottom"), 1);
    EXPECT_TRUE(log.Contains("viewed failed")) << "a failing updateChatViewed is reported";

    CScreenWorld::ClearChat();
    EXPECT_EQ(Text("mpChatText"), "");
    EXPECT_EQ(Number("mpChatLength"), 0);
    EXPECT_EQ(Number("#mpChatTable"), 0);
    EXPECT_EQ(Number("worldMessageBoxLength"), 2) << "the message box keeps its lines";
}

} // namespace
