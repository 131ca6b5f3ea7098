#pragma once
// The few calls the game state makes into the menus' Lua: setting a global
// and calling a global function or a chunk, each protected so that a menu
// error is logged and never reaches the game. Nothing happens without a Lua
// state.

void GameLuaSetNumber(const char* name, double value);
// Calls the global function with integer arguments, then booleans.
void GameLuaCall(const char* function, const int* numbers, int numberCount, const bool* flags = nullptr,
                 int flagCount = 0);
// Loads and runs a chunk; a chunk that does not load is not run.
void GameLuaRun(const char* chunk);
