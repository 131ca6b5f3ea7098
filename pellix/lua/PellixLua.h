#pragma once
// The one Lua state of the run, shared by the settings, the menus, the
// bindings and the console. Start-up creates it; tests may install their own.

struct lua_State;

lua_State* PellixGetLua();
void PellixSetLua(lua_State* L);

// Calls the global Lua function `name` of the run's state with one text
// argument (none when null), if the state has such a function: false when
// it has none or the call failed, which is logged once with its error.
bool PellixCallLuaGlobal(const char* name, const char* argument = nullptr);
