#include "tarvon/ui/MenuArena.h"
#include "tarvon/ui/MenuLua.h"
#include "tests/support/LogCapture.h"
#include "tests/tarvon/ui/MenuFixture.h"

#include <string>

class MenuReaderTest : public MenuFixture {
protected:
    int Function(const std::string& body)
    {
        EXPECT_EQ(luaL_loadstring(L, body.c_str()), 0);
        return luaL_ref(L, LUA_REGISTRYINDEX);
    }
};

TEST_F(MenuReaderTest, ValuesOfEachKind)
{
    EXPECT_EQ(uiCallLuaInt(Function("return 7.9")), 7);
    EXPECT_EQ(uiCallLuaInt(Function("return true")), 1);
    EXPECT_EQ(uiCallLuaInt(Function("return false")), 0);
    EXPECT_EQ(uiCallLuaInt(Function("return 'text'")), 0);
    EXPECT_EQ(uiCallLuaInt(Function("return 1e300")), 2147483647);
    EXPECT_FLOAT_EQ(uiCallLuaFloat(Function("return 2.5")), 2.5f);
    std::string text;
    EXPECT_TRUE(uiCallLuaText(Function("return 12"), &text));
    EXPECT_EQ(text, "12");
    EXPECT_FALSE(uiCallLuaText(Function("return {}"), &text));
    EXPECT_EQ(text, "");
    int marker = 0;
    lua_pushlightuserdata(L, &marker);
    lua_setglobal(L, "marker");
    EXPECT_EQ(uiCallLuaPointer(Function("return marker")), &marker);
}

TEST_F(MenuReaderTest, ErrorsGiveNeutralValuesAndATraceback)
{
    int failing = Function("error('reader broke')");
    LogCapture log;
    EXPECT_EQ(uiCallLuaInt(failing), 0);
    EXPECT_EQ(uiCallLuaFloat(failing), 0.0f);
    std::string text = "old";
    EXPECT_FALSE(uiCallLuaText(failing, &text));
    EXPECT_EQ(text, "");
    EXPECT_EQ(uiCallLuaPointer(failing), nullptr);
    uiRunLuaRef(failing);
    EXPECT_EQ(log.Count("reader broke"), 5u);
    EXPECT_EQ(log.Count("stack traceback"), 5u);
}

TEST_F(MenuReaderTest, VariantReadAsAKindItDoesNotHoldIsNeutral)
{
    MenuArena& arena = uiMenuArena();
    // The registry slot numbered like the payload holds a function that
    // must never run.
    Run("called = false");
    int trap = Function("called = true return 99");
    MenuVariant* number = arena.Number(trap);
    MenuVariant* text = arena.Text("abc");
    MenuVariant real;
    real.kind = MENU_VARIANT_REAL;
    real.value.real = 1.5f;
    EXPECT_EQ(uiVariantInt(nullptr), 0);
    EXPECT_EQ(uiVariantInt(number), trap);
    EXPECT_EQ(uiVariantInt(text), 0);
    EXPECT_EQ(uiVariantInt(&real), 0);
    EXPECT_EQ(uiVariantText(number), "");
    EXPECT_EQ(uiVariantText(text), "abc");
    EXPECT_EQ(uiVariantFloat(number), 0.0f);
    EXPECT_EQ(uiVariantFloat(&real), 1.5f);
    lua_getglobal(L, "called");
    EXPECT_FALSE(lua_toboolean(L, -1));
    lua_pop(L, 1);
    EXPECT_EQ(uiVariantInt(arena.Lua(trap)), 99);
}
