#include "pellix/resman/ResNames.h"

#include "pellix/lua/PellixLua.h"

#include <string>
#include <unordered_set>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

const char* dimmInternName(const char* szText)
{
    if (szText == nullptr)
        szText = "";
    if (lua_State* L = PellixGetLua()) {
        lua_pushstring(L, szText);
        const char* interned = lua_tostring(L, -1);
        luaL_ref(L, LUA_REGISTRYINDEX);  // pops; the reference keeps it alive
        return interned;
    }
    // Node-based: element addresses never move.
    static std::unordered_set<std::string> s_pool;
    return s_pool.insert(szText).first->c_str();
}

const char* dimmInternResName(const char* szName)
{
    char upper[9] = {};
    for (int i = 0; i < 8 && szName != nullptr && szName[i] != '\0'; ++i) {
        char c = szName[i];
        upper[i] = (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
    }
    return dimmInternName(upper);
}
