#pragma once
// An install root and a home root in temporary folders, a fresh Lua state
// with the settings table and the language functions, and a clean resource
// manager for every test.

#include "pellix/lua/LuaState.h"
#include "pellix/lua/PellixLua.h"
#include "pellix/resman/ResRoots.h"
#include "pellix/resman/ResStartup.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <string>

extern "C" {
#include <lauxlib.h>
#include <lualib.h>
}

class ResmanTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_L = InitLuaState();
        dimmSetRootPaths(m_install.Path().c_str(), m_home.Path().c_str());
    }
    void TearDown() override
    {
        dimmResetAll();
        CloseLuaState();
    }
    void Lua(const std::string& code) { ASSERT_EQ(luaL_dostring(m_L, code.c_str()), 0) << lua_tostring(m_L, -1); }
    std::string LuaString(const std::string& expr)
    {
        luaL_dostring(m_L, ("return " + expr).c_str());
        std::string s = lua_isstring(m_L, -1) ? lua_tostring(m_L, -1) : "<nil>";
        lua_pop(m_L, 1);
        return s;
    }

    TempDir m_install;
    TempDir m_home;
    lua_State* m_L = nullptr;
};

// The data of a resource as text ("" when it demands as missing).
std::string DemandText(const char* szName, int nType);
