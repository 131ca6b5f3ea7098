// The online lobby against the test's own prosody and coturn on 127.0.0.1:
// machines of one process logging in, hosting rooms, browsing them into
// the menus' session list, joining through a tunnel and leaving.
#include "tarvon/network/DPProviderJingle.h"

#include "tests/support/LobbyMachines.h"
#include "tarvon/network/TunnelTasks.h"
#include "tests/support/BareNiceAgent.h"
#include "pellix/base/PellixRandom.h"
#include "tarvon/network/XmppThread.h"
#include "tests/support/LogCapture.h"
#include "tools/datakit/XmppStanzaWriter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <future>
#include <memory>
#include <thread>

namespace {

class LobbySessionTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_prosody = new ProsodyServer(XmppHandler::kServerPort);
        s_coturn = new CoturnServer;
    }
    static void TearDownTestSuite()
    {
        delete s_prosody;
        delete s_coturn;
        s_prosody = nullptr;
        s_coturn = nullptr;
    }
    void SetUp() override
    {
        ASSERT_TRUE(s_prosody->Ready()) << s_prosody->Problem();
        ASSERT_TRUE(s_coturn->Ready()) << s_coturn->Problem();
    }
    // `count` machines, each logged in.
    std::unique_ptr<CLobbyMachines> Machines(int count, bool relayOnly = false)
    {
        auto machines = std::make_unique<CLobbyMachines>(count, s_coturn, relayOnly);
        EXPECT_TRUE(machines->Error().empty()) << machines->Error();
        for (int i = 0; i < count; ++i) {
            EXPECT_NE(machines->Lobby(i), nullptr);
            EXPECT_TRUE(machines->AwaitReady(i)) << "machine " << i << " did not log in";
        }
        return machines;
    }
    // Machine i browses the lobby: the provider's own poll asks for the
    // room list at once.
    static void Browse(CLobbyMachines& m, int i)
    {
        m.On(i, [&] { m.Wrapper(i).Start(-1, CLobbyMachines::kLobby, 0); });
    }

    static ProsodyServer* s_prosody;
    static CoturnServer* s_coturn;
};

ProsodyServer* LobbySessionTest::s_prosody = nullptr;
CoturnServer* LobbySessionTest::s_coturn = nullptr;

TEST_F(LobbySessionTest, AHostedRoomIsListedWithItsDetailsAndKeepsItsIndex)
{
    auto m = Machines(2);
    m->HostRoom(0, "Sample", "moon");
    ASSERT_TRUE(m->ServeFor([&] { return m->ProviderOf(0)->IsActive(); }));
    Browse(*m, 1);
    ASSERT_TRUE(m->ServeFor([&] {
        const int32_t index = m->ListedIndex(1, "Sample");
        return index > 0 && m->LuaText(1, "mp_sessions[" + std::to_string(index) + "].sessionIDString") != "<none>";
    })) << "the hosted room was not listed with its details";
    const int32_t index = m->ListedIndex(1, "Sample");
    const std::string entry = "mp_sessions[" + std::to_string(index) + "]";
    const std::string jid = m->LuaText(1, entry + ".jid");
    EXPECT_EQ(jid.find("ipv4-sample-v1-eu-"), 0u) << jid;
    EXPECT_NE(jid.find("@conference.lobby.test"), std::string::npos) << jid;
    EXPECT_EQ(m->LuaNumber(1, entry + ".type"), 2);
    EXPECT_EQ(m->LuaText(1, entry + ".version"), "sample");
    EXPECT_EQ(m->LuaNumber(1, entry + ".updated_at"), CDirectMachines::kStart);
    EXPECT_EQ(m->LuaText(1, entry + ".description"), "A sample evening");
    EXPECT_EQ(m->LuaNumber(1, entry + ".players"), 1);
    EXPECT_EQ(int(m->LuaNumber(1, entry + ".flags")) & 2, 2);
    EXPECT_EQ(m->LuaText(1, entry + ".sessionIDString"), jid);
    EXPECT_EQ(m->LuaNumber(1, "mp_sessions_jid['" + jid + "']"), index);
    EXPECT_GE(m->LuaNumber(1, "connectionBuildGameList_calls"), 1);

    // The next list, 5000 ms on, finds the room again under the same index.
    const double built = m->LuaNumber(1, "connectionBuildGameList_calls");
    PellixAdvanceTicks(DPProviderJingle::kRoomListIntervalMs);
    ASSERT_TRUE(m->ServeFor([&] {
        return m->LuaNumber(1, entry + ".updated_at") == CDirectMachines::kStart + DPProviderJingle::kRoomListIntervalMs &&
               m->LuaNumber(1, "connectionBuildGameList_calls") > built;
    }));
    EXPECT_EQ(m->ListedIndex(1, "Sample"), index);
    EXPECT_EQ(m->LuaNumber(1, "length(mp_sessions)"), index);
}

TEST_F(LobbySessionTest, BrowsingAsksForTheListEveryFiveSecondsWhileALobbyAndNoSessionAreSet)
{
    auto m = Machines(4);
    m->HostRoom(0, "First");
    ASSERT_TRUE(m->ServeFor([&] { return m->ProviderOf(0)->IsActive(); }));
    m->HostRoom(3, "Second");
    ASSERT_TRUE(m->ServeFor([&] { return m->ProviderOf(3)->IsActive(); }));

    // Machine 1 browses from tick 12000 with the lobby name in capitals.
    PellixFreezeTicks(12000);
    m->On(1, [&] { m->Wrapper(1).Close(); });
    ASSERT_NE(m->Lobby(1), nullptr);
    ASSERT_TRUE(m->AwaitReady(1));
    m->On(1, [&] { m->Wrapper(1).Start(-1, "Sample-V1-EU", 0); });
    ASSERT_TRUE(m->ServeFor([&] { return m->ListedIndex(1, "First") > 0 && m->ListedIndex(1, "Second") > 0; }));
    const std::string first = "mp_sessions[" + std::to_string(m->ListedIndex(1, "First")) + "]";
    EXPECT_EQ(m->LuaNumber(1, first + ".updated_at"), 12000);
    EXPECT_EQ(m->LuaNumber(1, "#clearSessionsBefore_calls"), 0);
    // Not again before 5000 ms have passed.
    PellixAdvanceTicks(DPProviderJingle::kRoomListIntervalMs - 1);
    EXPECT_FALSE(m->ServeFor([&] { return m->LuaNumber(1, first + ".updated_at") != 12000; }, 1));
    // Then again, and entries older than 15000 ms go: at 17000, those
    // before 2000.
    PellixAdvanceTicks(1);
    ASSERT_TRUE(m->ServeFor([&] { return m->LuaNumber(1, first + ".updated_at") == 17000; }));
    EXPECT_EQ(m->LuaNumber(1, "#clearSessionsBefore_calls"), 1);
    EXPECT_EQ(m->LuaNumber(1, "clearSessionsBefore_calls[1]"), 2000);

    // A browser that starts at 20000 clears those before 5000 at once: a
    // room last listed at 4000 goes, the sample's list is built without it.
    PellixFreezeTicks(20000);
    m->On(2, [&] { m->Wrapper(2).Close(); });
    ASSERT_NE(m->Lobby(2), nullptr);
    ASSERT_TRUE(m->AwaitReady(2));
    m->Lua(2, "mp_sessions[7] = {jid = 'gone@conference.lobby.test', name = 'Gone', updated_at = 4000}\n"
              "mp_sessions_jid = {['gone@conference.lobby.test'] = 7}");
    m->On(2, [&] { m->Wrapper(2).Start(-1, CLobbyMachines::kLobby, 0); });
    ASSERT_TRUE(m->ServeFor([&] { return m->ListedIndex(2, "First") > 0 && m->LuaNumber(2, "#connectionGameList") == 2; }));
    EXPECT_EQ(m->LuaNumber(2, "clearSessionsBefore_calls[1]"), 5000);
    EXPECT_EQ(m->LuaText(2, "mp_sessions[7] and 'kept' or 'gone'"), "gone");
    EXPECT_EQ(m->LuaText(2, "connectionGameList[1].name .. ',' .. connectionGameList[2].name"),
              m->ListedIndex(2, "First") < m->ListedIndex(2, "Second") ? "First,Second" : "Second,First");

    // The hosts (a session index set) list nothing: neither sees the
    // other's room. Nor does a browser without a lobby name.
    m->On(2, [&] { m->Wrapper(2).Close(); });
    ASSERT_NE(m->Lobby(2), nullptr);
    ASSERT_TRUE(m->AwaitReady(2));
    m->On(2, [&] { m->Wrapper(2).Start(-1, "", 0); });
    for (int k = 0; k < 3; ++k) {
        PellixAdvanceTicks(DPProviderJingle::kRoomListIntervalMs);
        m->ServeFor([] { return false; }, 1);
    }
    EXPECT_EQ(m->ListedIndex(0, "Second"), 0);
    EXPECT_EQ(m->ListedIndex(3, "First"), 0);
    EXPECT_EQ(m->ListedIndex(2, "First"), 0);
}

TEST_F(LobbySessionTest, MessagesAreDrainedOnlyOnTheMainThreadAndUnknownOnesAreOrphaned)
{
    auto m = Machines(1);
    LogCapture log;
    XmppHandler& handler = m->Lobby(0)->Handler();
    auto room = std::make_unique<LobbyMessage>();
    room->room = buzz::Jid("ipv4-sample-v1-eu-x@conference.lobby.test");
    room->name = "Listed";
    handler.Post(std::move(room));
    auto unknown = std::make_unique<LobbyMessage>();
    unknown->id = 7;
    handler.Post(std::move(unknown));
    // Another thread takes nothing: Lua is the main thread's.
    std::thread([&] { handler.DrainMessages(); }).join();
    EXPECT_TRUE(log.Contains("messages drained off the main thread are left queued"));
    EXPECT_EQ(m->ListedIndex(0, "Listed"), 0);
    m->Serve();
    EXPECT_GT(m->ListedIndex(0, "Listed"), 0);
    EXPECT_TRUE(log.Contains("Orphaned message: 7"));
}

// Machine `joiner` finds the room `name` and steps its join (the others
// served between steps) until it ends; the results of the steps.
std::vector<int32_t> JoinListed(CLobbyMachines& m, int joiner, const char* name, const char* password,
                                const char* player)
{
    std::vector<int32_t> results;
    m.On(joiner, [&] { m.Wrapper(joiner).Start(-1, CLobbyMachines::kLobby, 0); });
    if (!m.ServeFor([&] { return m.ListedIndex(joiner, name) > 0; }))
        return results;
    const int32_t index = m.ListedIndex(joiner, name);
    m.Lua(joiner, "mp_sessions[" + std::to_string(index) + "].password = '" + password + "'");
    m.At(joiner).sessionIndex = index;
    m.ServeFor([&] {
        results.push_back(m.On(joiner, [&] { return m.Wrapper(joiner).Open(index, 0, player); }));
        return results.back() != DP_PENDING;
    }, 30);
    return results;
}

// The members of a room as its server keeps them: the owner's own client
// asks for the list of affiliation "member"; {"error"} when it is refused.
class CMemberListTask : public buzz::IqTask {
public:
    using Answer = std::promise<std::vector<std::string>>;
    CMemberListTask(buzz::XmppClient* client, const buzz::Jid& room, std::shared_ptr<Answer> answer)
        : IqTask(client, "get", room, Request()), m_answer(std::move(answer))
    {
        SignalError.connect([this](buzz::IqTask*, xmpp_stanza_t*) { m_answer->set_value({"error"}); });
    }
    void HandleResult(xmpp_stanza_t* answer) override
    {
        std::vector<std::string> members;
        xmpp_stanza_t* query = xmpp_stanza_get_child_by_name(answer, "query");
        for (xmpp_stanza_t* item = query ? xmpp_stanza_get_children(query) : nullptr; item;
             item = xmpp_stanza_get_next(item))
            if (xmpp_stanza_is_tag(item) && std::strcmp(xmpp_stanza_get_name(item), "item") == 0)
                members.push_back(buzz::Attribute(item, "jid"));
        m_answer->set_value(members);
    }

private:
    static buzz::StanzaPtr Request()
    {
        buzz::StanzaPtr query = buzz::NewElement("query", buzz::NS_MUC_ADMIN);
        xmpp_stanza_t* item = buzz::AddChild(query.get(), buzz::NewElement("item", nullptr));
        xmpp_stanza_set_attribute(item, "affiliation", "member");
        return query;
    }
    std::shared_ptr<Answer> m_answer;
};

std::vector<std::string> ServerMembers(CLobbyMachines& m, int owner)
{
    auto answer = std::make_shared<CMemberListTask::Answer>();
    std::future<std::vector<std::string>> members = answer->get_future();
    const buzz::Jid room(m.Lobby(owner)->Handler().GetRoomJid());
    m.Lobby(owner)->Handler().Thread().Invoke(
        [room, answer](buzz::XmppClient* client) { (new CMemberListTask(client, room, answer))->Start(); });
    if (members.wait_for(std::chrono::seconds(20)) != std::future_status::ready)
        return {"no answer"};
    return members.get();
}

TEST_F(LobbySessionTest, AJoinerReachesTheHostThroughOneTunnelAndFramesPassBothWays)
{
    for (bool relayOnly : {false, true}) {
        SCOPED_TRACE(relayOnly ? "relayed" : "direct");
        auto m = Machines(2, relayOnly);
        const size_t allocations = s_coturn->Allocations();
        LogCapture log;
        m->HostRoom(0, "Sample", "moon");
        ASSERT_TRUE(m->ServeFor([&] { return m->ProviderOf(0)->IsActive(); }));
        const std::vector<int32_t> results = JoinListed(*m, 1, "Sample", "moon", "Ash");
        ASSERT_FALSE(results.empty());
        ASSERT_EQ(results.back(), DP_OK);
        EXPECT_EQ(log.Count("Creating tunnel: "), 1u);
        ASSERT_EQ(m->CreateClientPlayer(1, "Ash"), DP_OK);
        ASSERT_TRUE(m->ServeFor([&] { return m->Players(0).size() == 2 && m->Players(1).size() == 2; }));
        EXPECT_EQ(m->At(1).localId, 2);
        // The server made the joiner's real JID a member of the room.
        const std::string joiner = buzz::Jid(m->Lobby(1)->Handler().GetOwnJid()).BareJid().Str();
        EXPECT_EQ(ServerMembers(*m, 0), std::vector<std::string>{joiner});
        // A message each way through the session layers over the tunnel.
        const uint8_t hello[] = {'h', 'i'};
        m->On(1, [&] { m->Wrapper(1).Send(2, 1, DP_PACKET_RELIABLE, hello, 2); });
        m->On(0, [&] { m->Wrapper(0).Send(1, 2, DP_PACKET_RELIABLE, hello, 2); });
        ASSERT_TRUE(m->ServeFor([&] { return m->Wrapper(0).GetReceivedCount() == 1 && m->Wrapper(1).GetReceivedCount() == 1; }));
        if (relayOnly) {
            EXPECT_GT(s_coturn->Allocations(), allocations);
        }
        // Lua stayed on the main thread and stream events on the XMPP thread.
        EXPECT_FALSE(log.Contains("off the main thread"));
        EXPECT_FALSE(log.Contains("off its thread"));
        // The joiner says a last word and leaves while the host is not
        // polled: its word has come through the tunnel and its leave
        // through the room when the host polls again. The host's session
        // layer takes the word, then loses the player.
        const uint8_t bye[] = {'b', 'y', 'e'};
        m->On(1, [&] {
            m->Wrapper(1).Send(2, 1, DP_PACKET_RELIABLE, bye, 3);
            m->Wrapper(1).Close();
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        ASSERT_TRUE(m->ServeFor([&] { return m->Players(0).size() == 1; }));
        EXPECT_EQ(m->Wrapper(0).GetReceivedCount(), 2u) << "the last word before the leave";
        EXPECT_FALSE(m->ProviderOf(1) && m->ProviderOf(1)->IsActive());
    }
}

TEST_F(LobbySessionTest, RefusedJoinsEndTheOpenWithTheRoomsReason)
{
    auto m = Machines(8);
    m->HostRoom(0, "Sample", "moon");
    ASSERT_TRUE(m->ServeFor([&] { return m->ProviderOf(0)->IsActive(); }));
    // A wrong password: rejected.
    std::vector<int32_t> results = JoinListed(*m, 1, "Sample", "sun", "Ash");
    ASSERT_FALSE(results.empty());
    EXPECT_EQ(results.back(), DP_REJECTED);
    // Five more fill the room of six; the seventh finds it unavailable.
    for (int i = 2; i <= 6; ++i) {
        results = JoinListed(*m, i, "Sample", "moon", ("P" + std::to_string(i)).c_str());
        ASSERT_FALSE(results.empty());
        ASSERT_EQ(results.back(), DP_OK) << "player " << i;
    }
    results = JoinListed(*m, 7, "Sample", "moon", "P7");
    ASSERT_FALSE(results.empty());
    EXPECT_EQ(results.back(), DP_ROOM_UNAVAILABLE);
}

TEST_F(LobbySessionTest, ConnectJoinsOnceWithAFreshNicknameEachCall)
{
    auto m = Machines(2);
    LogCapture log;
    m->HostRoom(0, "Sample");
    ASSERT_TRUE(m->ServeFor([&] { return m->ProviderOf(0)->IsActive(); }));
    m->On(1, [&] { m->Wrapper(1).Start(-1, CLobbyMachines::kLobby, 0); });
    ASSERT_TRUE(m->ServeFor([&] { return m->ListedIndex(1, "Sample") > 0; }));
    const int32_t index = m->ListedIndex(1, "Sample");
    m->Lua(1, "mp_sessions[" + std::to_string(index) + "].password = ''");
    DPProviderJingle* lobby = m->Lobby(1);
    std::string nicknames[2];
    for (std::string& nickname : nicknames) {
        m->On(1, [&] { lobby->Connect(index, ""); });
        nickname = lobby->GetNickname();
        EXPECT_EQ(nickname.size(), 16u);
        EXPECT_EQ(nickname.find_first_not_of("0123456789abcdef"), std::string::npos) << nickname;
    }
    EXPECT_NE(nicknames[0], nicknames[1]);
    ASSERT_TRUE(m->ServeFor([&] { return lobby->IsActive(); }));
    // The host saw one occupant arrive, under the first call's nickname;
    // in the joiner's entry the room's members are the owner.
    m->ServeFor([] { return false; }, 1);
    EXPECT_EQ(log.Count("Client connecting: "), 1u);
    EXPECT_TRUE(log.Contains("/" + nicknames[0]));
    EXPECT_EQ(m->LuaNumber(1, "mp_sessions[" + std::to_string(index) + "].players"), 1);
}

TEST_F(LobbySessionTest, CloseEndsTheClientAndReturnsWithinItsBoundWithoutAServer)
{
    {
        auto m = Machines(1);
        DPProviderJingle* lobby = m->Lobby(0);
        lobby->Close();
        EXPECT_EQ(lobby->Handler().GetState(), buzz::STATE_CLOSED);
        EXPECT_FALSE(lobby->IsActive());
    }
    // A lobby host nobody answers for: the login never completes.
    LogCapture log;
    LobbySettings settings;
    settings.lobbyHost = "lobby.test";
    settings.lobbyServer = "127.0.0.2";
    settings.conference = "conference.lobby.test";
    DPProviderJingle lobby(settings);
    const auto start = std::chrono::steady_clock::now();
    lobby.Close();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(7));
    EXPECT_FALSE(lobby.IsReady());
}

TEST_F(LobbySessionTest, AUsedNicknameJoinsAgainWithOneAppended)
{
    auto m = Machines(3);
    LogCapture log;
    m->HostRoom(0, "Sample");
    ASSERT_TRUE(m->ServeFor([&] { return m->ProviderOf(0)->IsActive(); }));
    // Both joiners roll the same nickname.
    const int rolls[] = {0x1234, 0x5678, 0x9abc & 0x7fff, 0x0def};
    PellixScriptRand(rolls, 4);
    for (int i : {1, 2}) {
        const std::vector<int32_t> results = JoinListed(*m, i, "Sample", "", i == 1 ? "Ash" : "Birch");
        ASSERT_FALSE(results.empty());
        EXPECT_EQ(results.back(), DP_OK) << "joiner " << i;
    }
    PellixScriptRand(nullptr, 0);
    const std::string nickname = m->Lobby(1)->GetNickname();
    EXPECT_EQ(nickname, "123456781abc0def");
    EXPECT_TRUE(log.Contains("/" + nickname + "1"));
    EXPECT_EQ(log.Count("Creating tunnel: "), 2u);
}

// An XMPP client of the test's own on the lobby's server: logged in
// anonymously, it sends stanzas written by the data kit as they are.
class CRawXmpp {
public:
    CRawXmpp()
    {
        m_thread.SetStateHandler([this](int state) { m_state = state; });
        m_thread.Start();
        buzz::XmppClientSettings settings;
        settings.host = ProsodyServer::Domain();
        settings.server_host = "127.0.0.1";
        settings.server_port = XmppHandler::kServerPort;
        settings.resource = "raw";
        m_thread.Login(settings);
    }
    bool AwaitOpen()
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (m_state != buzz::STATE_OPEN && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        return m_state == buzz::STATE_OPEN;
    }
    void Send(const datakit::XmlElement& element)
    {
        const std::string text = datakit::XmlText(element);
        m_thread.Invoke([text](buzz::XmppClient* client) {
            buzz::StanzaPtr stanza = buzz::ParseStanza(text);
            if (stanza)
                client->Send(stanza.get());
        });
    }
    // Offers a tunnel to `to` as the program's joiner does; the answer's
    // offer is set in `answer`.
    void Offer(const std::string& to, const TunnelOffer& offer, std::shared_ptr<std::promise<TunnelOffer>> answer)
    {
        m_thread.Invoke([to, offer, answer](buzz::XmppClient* client) {
            auto* task = new buzz::TunnelOfferTask(client, buzz::Jid(to), offer);
            task->SignalAnswer.connect([answer](buzz::TunnelOfferTask*, const TunnelOffer& theirs) {
                answer->set_value(theirs);
            });
            task->Start();
        });
    }

private:
    std::atomic<int> m_state{buzz::STATE_NONE};
    buzz::XmppThread m_thread;
};

datakit::XmlElement OfferIq(const std::string& to, const datakit::XmlElement& tunnel)
{
    datakit::XmlElement iq("iq");
    iq.Attr("type", "set").Attr("to", to).Attr("id", "h1").Add(tunnel);
    return iq;
}

TEST_F(LobbySessionTest, HostileOffersAreRefusedWithALineAndOpenNoTunnel)
{
    auto m = Machines(1);
    m->HostRoom(0, "Sample");
    ASSERT_TRUE(m->ServeFor([&] { return m->ProviderOf(0)->IsActive(); }));
    const std::string owner = m->Lobby(0)->Handler().GetOwnJid();
    ASSERT_FALSE(owner.empty());
    const std::string line = "a=candidate:1 1 UDP 2013266431 127.0.0.1 40001 typ host";
    const std::vector<std::string> one{line};
    CRawXmpp raw;
    ASSERT_TRUE(raw.AwaitOpen());
    LogCapture log;

    // Straight to the owner's own JID, from outside the room.
    raw.Send(OfferIq(owner, datakit::TunnelOfferElement("dpwrapper", "uf", "pw", one)));
    ASSERT_TRUE(m->ServeFor([&] { return log.Contains("it did not come through the hosted room"); }));

    // Through the room, as an occupant, with offers out of bounds.
    struct Case {
        datakit::XmlElement tunnel;
        const char* problem;
    } cases[] = {
        {datakit::TunnelOfferElement("files", "uf", "pw", one), "the description \"files\""},
        {datakit::TunnelOfferElement("dpwrapper", "uf", "pw", std::vector<std::string>(33, line)),
         "more than 32 candidates"},
        {datakit::TunnelOfferElement("dpwrapper", "uf", std::string(300, 'p'), one), "a pwd of 300 bytes"},
    };
    const std::string roomJid = m->Lobby(0)->Handler().GetRoomJid();
    datakit::XmlElement join("presence");
    join.Attr("to", roomJid + "/intruder").Add(datakit::XmlElement("x").Attr("xmlns", "http://jabber.org/protocol/muc"));
    raw.Send(join);
    ASSERT_TRUE(m->ServeFor([&] { return log.Contains("Client connecting: " + roomJid + "/intruder"); }));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.problem);
        raw.Send(OfferIq(roomJid + "/Wren", c.tunnel));
        ASSERT_TRUE(m->ServeFor([&] { return log.Contains(std::string("is refused: ") + c.problem); }));
    }
    m->ServeFor([] { return false; }, 1);
    EXPECT_EQ(log.Count("a tunnel offer from"), 4u);
    EXPECT_FALSE(log.Contains("Creating tunnel"));
    EXPECT_EQ(m->Players(0).size(), 1u) << "no player joined";
    EXPECT_EQ(m->Lobby(0)->PeerCount(), 0u);
    EXPECT_EQ(ServerMembers(*m, 0), std::vector<std::string>{}) << "no membership at the server";
}

TEST_F(LobbySessionTest, AJoinerThatGoesWithoutClosingEndsItsPlayerAtTheHostAfterWhatCameBefore)
{
    // The joiner is the test's own: a raw XMPP client in the room and a bare
    // agent for its end of the tunnel, writing the session's packets framed
    // by hand. It sends a message and goes: by a header announcing more
    // than the session layer takes (the host's tunnel closes), or by
    // leaving the room with its tunnel left open. Either way the message
    // reaches the host's session layer, and then the player is gone.
    for (bool overTheCap : {true, false}) {
        SCOPED_TRACE(overTheCap ? "a header over the cap" : "out of the room");
        auto m = Machines(1);
        m->HostRoom(0, "Sample");
        ASSERT_TRUE(m->ServeFor([&] { return m->ProviderOf(0)->IsActive(); }));
        const std::string occupant = m->Lobby(0)->Handler().GetRoomJid() + "/rook";
        CRawXmpp raw;
        ASSERT_TRUE(raw.AwaitOpen());
        LogCapture log;
        datakit::XmlElement join("presence");
        join.Attr("to", occupant).Add(datakit::XmlElement("x").Attr("xmlns", "http://jabber.org/protocol/muc"));
        raw.Send(join);
        ASSERT_TRUE(m->ServeFor([&] { return log.Contains("Client connecting: " + occupant); }));

        GMainContext* context = g_main_context_new();
        {
            CBareNiceAgent agent(context, true);
            const auto serve = [&](const std::function<bool()>& done) {
                return m->ServeFor([&] {
                    while (g_main_context_iteration(context, FALSE)) {
                    }
                    return done();
                });
            };
            ASSERT_TRUE(serve([&] { return agent.Gathered(); }));
            auto answer = std::make_shared<std::promise<TunnelOffer>>();
            std::future<TunnelOffer> theirs = answer->get_future();
            raw.Offer(m->Lobby(0)->Handler().GetRoomJid() + "/Wren", agent.Offer(), answer);
            ASSERT_TRUE(serve([&] { return theirs.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
            ASSERT_TRUE(agent.SetRemote(theirs.get()));
            ASSERT_TRUE(serve([&] { return agent.Ready() && m->Lobby(0)->PeerCount() == 1; }));
            const auto send = [&](const std::string& bytes) {
                size_t sent = 0;
                return serve([&] {
                    sent += agent.Send(bytes, sent);
                    return sent == bytes.size();
                });
            };
            // The session layer's join through the tunnel: the host takes
            // the player (id 2).
            ASSERT_TRUE(send(datakit::TunnelFrame(1, datakit::JoinRequestPacket(0, "rook", "")) +
                             datakit::TunnelFrame(1, datakit::PlayerInfoPacket(4, 2, "Rook", "", 0))));
            ASSERT_TRUE(serve([&] { return m->Players(0).size() == 2; }));

            const std::string message = datakit::TunnelFrame(0, datakit::SessionEnvelope(2, 1, "fine"));
            if (overTheCap) {
                ASSERT_TRUE(send(message + datakit::TunnelHeader(0xFFFFFFF0u, 0) + "tail"));
            } else {
                ASSERT_TRUE(send(message));
                ASSERT_TRUE(serve([&] { return m->Wrapper(0).GetReceivedCount() == 1; }));
                datakit::XmlElement leave("presence");
                leave.Attr("to", occupant).Attr("type", "unavailable");
                raw.Send(leave);
            }
            ASSERT_TRUE(serve([&] { return m->Players(0).size() == 1; }));
            EXPECT_EQ(log.Contains("a packet of 4294967280 bytes from " + occupant), overTheCap);
            EXPECT_EQ(m->Wrapper(0).GetReceivedCount(), 1u) << "the message before the end";
            EXPECT_EQ(m->Lobby(0)->PeerCount(), 0u);
        }
        g_main_context_unref(context);
    }
}

}  // namespace
