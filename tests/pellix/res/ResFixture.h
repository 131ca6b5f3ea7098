#pragma once
// The resource manager as the engine sets it up for its own classes: roots
// in temporary folders, a fresh Lua state, the engine's creation hook (with
// the classes the game application makes for text, binary and INI types),
// and a clean table after every test.

#include "pellix/resman/CRes.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <string>

struct lua_State;

class ResTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Creates (or finds) the resource and gives it a copy of the bytes.
    CRes* Put(const char* name, int type, const std::string& bytes);

    TempDir m_install;
    TempDir m_home;
    lua_State* m_L = nullptr;
};
