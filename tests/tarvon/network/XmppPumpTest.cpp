// The client's login, states and close over the library's connection,
// against a written server part on loopback (a peer outside the program).
#include "tarvon/network/XmppPresence.h"
#include "tarvon/network/XmppPump.h"
#include "tarvon/network/XmppThread.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScriptedXmppServer.h"
#include "tests/support/XmppTrees.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

using namespace buzz;

namespace {

// Checks login, state reports, sending and closing against a scripted server on loopback, first
// with a pump run by the test and then with XmppThread. StateLog gathers what the pump reports,
// while some tests also listen to the client's own signal, which begins later, at STATE_OPENING.
// With a pump the test must keep calling WakeTasks through PumpUntil for anything to happen. With
// XmppThread the work goes on elsewhere, so the tests wait by sleeping and guard what both threads
// touch.
struct StateLog : XmppPumpNotify {
    std::mutex lock;
    std::vector<int> states;
    void OnStateChange(int state) override
    {
        std::lock_guard<std::mutex> guard(lock);
        states.push_back(state);
    }
    // Hands out a copy made under the lock, so the caller can compare it while further states come
    // in.
    std::vector<int> Seen()
    {
        std::lock_guard<std::mutex> guard(lock);
        return states;
    }
};

// The domain and the address are separate settings: the client logs in to lobby.test, a name that
// need not resolve, while the connection goes to 127.0.0.1.
XmppClientSettings LoopbackSettings(uint16_t port)
{
    XmppClientSettings settings;
    settings.host = "lobby.test";
    settings.resource = "dpwrapper";
    settings.server_host = "127.0.0.1";
    settings.server_port = port;
    return settings;
}

// Runs the pump until `done` or five seconds.
template <typename Done>
bool PumpUntil(XmppPump& pump, Done done)
{
    // A wide bound: 8 MiB through the scripted server, under the thread
    // sanitizer on a loaded machine.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done() && std::chrono::steady_clock::now() < deadline)
        pump.WakeTasks(10);
    return done();
}

// For work done by another thread: it only sleeps and asks again, so `done` must take the lock or
// read an atomic. Used on a pump it would just run out of time, since nobody would be running the
// client.
template <typename Done>
bool WaitUntil(Done done)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return done();
}

// The client's `auth` element as the server read it.
std::string SentAuthTree(const std::string& received)
{
    size_t start = received.find("<auth");
    if (start == std::string::npos)
        return "(no auth)";
    // The element may end in "/>" or in "</auth>", and the nearer one wins; 2 and 7 are the
    // lengths of these endings. For a self-closed auth with no "</auth>" after it, `close` counts
    // as the end of the text and the "/>" is taken. With neither ending the rest of the text goes
    // to the parser.
    size_t end = received.find("/>", start);
    size_t close = received.find("</auth>", start);
    size_t stop = std::min(end == std::string::npos ? received.size() : end + 2,
                           close == std::string::npos ? received.size() : close + 7);
    return TreeOf(ParseStanza(received.substr(start, stop - start)).get());
}

}  // namespace

TEST(XmppPumpTest, AnAnonymousLoginOpensWithTheResourceAndEntersARoom)
{
    const std::string room = "game@conference.lobby.test";
    auto steps = ScriptedXmppServer::AnonymousLogin("a1b2@lobby.test/dpwrapper");
    datakit::XmlElement entered = datakit::PresenceElement(room + "/host").Add(datakit::MucUserItem("owner"));
    entered.attributes.erase(entered.attributes.begin());  // the stream's namespace holds
    // The server waits for the closing tag of the join before it answers. The join has an x child,
    // so it is written with such a tag.
    steps.push_back({"</presence>", datakit::XmlText(entered)});
    ScriptedXmppServer server(steps, false);
    StateLog notify;
    XmppPump pump(&notify);
    std::vector<int> clientStates;
    pump.client()->SignalStateChange.connect([&](int state) { clientStates.push_back(state); });

    pump.DoLogin(LoopbackSettings(server.port()), std::make_unique<XmppSocket>(), std::make_unique<XmppAuth>());
    ASSERT_TRUE(PumpUntil(pump, [&] { return pump.client()->state() == STATE_OPEN; })) << server.Received();
    // The pump reports STATE_START itself at the login, before the client has changed state, so
    // the client's own list below is one entry shorter.
    EXPECT_EQ(notify.Seen(), (std::vector<int>{STATE_START, STATE_OPENING, STATE_OPEN}));
    EXPECT_EQ(clientStates, (std::vector<int>{STATE_OPENING, STATE_OPEN}));
    EXPECT_EQ(pump.client()->serverAddress(), "127.0.0.1:" + std::to_string(server.port()));

    datakit::XmlElement auth("auth");
    auth.Attr("xmlns", "urn:ietf:params:xml:ns:xmpp-sasl").Attr("mechanism", "ANONYMOUS");
    EXPECT_EQ(SentAuthTree(server.Received()), TreeOf(auth));
    EXPECT_NE(server.Received().find("<resource>dpwrapper</resource>"), std::string::npos);

    MucRoomMap rooms;
    rooms[Jid(room)] = {MUC_JOINING, Jid(room), Jid(room + "/host")};
    // The listening task starts before the join is sent, so the room's answer finds it in place.
    auto* push = new PresencePushTaskMuc(pump.client(), &rooms);
    std::vector<std::string> joined;
    push->SignalMucJoined.connect([&](const Jid& jid) { joined.push_back(jid.Str()); });
    push->Start();
    auto* out = new PresenceOutTaskMuc(pump.client());
    EXPECT_EQ(out->SendJoinWithPassword(Jid(room + "/host"), "pw"), XMPP_RETURN_OK);
    out->Start();
    ASSERT_TRUE(PumpUntil(pump, [&] { return !joined.empty(); })) << server.Received();
    EXPECT_EQ(joined, std::vector<std::string>{room});
    // Sending does not end the task: it is still with the client in its first state, which is why
    // it can be read here, unlike a join that failed.
    EXPECT_EQ(out->GetState(), XmppTask::STATE_START);
    EXPECT_NE(server.Received().find("<password>pw</password>"), std::string::npos);
}

TEST(XmppPumpTest, AServerClosingTheStreamIsReportedClosed)
{
    // With true the server closes the stream after its last step; the other tests pass false and
    // keep it open.
    ScriptedXmppServer server(ScriptedXmppServer::AnonymousLogin("a1@lobby.test/dpwrapper"), true);
    StateLog notify;
    XmppPump pump(&notify);
    pump.DoLogin(LoopbackSettings(server.port()), std::make_unique<XmppSocket>(), std::make_unique<XmppAuth>());
    ASSERT_TRUE(PumpUntil(pump, [&] { return pump.client()->state() == STATE_CLOSED; })) << server.Received();
    EXPECT_EQ(notify.Seen().back(), STATE_CLOSED);
    // The client lets go of its connection on closing, so code that asks for it later has to
    // expect null.
    EXPECT_EQ(pump.client()->connection(), nullptr);

    // The client is finished: disconnects and logins report nothing more
    // than the start of the refused login.
    pump.DoDisconnect();
    pump.DoDisconnect();
    // The whole history is counted, so the close by the server and the two disconnects after it
    // must together make a single STATE_CLOSED.
    const std::vector<int> seen = notify.Seen();
    EXPECT_EQ(std::count(seen.begin(), seen.end(), STATE_CLOSED), 1);
}

TEST(XmppPumpTest, WritesThePeerDoesNotReadWaitAndArriveInOrder)
{
    auto steps = ScriptedXmppServer::AnonymousLogin("a1@lobby.test/dpwrapper");
    // The pause is put on the last login step, so the server stops reading just when the client
    // opens and starts to write.
    steps.back().pauseMs = 400;
    ScriptedXmppServer server(steps, false);
    StateLog notify;
    XmppPump pump(&notify);
    pump.DoLogin(LoopbackSettings(server.port()), std::make_unique<XmppSocket>(), std::make_unique<XmppAuth>());
    ASSERT_TRUE(PumpUntil(pump, [&] { return pump.client()->state() == STATE_OPEN; })) << server.Received();

    // Far more than the socket takes while its peer reads nothing.
    std::string body;
    // The body reads "0;1;2;" and so on, up to the first length of 8388608 bytes or more. As every
    // piece has its own number, a lost, repeated or swapped part changes the text.
    for (int line = 0; body.size() < 8u * 1024 * 1024; ++line)
        body += std::to_string(line) + ";";
    StanzaPtr message = NewElement("message", nullptr);
    xmpp_stanza_set_to(message.get(), "peer@lobby.test");
    AddText(AddChild(message.get(), NewElement("body", nullptr)), body);
    // True means that the client has accepted the message, not that it has left: the rest waits
    // and goes out in the passes below.
    ASSERT_TRUE(pump.client()->Send(message.get()));
    ASSERT_TRUE(PumpUntil(pump, [&] { return server.ReceivedHolds("</message>"); }));
    // Compared as a yes or no, so a failure does not print the eight megabytes.
    EXPECT_TRUE(server.ReceivedHolds("<body>" + body + "</body>"));
}

TEST(XmppPumpTest, TheChangeRuleReportsEachStateOnceInARow)
{
    LogCapture log;
    ScriptedXmppServer server({}, false);
    {
        // Two logins in one pass: the second reports nothing and starts nothing.
        StateLog notify;
        XmppPump pump(&notify);
        pump.DoLogin(LoopbackSettings(server.port()), std::make_unique<XmppSocket>(), std::make_unique<XmppAuth>());
        pump.DoLogin(LoopbackSettings(server.port()), std::make_unique<XmppSocket>(), std::make_unique<XmppAuth>());
        // The pump has not been run yet, so the list holds only what DoLogin reports by itself; a
        // second login that was let through would show up here or leave no log line.
        EXPECT_EQ(notify.Seen(), std::vector<int>{STATE_START});
        EXPECT_TRUE(log.Contains("XMPP: a login while one runs is ignored"));
    }
    {
        // Disconnects of a client that never logged in: closed once.
        StateLog notify;
        XmppPump pump(&notify);
        pump.DoDisconnect();
        pump.DoDisconnect();
        EXPECT_EQ(notify.Seen(), std::vector<int>{STATE_CLOSED});
    }
}

TEST(XmppSocketTest, ClosesOnlyWhenOpenAndNeverStartsTls)
{
    XmppSocket socket;
    int closed = 0;
    socket.SignalClosed.connect([&] { ++closed; });
    // Closing a closed socket returns false and must not raise SignalClosed, or a listener would
    // hear of an end that never had a beginning.
    EXPECT_FALSE(socket.Close());
    EXPECT_EQ(socket.state(), XmppSocket::STATE_CLOSED);
    EXPECT_EQ(closed, 0);
    // Refused whatever the domain is: a name, an empty string or an address.
    for (const char* domain : {"lobby.test", "", "127.0.0.1"})
        EXPECT_FALSE(socket.StartTls(domain)) << domain;
}

TEST(XmppThreadTest, LogsInOnItsOwnThreadWithTheSettingsAsPosted)
{
    const std::string room = "game@conference.lobby.test";
    auto steps = ScriptedXmppServer::AnonymousLogin("a1@lobby.test/dpwrapper");
    datakit::XmlElement occupant = datakit::PresenceElement(room + "/peer").Add(datakit::MucUserItem("member"));
    occupant.attributes.erase(occupant.attributes.begin());
    steps.push_back({"</presence>", datakit::XmlText(occupant)});
    ScriptedXmppServer server(steps, false);

    XmppThread thread;
    std::mutex lock;
    std::vector<std::thread::id> ranOn;
    std::vector<int> states;
    // Connected before Start, so the first state cannot be missed and the signal is not changed
    // while the thread may be raising it.
    thread.client()->SignalStateChange.connect([&](int state) {
        std::lock_guard<std::mutex> guard(lock);
        states.push_back(state);
        ranOn.push_back(std::this_thread::get_id());
    });
    thread.Start();
    const std::thread::id xmppThread = thread.id();
    XmppClientSettings settings = LoopbackSettings(server.port());
    thread.Login(settings);
    // Changed right after posting: had the thread looked at this object instead of its own copy,
    // it would connect to port 1 or bind "changed".
    settings.server_port = 1;
    settings.resource = "changed";
    ASSERT_TRUE(WaitUntil([&] {
        std::lock_guard<std::mutex> guard(lock);
        return !states.empty() && states.back() == STATE_OPEN;
    })) << server.Received();
    EXPECT_NE(server.Received().find("<resource>dpwrapper</resource>"), std::string::npos);

    // The thread's task keeps a pointer to this map, so the test leaves it alone once Invoke is
    // called and keeps it until after Stop.
    MucRoomMap rooms;
    rooms[Jid(room)] = {MUC_JOINED, Jid(room), Jid(room + "/host")};
    // Atomic because the wait below reads it without taking the lock.
    std::atomic<int> occupants{0};
    // Tasks are created inside Invoke because the client belongs to the XMPP thread; making them
    // here would touch it from two threads at once.
    thread.Invoke([&](XmppClient* client) {
        auto* push = new PresencePushTaskMuc(client, &rooms);
        push->SignalMucStatusUpdate.connect([&](const Jid&, const MucPresenceStatus& status) {
            std::lock_guard<std::mutex> guard(lock);
            ranOn.push_back(std::this_thread::get_id());
            // 3 is the affiliation of a member, which is what the scripted occupant has.
            if (status.affiliation == 3)
                ++occupants;
        });
        push->Start();
        auto* out = new PresenceOutTaskMuc(client);
        out->SendJoin(Jid(room + "/host"));
        out->Start();
    });
    ASSERT_TRUE(WaitUntil([&] { return occupants == 1; })) << server.Received();
    thread.Disconnect();
    ASSERT_TRUE(WaitUntil([&] {
        std::lock_guard<std::mutex> guard(lock);
        return states.back() == STATE_CLOSED;
    }));
    thread.Stop();
    // Read without the lock, which is possible only because the thread has been stopped.
    // STATE_START is absent, as it is the pump's report and not the client's.
    EXPECT_EQ(states, (std::vector<int>{STATE_OPENING, STATE_OPEN, STATE_CLOSED}));
    // Covers state changes and occupant updates alike: each callback has to run on the XMPP thread
    // and none on the test's.
    for (std::thread::id id : ranOn)
        EXPECT_EQ(id, xmppThread);
}
