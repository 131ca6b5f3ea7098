/*
 * Gives each test its own Lua state and routes the menu hooks for reading resources and writing
 * overrides to two static maps. Derived fixtures call this SetUp before using Run or Load, and the
 * helpers read results back through Lua globals.
 */
#pragma once
// A real Lua state installed as the shared one, empty menus and default
// hooks for every test; resources come from an in-memory table.

#include "pellix/lua/PellixLua.h"
#include "tarvon/ui/MenuHooks.h"
#include "tarvon/ui/MenuLoader.h"
#include "tarvon/ui/MenuRegistry.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <map>
#include <string>
#include <utility>

class MenuFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        L = luaL_newstate();
        luaL_openlibs(L);
        PellixSetLua(L);
        uiResetHooks();
        uiClearMenus();
        // The maps are static and outlive a test, so they are emptied here.
        s_resources.clear();
        s_overrides.clear();
        // Must follow uiResetHooks, which would put the defaults back.
        uiHooks().fetchResource = &Fetch;
        uiHooks().writeOverride = &WriteOverride;
    }

    void TearDown() override
    {
        // Every helper has to pop what it pushes.
        EXPECT_EQ(lua_gettop(L), 0) << "values left on the shared Lua stack";
        // Menus and hooks go while the Lua state is still open; lua_close comes last.
        uiClearMenus();
        uiResetHooks();
        PellixSetLua(nullptr);
        lua_close(L);
    }

    void Run(const std::string& code)
    {
        // A failed chunk leaves its error message on the stack top, which is printed here.
        ASSERT_EQ(luaL_dostring(L, code.c_str()), 0) << lua_tostring(L, -1);
    }
    void Load(const std::string& text) { uiLoadMenuText(text.data(), int(text.size())); }

    lua_Number Number(const char* global)
    {
        lua_getglobal(L, global);
        // A global that is nil or not numeric reads as 0.
        lua_Number n = lua_tonumber(L, -1);
        lua_pop(L, 1);
        return n;
    }
    void* Pointer(const char* global)
    {
        lua_getglobal(L, global);
        void* p = lua_touserdata(L, -1);
        lua_pop(L, 1);
        return p;
    }

    static void AddResource(const std::string& name, int type, const std::string& text)
    {
        s_resources[{name, type}] = text;
    }

    static bool Fetch(const char* name, int type, std::string* text)
    {
        // Name and type together form the key; a miss leaves the output text untouched.
        auto it = s_resources.find({name, type});
        if (it == s_resources.end())
            return false;
        *text = it->second;
        return true;
    }
    static bool WriteOverride(const char* name, int type, const std::string& text)
    {
        // Kept apart from s_resources, so Fetch does not see what was written.
        s_overrides[{name, type}] = text;
        return true;
    }

    lua_State* L = nullptr;
    static inline std::map<std::pair<std::string, int>, std::string> s_resources;
    static inline std::map<std::pair<std::string, int>, std::string> s_overrides;
};
