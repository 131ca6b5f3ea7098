#pragma once
// A temporary install root whose override folder holds the resources a test
// writes, read through the resource manager with the game's resource
// classes; a clean table after every test.

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <string>

struct lua_State;

class ScriptResTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes override/NAME.EXT and rescans the override folders.
    void WriteResource(const std::string& name, const std::string& extension, const std::string& bytes);

    TempDir m_install;
    TempDir m_home;
    lua_State* m_L = nullptr;
};
