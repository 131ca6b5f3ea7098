#pragma once
// A fuzz input read as the arguments a menu passes to the screens' rows:
// bytes, words, short texts, and Lua values of any kind pushed from them;
// and the Lua state those rows run in.

#include "fuzz/FuzzLua.h"
#include "tarvon/bindings/TarvonLUA.h"

#include <lua.hpp>

#include <cstddef>
#include <cstdint>
#include <string>

struct FuzzMenuArguments {
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    // A text is shorter than this many bytes.
    size_t textBound = 16;
    bool Left() const { return at < size; }
    uint8_t Next() { return at < size ? data[at++] : 0; }
    uint32_t Word()
    {
        uint32_t value = 0;
        for (int i = 0; i < 4; ++i)
            value = value << 8 | Next();
        return value;
    }
    std::string Text()
    {
        std::string text;
        for (size_t length = Next() % textBound; length > 0 && Left(); --length)
            text += char(Next());
        return text;
    }
};

// Pushes a text, a number (a quarter of one at times), nil, a boolean or an
// empty table, as the kind byte picks.
inline void PushFuzzMenuValue(lua_State* L, FuzzMenuArguments& in, uint8_t kind)
{
    switch (kind % 5) {
    case 0: {
        const std::string text = in.Text();
        lua_pushlstring(L, text.data(), text.size());
        break;
    }
    case 1: lua_pushnumber(L, double(int32_t(in.Word())) / ((in.Next() & 1) ? 4.0 : 1.0)); break;
    case 2: lua_pushnil(L); break;
    case 3: lua_pushboolean(L, in.Next() & 1); break;
    default: lua_newtable(L); break;
    }
}

// The shared Lua state with the standard libraries and the menus' bindings,
// for the screens' targets to make once.
inline lua_State* FuzzMenuLua()
{
    lua_State* L = FuzzSharedLua();
    luaL_openlibs(L);
    OpenTarvonLUABindings(L);
    lua_settop(L, 0);
    return L;
}
