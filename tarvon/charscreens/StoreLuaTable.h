#pragma once
// Writing into the menus' global table `store`, which the store menus make:
// the screen only sets its fields. Nothing happens without a Lua state or
// without the table.

#include <lua.hpp>

// Pushes the table `store`; false (nothing pushed) without it.
bool StoreLuaPushTable(lua_State*& L);
void StoreLuaSetText(const char* key, const char* text);
