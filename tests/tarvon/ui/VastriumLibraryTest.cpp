/*
 * Calls the Vastrium_ functions from Lua scripts and checks both what the scripts get back, read
 * from Lua globals, and what changed on the C++ side. Menus are loaded from text, and some tests
 * set item or input state by hand to reach a case without drawing or real input. Much of the
 * attention goes to odd arguments: missing, nil, of the wrong type, or naming something that
 * doesn't exist.
 */
#include "pellix/base/PellixRandom.h"
#include "tarvon/ui/MenuDrawState.h"
#include "pellix/res/CStringTable.h"
#include "tarvon/ui/MenuItems.h"
#include "tarvon/ui/MenuTransition.h"
#include "tests/support/LogCapture.h"
#include "tests/tarvon/ui/InputFixture.h"
#include "tools/datakit/TlkWriter.h"

#include <set>

using VastriumLibraryTest = InputFixture;

TEST_F(VastriumLibraryTest, EveryFunctionIsRegisteredAndNoneRaisesOnWrongArguments)
{
    std::vector<std::string> names = uiLuaFunctionNames();
    // The set drops duplicates, so a name registered twice lowers the count. Adding or removing a
    // function means changing this number.
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), 137u);
    Load("menu { name 'A' label { area 0 0 1 1 name 'lbl' } }");
    uiPushMenu("A");
    for (const std::string& name : names) {
        std::string global = "Vastrium_" + name;
        lua_getglobal(L, global.c_str());
        ASSERT_TRUE(lua_isfunction(L, -1)) << global;
        lua_pop(L, 1);
        for (const char* args : {"", "{}, {}, true, {}", "nil, nil, nil, nil, nil, nil, nil, nil, nil",
                                 "'lbl', 'x', {}, false, print"}) {
            // The comma is added only when arguments follow, as pcall(f, ) would not compile.
            std::string code = "return pcall(" + global + (*args ? ", " : "") + args + ")";
            ASSERT_EQ(luaL_dostring(L, code.c_str()), 0) << code;
            // The negated stack height is the bottom slot, where pcall puts its success flag
            // however many results follow: with three values it is -3. On failure the top holds
            // the error message.
            EXPECT_TRUE(lua_toboolean(L, -lua_gettop(L))) << code << ": " << lua_tostring(L, -1);
            lua_settop(L, 0);
        }
    }
}

TEST_F(VastriumLibraryTest, RandomNumberRanges)
{
    // Each call uses up one value. A range of 0 adds it whole, 5 + 1234; -1 leaves no remainder; 3
    // gives 5 + 1 = 6. The table counts as 0, so the last is 7 % 4 = 3.
    const int values[] = {1234, 1234, 1234, 7};
    PellixScriptRand(values, 4);
    Run("a = Vastrium_RandomNumber(5, 0) b = Vastrium_RandomNumber(5, -1) c = Vastrium_RandomNumber(5, 3)"
        " d = Vastrium_RandomNumber({}, 4)");
    PellixScriptRand(nullptr, 0);
    EXPECT_EQ(Number("a"), 1239);
    EXPECT_EQ(Number("b"), 5);
    EXPECT_EQ(Number("c"), 5 + 1234 % 3);
    EXPECT_EQ(Number("d"), 3);

    // Bounds at the integer limits add without overflow.
    const int large[] = {32767, 32767, 5};
    PellixScriptRand(large, 3);
    Run("e = Vastrium_RandomNumber(2147483647, 0) f = Vastrium_RandomNumber('2147483647', -7)"
        " g = Vastrium_RandomNumber(-2147483648, -2147483648)");
    PellixScriptRand(nullptr, 0);
    // The sum, 2147516414, is more than a 32-bit integer holds, so the comparison is made in
    // doubles. For f the remainder is 0, because 32767 is 7 * 4681, and its bound is accepted as a
    // string.
    EXPECT_EQ(Number("e"), 2147483647.0 + 32767);
    EXPECT_EQ(Number("f"), 2147483647.0 + 32767 % -7);
    EXPECT_EQ(Number("g"), -2147483648.0 + 5);
}

TEST_F(VastriumLibraryTest, ScriptVariablesAndStrings)
{
    Run("chapter = Vastrium_GetMaxChapterPage() var = Vastrium_GetScriptVarInt('NOPE')");
    EXPECT_EQ(Number("chapter"), -1);
    EXPECT_EQ(Number("var"), 0);

    // Static, so that the hook's lambda can reach it without a capture and the pointer stays valid
    // after the test body ends.
    static CStringTable table;
    std::string tlk = datakit::WriteTlk({{1, "", 0, 0, ""}, {1, "", 0, 0, "caf\xC3\xA9"}});
    ASSERT_TRUE(table.OpenData(0, std::vector<uint8_t>(tlk.begin(), tlk.end())));
    uiVastriumHooks().stringTable = [] { return &table; };
    Run("plain = Vastrium_FetchString(1, 0) upper = Vastrium_FetchString('1', 1) Vastrium_SetToken('NAME', 'Ada')");
    EXPECT_EQ(Text("plain"), "caf\xC3\xA9");
    // Upper-casing works on whole UTF-8 characters: the pair C3 A9 becomes C3 89, where a
    // byte-wise ASCII conversion would leave it alone.
    EXPECT_EQ(Text("upper"), "CAF\xC3\x89");
    EXPECT_EQ(table.m_tokens["NAME"], "Ada");
}

TEST_F(VastriumLibraryTest, LogNeedsText)
{
    LogCapture log;
    // The calls without a name must not reach the sound hook, so CLICK is the only entry.
    Run("Vastrium_Log() Vastrium_Log({}) Vastrium_Log('hello') Vastrium_PlaySound() Vastrium_PlaySound('CLICK')");
    EXPECT_TRUE(log.Contains("LUA: hello"));
    EXPECT_EQ(s_sounds, std::vector<std::string>{"CLICK"});
}

TEST_F(VastriumLibraryTest, PushAndPopMenusQuietly)
{
    Load("menu { name 'A' onclose \"closedA = (closedA or 0) + 1\" label { area 0 0 1 1 } }"
         "menu { name 'B' label { area 0 0 1 1 } }");
    LogCapture log;
    Run("Vastrium_PushMenu('Missing') Vastrium_PopMenu() Vastrium_PushMenu('A')");
    EXPECT_FALSE(log.Contains("ATTEMPT TO PUSH"));
    EXPECT_EQ(StackNames(), std::vector<std::string>{"A"});
    // Set by hand, so that the pops below have a capture to keep or to clear.
    uiDrawState().capturedItem = uiGetStackMenu(0)->items;
    uiInput().captureMenu = uiGetStackMenu(0);
    Run("Vastrium_PopMenu('X')");
    EXPECT_NE(uiDrawState().capturedItem, nullptr); // nothing changes, not even the input state
    // Popping a menu that is on the stack drops the capture, which would otherwise point into a
    // closed menu, and runs its onclose once.
    Run("Vastrium_PopMenu('A')");
    EXPECT_EQ(uiDrawState().capturedItem, nullptr);
    EXPECT_EQ(Number("closedA"), 1);
    EXPECT_TRUE(StackNames().empty());

    // With nothing on the stack the menu appears at once. An unknown target still removes the
    // current menu and leaves the stack empty.
    Run("Vastrium_TransitionMenu('A')");
    EXPECT_EQ(StackNames(), std::vector<std::string>{"A"});
    Run("Vastrium_TransitionMenu('Missing')");
    EXPECT_TRUE(StackNames().empty());
    // Between two existing menus the change takes time: until it is done A stays on top and B is
    // not yet on the stack.
    Run("Vastrium_PushMenu('A') Vastrium_TransitionMenu('B') busy = Vastrium_GetTransitionInProgress()"
        " top = Vastrium_GetCurrentScreenName() on = Vastrium_IsMenuOnStack('A') off = Vastrium_IsMenuOnStack('B')");
    // The comma expression pushes the global first and then yields -1, the index where it now
    // lies.
    EXPECT_TRUE(lua_toboolean(L, (lua_getglobal(L, "busy"), -1)));
    lua_pop(L, 1);
    EXPECT_EQ(Text("top"), "A");
    EXPECT_EQ(Number("on"), 1);
    // The answer is nil and not 0, since 0 counts as true in Lua.
    EXPECT_TRUE(IsNil("off"));
    // The transition was left half done and would otherwise carry over.
    uiResetTransition();
}

TEST_F(VastriumLibraryTest, BackgroundAndOverlay)
{
    Load("menu { name 'BG' onclose \"closed = (closed or 0) + 1\" label { area 0 0 1 1 } }");
    // Clearing with nil skips the onclose script, while an unknown name further down clears the
    // background and does run it.
    Run("Vastrium_SetBackground('BG') Vastrium_SetBackground(nil)");
    EXPECT_EQ(uiGetBackgroundMenu(), nullptr);
    EXPECT_TRUE(IsNil("closed"));
    Run("Vastrium_SetBackground('BG') Vastrium_SetBackground('Missing')");
    EXPECT_EQ(uiGetBackgroundMenu(), nullptr);
    EXPECT_EQ(Number("closed"), 1);
    Run("Vastrium_SetOverlay('BG')");
    EXPECT_EQ(uiGetOverlayMenu(), uiFindMenu("BG", 0, 0));
}

TEST_F(VastriumLibraryTest, AreasOffsetsAndNilArguments)
{
    Load("menu { name 'M' offset 3 4 size 800 600 label { area 1 2 3 4 name 'it' } }");
    // Arguments left out become 0, giving 10, 0, 0, 0. Explicit nils, as in the next call, keep
    // the old values instead.
    Run("Vastrium_SetArea('it', 10)");
    Run("x, y, w, h = Vastrium_GetArea('it')");
    EXPECT_EQ(Number("x") + Number("y") + Number("w") + Number("h"), 10);
    Run("Vastrium_SetArea('it', 1, 2, 3, 4) Vastrium_SetArea('it', 9, nil, nil, nil)"
        " x, y, w, h = Vastrium_GetArea('it')");
    EXPECT_EQ(Number("x"), 9);
    EXPECT_EQ(Number("h"), 4);
    Run("Vastrium_SetOffset('M', nil, 7) ox, oy = Vastrium_GetOffset('M') mx, my, mw, mh = Vastrium_GetMenuArea('M')"
        " none = select('#', Vastrium_GetArea('nope'))");
    EXPECT_EQ(Number("ox"), 3);
    EXPECT_EQ(Number("oy"), 7);
    EXPECT_EQ(Number("mw"), 800);
    EXPECT_EQ(Number("none"), 0);
}

TEST_F(VastriumLibraryTest, ItemsByNameAndEnabled)
{
    Load("menu { name 'M' label { area 0 0 1 1 name 'plain' } button { area 0 0 1 1 name 'yes' clickable lua \"1\" } }");
    // A failed search returns a null light userdata, which is true in Lua, so a script can't test
    // it with a plain if. Vastrium_IsItemEnabled accepts it and answers false.
    Run("missing = Vastrium_FindUIItemByName('nope') truthy = missing and 1 or 0"
        " a = Vastrium_IsItemEnabled(Vastrium_FindUIItemByName('plain'))"
        " b = Vastrium_IsItemEnabled(Vastrium_FindUIItemByName('yes')) c = Vastrium_IsItemEnabled(missing)");
    lua_getglobal(L, "missing");
    EXPECT_EQ(lua_type(L, -1), LUA_TLIGHTUSERDATA);
    EXPECT_EQ(lua_touserdata(L, -1), nullptr);
    lua_pop(L, 1);
    EXPECT_EQ(Number("truthy"), 1);
    lua_getglobal(L, "a");
    lua_getglobal(L, "b");
    lua_getglobal(L, "c");
    EXPECT_FALSE(lua_toboolean(L, -3));
    EXPECT_TRUE(lua_toboolean(L, -2));
    EXPECT_FALSE(lua_toboolean(L, -1));
    lua_pop(L, 3);
}

TEST_F(VastriumLibraryTest, ScrollTopKeepsContentEndAtBottom)
{
    Load("menu { name 'M' text { area 0 0 100 200 name 't' } }");
    MenuItem* item = uiFindItem("t");
    // The view is 200 high. Content of 250 can move by only 50, so the request for 100 is cut to
    // -50; content of 400 allows all of it.
    const std::pair<int, int> cases[] = {{250, -50}, {400, -100}};
    for (auto [extent, expected] : cases) {
        item->contentExtent = extent;
        Run("Vastrium_SetScrollTop('t', 100)");
        EXPECT_EQ(item->scrollPosition, expected) << extent;
    }
}

TEST_F(VastriumLibraryTest, MousePositionRelativeToCentredTopMenu)
{
    Load("menu { name 'M' size 800 600 label { area 0 0 1 1 } }");
    // No menu is on the stack yet, so there is no origin to measure from and no values come back.
    Run("n = select('#', Vastrium_GetMousePosition())");
    EXPECT_EQ(Number("n"), 0);
    uiPushMenu("M");
    // The centred menu starts at (1024 - 800) / 2 = 112 and (768 - 600) / 2 = 84, so this point is
    // its 0, 0.
    uiHoverPointerMoved(112, 84);
    Run("x, y = Vastrium_GetMousePosition() w, h = Vastrium_GetScreenSize()");
    EXPECT_EQ(Number("x"), 0);
    EXPECT_EQ(Number("y"), 0);
    EXPECT_EQ(Number("w"), 1024);
}

TEST_F(VastriumLibraryTest, ListHeightAndInstances)
{
    Load("menu { name 'M' list { column { width 100 label { area 0 0 10 10 } } area 50 60 100 300 rowheight 25"
         " table \"rows\" name 'lst' }"
         " template { button { area 0 0 20 20 } name 'tpl' } }");
    Run("rows = {1, 2, 3} h = Vastrium_GetListHeight('lst')");
    // Three rows of 25. Asking for the height also leaves rowSelected at 3; with no table the
    // height is 0.
    EXPECT_EQ(Number("h"), 75);
    EXPECT_EQ(Number("rowSelected"), 3);
    Run("rows = nil h = Vastrium_GetListHeight('lst')");
    EXPECT_EQ(Number("h"), 0);

    MenuItem* list = uiFindItem("lst");
    list->selectedRow = 3;
    // The new instance takes its id from the global currentAnimationID and is linked into the
    // items of the list's menu. Its x is the list's 50 plus the 5 passed here.
    Run("currentAnimationID = 9 Vastrium_InstanceAnimation('tpl', '', 5, 2, 0, 10, 'lst', -1)");
    MenuItem* instance = nullptr;
    for (MenuItem* item = list->menu->items; item; item = item->next)
        if (item->instanceId == 9)
            instance = item;
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(instance->x, 55);
    EXPECT_EQ(instance->y, 2 + 2 * 12 + 60);
    Run("Vastrium_DestroyAnimation('tpl', 9)");
    for (MenuItem* item = list->menu->items; item; item = item->next)
        EXPECT_NE(item->instanceId, 9);
}

TEST_F(VastriumLibraryTest, HighlightColoursAndCaptures)
{
    // Twelve numbers make three colours of four bytes, the first byte lowest: 1, 2, 3, 4 packs to
    // 0x04030201.
    Run("Vastrium_SetHighlightColors(1, 2, 3, 4, 0, 0, 0, 255, 16, 0, 0, 0)");
    EXPECT_EQ(uiGetHighlightColor(0), 0x04030201u);
    EXPECT_EQ(uiGetHighlightColor(1), 0xFF000000u);
    EXPECT_EQ(uiGetHighlightColor(2), 0x10u);

    Load("menu { name 'M' edit { area 0 0 100 20 name 'ed' var 'v' } button { area 0 0 1 1 name 'b'"
         " actionexit \"exited = 1\" } }");
    uiPushMenu("M");
    Run("Vastrium_StartItemCapture('ed') focus = Vastrium_TextEditHasFocus()");
    EXPECT_EQ(Number("focus"), 1);
    // Hovering b by hand shows that ending the capture clears the hover without running the
    // button's actionexit.
    uiInput().hoverItem = uiFindItem("b");
    Run("Vastrium_StopItemCapture() focus = Vastrium_TextEditHasFocus()");
    EXPECT_EQ(Number("focus"), 0);
    EXPECT_TRUE(IsNil("exited"));
    EXPECT_EQ(uiInput().hoverItem, nullptr);
}
