// The chat log: its cap of 30 lines, and each line shown once on the world
// screen's chat display in the colour of the player its label names.
#include "tarvon/messages/CChatLog.h"

#include "pellix/app/CTarvonPellix.h"
#include "pellix/lua/PellixLua.h"
#include "tests/support/TarvonAppSupport.h"
#include "tests/support/SessionByHand.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <string>

namespace {

// Each test adds lines to its own CChatLog, flushes them through Shown and compares the text left
// in a Lua global, with six named players in the session to supply the colours.
class CChatLogTest : public TarvonAppTest {
protected:
    void SetUp() override
    {
        TarvonAppTest::SetUp();
        m_app = std::make_unique<CTarvonPellix>(0, nullptr);
        m_app->InitEngines();
        const char* names[] = {"Ann", "Bo", "Cara", "Dov", "Eli", "Fen"};
        // Slots count from 0 and player ids from 1, so Cara sits in slot 2 as player 3.
        for (int slot = 0; slot < 6; ++slot)
            SetSessionSlot(m_app->m_network, slot, uint32_t(slot + 1), names[slot]);
    }
    void TearDown() override
    {
        // The base fixture does not know this member, so it is destroyed here, before the base
        // teardown runs.
        m_app.reset();
        TarvonAppTest::TearDown();
    }
    std::string Shown(CChatLog& log)
    {
        lua_State* L = PellixGetLua();
        // Blanking the globals first means the result holds only what this one flush adds.
        EXPECT_EQ(luaL_dostring(L, "mpChatText = '' mpChatLength = 0"), LUA_OK);
        log.Flush();
        lua_getglobal(L, "mpChatText");
        const char* text = lua_tostring(L, -1);
        // Copied before the pop, since Lua may free the string once it leaves the stack.
        const std::string shown = text ? text : "";
        lua_pop(L, 1);
        return shown;
    }

    std::unique_ptr<CTarvonPellix> m_app;
};

TEST_F(CChatLogTest, ALineShowsInItsSpeakersColour)
{
    // A label matching no player shows in white; an empty label gives no colour code or colon, and
    // leading spaces are dropped.
    const struct {
        const char* label;
        const char* text;
        const char* shown;
    } cases[] = {
        {"Ann", "hi", "^0xFF7a7aFFAnn:^- hi"},
        {"Cara", "hi", "^0xFF7aFFa3Cara:^- hi"},
        {"Fen", "bye", "^0xFFFE97FFFen:^- bye"},
        {"Stranger", "hi", "^0xFFFFFFFFStranger:^- hi"},
        {"", "hi", "hi"},
        {"", "   spaced", "spaced"},
    };
    for (const auto& c : cases) {
        CChatLog log;
        log.AddLine(c.label, c.text);
        EXPECT_EQ(Shown(log), c.shown) << c.label << "|" << c.text;
    }
}

TEST_F(CChatLogTest, TheLogKeepsTheNewestThirtyAndShowsEachLineOnce)
{
    CChatLog log;
    for (int i = 1; i <= 31; ++i)
        log.AddLine("", ("line " + std::to_string(i)).c_str());
    ASSERT_EQ(log.m_texts.GetCount(), 30);
    EXPECT_STREQ(log.m_texts.GetHead().GetString(), "line 2");
    EXPECT_STREQ(log.m_texts.GetTail().GetString(), "line 31");
    const std::string shown = Shown(log);
    EXPECT_EQ(shown.substr(0, 7), "line 2\n") << "the 30 kept, oldest first";
    EXPECT_EQ(shown.substr(shown.size() - 7), "line 31");
    EXPECT_EQ(Shown(log), "");
    log.AddLine("Bo", "again");
    EXPECT_EQ(Shown(log), "^0xFFFFAF7ABo:^- again");

    // After a clear the next lines are new to the display too.
    log.Clear();
    EXPECT_EQ(log.m_texts.GetCount(), 0);
    log.AddLine("", "fresh");
    EXPECT_EQ(Shown(log), "fresh");
}

} // namespace
