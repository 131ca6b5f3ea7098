#pragma once
// The binding module "TarvonLUA": the engine's long-lived objects as Lua
// user values (tolua classes), opened once at start-up, before the console
// and luaAuto.cfg run.

struct lua_State;

// Calls the registration unprotected (an error reaches the state's panic
// handler); returns 1.
int OpenTarvonLUABindings(lua_State* L);
// The registration itself: user types, classes with their members, the
// application variable and the Lua globals that name the objects.
extern "C" int tolua_TarvonLUA_open(lua_State* L);
// The start-up's console: the binding module, then the console object C
// (C = CLUAConsole:new()), then the file luaAuto.cfg of the working folder.
// Returns 1.
int CreateLuaConsole(lua_State* L);
