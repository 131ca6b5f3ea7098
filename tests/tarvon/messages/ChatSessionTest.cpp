// Chat between whole machines of a session: what a typed line sends to
// whom, what a received chat frame puts in the log, and how the log's lines
// reach the world screen's chat display.
#include "pellix/lua/PellixLua.h"
#include "tarvon/messages/CChatLog.h"
#include "tests/support/LogCapture.h"
#include "tests/support/MessageBoxText.h"
#include "tests/support/RefusalLog.h"
#include "tests/support/SessionMachines.h"
#include "tools/datakit/ChatFrameWriter.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <algorithm>
#include <string>
#include <vector>

namespace chat_session_test {

const std::string kWhisper12 = "^0xFFFFFFFF[player1->player2]^-";

class ChatSessionTest : public SessionMachinesTest {
protected:
    void SetUp() override
    {
        SessionMachinesTest::SetUp();
        StartMachines(3);
    }
    std::vector<std::string> ChatSent(uint32_t from, uint32_t to) const
    {
        std::vector<std::string> frames;
        for (const CSessionHarness::Frame& frame : m_harness->Sent())
            if (frame.from == from && frame.to == to && !frame.bytes.empty() && uint8_t(frame.bytes[0]) != 0xFF)
                frames.push_back(frame.bytes);
        return frames;
    }
    // The log's lines of a machine as "label|text".
    std::vector<std::string> Log(int machine)
    {
        std::vector<std::string> lines;
        CChatLog& log = m_apps[machine]->m_messenger.m_chatLog;
        POSITION label = log.m_labels.GetHeadPosition();
        POSITION text = log.m_texts.GetHeadPosition();
        while (label && text) {
            const CString& l = log.m_labels.GetNext(label);
            const CString& t = log.m_texts.GetNext(text);
            lines.push_back(std::string(l.GetString()) + "|" + t.GetString());
        }
        return lines;
    }
    bool Say(int machine, const char* line, int32_t noLabel = 0)
    {
        Use(machine);
        const bool said = m_apps[machine]->m_messenger.SendChatMessage(CString(line), noLabel);
        m_apps[machine]->m_network.PumpMessages();
        return said;
    }
    // What the machine's chat display shows after its flush.
    std::string Shown(int machine)
    {
        Use(machine);
        lua_State* L = PellixGetLua();
        EXPECT_EQ(luaL_dostring(L, "mpChatText = '' mpChatLength = 0"), LUA_OK);
        m_apps[machine]->m_messenger.UpdateChatDisplay();
        lua_getglobal(L, "mpChatText");
        const char* text = lua_tostring(L, -1);
        const std::string shown = text ? text : "";
        lua_pop(L, 1);
        return shown;
    }
    bool Deliver(int machine, int fromSlot, const std::string& frame)
    {
        Use(machine);
        return m_apps[machine]->m_messenger.OnChatMessage(fromSlot, reinterpret_cast<const uint8_t*>(frame.data()),
                                                          uint32_t(frame.size()));
    }
};

// Who a typed line goes to, and as what.
TEST_F(ChatSessionTest, ALineNamingAPlayerIsWhisperedAndAnyOtherGoesToEverybody)
{
    const struct {
        const char* line;
        int32_t noLabel;
        std::vector<uint32_t> to;
        std::string frame;
    } cases[] = {
        {"player2:hi", 0, {2}, datakit::ChatFrame(kWhisper12, "hi")},
        {"nobody:hi", 0, {2, 3}, datakit::ChatFrame("player1", "nobody:hi")},
        {"plain words", 0, {2, 3}, datakit::ChatFrame("player1", "plain words")},
        {"unlabelled", 1, {2, 3}, datakit::ChatFrame("", "unlabelled")},
    };
    for (const auto& c : cases) {
        const size_t before2 = ChatSent(1, 2).size(), before3 = ChatSent(1, 3).size();
        EXPECT_TRUE(Say(0, c.line, c.noLabel)) << c.line;
        for (uint32_t player : {2u, 3u}) {
            const std::vector<std::string> sent = ChatSent(1, player);
            const bool expected = std::find(c.to.begin(), c.to.end(), player) != c.to.end();
            ASSERT_EQ(sent.size(), (player == 2 ? before2 : before3) + (expected ? 1 : 0)) << c.line << " to " << player;
            if (expected) {
                EXPECT_EQ(sent.back(), c.frame) << c.line;
            }
        }
    }
    // The sender's own log holds what it said, as it said it.
    EXPECT_EQ(Log(0), (std::vector<std::string>{kWhisper12 + "|hi", "player1|nobody:hi", "player1|plain words",
                                                "|unlabelled"}));
}

// A console line that names a player before a colon is whispered to that
// player alone, read on its machine, and then run as Lua: its error is the
// last line of the speaker's message box.
TEST_F(ChatSessionTest, AConsoleLineNamingAPlayerIsWhisperedToItAloneAndThenRun)
{
    Use(0);
    // A game in progress shows its lines in the message box.
    m_apps[0]->m_pGame->m_bGameInProgress = 1;
    lua_State* L = PellixGetLua();
    ASSERT_EQ(luaL_dostring(L, "luaEdit = 'player2: hello' Vastrium_LuaConsoleInput()"), LUA_OK);
    EXPECT_NE(MessageBoxLastLine().find("[string \"console\"]:1:"), std::string::npos) << MessageBoxLastLine();
    m_apps[0]->m_network.PumpMessages();
    Frame();
    Frame();
    EXPECT_EQ(ChatSent(1, 2).size(), 1u);
    EXPECT_EQ(ChatSent(1, 3).size(), 0u);
    EXPECT_EQ(Log(1), std::vector<std::string>{kWhisper12 + "| hello"});
    EXPECT_EQ(Log(2), std::vector<std::string>{});
}

TEST_F(ChatSessionTest, OutsideASessionOnlyTheLogAnswers)
{
    Use(1);
    m_apps[1]->m_network.m_nSessionState = 0;
    const size_t sent = m_harness->Sent().size();
    EXPECT_TRUE(m_apps[1]->m_messenger.SendChatMessage(CString("anyone?"), 0));
    EXPECT_EQ(Log(1), std::vector<std::string>{"|You talking to me?"});
    EXPECT_EQ(m_harness->Sent().size(), sent);
    m_apps[1]->m_network.m_nSessionState = 1;
}

// Two clients talk through their own frames: everybody hears the open
// line in the speaker's colour, only the named player the whisper.
TEST_F(ChatSessionTest, TwoClientsChatAndWhisper)
{
    ListEveryone();
    lua_State* L = PellixGetLua();
    ASSERT_EQ(luaL_dostring(L, "mpChatText = '' mpChatLength = 0"), LUA_OK);
    Say(1, "hello all");
    Say(2, "player2:psst");
    Frame();
    Frame();
    const std::string whisper = "^0xFFFFFFFF[player3->player2]^-|psst";
    EXPECT_EQ(Log(0), std::vector<std::string>{"player2|hello all"}) << "the host hears no whisper";
    EXPECT_EQ(Log(1), (std::vector<std::string>{"player2|hello all", whisper}));
    EXPECT_EQ(Log(2), (std::vector<std::string>{whisper, "player2|hello all"}));
    // Each machine's frame step showed the lines it holds, in the
    // speaker's colour; none is shown twice.
    lua_getglobal(L, "mpChatText");
    const std::string shown = lua_tostring(L, -1) ? lua_tostring(L, -1) : "";
    lua_pop(L, 1);
    EXPECT_NE(shown.find("^0xFFFFAF7Aplayer2:^- hello all"), std::string::npos) << shown;
    EXPECT_EQ(Shown(0), "");
    EXPECT_EQ(Shown(2), "");
}

// A chat frame is taken from anybody, also by a machine not yet listed in
// the session.
TEST_F(ChatSessionTest, AChatFrameReachesAMachineNotYetListed)
{
    // The host lets in players 1 and 2 only.
    Use(0);
    for (int32_t player = 1; player <= 2; ++player)
        Settings(0).SetPlayerListed(player, 1, 1);
    Frame();
    Frame();
    ASSERT_FALSE(Settings(2).IsPlayerListed(3));
    Say(0, "welcome");
    Frame();
    Frame();
    EXPECT_EQ(Log(2), std::vector<std::string>{"player1|welcome"});
}

TEST_F(ChatSessionTest, AnotherSpeakersLabelIsReplacedByTheSendersName)
{
    const struct {
        std::string label;
        std::string logged;
    } cases[] = {
        {"player3", "player3"},
        {"", ""},
        {"player1", "player3"},
        {"^0xFFFFFFFF[player3->player2]^-", "^0xFFFFFFFF[player3->player2]^-"},
        {"^0xFFFFFFFF[player1->player2]^-", "player3"},
        {std::string(254, 'x'), "player3"},
    };
    for (const auto& c : cases) {
        m_apps[1]->m_messenger.m_chatLog.Clear();
        EXPECT_TRUE(Deliver(1, 2, datakit::ChatFrame(c.label, "hi"))) << c.label;
        EXPECT_EQ(Log(1), std::vector<std::string>{c.logged + "|hi"}) << c.label;
    }
}

TEST_F(ChatSessionTest, ADamagedChatFrameIsRefusedWithOneLine)
{
    const std::string frame = datakit::ChatFrame("player3", "hello there");
    for (size_t length = 1; length < frame.size(); ++length) {
        LogCapture log;
        EXPECT_FALSE(Deliver(1, 2, frame.substr(0, length))) << length;
        EXPECT_TRUE(LoggedOneLine(log, {"chat frame"})) << "cut of " << length;
    }
    const std::string lengthsOff[] = {
        datakit::ChatFrame("player3", "hello", 7, 9),
        datakit::ChatFrame("player3", "hello", 30, 5),
        datakit::ChatFrame("player3", "hello", 7, 2),
        datakit::ChatFrame("player3", "hello") + "tail",
    };
    for (const std::string& damaged : lengthsOff) {
        LogCapture log;
        EXPECT_FALSE(Deliver(1, 2, damaged));
        EXPECT_TRUE(LoggedOneLine(log, {"chat frame", "lengths"}));
    }
    EXPECT_TRUE(Log(1).empty());
    EXPECT_TRUE(Deliver(1, 2, frame)) << "the same bytes whole are taken";
}

} // namespace chat_session_test
