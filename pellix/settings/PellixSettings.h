#pragma once
// The settings store: sections of keys and values in the Lua table `options`
// of the shared Lua state, persisted as <base>.lua in the home root. Every
// function leaves the Lua stack as it found it and does nothing without a
// Lua state.

#include <cstddef>
#include <cstdio>

#include "pellix/lua/LuaState.h"

// The value as text, valid until the scratch buffer wraps; nullptr when the
// section or key is absent (or the section is not a table).
const char* GetPrivateProfileValue(const char* section, const char* key);
// Decimal conversion of the value ("12abc" -> 12, "abc" -> 0); the default
// only when absent.
int GetPrivateProfileInt(const char* section, const char* key, int defaultValue);
// Copies the value or the default: at most size - 1 characters, terminated.
void GetPrivateProfileString(const char* section, const char* key, const char* defaultText,
                             char* buffer, size_t size);
// Creates the section when missing; a nullptr value removes the key. Sets the
// changed flag, also when the value is unchanged.
void WritePrivateProfileString(const char* section, const char* key, const char* value);
// Removes the key when the section exists (and only then sets the flag).
void DeletePrivateProfileKey(const char* section, const char* key);
// Writes only when the key is absent.
void SetPrivateProfileDefault(const char* section, const char* key, const char* value);
// Reports every key and value of a section (Lua traversal order).
void ForEachPrivateProfileKey(const char* section, PellixSectionCallback callback, void* userData);

// Called with the key at -2 and the value at -1 of the Lua stack.
using PellixTableCallback = void (*)(struct lua_State* L, void* userData);
// Walks the table on the top of the stack.
void parseTableObj(PellixTableCallback callback, void* userData);
// Walks a global table.
void ParseLuaTable(const char* globalName, PellixTableCallback callback, void* userData);

// Runs <base>.lua of the home root; when it is missing or broken, converts
// the old-style <base>.ini line by line.
void LoadSettings(const char* baseName);
// Opens a file of the home root with the standard modes.
FILE* OpenSettingsFile(const char* fileName, const char* mode);
// When changed, rewrites the settings file through the Lua function printIni
// (given the open file as light user data). The new text replaces the old
// file only when printIni succeeded. Always clears the changed flag.
void SaveSettings();

bool SettingsChanged();
void SetSettingsChanged(bool changed);
