/*
 * Builds and closes the Lua state that holds the settings. Set-up opens the libraries first, then
 * registers the native functions and runs the small Lua chunks that call them. Control comes back
 * from Lua in two ways: a settings write reports through Pellix_SettingsTouched, and a section
 * walk hands each pair to a native callback whose address travels as light userdata.
 */
#include "pellix/lua/LuaState.h"

#include "pellix/base/PellixLog.h"
#include "pellix/lua/PellixLua.h"
#include "pellix/settings/SettingsGeneration.h"

#include <lua.hpp>

#include <cstring>

namespace {

// The settings table and its Lua-side writer; the settings file is a list of
// these calls.
const char kOptionsChunk[] =
    "options = {}\n"
    "function SetPrivateProfileString(section, key, value)\n"
    "  if options[section] == nil then options[section] = {} end\n"
    "  options[section][key] = value\n"
    "  Pellix_SettingsTouched()\n"
    "end\n";

// Walks one section for native code; a section that is not a table is
// passed over rather than raising in the middle of the walk.
const char kSectionChunk[] =
    "function getOptionsSection(sectionName, functionPointer, batton)\n"
    "  for section, entries in pairs(options) do\n"
    "    if section == sectionName and type(entries) == 'table' then\n"
    "      for key, value in pairs(entries) do\n"
    "        Pellix_GetSectionCallback(functionPointer, key, value, batton)\n"
    "      end\n"
    "    end\n"
    "  end\n"
    "end\n";

// A repeated locale replaces its own entry, so the table holds one entry per locale.
const char kLanguagesChunk[] =
    "languages = {}\n"
    "function setLanguageVisible(locale)\n"
    "  languages[locale] = {0, 0, locale}\n"
    "end\n";

void OpenLibrary(lua_State* L, const char* name, lua_CFunction open)
{
    // The 1 also stores the module as a global; the call leaves a copy on the stack, which the pop
    // removes.
    luaL_requiref(L, name, open, 1);
    lua_pop(L, 1);
}

} // namespace

int LuaPrint(lua_State* L)
{
    int count = lua_gettop(L);
    for (int i = 1; i <= count; ++i) {
        int type = lua_type(L, i);
        if (type == LUA_TSTRING || type == LUA_TNUMBER) {
            // Convert a copy so that a number argument stays a number.
            lua_pushvalue(L, i);
            PellixLog("LPRINT: %s", lua_tostring(L, -1));
            lua_pop(L, 1);
        } else {
            PellixLog("Unable to convert arg %d a %s to string", i, lua_typename(L, type));
        }
    }
    return 0;
}

int LuaPanic(lua_State* L)
{
    const char* message = lua_tostring(L, -1);
    PellixLog("LUA ERROR: %s", message ? message : "(error object is not a string)");
    return 0;
}

int Pellix_GetSectionCallback(lua_State* L)
{
    auto callback = reinterpret_cast<PellixSectionCallback>(lua_touserdata(L, 1));
    // lua_touserdata also answers for full userdata, but with the address of a data block, which
    // must not be called as a function.
    if (!callback || !lua_islightuserdata(L, 1))
        return 0;
    // Copies, so that the caller's loop keys are not turned into strings.
    lua_pushvalue(L, 2);
    lua_pushvalue(L, 3);
    // A boolean or table has no text form here and is passed on as "". The texts belong to the
    // copies on the stack, so the pop waits until the callback has returned.
    const char* key = lua_tostring(L, -2);
    const char* value = lua_tostring(L, -1);
    callback(key ? key : "", value ? value : "", lua_touserdata(L, 4));
    lua_pop(L, 2);
    return 0;
}

bool LuaRunChunk(lua_State* L, const char* text, const char* name)
{
    if (luaL_loadbuffer(L, text, std::strlen(text), name) != LUA_OK) {
        lua_pop(L, 1);
        return false;
    }
    if (lua_pcall(L, 0, 0, 0) != LUA_OK) {
        lua_pop(L, 1);
        return false;
    }
    return true;
}

lua_State* InitLuaState()
{
    lua_State* L = luaL_newstate();
    if (!L)
        return nullptr;
    PellixSetLua(L);

    OpenLibrary(L, "_G", luaopen_base);
    // Must follow the base library, which defines a print of its own and would overwrite this one.
    lua_register(L, "print", LuaPrint);
    OpenLibrary(L, LUA_TABLIBNAME, luaopen_table);
    OpenLibrary(L, LUA_STRLIBNAME, luaopen_string);
    OpenLibrary(L, LUA_BITLIBNAME, luaopen_bit32);
    OpenLibrary(L, LUA_MATHLIBNAME, luaopen_math);
    OpenLibrary(L, LUA_DBLIBNAME, luaopen_debug);
    lua_atpanic(L, LuaPanic);

    TouchSettings();
    lua_register(L, "Pellix_SettingsTouched", [](lua_State*) -> int {
        TouchSettings();
        return 0;
    });
    LuaRunChunk(L, kOptionsChunk, "=options");
    lua_register(L, "Pellix_GetSectionCallback", Pellix_GetSectionCallback);
    LuaRunChunk(L, kSectionChunk, "=getOptionsSection");
    LuaRunChunk(L, kLanguagesChunk, "=languages");
    return L;
}

void CloseLuaState()
{
    lua_State* L = PellixGetLua();
    if (!L)
        return;
    // Cleared before the close, so that a finalizer run by lua_close finds no state through
    // PellixGetLua instead of one being torn down.
    PellixSetLua(nullptr);
    lua_close(L);
    TouchSettings();
}
