// Menu text loaded and compiled on the real Lua state: the lexer, the
// grammar, the compiled Lua chunks and the backtick code they hold. Lua runs
// under an instruction budget so that a loop in the text ends the case.
#include "fuzz/FuzzResources.h"
#include "pellix/base/PellixLog.h"
#include "pellix/lua/PellixLua.h"
#include "tarvon/ui/MenuHooks.h"
#include "tarvon/ui/MenuLoader.h"
#include "tarvon/ui/MenuRegistry.h"

#include <lua.hpp>

namespace {

constexpr int kInstructionBudget = 200000;

void Budget(lua_State* L, lua_Debug*)
{
    luaL_error(L, "instruction budget spent");
}

bool NoResource(const char*, int, std::string*) { return false; }
void NoBox(const char*, const char*) {}

lua_State* FreshState()
{
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    // Nothing in a case may touch files or end the process.
    for (const char* lib : {"io", "os", "package"}) {
        lua_pushnil(L);
        lua_setglobal(L, lib);
    }
    lua_pushnil(L);
    lua_setglobal(L, "dofile");
    lua_pushnil(L);
    lua_setglobal(L, "loadfile");
    lua_pushnil(L);
    lua_setglobal(L, "require");
    lua_sethook(L, Budget, LUA_MASKCOUNT, kInstructionBudget);
    return L;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    PellixLogSetEcho(false);
    if (size > (1u << 20))
        return 0;
    lua_State* previous = PellixGetLua();
    lua_State* L = FreshState();
    PellixSetLua(L);
    uiResetHooks();
    uiHooks().fetchResource = &NoResource;
    uiHooks().errorBox = &NoBox;
    uiClearMenus();
    uiLoadMenuText(reinterpret_cast<const char*>(data), int(size));
    uiClearMenus();
    uiResetHooks();
    PellixSetLua(previous);
    lua_close(L);
    return 0;
}
