// The room requests and the room list: the elements the tasks send,
// compared as parsed trees, and answers written by the data kit.
#include "tarvon/network/MucRoomTasks.h"
#include "tarvon/network/MucRoomsLookupTask.h"
#include "tarvon/network/XmppClient.h"
#include "tests/support/LogCapture.h"
#include "tests/support/XmppTrees.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using namespace buzz;
using datakit::XmlElement;

namespace {

XmlElement Field(const char* var, const char* type, const std::string& value)
{
    XmlElement text{"value"};
    text.text = value;
    XmlElement field{"field"};
    field.Attr("var", var).Attr("type", type).Add(text);
    return field;
}

}  // namespace

TEST(MucRoomConfigTaskTest, TheOwnerFormHoldsItsFieldsInOrder)
{
    struct Case {
        const char* what;
        std::string password;
        bool membersOnly;
        const char* isPublic;
        const char* isMembersOnly;
    };
    const Case cases[] = {
        {"open, no password", "", false, "true", "false"},
        {"members only, password", "pw", true, "false", "true"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        XmppClient client;
        auto* task = new MucRoomConfigTask(&client, Jid("game@conference.lobby.test"), "My game", "Two & more",
                                           c.password, 6, c.membersOnly);
        XmlElement form{"x"};
        form.Attr("xmlns", "jabber:x:data").Attr("type", "submit");
        form.Add(Field("muc#roomconfig_roomname", "text-single", "My game"))
            .Add(Field("muc#roomconfig_roomdesc", "text-single", "Two & more"))
            .Add(Field("muc#roomconfig_maxusers", "text-single", "6"))
            .Add(Field("muc#roomconfig_publicroom", "boolean", c.isPublic))
            .Add(Field("muc#roomconfig_membersonly", "boolean", c.isMembersOnly));
        if (!c.password.empty())
            form.Add(Field("muc#roomconfig_roomsecret", "text-private", c.password));
        form.Add(Field("muc#roomconfig_passwordprotectedroom", "boolean", c.password.empty() ? "0" : "1"));
        XmlElement query{"query"};
        query.Attr("xmlns", "http://jabber.org/protocol/muc#owner").Add(form);
        EXPECT_EQ(SentTreeOf(task->request()), TreeOf(query));
    }
}

TEST(MucGrantMembershipTaskTest, GrantsTheBareJid)
{
    XmppClient client;
    auto* task = new MucGrantMembershipTask(&client, Jid("game@conference.lobby.test"), Jid("peer@lobby.test/dpwrapper"));
    XmlElement item{"item"};
    item.Attr("xmlns", "http://jabber.org/protocol/muc").Attr("affiliation", "member").Attr("jid", "peer@lobby.test");
    XmlElement query{"query"};
    query.Attr("xmlns", "http://jabber.org/protocol/muc#admin").Add(item);
    EXPECT_EQ(SentTreeOf(task->request()), TreeOf(query));
}

TEST(MucRoomsLookupTaskTest, ListedNamesLoseTheirLastParenthesisedPart)
{
    const std::pair<const char*, const char*> cases[] = {
        {"My game (3)", "My game"}, {"Game(2)", "Gam"}, {"(4)", "(4)"}, {"Game", "Game"}, {"A (1) (2)", "A (1)"}, {"", ""}};
    for (const auto& [listed, name] : cases)
        EXPECT_EQ(ListedRoomName(listed), name) << listed;
}

TEST(MucRoomsLookupTaskTest, AnswersGiveRoomsUntilAnInvalidJid)
{
    struct Case {
        const char* what;
        XmlElement answer;
        std::vector<std::string> raised;
    };
    auto answer = [](std::vector<std::pair<std::string, std::string>> rooms) {
        return datakit::IqAnswer("conference.lobby.test", "lobby1", "result").Add(datakit::RoomItems(rooms));
    };
    const Case cases[] = {
        {"two rooms",
         answer({{"a@conference.lobby.test", "My game (3)"}, {"b@conference.lobby.test", "Other (1)"}}),
         {"a@conference.lobby.test=My game", "b@conference.lobby.test=Other"}},
        {"an invalid JID ends the list",
         answer({{"a@conference.lobby.test", "First (1)"}, {"@", "Bad (1)"}, {"c@conference.lobby.test", "After"}}),
         {"a@conference.lobby.test=First", "error"}},
        {"a missing JID ends the list", answer({{"", "None (2)"}, {"c@conference.lobby.test", "After"}}), {"error"}},
        {"an empty list raises nothing", answer({}), {}},
        {"no items query", datakit::IqAnswer("conference.lobby.test", "lobby1", "result"), {"error"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LogCapture log;
        XmppClient client;
        auto* task = new MucRoomsLookupTask(&client, Jid("conference.lobby.test"));
        std::vector<std::string> raised;
        task->SignalResult.connect([&](MucRoomsLookupTask*, const MucRoomsInfo& room) {
            raised.push_back(room.jid.Str() + "=" + room.name);
        });
        task->SignalError.connect([&](IqTask*, xmpp_stanza_t* error) {
            EXPECT_EQ(error, nullptr);
            raised.push_back("error");
        });
        task->HandleResult(Parsed(c.answer).get());
        EXPECT_EQ(raised, c.raised);
    }
}

TEST(MucRoomsLookupTaskTest, TheRequestIsAnEmptyItemsQuery)
{
    XmppClient client;
    auto* task = new MucRoomsLookupTask(&client, Jid("conference.lobby.test"));
    XmlElement query{"query"};
    query.Attr("xmlns", "http://jabber.org/protocol/disco#items");
    EXPECT_EQ(SentTreeOf(task->request()), TreeOf(query));
    EXPECT_EQ(task->to(), Jid("conference.lobby.test"));
}

TEST(JidTest, ParsesAddressesAndRefusesTheInvalid)
{
    struct Case {
        const char* text;
        const char* node;
        const char* domain;
        const char* resource;
    };
    const Case cases[] = {
        {"a@b.test/r/s", "a", "b.test", "r/s"}, {"b.test", "", "b.test", ""}, {"a@b.test", "a", "b.test", ""},
        {"", "", "", ""}, {"@b.test", "", "", ""}, {"a@", "", "", ""}, {"b.test/", "", "", ""}, {"/r", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Jid jid(c.text);
        EXPECT_EQ(jid.node(), c.node);
        EXPECT_EQ(jid.domain(), c.domain);
        EXPECT_EQ(jid.resource(), c.resource);
        EXPECT_EQ(jid.IsValid(), std::string(c.domain) != "");
    }
    EXPECT_FALSE(Jid(std::string(1024, 'n') + "@b.test").IsValid());
    EXPECT_EQ(Jid("a@b.test/r").BareJid().Str(), "a@b.test");
}
