// Requests over a real connection to a written server part on loopback:
// answers, refusals, answers from elsewhere and the time-out.
#include "pellix/base/PellixClock.h"
#include "tarvon/network/MucRoomTasks.h"
#include "tarvon/network/MucRoomsLookupTask.h"
#include "tarvon/network/XmppPump.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScriptedXmppServer.h"
#include "tests/support/XmppTrees.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

using namespace buzz;

namespace {

// Drives request tasks through a pump that is logged in to a scripted server on loopback, and
// checks how each one ends. OpenClient plays the login and then the steps of the test. A task is
// created on the pump's client, its signals are connected before Start, and RunUntil pumps until
// the expected result shows. Nothing happens between those calls, because client and tasks run
// only inside WakeTasks on the test's own thread.
struct OpenClient {
    ScriptedXmppServer server;
    XmppPump pump{nullptr};

    explicit OpenClient(std::vector<ServerStep> after) : server(Steps(std::move(after)), false)
    {
        XmppClientSettings settings;
        settings.host = "lobby.test";
        settings.resource = "dpwrapper";
        settings.server_host = "127.0.0.1";
        settings.server_port = server.port();
        pump.DoLogin(settings, std::make_unique<XmppSocket>(), std::make_unique<XmppAuth>());
    }
    static std::vector<ServerStep> Steps(std::vector<ServerStep> after)
    {
        // The case's steps follow those of the login, so they are played only to a client that has
        // logged in.
        auto steps = ScriptedXmppServer::AnonymousLogin("a1@lobby.test/dpwrapper");
        steps.insert(steps.end(), after.begin(), after.end());
        return steps;
    }
    template <typename Done>
    bool RunUntil(Done done)
    {
        // The deadline is measured on the steady clock, so it still runs out in the test that
        // freezes the Pellix ticks.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!done() && std::chrono::steady_clock::now() < deadline)
            pump.WakeTasks(10);
        // Asked once more, so a condition met in the very last pass counts even though the
        // deadline has gone by.
        return done();
    }
};

// `inside` is pasted in as it is, so it must already be well-formed XML text. The literal {id}
// stands where the request's id belongs.
std::string Answer(const std::string& from, const std::string& type, const std::string& inside)
{
    return "<iq type='" + type + "' id='{id}' from='" + from + "'>" + inside + "</iq>";
}

}  // namespace

TEST(IqTaskTest, TheRoomListArrivesAsItsRooms)
{
    // The number in brackets is part of the listed name but not of the reported one: "My game (3)"
    // comes out as "My game", while "Other" has no such ending and stays whole.
    const std::string items = datakit::XmlText(datakit::RoomItems(
        {{"a@conference.lobby.test", "My game (3)"}, {"b@conference.lobby.test", "Other"}}));
    OpenClient open({{"disco#items", Answer("conference.lobby.test", "result", items)}});
    ASSERT_TRUE(open.RunUntil([&] { return open.pump.client()->state() == STATE_OPEN; }));
    auto* lookup = new MucRoomsLookupTask(open.pump.client(), Jid("conference.lobby.test"));
    std::vector<std::string> rooms;
    lookup->SignalResult.connect([&](MucRoomsLookupTask*, const MucRoomsInfo& room) {
        rooms.push_back(room.jid.Str() + "=" + room.name);
    });
    lookup->Start();
    // The signal is raised once for each room, so two items in one answer make two entries.
    ASSERT_TRUE(open.RunUntil([&] { return rooms.size() == 2; })) << open.server.Received();
    EXPECT_EQ(rooms, (std::vector<std::string>{"a@conference.lobby.test=My game", "b@conference.lobby.test=Other"}));
    // The last room may be reported before the task has ended, so the client is pumped on until it
    // holds no task.
    open.RunUntil([&] { return !open.pump.client()->HasTasks(); });
    EXPECT_FALSE(open.pump.client()->HasTasks());
}

TEST(IqTaskTest, RefusalsAndAnswersFromElsewhere)
{
    const std::string error = "<error type='cancel'><forbidden xmlns='urn:ietf:params:xml:ns:xmpp-stanzas'/></error>";
    struct Case {
        const char* what;
        std::string answer;
        // The signals expected, in order; empty when the answer must not reach the task's
        // listeners.
        std::vector<std::string> raised;
        const char* logged;
    };
    const Case cases[] = {
        {"configured", Answer("game@conference.lobby.test", "result", ""), {"result"}, nullptr},
        {"refused", Answer("game@conference.lobby.test", "error", error), {"error with element"}, nullptr},
        {"answered by another JID", Answer("other@conference.lobby.test", "result", ""), {},
         "XMPP: answer to request lobby1 from other@conference.lobby.test refused"},
    };
    // Each case has its own client and server. Request ids start again with each client, which is
    // why the third case can still expect lobby1.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LogCapture log;
        OpenClient open({{"muc#owner", c.answer}});
        ASSERT_TRUE(open.RunUntil([&] { return open.pump.client()->state() == STATE_OPEN; }));
        auto* config = new MucRoomConfigTask(open.pump.client(), Jid("game@conference.lobby.test"), "Game", "", "", 6,
                                             false);
        std::vector<std::string> raised;
        config->SignalResult.connect([&](MucRoomConfigTask*) { raised.push_back("result"); });
        config->SignalError.connect(
            [&](IqTask*, xmpp_stanza_t* element) { raised.push_back(element ? "error with element" : "error"); });
        config->Start();
        // An answer from another JID raises no signal, so that case waits for its log line
        // instead.
        open.RunUntil([&] { return !raised.empty() || (c.logged && log.Count(c.logged) > 0); });
        // One more pass gives a second, unwanted signal the chance to show up before the
        // comparison.
        open.pump.WakeTasks(20);
        EXPECT_EQ(raised, c.raised) << open.server.Received();
        if (c.logged) {
            EXPECT_EQ(log.Count(c.logged), 1u);
        }
    }
}

TEST(IqTaskTest, NoAnswerWithinFifteenSecondsIsAnError)
{
    LogCapture log;
    // Frozen before the client exists, so the task's whole wait is measured on ticks that the test
    // moves by hand, and the fifteen seconds take no real time.
    PellixFreezeTicks(1000);
    OpenClient open({});
    ASSERT_TRUE(open.RunUntil([&] { return open.pump.client()->state() == STATE_OPEN; }));
    auto* grant = new MucGrantMembershipTask(open.pump.client(), Jid("game@conference.lobby.test"),
                                             Jid("peer@lobby.test/dpwrapper"));
    std::vector<bool> errors;
    // Notes true when the error comes without an element, which tells a time-out from a refusal
    // sent by the server.
    grant->SignalError.connect([&](IqTask*, xmpp_stanza_t* element) { errors.push_back(element == nullptr); });
    grant->Start();
    // The request must have reached the server before the ticks move, so that the time-out is one
    // of a request really sent.
    open.RunUntil([&] { return open.server.Received().find("muc#admin") != std::string::npos; });
    // One tick short of the limit: with 15000 ms the clock goes from 1000 to 15999 and nothing may
    // fire; the single tick added below makes it 16000 and the error comes.
    PellixAdvanceTicks(IqTask::kTimeoutMs - 1);
    open.pump.WakeTasks(10);
    EXPECT_TRUE(errors.empty());
    PellixAdvanceTicks(1);
    open.pump.WakeTasks(10);
    EXPECT_EQ(errors, std::vector<bool>{true});
    EXPECT_FALSE(open.pump.client()->HasTasks());
    EXPECT_EQ(log.Count("XMPP: request lobby1 to game@conference.lobby.test timed out"), 1u);
    PellixUnfreezeTicks();
}
