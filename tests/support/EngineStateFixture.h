#pragma once
// A fresh engine state per test: an empty home root in a temporary folder
// and a new shared Lua state with the settings globals, both removed after.

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

struct lua_State;

class EngineStateTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Replaces the Lua state by a new one (as a second run of the program).
    void RestartLua();
    // Defines printIni (writing every entry of `options` back as Lua) and
    // the line writer it uses, as the game's scripts do.
    void DefinePrintIni();

    TempDir m_home;
    lua_State* L = nullptr;
};
