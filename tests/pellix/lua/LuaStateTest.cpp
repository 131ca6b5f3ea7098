/*
 * Checks the engine's Lua state from the script side: which libraries and globals it offers, how
 * print and failing chunks are reported, and what the automation libraries add. The fixture
 * supplies the state L; tests change it with LuaRunChunk and read it back through Eval, which
 * turns one expression into text. Some tests end by requiring an empty Lua stack, so Eval must pop
 * whatever it pushed. The panic test builds its own state, because it ends the process it runs in.
 */
#include "pellix/lua/LuaAutomationLibs.h"
#include "pellix/lua/LuaState.h"
#include "pellix/lua/PellixLua.h"
#include "tests/support/EngineStateFixture.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <string>

namespace {

// Runs a chunk and returns its one result as text ("" on failure).
std::string Eval(lua_State* L, const std::string& code)
{
    // The prefix turns an expression into a chunk that hands back its value. If compiling fails
    // the call is skipped; either way one error value is left on the stack to pop.
    if (luaL_loadstring(L, ("return " + code).c_str()) != LUA_OK || lua_pcall(L, 0, 1, 0) != LUA_OK) {
        std::string error = lua_tostring(L, -1) ? lua_tostring(L, -1) : "";
        lua_pop(L, 1);
        return "ERROR: " + error;
    }
    // luaL_tolstring pushes the text above the result, hence the two pops. The copy comes first,
    // since Lua may free a string once it has left the stack.
    std::string result = luaL_tolstring(L, -1, nullptr);
    lua_pop(L, 2);
    return result;
}

} // namespace

using InitLuaStateTest = EngineStateTest;

TEST_F(InitLuaStateTest, OpensOnlyTheAllowedLibraries)
{
    EXPECT_EQ(PellixGetLua(), L);
    for (const char* present : {"table", "string", "bit32", "math", "debug"})
        EXPECT_EQ(Eval(L, std::string("type(") + present + ")"), "table") << present;
    for (const char* absent : {"io", "os", "package", "coroutine", "require"})
        EXPECT_EQ(Eval(L, std::string("type(") + absent + ")"), "nil") << absent;
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(InitLuaStateTest, PrintLogsEachArgumentOrWhyNot)
{
    LogCapture log;
    ASSERT_TRUE(LuaRunChunk(L, "print('hello', 42, {}, nil)", "=t"));
    ASSERT_EQ(log.Lines().size(), 4u);
    EXPECT_EQ(log.Lines()[0], "LPRINT: hello");
    EXPECT_EQ(log.Lines()[1], "LPRINT: 42");
    EXPECT_EQ(log.Lines()[2], "Unable to convert arg 3 a table to string");
    EXPECT_EQ(log.Lines()[3], "Unable to convert arg 4 a nil to string");
}

TEST_F(InitLuaStateTest, PrintKeepsNumberArgumentsNumbers)
{
    ASSERT_TRUE(LuaRunChunk(L, "x = 7; print(x); y = type(x)", "=t"));
    EXPECT_EQ(Eval(L, "y"), "number");
}

TEST_F(InitLuaStateTest, SettingsAndLanguageGlobals)
{
    ASSERT_TRUE(LuaRunChunk(L,
                            "SetPrivateProfileString('Graphics', 'Width', '800')\n"
                            "SetPrivateProfileString('Graphics', 'Height', '600')\n"
                            "setLanguageVisible('de_DE')",
                            "=t"));
    EXPECT_EQ(Eval(L, "options.Graphics.Width .. 'x' .. options.Graphics.Height"), "800x600");
    EXPECT_EQ(Eval(L, "languages.de_DE[1] .. languages.de_DE[2] .. languages.de_DE[3]"), "00de_DE");
    EXPECT_EQ(Eval(L, "#languages.de_DE"), "3");
    EXPECT_EQ(Eval(L, "type(getOptionsSection)"), "function");
    EXPECT_EQ(Eval(L, "type(Pellix_GetSectionCallback)"), "function");
}

TEST_F(InitLuaStateTest, SectionCallbackIgnoresAnythingButANativeCallback)
{
    // Scripts can reach the relay: a non-pointer first argument must not be
    // called.
    EXPECT_TRUE(LuaRunChunk(L, "Pellix_GetSectionCallback('x', 'k', 'v', nil)", "=t"));
    EXPECT_TRUE(LuaRunChunk(L, "Pellix_GetSectionCallback(nil, 'k', 'v', nil)", "=t"));
}

TEST_F(InitLuaStateTest, RunChunkReportsLoadAndRunFailuresAndKeepsTheStack)
{
    EXPECT_FALSE(LuaRunChunk(L, "this is not lua", "=t"));
    EXPECT_FALSE(LuaRunChunk(L, "error('boom')", "=t"));
    EXPECT_TRUE(LuaRunChunk(L, "z = 1", "=t"));
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST(LuaPanicTest, LogsTheErrorAndEndsTheProgram)
{
    // EXPECT_DEATH runs the block in a child process and matches the text against its stderr. No
    // pcall surrounds lua_error, so Lua turns to the panic handler.
    EXPECT_DEATH(
        {
            lua_State* L = InitLuaState();
            lua_pushstring(L, "boom");
            lua_error(L);
        },
        "LUA ERROR: boom");
}

using OpenAutomationLibrariesTest = EngineStateTest;

TEST_F(OpenAutomationLibrariesTest, OffersSocketMimeAndLpegAndStubsIoAndOs)
{
    OpenAutomationLibraries(L);
    EXPECT_EQ(Eval(L, "type(coroutine.wrap)"), "function");
    EXPECT_EQ(Eval(L, "type(require('socket.core').gettime())"), "number");
    EXPECT_EQ(Eval(L, "(require('mime.core').b64('abc'))"), "YWJj");
    // match returns the position after the match: three digits give 4.
    EXPECT_EQ(Eval(L, "require('lpeg').match(require('lpeg').R('09')^1, '123x')"), "4");
    // select('#') counts returned values, so 0 means not even a nil. tostring raises an error when
    // given no argument, so getenv below must return an actual nil.
    EXPECT_EQ(Eval(L, "select('#', io.output('x'))"), "0");
    EXPECT_EQ(Eval(L, "tostring(os.getenv('HOME'))"), "nil");
    EXPECT_EQ(Eval(L, "type(io.open)"), "nil");
    EXPECT_EQ(Eval(L, "type(os.execute)"), "nil");
    EXPECT_EQ(lua_gettop(L), 0);
}
