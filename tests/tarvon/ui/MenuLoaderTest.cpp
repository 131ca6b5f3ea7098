#include "tarvon/ui/MenuItems.h"
#include "tarvon/ui/MenuRegistry.h"
#include "tests/support/LogCapture.h"
#include "tests/tarvon/ui/MenuFixture.h"

#include <string>

using MenuLoaderTest = MenuFixture;

TEST_F(MenuLoaderTest, StartRunsIncludesThenLoadsTheMenus)
{
    AddResource("includes", RES_TYPE_LUA, "function t(s) return 'fr:' .. s end");
    AddResource("L_fr", RES_TYPE_LUA, "");
    AddResource("UI", RES_TYPE_MENU, "menu { name 'Start' label { area 0 0 1 1 text 'Hi' } }");
    uiStartInterface("fr");
    lua_getglobal(L, "uiTranslationFile");
    EXPECT_STREQ(lua_tostring(L, -1), "fr");
    lua_pop(L, 1);
    ASSERT_NE(uiFindMenu("Start", 0, 0), nullptr);
    EXPECT_STREQ(uiFindMenu("Start", 0, 0)->items->text->value.text, "fr:Hi");

    uiClearMenus();
    uiStartInterface("de");
    lua_getglobal(L, "uiTranslationFile");
    EXPECT_TRUE(lua_isnil(L, -1));
    lua_pop(L, 1);
}

TEST_F(MenuLoaderTest, MissingMenuResourceIsSilent)
{
    LogCapture log;
    uiLoadMenuFile("UI");
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_EQ(uiGetMenuCount(), 0);
}

TEST_F(MenuLoaderTest, LuaResourceErrorsNameTheChunk)
{
    static std::string s_box;
    uiHooks().errorBox = [](const char*, const char* text) { s_box = text; };
    AddResource("good", RES_TYPE_LUA, "ran = 1 return 1, 2, 3");
    AddResource("broken", RES_TYPE_LUA, "this is not lua");
    AddResource("fails", RES_TYPE_LUA, "error('nope')");
    LogCapture log;
    uiRunLuaResource("good");
    uiRunLuaResource("absent");
    EXPECT_EQ(Number("ran"), 1);
    EXPECT_TRUE(log.Lines().empty());
    uiRunLuaResource("broken");
    EXPECT_TRUE(log.Contains("Err: [string \"broken.lua\"]:1:"));
    uiRunLuaResource("fails");
    EXPECT_TRUE(log.Contains("Error [[string \"fails.lua\"]:1: nope] in fails.lua"));
    EXPECT_NE(s_box.find("nope"), std::string::npos);
}

TEST_F(MenuLoaderTest, DebugModeShowsSyntaxErrorsInABox)
{
    static std::string s_title;
    uiHooks().errorBox = [](const char* title, const char*) { s_title = title; };
    uiHooks().debugMode = [] { return 1; };
    Load("menu { 5 name 'A' label { area 0 0 1 1 } }");
    EXPECT_EQ(s_title, "Menu Error");
}

TEST_F(MenuLoaderTest, WriteBackRewritesMovedAreas)
{
    const std::string text = "menu { name 'A' label { name 'a1' area -5 0 10 10 } label { area 1 1 1 1 } }\n"
                             "menu { name 'B' template { button { area 0 0 3 3 } name 'tp' area 2 2 2 2 } }\n";
    AddResource("UI", RES_TYPE_MENU, text);
    uiLoadMenuFile("UI");
    uiMakeItemInstance("tp", 9, 9, 1, 0, 0);
    MenuItem* moved = uiFindItem("a1");
    moved->x = 1234;
    moved->y = -77;
    ASSERT_TRUE(uiWriteBackMenuFile());
    const std::string expected = "menu { name 'A' label { name 'a1' area 1234 -77 10 10 } label { area 1 1 1 1 } }\n"
                                 "menu { name 'B' template { button { area 0 0 3 3 } name 'tp' area 2 2 2 2 } }\n";
    EXPECT_EQ((s_overrides[{"UI", RES_TYPE_MENU}]), expected);
    EXPECT_EQ(expected.substr(size_t(moved->areaTextOffset), size_t(moved->areaTextLength)), "1234 -77 10 10");
    MenuRecord* b = uiFindMenu("B", 0, 0);
    EXPECT_EQ(expected.substr(size_t(b->textOffset), size_t(b->textLength)),
              "menu { name 'B' template { button { area 0 0 3 3 } name 'tp' area 2 2 2 2 } }");
    // A second write-back starts from the rewritten text.
    moved->x = 1;
    ASSERT_TRUE(uiWriteBackMenuFile());
    EXPECT_NE((s_overrides[{"UI", RES_TYPE_MENU}].find("area 1 -77 10 10 }")), std::string::npos);
}
