#include "pellix/resman/ResSettings.h"

#include "pellix/lua/PellixLua.h"

#include <cstdlib>

extern "C" {
#include <lua.h>
}

namespace {

// Pushes options[section] when it is a table; false (stack unchanged) else.
bool PushSection(lua_State* L, const char* szSection)
{
    lua_getglobal(L, "options");
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        return false;
    }
    lua_getfield(L, -1, szSection);
    lua_remove(L, -2);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        return false;
    }
    return true;
}

bool GetValue(const char* szSection, const char* szKey, std::string& out)
{
    lua_State* L = PellixGetLua();
    if (L == nullptr || !PushSection(L, szSection))
        return false;
    lua_getfield(L, -1, szKey);
    const bool found = lua_isstring(L, -1) != 0;
    if (found)
        out = lua_tostring(L, -1);
    lua_pop(L, 2);
    return found;
}

} // namespace

int dimmSettingInt(const char* szSection, const char* szKey, int nDefault)
{
    std::string value;
    return GetValue(szSection, szKey, value) ? atoi(value.c_str()) : nDefault;
}

std::string dimmSettingString(const char* szSection, const char* szKey, const char* szDefault)
{
    std::string value;
    return GetValue(szSection, szKey, value) ? value : std::string(szDefault);
}

void dimmSettingWrite(const char* szSection, const char* szKey, const char* szValue)
{
    lua_State* L = PellixGetLua();
    if (L == nullptr)
        return;
    lua_getglobal(L, "options");
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        lua_newtable(L);
        lua_pushvalue(L, -1);
        lua_setglobal(L, "options");
    }
    lua_getfield(L, -1, szSection);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        lua_newtable(L);
        lua_pushvalue(L, -1);
        lua_setfield(L, -3, szSection);
    }
    lua_pushstring(L, szValue);
    lua_setfield(L, -2, szKey);
    lua_pop(L, 2);
}

std::vector<std::pair<std::string, std::string>> dimmSettingSection(const char* szSection)
{
    std::vector<std::pair<std::string, std::string>> pairs;
    lua_State* L = PellixGetLua();
    if (L == nullptr || !PushSection(L, szSection))
        return pairs;
    lua_pushnil(L);
    while (lua_next(L, -2) != 0) {
        if (lua_type(L, -2) == LUA_TSTRING && lua_isstring(L, -1)) {
            // Copy the key before converting anything: lua_tostring on a
            // number key would upset the traversal.
            std::string key = lua_tostring(L, -2);
            pairs.emplace_back(key, lua_tostring(L, -1));
        }
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    return pairs;
}
