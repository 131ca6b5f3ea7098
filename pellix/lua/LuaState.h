#pragma once
// Creation of the run's one Lua state: the libraries the engine allows, print
// and panics routed to the log, and the settings globals every script sees
// (`options`, `SetPrivateProfileString`, `getOptionsSection`, `languages`,
// `setLanguageVisible`, `Pellix_GetSectionCallback`).

struct lua_State;

// Reports one key and value of a settings section (texts valid only during
// the call).
using PellixSectionCallback = void (*)(const char* key, const char* value, void* userData);

// Creates the state, installs it with PellixSetLua and returns it.
lua_State* InitLuaState();
// Closes the installed state (tests and the way out).
void CloseLuaState();

// Replacement of Lua's global print: each argument becomes one log line.
int LuaPrint(lua_State* L);
// Panic handler: logs the error, then Lua ends the program.
int LuaPanic(lua_State* L);
// Lua: Pellix_GetSectionCallback(callback, key, value, userData).
int Pellix_GetSectionCallback(lua_State* L);

// Loads a chunk from text and calls it protected; a failure's message is
// popped. Returns whether it loaded and ran.
bool LuaRunChunk(lua_State* L, const char* text, const char* name);
