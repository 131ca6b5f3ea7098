// Presence through the real client and tasks: stanzas written by the data
// kit, parsed by the library, handed to the client as its connection does.
#include "tarvon/network/XmppClient.h"
#include "tarvon/network/XmppPresence.h"
#include "tests/support/LogCapture.h"
#include "tests/support/XmppTrees.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace buzz;
using datakit::XmlElement;

namespace {

// Feeds presence stanzas to a client without a connection and compares what PresencePushTaskMuc
// raises with the expected lines. PushFixture sets up one room being entered and one already
// joined, connects all four signals and starts the task; Deliver then parses a stanza, dispatches
// it and runs the tasks. Which signal comes depends on the sender, the room's state and the
// stanza's type. The last tests turn to the sending side: the join stanzas as trees, and a join
// that has no connection to go out on.
const Jid kJoiningRoom("joining@conference.lobby.test");
const Jid kJoinedRoom("joined@conference.lobby.test");

// What the four signals raised, as lines.
struct PushFixture {
    XmppClient client;
    // The task gets the address of this map and looks rooms up in it. The fixture never changes an
    // entry, so a room stays in its first state even after "joined" is raised.
    MucRoomMap rooms;
    PresencePushTaskMuc* task;
    std::vector<std::string> raised;
    // Only the latest record is kept here and in lastOccupant. Tests check `raised` first, since
    // an untouched record would hold just its defaults.
    PresenceStatus lastStatus;
    MucPresenceStatus lastOccupant;

    PushFixture()
    {
        rooms[kJoiningRoom] = {MUC_JOINING, kJoiningRoom, Jid("joining@conference.lobby.test/me")};
        rooms[kJoinedRoom] = {MUC_JOINED, kJoinedRoom, Jid("joined@conference.lobby.test/me")};
        task = new PresencePushTaskMuc(&client, &rooms);
        task->SignalStatusUpdate.connect([this](const PresenceStatus& status) {
            lastStatus = status;
            raised.push_back("status " + status.jid.Str());
        });
        task->SignalMucJoined.connect([this](const Jid& room) { raised.push_back("joined " + room.Str()); });
        // The code is part of the line, so a refusal and a plain leave differ: "left <room> 407"
        // against "left <room> 0".
        task->SignalMucLeft.connect(
            [this](const Jid& room, int code) { raised.push_back("left " + room.Str() + " " + std::to_string(code)); });
        task->SignalMucStatusUpdate.connect([this](const Jid& room, const MucPresenceStatus& status) {
            lastOccupant = status;
            raised.push_back("occupant " + room.Str() + " " + status.jid.Str());
        });
        task->Start();
    }

    // Returns what Dispatch said, that is whether a task took the stanza. The tasks are run before
    // it returns, so `raised` can be compared right after the call, and the parsed stanza lives
    // until then.
    bool Deliver(const XmlElement& element)
    {
        StanzaPtr stanza = Parsed(element);
        bool taken = client.Dispatch(stanza.get());
        client.RunTasks(0);
        return taken;
    }
};

// An empty text still makes a show element, which is a different input from having no show at all.
XmlElement Show(const std::string& text)
{
    XmlElement show{"show"};
    show.text = text;
    return show;
}

}  // namespace

TEST(PresencePushTaskMucTest, PlainPresenceFillsTheStatusRecord)
{
    struct Case {
        const char* what;
        XmlElement stanza;
        bool available;
        int show;
    };
    // Unavailable wins over the show text, so "away" there gives SHOW_NONE. For an available peer
    // a missing, empty or unknown show, such as "asleep", counts as online.
    const Case cases[] = {
        {"unavailable", datakit::PresenceElement("peer@lobby.test/r", "unavailable").Add(Show("away")), false,
         PresenceStatus::SHOW_NONE},
        {"no show", datakit::PresenceElement("peer@lobby.test/r"), true, PresenceStatus::SHOW_ONLINE},
        {"empty show", datakit::PresenceElement("peer@lobby.test/r").Add(Show("")), true, PresenceStatus::SHOW_ONLINE},
        {"away", datakit::PresenceElement("peer@lobby.test/r").Add(Show("away")), true, PresenceStatus::SHOW_AWAY},
        {"xa", datakit::PresenceElement("peer@lobby.test/r").Add(Show("xa")), true, PresenceStatus::SHOW_XA},
        {"dnd", datakit::PresenceElement("peer@lobby.test/r").Add(Show("dnd")), true, PresenceStatus::SHOW_DND},
        {"chat", datakit::PresenceElement("peer@lobby.test/r").Add(Show("chat")), true, PresenceStatus::SHOW_CHAT},
        {"other text", datakit::PresenceElement("peer@lobby.test/r").Add(Show("asleep")), true,
         PresenceStatus::SHOW_ONLINE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PushFixture fixture;
        EXPECT_TRUE(fixture.Deliver(c.stanza));
        // Exactly one line, and it is the plain status: a sender outside the known rooms must not
        // raise a room signal as well.
        ASSERT_EQ(fixture.raised, std::vector<std::string>{"status peer@lobby.test/r"});
        EXPECT_EQ(fixture.lastStatus.available, c.available);
        EXPECT_EQ(fixture.lastStatus.show, c.show);
    }
}

TEST(PresencePushTaskMucTest, RoomPresenceRaisesTheRoomSignals)
{
    const std::string joining = "joining@conference.lobby.test";
    const std::string joined = "joined@conference.lobby.test";
    struct Case {
        const char* what;
        XmlElement stanza;
        // The exact lines in order; an empty list means the stanza must pass without any signal.
        std::vector<std::string> raised;
    };
    // The player's own presence turns into "joined" only while the room is still joining and the
    // stanza has an item; without one nothing is raised. An own error ends the entry with its
    // code, where "407" gives 407 and both "x7" and a missing error child give 0. An error from
    // another occupant is still an occupant update, but one from a JID outside the rooms is
    // dropped.
    const Case cases[] = {
        {"own entry while joining", datakit::PresenceElement(joining + "/me").Add(datakit::MucUserItem("owner")),
         {"joined " + joining}},
        {"own presence while joined", datakit::PresenceElement(joined + "/me").Add(datakit::MucUserItem("owner")), {}},
        {"own presence without an item", datakit::PresenceElement(joining + "/me"), {}},
        {"own unavailable", datakit::PresenceElement(joined + "/me", "unavailable"), {"left " + joined + " 0"}},
        {"own error with a code",
         datakit::PresenceElement(joining + "/me", "error").Add(datakit::StanzaError("407", "")),
         {"left " + joining + " 407"}},
        {"own error without an error child", datakit::PresenceElement(joining + "/me", "error"),
         {"left " + joining + " 0"}},
        {"own error with a code that is no number",
         datakit::PresenceElement(joining + "/me", "error").Add(datakit::StanzaError("x7", "")),
         {"left " + joining + " 0"}},
        {"another occupant", datakit::PresenceElement(joined + "/peer").Add(datakit::MucUserItem("member")),
         {"occupant " + joined + " " + joined + "/peer"}},
        {"another occupant's error", datakit::PresenceElement(joined + "/peer", "error"),
         {"occupant " + joined + " " + joined + "/peer"}},
        {"plain error dropped", datakit::PresenceElement("peer@lobby.test/r", "error"), {}},
        {"no sender takes the plain path", datakit::PresenceElement(""), {"status "}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PushFixture fixture;
        fixture.Deliver(c.stanza);
        EXPECT_EQ(fixture.raised, c.raised);
    }
}

TEST(PresencePushTaskMucTest, RefusalsWithoutTheLegacyCodeTakeItFromTheCondition)
{
    const std::pair<const char*, int> cases[] = {
        {"not-authorized", 401}, {"registration-required", 407}, {"conflict", 409}, {"service-unavailable", 503}};
    for (const auto& [condition, code] : cases) {
        SCOPED_TRACE(condition);
        PushFixture fixture;
        fixture.Deliver(datakit::PresenceElement("joining@conference.lobby.test/me", "error")
                            .Add(datakit::StanzaError("", condition)));
        EXPECT_EQ(fixture.raised, std::vector<std::string>{"left joining@conference.lobby.test " + std::to_string(code)});
    }
}

TEST(PresencePushTaskMucTest, OccupantAffiliations)
{
    // Affiliations that give no standing in the room, the empty one included, all map to 0.
    // XmppPumpTest relies on 3 for a member.
    const std::pair<const char*, int> cases[] = {
        {"owner", 1}, {"admin", 2}, {"member", 3}, {"none", 0}, {"outcast", 0}, {"", 0}};
    for (const auto& [affiliation, expected] : cases) {
        SCOPED_TRACE(affiliation);
        PushFixture fixture;
        // Sent as /peer, not /me, because own presence would not come through the occupant signal
        // whose record is checked here.
        fixture.Deliver(datakit::PresenceElement("joined@conference.lobby.test/peer").Add(datakit::MucUserItem(affiliation)));
        ASSERT_EQ(fixture.raised.size(), 1u);
        EXPECT_EQ(fixture.lastOccupant.affiliation, expected);
        EXPECT_TRUE(fixture.lastOccupant.available);
        EXPECT_EQ(fixture.lastOccupant.show, PresenceStatus::SHOW_ONLINE);
    }
}

TEST(PresencePushTaskMucTest, TakesOnlyPresenceOfTheClientNamespace)
{
    PushFixture fixture;
    // Each stanza is wrong in one point only: the message has the right namespace and the wrong
    // name, the presence the right name and the wrong namespace. A test of just one of the two
    // would let one of them through.
    XmlElement message{"message"};
    message.Attr("xmlns", "jabber:client").Attr("from", "peer@lobby.test/r");
    XmlElement foreign{"presence"};
    foreign.Attr("xmlns", "jabber:server").Attr("from", "peer@lobby.test/r");
    EXPECT_FALSE(fixture.Deliver(message));
    EXPECT_FALSE(fixture.Deliver(foreign));
    EXPECT_TRUE(fixture.raised.empty());
}

TEST(PresenceOutTaskMucTest, JoinStanzasAreTheRoomEntryTrees)
{
    const Jid to("game@conference.lobby.test/host");
    XmlElement x{"x"};
    x.Attr("xmlns", "http://jabber.org/protocol/muc");
    XmlElement join{"presence"};
    join.Attr("to", to.Str()).Add(x);
    // A null password leaves the x element empty instead of adding an empty password child.
    EXPECT_EQ(SentTreeOf(MakeJoinPresence(to, nullptr).get()), TreeOf(join));

    XmlElement password{"password"};
    // The password holds markup characters, so it survives the way out and back only if it is
    // escaped when written.
    password.text = "s<cr>t";
    // Works on a copy, so both expected trees differ in the password child alone.
    XmlElement xWithPassword = x;
    xWithPassword.Add(password);
    XmlElement joinWithPassword{"presence"};
    joinWithPassword.Attr("to", to.Str()).Add(xWithPassword);
    const std::string secret = "s<cr>t";
    EXPECT_EQ(SentTreeOf(MakeJoinPresence(to, &secret).get()), TreeOf(joinWithPassword));
}

TEST(PresenceOutTaskMucTest, AJoinWithoutAConnectionFailsTheTask)
{
    LogCapture log;
    XmppClient client;
    auto* task = new PresenceOutTaskMuc(&client);
    // Accepted even without a connection, as the stanza goes out only when the task runs. The
    // failure therefore shows in RunTasks and not in this return value.
    EXPECT_EQ(task->SendJoin(Jid("game@conference.lobby.test/host")), XMPP_RETURN_OK);
    task->Start();
    client.RunTasks(0);
    // The failed task has left the client, so `task` must not be used from here on.
    EXPECT_FALSE(client.HasTasks());
    EXPECT_TRUE(log.Contains("XMPP: not connected, presence stanza not sent"));
}
