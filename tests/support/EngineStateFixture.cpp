/*
 * Gives each test its own settings environment. The library directory is redirected to the
 * temporary home before the Lua state is created, so what start-up looks up there comes from the
 * test's folder; TearDown closes the state before dropping the redirect.
 */
#include "tests/support/EngineStateFixture.h"

#include "pellix/lua/LuaState.h"
#include "pellix/platform/PlatformFolders.h"
#include "pellix/settings/PellixSettings.h"

#include <lua.hpp>

#include <cstdio>

namespace {

int WriteLine(lua_State* L)
{
    // A light userdata holding the FILE*; a missing file or text writes nothing.
    auto* file = static_cast<FILE*>(lua_touserdata(L, 1));
    const char* text = lua_tostring(L, 2);
    if (file && text)
        std::fputs(text, file);
    return 0;
}

const char kPrintIni[] =
    "function printIni(file)\n"
    "  for section, entries in pairs(options) do\n"
    "    for key, value in pairs(entries) do\n"
    "      TestWriteINILine(file, string.format('SetPrivateProfileString(%q, %q, %q)\\n',\n"
    "                       section, key, tostring(value)))\n"
    "    end\n"
    "  end\n"
    "end\n";

} // namespace

void EngineStateTest::SetUp()
{
    PlatformSetLibraryDirectory(m_home.Path().c_str());
    SetSettingsChanged(false);
    L = InitLuaState();
    ASSERT_NE(L, nullptr);
}

void EngineStateTest::TearDown()
{
    CloseLuaState();
    L = nullptr;
    PlatformSetLibraryDirectory(nullptr);
    SetSettingsChanged(false);
}

void EngineStateTest::RestartLua()
{
    // The home folder stays, but functions registered earlier go with the old state, so
    // DefinePrintIni must be called again.
    CloseLuaState();
    L = InitLuaState();
}

void EngineStateTest::DefinePrintIni()
{
    lua_register(L, "TestWriteINILine", WriteLine);
    ASSERT_TRUE(LuaRunChunk(L, kPrintIni, "=printIni"));
}
