#pragma once
// The few calls the game state makes into the menus' Lua: setting a global
// and calling a global function or a chunk, each protected so that a menu
// error is logged and never reaches the game. Nothing happens without a Lua
// state.

#include "pellix/base/CString.h"

#include <cstdint>

void GameLuaSetNumber(const char* name, double value);
// Calls the global function with integer arguments, then booleans.
void GameLuaCall(const char* function, const int* numbers, int numberCount, const bool* flags = nullptr,
                 int flagCount = 0);
// Loads and runs a chunk; a chunk that does not load is not run.
void GameLuaRun(const char* chunk);
// A global number, or the fallback when it is missing or not a number.
double GameLuaGetNumber(const char* name, double fallback);
// A number field of a global table; the fallback without the table or field.
double GameLuaGetField(const char* table, const char* key, double fallback);
// Sets a number field of a global table, making the table when missing.
void GameLuaSetField(const char* table, const char* key, double value);
// table[key] = a new record of text fields, making the table when missing.
void GameLuaSetRecord(const char* table, int64_t key, const char* const* names, const CString* texts, int count);
// Makes the global a new empty table.
void GameLuaSetNewTable(const char* name);
// The menus' text for a key, through their global function t; the key
// itself when there is no such function or it gives no text.
CString GameLuaTranslate(const char* key);
