#pragma once
// A started game in the real headless application with the binding module
// opened, for rows called on live state; the router's queue is left empty
// before and after each test.

#include "tests/tarvon/bindings/BindingFixture.h"
#include "tests/tarvon/game/GameStartFixture.h"

#include <string>

class BindingGameTest : public GameStartTest {
protected:
    void SetUp() override
    {
        GameStartTest::SetUp();
        BeforeStart();
        Start();
        ASSERT_EQ(m_game->StartNewGame(), 1);
        OpenTarvonLUABindings(PellixGetLua());
        m_app->m_router.DiscardMessages();
    }
    void TearDown() override
    {
        m_app->m_router.DiscardMessages();
        GameStartTest::TearDown();
    }
    // Files a test adds to the install before the application starts.
    virtual void BeforeStart() {}
    static std::string Run(const std::string& code) { return LuaRunText(code); }
    static std::string Value(const std::string& expression) { return LuaValueText(expression); }
};
