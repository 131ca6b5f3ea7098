#pragma once
// Rule tables for tests: a temporary install root whose override folder
// receives rows-and-columns tables and identifier lists made by the data-kit
// writers, over the real resource manager. Every text resource records its
// parse, so a test sees which tables were read, how often and in what order.

#include "tests/support/TempDir.h"
#include "tools/datakit/IdsWriter.h"
#include "tools/datakit/TwoDAWriter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

struct lua_State;

class RuleTableTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes NAME.2da or NAME.ids into the install override folder and binds
    // it; a rewrite drops the loaded data, so the next demand reads it anew.
    void Table(const std::string& name, const datakit::TwoDAWriter& table);
    void Ids(const std::string& name, const datakit::IdsWriter& list);

    // Names of the tables (type 1012) and lists (type 1008) parsed so far, in
    // order, upper case. A resource is parsed once per demand of unloaded data.
    const std::vector<std::string>& Parsed() const;
    void ClearParsed();

    TempDir m_install;
    TempDir m_home;
    lua_State* m_L = nullptr;
};
