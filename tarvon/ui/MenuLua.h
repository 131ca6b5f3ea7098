#pragma once
// Calls from the menus into Lua option functions, and the readers that turn
// option values into numbers, texts and pointers. Every call is protected;
// an error is logged with a traceback and the reader gives its neutral value.

#include "tarvon/ui/MenuTypes.h"

#include <string>

struct lua_State;

// Message handler for protected calls: logs "<error>\n<traceback>\n" and
// returns the error value.
int LuaErrorTraceback(lua_State* L);

// Calls the function at the top of the stack with `nargs` arguments below
// it... (function first) under LuaErrorTraceback; on success `nresults`
// values are left, on failure nothing is left and false is returned.
bool uiProtectedCall(lua_State* L, int nargs, int nresults);

void uiRunLuaRef(int ref);
int uiCallLuaInt(int ref);
float uiCallLuaFloat(int ref);
// False (and empty text) when the result is neither text nor number, or the
// call failed.
bool uiCallLuaText(int ref, std::string* text);
void* uiCallLuaPointer(int ref);

int uiVariantInt(const MenuVariant* variant);
float uiVariantFloat(const MenuVariant* variant);
std::string uiVariantText(const MenuVariant* variant);

// The translation of a text through the Lua function `t`; the text itself
// when `t` is missing, fails or gives no text.
std::string uiLuaTranslate(const char* text, size_t length);
