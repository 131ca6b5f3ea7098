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

// Table access that may run metamethods from menu code, protected: an error
// is logged with the menu in hand (see uiSetLuaMenuContext) and the program
// goes on. The readers leave the value, or nil on error, on the stack; the
// writers pop the value at the top of the stack.
void uiGetGlobal(lua_State* L, const char* name);
void uiSetGlobal(lua_State* L, const char* name);
void uiGetField(lua_State* L, int index, const char* key);
void uiSetField(lua_State* L, int index, const char* key);
// The menu whose Lua runs now, named in error lines (null: none); the
// previous one is returned so that a scope can put it back.
const char* uiSetLuaMenuContext(const char* menuName);

// Names the menu in Lua error lines for the length of a scope.
class UiLuaMenuScope {
public:
    explicit UiLuaMenuScope(const char* menuName) : m_previous(uiSetLuaMenuContext(menuName)) {}
    ~UiLuaMenuScope() { uiSetLuaMenuContext(m_previous); }
    UiLuaMenuScope(const UiLuaMenuScope&) = delete;
    UiLuaMenuScope& operator=(const UiLuaMenuScope&) = delete;

private:
    const char* m_previous;
};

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
