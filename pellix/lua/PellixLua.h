#pragma once
// The one Lua state of the run, shared by the settings, the menus, the
// bindings and the console. Start-up creates it; tests may install their own.

struct lua_State;

lua_State* PellixGetLua();
void PellixSetLua(lua_State* L);
