#include "tarvon/ui/MenuLua.h"

#include "pellix/base/PellixLog.h"
#include "pellix/lua/PellixLua.h"

#include <lua.hpp>

namespace {
const char* g_luaMenu = nullptr;
} // namespace

int LuaErrorTraceback(lua_State* L)
{
    const char* message = lua_tostring(L, 1);
    std::string error = message ? message : "(error object is not a string)";
    std::string traceback;
    if (luaL_dostring(L, "return debug.traceback()") == 0) {
        const char* t = lua_tostring(L, -1);
        if (t)
            traceback = t;
    }
    lua_pop(L, 1);
    if (g_luaMenu != nullptr)
        PellixLog("menu %s: %s\n%s\n", g_luaMenu, error.c_str(), traceback.c_str());
    else
        PellixLog("%s\n%s\n", error.c_str(), traceback.c_str());
    lua_settop(L, 1);
    return 1;
}

namespace {

// The raw operations, run inside lua_pcall so that a metamethod's error
// unwinds to the call and not through the engine.
int GetGlobalThunk(lua_State* L)
{
    lua_getglobal(L, lua_tostring(L, 1));
    return 1;
}

int SetGlobalThunk(lua_State* L)
{
    lua_pushvalue(L, 1);
    lua_setglobal(L, lua_tostring(L, 2));
    return 0;
}

int GetFieldThunk(lua_State* L)
{
    lua_gettable(L, 1);
    return 1;
}

int SetFieldThunk(lua_State* L)
{
    lua_settable(L, 1);
    return 0;
}

// Logs and pops the error value of a failed protected access.
void AccessFailed(lua_State* L, const char* what, const char* name)
{
    const char* error = lua_tostring(L, -1);
    PellixLog("menu %s: Lua error %s \"%s\": %s\n", g_luaMenu ? g_luaMenu : "(none)", what, name ? name : "",
              error ? error : "(error object is not a string)");
    lua_pop(L, 1);
}

} // namespace

const char* uiSetLuaMenuContext(const char* menuName)
{
    const char* previous = g_luaMenu;
    g_luaMenu = menuName;
    return previous;
}

void uiGetGlobal(lua_State* L, const char* name)
{
    lua_pushcfunction(L, &GetGlobalThunk);
    lua_pushstring(L, name ? name : "");
    if (lua_pcall(L, 1, 1, 0) != LUA_OK) {
        AccessFailed(L, "reading global", name);
        lua_pushnil(L);
    }
}

void uiSetGlobal(lua_State* L, const char* name)
{
    lua_pushcfunction(L, &SetGlobalThunk);
    lua_insert(L, -2);
    lua_pushstring(L, name ? name : "");
    if (lua_pcall(L, 2, 0, 0) != LUA_OK)
        AccessFailed(L, "setting global", name);
}

void uiGetField(lua_State* L, int index, const char* key)
{
    index = lua_absindex(L, index);
    lua_pushcfunction(L, &GetFieldThunk);
    lua_pushvalue(L, index);
    lua_pushstring(L, key ? key : "");
    if (lua_pcall(L, 2, 1, 0) != LUA_OK) {
        AccessFailed(L, "reading field", key);
        lua_pushnil(L);
    }
}

void uiSetField(lua_State* L, int index, const char* key)
{
    index = lua_absindex(L, index);
    lua_pushcfunction(L, &SetFieldThunk);
    lua_pushvalue(L, index);
    lua_pushstring(L, key ? key : "");
    lua_pushvalue(L, -4);  // the value
    if (lua_pcall(L, 3, 0, 0) != LUA_OK)
        AccessFailed(L, "setting field", key);
    lua_pop(L, 1);
}

bool uiProtectedCall(lua_State* L, int nargs, int nresults)
{
    int base = lua_gettop(L) - nargs; // index of the function
    lua_pushcfunction(L, &LuaErrorTraceback);
    lua_insert(L, base);
    int status = lua_pcall(L, nargs, nresults, base);
    lua_remove(L, base);
    if (status != LUA_OK) {
        lua_pop(L, 1);
        return false;
    }
    return true;
}

namespace {

// Pushes the referenced function and calls it for one result.
bool CallRef(lua_State* L, int ref, int nresults)
{
    lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
    return uiProtectedCall(L, 0, nresults);
}

} // namespace

void uiRunLuaRef(int ref)
{
    lua_State* L = PellixGetLua();
    if (L)
        CallRef(L, ref, 0);
}

int uiCallLuaInt(int ref)
{
    lua_State* L = PellixGetLua();
    if (!L || !CallRef(L, ref, 1))
        return 0;
    int value = 0;
    if (lua_type(L, -1) == LUA_TNUMBER) {
        lua_Number n = lua_tonumber(L, -1);
        // Out-of-range values would be undefined as int: saturate.
        if (n >= 2147483647.0)
            value = 2147483647;
        else if (n <= -2147483648.0)
            value = -2147483647 - 1;
        else if (n == n)
            value = int(n);
    } else if (lua_type(L, -1) == LUA_TBOOLEAN) {
        value = lua_toboolean(L, -1) ? 1 : 0;
    }
    lua_pop(L, 1);
    return value;
}

float uiCallLuaFloat(int ref)
{
    lua_State* L = PellixGetLua();
    if (!L || !CallRef(L, ref, 1))
        return 0.0f;
    float value = float(lua_tonumber(L, -1));
    lua_pop(L, 1);
    return value;
}

bool uiCallLuaText(int ref, std::string* text)
{
    text->clear();
    lua_State* L = PellixGetLua();
    if (!L || !CallRef(L, ref, 1))
        return false;
    bool has = lua_type(L, -1) == LUA_TSTRING || lua_type(L, -1) == LUA_TNUMBER;
    if (has) {
        size_t length = 0;
        const char* s = lua_tolstring(L, -1, &length);
        text->assign(s, length);
    }
    lua_pop(L, 1);
    return has;
}

void* uiCallLuaPointer(int ref)
{
    lua_State* L = PellixGetLua();
    if (!L || !CallRef(L, ref, 1))
        return nullptr;
    void* p = lua_touserdata(L, -1);
    lua_pop(L, 1);
    return p;
}

// A variant read as a kind it does not hold gives the neutral value: its
// payload is no registry reference and must never be called as one.
int uiVariantInt(const MenuVariant* variant)
{
    if (!variant)
        return 0;
    switch (variant->kind) {
    case MENU_VARIANT_NUMBER:
        return variant->value.number;
    case MENU_VARIANT_LUA:
        return uiCallLuaInt(variant->value.ref);
    default:
        return 0;
    }
}

float uiVariantFloat(const MenuVariant* variant)
{
    if (!variant)
        return 0.0f;
    switch (variant->kind) {
    case MENU_VARIANT_REAL:
        return variant->value.real;
    case MENU_VARIANT_LUA:
        return uiCallLuaFloat(variant->value.ref);
    default:
        return 0.0f;
    }
}

std::string uiVariantText(const MenuVariant* variant)
{
    std::string text;
    if (!variant)
        return text;
    switch (variant->kind) {
    case MENU_VARIANT_TEXT:
        if (variant->value.text)
            text = variant->value.text;
        break;
    case MENU_VARIANT_LUA:
        uiCallLuaText(variant->value.ref, &text);
        break;
    default:
        break;
    }
    return text;
}

std::string uiLuaTranslate(const char* text, size_t length)
{
    std::string result(text, length);
    lua_State* L = PellixGetLua();
    if (!L)
        return result;
    uiGetGlobal(L, "t");
    if (!lua_isfunction(L, -1)) {
        lua_pop(L, 1);
        return result;
    }
    lua_pushlstring(L, text, length);
    if (!uiProtectedCall(L, 1, 1))
        return result;
    if (lua_type(L, -1) == LUA_TSTRING || lua_type(L, -1) == LUA_TNUMBER) {
        size_t n = 0;
        const char* s = lua_tolstring(L, -1, &n);
        result.assign(s, n);
    }
    lua_pop(L, 1);
    return result;
}
