#pragma once
// Writing into the menus' global table `store`, made when missing. Nothing
// happens without a Lua state.

#include <lua.hpp>

// Pushes the table `store` (made when missing); false without a Lua state.
bool StoreLuaPushTable(lua_State*& L);
void StoreLuaSetText(const char* key, const char* text);
