// The lobby's client against a real XMPP server: the test's own prosody on
// loopback (tests/support/ProsodyServer.h), with anonymous logins, rooms
// configured by their owner, listed by the conference service, and joins
// refused for a wrong password, a full room, a members-only room and a
// nickname in use.
#include "tarvon/network/MucRoomTasks.h"
#include "tarvon/network/MucRoomsLookupTask.h"
#include "tarvon/network/XmppPresence.h"
#include "tarvon/network/XmppPump.h"
#include "tarvon/network/XmppThread.h"
#include "tests/support/ProsodyServer.h"

#include <gtest/gtest.h>
#include <strophe.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace buzz;

namespace {

struct NoNotify : XmppPumpNotify {
    void OnStateChange(int) override {}
};

// One machine of the lobby: its client, the rooms it is in or entering and
// what the presence task told of them.
struct Player {
    NoNotify notify;
    XmppPump pump{&notify};
    MucRoomMap rooms;
    std::vector<std::string> joined;
    std::map<std::string, int> leftWith;

    void Login(uint16_t port)
    {
        XmppClientSettings settings;
        settings.host = ProsodyServer::Domain();
        settings.resource = "dpwrapper";
        settings.server_host = "127.0.0.1";
        settings.server_port = port;
        pump.DoLogin(settings, std::make_unique<XmppSocket>(), std::make_unique<XmppAuth>());
    }
    bool Open() { return pump.client()->state() == STATE_OPEN; }
    // The full JID the server bound.
    std::string Bound()
    {
        const char* jid = pump.client()->connection() ? xmpp_conn_get_bound_jid(pump.client()->connection()) : nullptr;
        return jid ? jid : "";
    }
    void Listen()
    {
        auto* push = new PresencePushTaskMuc(pump.client(), &rooms);
        push->SignalMucJoined.connect([this](const Jid& room) {
            joined.push_back(room.Str());
            rooms[room].m_joinState = MUC_JOINED;
        });
        push->SignalMucLeft.connect([this](const Jid& room, int code) {
            leftWith[room.Str()] = code;
            rooms.erase(room);
        });
        push->Start();
    }
    // Enters room@conference as `nick`, with a password when one is given.
    void Enter(const std::string& room, const std::string& nick, const std::string& password = "")
    {
        const Jid bare(room + "@" + ProsodyServer::Conference());
        const Jid occupant(bare.Str() + "/" + nick);
        rooms[bare] = {MUC_JOINING, bare, occupant};
        auto* out = new PresenceOutTaskMuc(pump.client());
        if (password.empty())
            out->SendJoin(occupant);
        else
            out->SendJoinWithPassword(occupant, password);
        out->Start();
    }
    bool In(const std::string& room) const
    {
        const std::string jid = room + "@" + ProsodyServer::Conference();
        return std::find(joined.begin(), joined.end(), jid) != joined.end();
    }
    int Refused(const std::string& room) const
    {
        auto it = leftWith.find(room + "@" + ProsodyServer::Conference());
        return it == leftWith.end() ? -1 : it->second;
    }
};

class XmppProsodyTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_server.Ready()) << m_server.Problem(); }

    Player& Add()
    {
        m_players.push_back(std::make_unique<Player>());
        Player& player = *m_players.back();
        player.Login(m_server.port());
        EXPECT_TRUE(Until([&] { return player.Open(); })) << m_server.Log();
        player.Listen();
        return player;
    }
    // Serves every player's client in turn until `done` or ten seconds.
    template <typename Done>
    bool Until(Done done)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done() && std::chrono::steady_clock::now() < deadline)
            for (auto& player : m_players)
                player->pump.WakeTasks(2);
        return done();
    }
    // The owner's form on a room; whether the server took it.
    bool Configure(Player& owner, const std::string& room, const std::string& name, const std::string& password,
                   bool membersOnly)
    {
        int answer = 0;
        auto* task = new MucRoomConfigTask(owner.pump.client(), Jid(room + "@" + ProsodyServer::Conference()), name,
                                           "An evening by the river", password, 6, membersOnly);
        task->SignalResult.connect([&](MucRoomConfigTask*) { answer = 1; });
        task->SignalError.connect([&](IqTask*, xmpp_stanza_t*) { answer = 2; });
        task->Start();
        return Until([&] { return answer != 0; }) && answer == 1;
    }

    ProsodyServer m_server;
    std::vector<std::unique_ptr<Player>> m_players;
};

} // namespace

TEST_F(XmppProsodyTest, AnAnonymousLoginOpensWithTheLobbysResourceAlsoOnTheLobbysThread)
{
    Player& player = Add();
    ASSERT_TRUE(player.Open());
    const Jid bound(player.Bound());
    EXPECT_EQ(bound.domain(), ProsodyServer::Domain());
    EXPECT_FALSE(bound.node().empty()) << "the server names an anonymous user";
    EXPECT_EQ(bound.resource(), "dpwrapper");
    EXPECT_EQ(player.pump.client()->serverAddress(), "127.0.0.1:" + std::to_string(m_server.port()));

    // The same on the lobby's own thread, with the settings as posted.
    XmppThread thread;
    std::mutex lock;
    std::vector<int> states;
    thread.client()->SignalStateChange.connect([&](int state) {
        std::lock_guard<std::mutex> guard(lock);
        states.push_back(state);
    });
    thread.Start();
    XmppClientSettings settings;
    settings.host = ProsodyServer::Domain();
    settings.resource = "dpwrapper";
    settings.server_host = "127.0.0.1";
    settings.server_port = m_server.port();
    thread.Login(settings);
    settings.resource = "changed";
    settings.server_port = 1;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    auto open = [&] {
        std::lock_guard<std::mutex> guard(lock);
        return !states.empty() && states.back() == STATE_OPEN;
    };
    while (!open() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_TRUE(open()) << m_server.Log();
    std::string threadBound;
    std::atomic<bool> read{false};
    thread.Invoke([&](XmppClient* client) {
        const char* jid = xmpp_conn_get_bound_jid(client->connection());
        threadBound = jid ? jid : "";
        read = true;
    });
    while (!read && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(Jid(threadBound).resource(), "dpwrapper");
    thread.Stop();
}

// A hosted game's room with a password and six places: listed under its
// name, a wrong password refused as 401, a nickname in use as 409, the
// seventh player as 503.
TEST_F(XmppProsodyTest, AConfiguredRoomIsListedAndRefusesWrongPasswordsTakenNamesAndASeventhPlayer)
{
    Player& host = Add();
    host.Enter("evening", "host");
    ASSERT_TRUE(Until([&] { return host.In("evening"); })) << m_server.Log();
    ASSERT_TRUE(Configure(host, "evening", "Evening (3)", "river", false)) << m_server.Log();

    Player& looker = Add();
    std::vector<std::pair<std::string, std::string>> listed;
    auto* lookup = new MucRoomsLookupTask(looker.pump.client(), Jid(ProsodyServer::Conference()));
    lookup->SignalResult.connect(
        [&](MucRoomsLookupTask*, const MucRoomsInfo& info) { listed.push_back({info.jid.Str(), info.name}); });
    lookup->Start();
    Until([&] { return !listed.empty(); });
    EXPECT_EQ(listed, (std::vector<std::pair<std::string, std::string>>{
                          {std::string("evening@") + ProsodyServer::Conference(), "Evening"}}));

    looker.Enter("evening", "looker", "lake");
    ASSERT_TRUE(Until([&] { return looker.Refused("evening") != -1; }));
    EXPECT_EQ(looker.Refused("evening"), 401);
    looker.Enter("evening", "host", "river");
    ASSERT_TRUE(Until([&] { return looker.Refused("evening") == 409; })) << looker.Refused("evening");
    looker.Enter("evening", "looker", "river");
    ASSERT_TRUE(Until([&] { return looker.In("evening"); }));

    // Four more fill the six places; the seventh is turned away.
    for (int n = 3; n <= 6; ++n) {
        Player& player = Add();
        player.Enter("evening", "player" + std::to_string(n), "river");
        ASSERT_TRUE(Until([&] { return player.In("evening"); })) << n;
    }
    Player& seventh = Add();
    seventh.Enter("evening", "player7", "river");
    ASSERT_TRUE(Until([&] { return seventh.Refused("evening") != -1; }));
    EXPECT_EQ(seventh.Refused("evening"), 503);
}

// A game closed to new players: its room is members-only; a player the
// host granted membership by bare JID enters, any other is refused as 407.
TEST_F(XmppProsodyTest, AMembersOnlyRoomAdmitsOnlyTheMembersTheHostGranted)
{
    Player& host = Add();
    host.Enter("closed", "host");
    ASSERT_TRUE(Until([&] { return host.In("closed"); })) << m_server.Log();
    ASSERT_TRUE(Configure(host, "closed", "Closed game", "", true)) << m_server.Log();

    Player& stranger = Add();
    stranger.Enter("closed", "stranger");
    ASSERT_TRUE(Until([&] { return stranger.Refused("closed") != -1; }));
    EXPECT_EQ(stranger.Refused("closed"), 407);

    Player& friendly = Add();
    auto* grant = new MucGrantMembershipTask(host.pump.client(), Jid(std::string("closed@") + ProsodyServer::Conference()),
                                             Jid(friendly.Bound()).BareJid());
    grant->Start();
    // The server answers one client's requests in order: the form's answer
    // comes after the grant's.
    ASSERT_TRUE(Configure(host, "closed", "Closed game", "", true));
    friendly.Enter("closed", "friend");
    ASSERT_TRUE(Until([&] { return friendly.In("closed") || friendly.Refused("closed") != -1; }));
    EXPECT_TRUE(friendly.In("closed")) << friendly.Refused("closed");
}
