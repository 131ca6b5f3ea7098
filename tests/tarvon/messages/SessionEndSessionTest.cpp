// Whole machines of a session agreeing on the end of things: the host's
// vote on releasing an unused area, the close of a finished game with every
// client, and the synchronisation points of scripts.
#include "pellix/base/PellixRandom.h"
#include "tarvon/game/GameLua.h"
#include "tarvon/objects/CGameAIBase.h"
#include "tarvon/screens/CScreenChapter.h"
#include "tarvon/screens/CScreenConnection.h"
#include "tarvon/screens/CScreenStart.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SessionMachines.h"
#include "tests/support/SessionByHand.h"
#include "tools/datakit/CreatureFileWriter.h"
#include "tools/datakit/MessageFrameWriter.h"

#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace session_end_session_test {

std::string Named(const std::string& name, const std::string& tail = "")
{
    return std::string(1, char(name.size())) + name + tail;
}

class SessionEndTest : public SessionMachinesTest {
protected:
    void TearDown() override
    {
        PellixScriptRand(nullptr, 0);
        SessionMachinesTest::TearDown();
    }
    // Every machine holds AR0100 (shown) and the areas named, each game
    // running.
    void Start(int machines, const std::vector<std::string>& areas = {})
    {
        for (const std::string& name : areas)
            OverrideArea(name);
        StartMachines(machines, true, areas);
        ListEveryone();
        for (int i = 0; i < m_count; ++i)
            m_apps[i]->m_pGame->m_bGameInProgress = 1;
    }
    CVasGame& Game(int machine) { return *m_apps[machine]->m_pGame; }
    CGameArea* Area(int machine, const char* name) { return Game(machine).GetLoadedArea(CString(name)); }
    // A party member of portrait slot 0 on the machine, standing in the
    // area.
    CGameSprite* Member(int machine, CGameArea* area)
    {
        Use(machine);
        datakit::CreatureFile file;
        file.ea = 2;
        const std::string image = datakit::WriteCreatureFile(file);
        // Each machine's own member, told to nobody.
        CGameMessenger& messenger = m_apps[machine]->m_messenger;
        messenger.m_bCreatingFromNetwork = 1;
        CGameSprite* member = CGameSprite::Create(image.data(), uint32_t(image.size()), 0, -1, 0, 0, 0xFFFFFF,
                                                  CPoint(0, 0), 0, "MEMBER");
        EXPECT_NE(member, nullptr);
        CVasGame& game = Game(machine);
        game.m_characterPortraits[0] = member->m_id;
        game.m_characters[0] = member->m_id;
        game.m_nCharacters = 1;
        member->AddToArea(area, CPoint(100, 100), 0, 0);
        messenger.m_bCreatingFromNetwork = 0;
        return member;
    }
    // The frames of a pair that left a machine (player id) for another.
    std::vector<std::string> SentFrames(uint32_t from, uint32_t to, char major, char minor) const
    {
        std::vector<std::string> frames;
        for (const CSessionHarness::Frame& frame : m_harness->Sent())
            if (frame.from == from && frame.to == to && frame.bytes.size() >= 3 && frame.bytes[1] == major
                && frame.bytes[2] == minor)
                frames.push_back(frame.bytes);
        return frames;
    }
    bool Deliver(int machine, int fromSlot, const std::string& frame)
    {
        Use(machine);
        const bool taken = m_apps[machine]->m_messenger.DispatchFrame(
            fromSlot, reinterpret_cast<const uint8_t*>(frame.data()), uint32_t(frame.size()));
        m_apps[machine]->m_network.PumpMessages();
        return taken;
    }
    // The search's random start lands on this slot, whoever else rolls.
    void RollSlot(int slot)
    {
        m_roll = slot;
        PellixScriptRand(&m_roll, 1);
    }
    void HostUpdatesRelease()
    {
        Use(0);
        m_apps[0]->m_pScreenWorld->UpdateAreaRelease();
        m_apps[0]->m_network.PumpMessages();
    }
    // A machine reads its frames as its own frame step would.
    void ClientReads(int machine)
    {
        Use(machine);
        m_apps[machine]->m_network.PumpMessages();
        m_apps[machine]->m_router.ProcessMessages();
        m_apps[machine]->m_network.PumpMessages();
    }
    int m_roll = 0;
};

class AreaReleaseSessionTest : public SessionEndTest {};

// The party leaves an area; the host's own world-screen updates offer it,
// both clients agree and every machine lets it go.
TEST_F(AreaReleaseSessionTest, AnAreaThePartyLeftIsReleasedOnEveryMachine)
{
    Start(3, {"AR0200"});
    std::vector<CGameSprite*> members;
    for (int i = 0; i < 3; ++i)
        members.push_back(Member(i, Area(i, "AR0200")));
    RollSlot(Area(0, "AR0200")->m_areaSlot);
    Frame();
    Frame();
    EXPECT_NE(Area(0, "AR0200"), nullptr) << "the party stands there";
    EXPECT_TRUE(SentFrames(1, 2, 'k', 's').empty());

    for (int i = 0; i < 3; ++i) {
        Use(i);
        members[size_t(i)]->RemoveFromArea();
        members[size_t(i)]->AddToArea(m_areas[i], CPoint(120, 120), 0, 0);
        EXPECT_EQ(Area(i, "AR0200")->m_nPartyCount, 0);
    }
    // Asked, answered, decided, and the decision read where it went.
    for (int frame = 0; frame < 8 && SentFrames(1, 3, 'k', 'd').empty(); ++frame)
        Frame();
    Frame();
    Frame();
    EXPECT_EQ(SentFrames(1, 2, 'k', 's').size(), 1u);
    EXPECT_EQ(SentFrames(2, 1, 'k', 'r'), std::vector<std::string>{datakit::PacketFrame('k', 'r', Named("AR0200", "y"))});
    EXPECT_EQ(SentFrames(3, 1, 'k', 'r'), std::vector<std::string>{datakit::PacketFrame('k', 'r', Named("AR0200", "y"))});
    EXPECT_EQ(SentFrames(1, 3, 'k', 'd'),
              std::vector<std::string>{datakit::PacketFrame('k', 'd', Named("AR0200", std::string("\x01", 1)))});
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Area(i, "AR0200"), nullptr) << "machine " << i;
        EXPECT_EQ(Area(i, "AR0100"), m_areas[i]) << "the party's own area stays, machine " << i;
    }
    EXPECT_EQ(m_apps[0]->m_messenger.m_bAreaVoteOpen, 0);
}

// A decision to free an area reaches a client whose party has come back
// there since it answered: the client keeps the area, marks it and says why.
TEST_F(AreaReleaseSessionTest, AClientKeepsAnAreaItsPartyStandsInWhateverTheDecision)
{
    Start(3, {"AR0200"});
    Member(1, Area(1, "AR0200"));
    Use(1);
    const std::string decision = datakit::PacketFrame('k', 'd', Named("AR0200", std::string("\x01", 1)));
    LogCapture log;
    EXPECT_FALSE(m_apps[1]->m_messenger.DispatchFrame(0, reinterpret_cast<const uint8_t*>(decision.data()),
                                                      uint32_t(decision.size())));
    ASSERT_NE(Area(1, "AR0200"), nullptr);
    EXPECT_EQ(Area(1, "AR0200")->m_bReleaseRefused, 1);
    EXPECT_EQ(log.Count("Area release of AR0200 refused here"), 1u);
}

// What ends a vote and how, driven by the host's upkeep step.
TEST_F(AreaReleaseSessionTest, TheVoteKeepsTheAreaUnlessEveryPlayerAgrees)
{
    Start(3, {"AR0200"});
    CGameMessenger& host = m_apps[0]->m_messenger;
    const int slot = Area(0, "AR0200")->m_areaSlot;
    Area(0, "AR0200")->m_bReleaseRefused = 1;

    // A client with a party member there refuses: the host keeps the area
    // and marks it, and so does every client.
    Member(1, Area(1, "AR0200"));
    RollSlot(slot);
    HostUpdatesRelease();
    EXPECT_EQ(Area(0, "AR0200")->m_bReleaseRefused, 0) << "a candidate starts unmarked";
    ClientReads(1);
    ClientReads(2);
    EXPECT_EQ(SentFrames(2, 1, 'k', 'r').back(), datakit::PacketFrame('k', 'r', Named("AR0200", "n")));
    ClientReads(0);
    HostUpdatesRelease();
    EXPECT_NE(Area(0, "AR0200"), nullptr);
    EXPECT_EQ(Area(0, "AR0200")->m_bReleaseRefused, 1);
    ClientReads(2);
    EXPECT_EQ(Area(2, "AR0200")->m_bReleaseRefused, 1) << "the decision 0 marks it on the clients";

    // A client that does not answer is asked again after 5000 ms, the
    // other's answer kept; then it leaves and the vote ends, not agreed.
    Use(1);
    Game(1).m_characters[0] = Game(1).m_characterPortraits[0] = -1;
    Area(1, "AR0200")->m_nPartyCount = 0;
    RollSlot(slot);
    HostUpdatesRelease();
    ClientReads(1);
    ClientReads(0);
    EXPECT_EQ(host.m_areaVoteReplies[1], 'y');
    EXPECT_EQ(host.m_areaVoteReplies[2], 'p');
    const size_t asked = SentFrames(1, 3, 'k', 's').size();
    PellixFreezeTicks(m_now + 4999);
    HostUpdatesRelease();
    EXPECT_EQ(SentFrames(1, 3, 'k', 's').size(), asked);
    PellixFreezeTicks(m_now + 5000);
    HostUpdatesRelease();
    EXPECT_EQ(SentFrames(1, 3, 'k', 's').size(), asked + 1);
    EXPECT_EQ(host.m_areaVoteReplies[1], 'y') << "replies kept on asking again";
    SetSessionSlot(m_apps[0]->m_network, 2, 0, "");
    HostUpdatesRelease();
    EXPECT_EQ(host.m_bAreaVoteOpen, 0);
    EXPECT_NE(Area(0, "AR0200"), nullptr) << "a player who left ends the vote, not agreed";

    // With only the host the vote is done at once and agreed.
    SetSessionSlot(m_apps[0]->m_network, 1, 0, "");
    RollSlot(slot);
    HostUpdatesRelease();
    EXPECT_EQ(Area(0, "AR0200"), nullptr);
    EXPECT_EQ(host.m_bAreaVoteOpen, 0);
}

// The candidate search from a random slot: it wraps, and the slot before
// its start waits for another pass; a saved party location keeps an area
// out; a late or stray answer changes nothing.
TEST_F(AreaReleaseSessionTest, TheSearchStartsAtTheRolledSlotAndSkipsTheOneBefore)
{
    Start(2, {"AR0200"});
    CVasGame& game = Game(0);
    CGameArea* area = Area(0, "AR0200");
    game.m_gameAreas[area->m_areaSlot] = nullptr;
    CGameMessenger& host = m_apps[0]->m_messenger;
    // From slot 5: slots 5..11 and 0..3 are looked at, 4 is not.
    for (const auto& [at, offered] : std::vector<std::pair<int, bool>>{{4, false}, {3, true}, {11, true}, {5, true}}) {
        ASSERT_EQ(game.m_gameAreas[at], nullptr) << at;
        game.m_gameAreas[at] = area;
        area->m_areaSlot = uint8_t(at);
        RollSlot(5);
        HostUpdatesRelease();
        EXPECT_EQ(host.m_bAreaVoteOpen, offered ? 1 : 0) << "slot " << at;
        host.ResetAreaReleaseVote();
        game.m_gameAreas[at] = nullptr;
    }
    game.m_gameAreas[3] = area;
    area->m_areaSlot = 3;

    // Named in a saved party location list: never offered.
    auto* saved = new CVasGame::CSavedLocation;
    saved->m_area = CResRef("AR0200");
    game.m_lstSavedLocations.AddTail(saved);
    RollSlot(3);
    HostUpdatesRelease();
    EXPECT_EQ(host.m_bAreaVoteOpen, 0);
    delete static_cast<CVasGame::CSavedLocation*>(game.m_lstSavedLocations.RemoveTail());

    // Answers about another area, or with no vote open, are ignored.
    EXPECT_FALSE(Deliver(0, 1, datakit::PacketFrame('k', 'r', Named("AR0200", "y"))));
    RollSlot(3);
    HostUpdatesRelease();
    ASSERT_EQ(host.m_bAreaVoteOpen, 1);
    EXPECT_FALSE(Deliver(0, 1, datakit::PacketFrame('k', 'r', Named("AR0100", "y"))));
    EXPECT_FALSE(Deliver(0, 1, datakit::PacketFrame('k', 'r', Named("ar0200", "y")))) << "names compare exactly";
    EXPECT_EQ(host.m_areaVoteReplies[1], 'p');
    EXPECT_TRUE(Deliver(0, 1, datakit::PacketFrame('k', 'r', Named("AR0200", "y"))));
    EXPECT_EQ(host.m_areaVoteReplies[1], 'y');
}

// Damaged vote frames: every cut, a name of nine and an answer that is
// neither yes nor no, each refused with one line naming the packet.
TEST_F(AreaReleaseSessionTest, DamagedVoteFramesAreRefusedWithOneLine)
{
    Start(2, {"AR0200"});
    RollSlot(Area(0, "AR0200")->m_areaSlot);
    HostUpdatesRelease();
    const struct {
        int machine;
        std::string frame;
        const char* packet;
    } frames[] = {
        {1, datakit::PacketFrame('k', 's', Named("AR0200")), "'k','s'"},
        {0, datakit::PacketFrame('k', 'r', Named("AR0200", "y")), "'k','r'"},
        {1, datakit::PacketFrame('k', 'd', Named("AR0200", std::string("\x01", 1))), "'k','d'"},
        {0, datakit::PacketFrame('c', 'r', "y"), "'c','r'"},
        {1, datakit::PacketFrame('c', 'd', std::string("\x01", 1)), "'c','d'"},
    };
    const char* names[] = {"Area release vote", "Area release answer", "Area release decision", "Session close answer",
                           "Session close decision"};
    for (size_t f = 0; f < std::size(frames); ++f) {
        const auto& c = frames[f];
        // Cuts from the whole header on: shorter, no packet can be named.
        for (size_t cut = 3; cut < c.frame.size(); ++cut) {
            LogCapture log;
            EXPECT_FALSE(Deliver(c.machine, c.machine == 0 ? 1 : 0, c.frame.substr(0, cut))) << c.packet << cut;
            EXPECT_EQ(log.Lines().size(), 1u) << c.packet << " cut at " << cut;
            EXPECT_TRUE(log.Contains(c.packet) || log.Contains(names[f])) << c.packet << " cut at " << cut;
        }
    }
    for (const auto& [machine, frame, name] : std::vector<std::tuple<int, std::string, std::string>>{
             {1, datakit::PacketFrame('k', 's', Named("AR0200XYZ")), "Area release vote"},
             {0, datakit::PacketFrame('k', 'r', Named("AR0200XYZ", "y")), "Area release answer"},
             {1, datakit::PacketFrame('k', 'd', Named("AR0200XYZ", std::string("\x01", 1))), "Area release decision"},
             {0, datakit::PacketFrame('k', 'r', Named("AR0200", "Y")), "Area release answer"},
             {0, datakit::PacketFrame('c', 'r', "?"), "Session close answer"},
         }) {
        LogCapture log;
        EXPECT_FALSE(Deliver(machine, machine == 0 ? 1 : 0, frame)) << name;
        EXPECT_EQ(log.Lines().size(), 1u) << name;
        EXPECT_TRUE(log.Contains(name)) << name;
    }
    EXPECT_NE(Area(0, "AR0200"), nullptr);
    EXPECT_NE(Area(1, "AR0200"), nullptr);
}

class SessionCloseSessionTest : public SessionEndTest {
protected:
    // While the host waits, a client reads what reaches it.
    void ClientsRead()
    {
        for (int i = 1; i < m_count; ++i)
            m_harness->SetTurn(i, [this, i] {
                const int back = m_current;
                ClientReads(i);
                Use(back);
            });
    }
    void ExpectLeft(int machine)
    {
        CTarvonPellix& app = *m_apps[machine];
        EXPECT_EQ(app.m_network.m_nSessionState, 0) << machine;
        EXPECT_EQ(app.m_pGame->m_bGameInProgress, 0) << machine;
        EXPECT_EQ(app.GetActiveEngine(), static_cast<CWarp*>(app.m_pScreenConnection)) << machine;
        EXPECT_EQ(app.m_network.m_nLastLeaveReason, 1) << machine;
        EXPECT_EQ(GameLuaGetNumber("TEXT_popup_info", 0), double(0xF004A2)) << machine;
        EXPECT_EQ(app.m_messenger.m_bSessionClosed, 0) << machine;
    }
};

// The host ends the game after its party's export: both clients answer,
// close and leave, then the host; every machine's start screen is left
// holding the request for the end credits.
TEST_F(SessionCloseSessionTest, TheHostEndsTheGameAndEveryClientLeavesFirst)
{
    Start(3);
    ClientsRead();
    Use(0);
    EXPECT_EQ(m_apps[0]->m_pScreenWorld->ExportParty(), 1);
    EXPECT_EQ(m_apps[0]->m_pScreenStart->m_bEndCreditsRequested, 0) << "nothing ends before the world's update";
    Frame();
    for (int machine : {0, 1, 2})
        EXPECT_EQ(m_apps[machine]->m_pScreenStart->m_bEndCreditsRequested, 1) << machine;
    for (int machine : {1, 2}) {
        EXPECT_EQ(SentFrames(uint32_t(machine + 1), 1, 'c', 'r'), std::vector<std::string>{datakit::PacketFrame('c', 'r', "y")});
        ExpectLeft(machine);
    }
    EXPECT_EQ(SentFrames(1, 2, 'c', 's'), std::vector<std::string>{datakit::PacketFrame('c', 's')});
    EXPECT_EQ(SentFrames(1, 3, 'c', 'd'), std::vector<std::string>{datakit::PacketFrame('c', 'd', std::string("\x01", 1))});
    ExpectLeft(0);
    EXPECT_EQ(m_apps[0]->m_pScreenWorld->m_bClosePending, 0);
    EXPECT_EQ(m_apps[0]->m_messenger.m_bCloseOpen, 0);
}

// With no client left, the host's close ends at once: no wait, no kick,
// and the host leaves.
TEST_F(SessionCloseSessionTest, AHostWithoutClientsLeavesAtOnce)
{
    Start(2);
    Use(0);
    SetSessionSlot(m_apps[0]->m_network, 1, 0, "");
    LogCapture log;
    EXPECT_EQ(m_apps[0]->m_pScreenWorld->ExportParty(), 1);
    m_apps[0]->m_pScreenWorld->UpdateGameState(1);
    EXPECT_FALSE(log.Contains("Session close:")) << "nobody to wait for or kick";
    EXPECT_EQ(m_apps[0]->m_pScreenWorld->m_bClosePending, 0);
    EXPECT_EQ(m_apps[0]->m_messenger.m_bCloseOpen, 0);
    ExpectLeft(0);
}

// The host's wait ends once every reply is in or a client has gone; with
// no client it ends at once. A stray reply is ignored.
TEST_F(SessionCloseSessionTest, TheHostsWaitEndsWithEveryReplyOrAChangeOfPlayers)
{
    Start(3);
    CGameMessenger& host = m_apps[0]->m_messenger;
    Use(0);
    EXPECT_FALSE(Deliver(0, 1, datakit::PacketFrame('c', 'r', "y")));
    EXPECT_EQ(host.m_closeReplies[1], 'e') << "no close is open";

    host.StartSessionCloseVote(0);
    EXPECT_FALSE(host.IsSessionCloseVoteDone());
    EXPECT_TRUE(Deliver(0, 1, datakit::PacketFrame('c', 'r', "y")));
    EXPECT_FALSE(host.IsSessionCloseVoteDone());
    EXPECT_TRUE(Deliver(0, 2, datakit::PacketFrame('c', 'r', "n")));
    EXPECT_TRUE(host.IsSessionCloseVoteDone());

    host.StartSessionCloseVote(0);
    SetSessionSlot(m_apps[0]->m_network, 2, 0, "");
    EXPECT_TRUE(host.IsSessionCloseVoteDone()) << "a client went";
    SetSessionSlot(m_apps[0]->m_network, 1, 0, "");
    host.StartSessionCloseVote(0);
    EXPECT_TRUE(host.IsSessionCloseVoteDone()) << "nobody to ask";
    host.SendSessionCloseDecision(1);
    EXPECT_EQ(host.m_bCloseOpen, 0);

    // A client that stays and never answers is kicked after the client
    // time-out instead of holding the host for good.
    Use(0);
    SetSessionSlot(m_apps[0]->m_network, 1, 2, "player2");
    host.m_nClientTimeout = 2;
    m_harness->SetTurn(1, [this] { PellixFreezeTicks(PellixGetTicks() + 500); });
    LogCapture log;
    host.RunSessionClose();
    m_harness->SetTurn(1, nullptr);
    EXPECT_TRUE(log.Contains("Session close: player2 did not answer within 2 seconds; kicked"));
    EXPECT_GE(PellixGetTicks() - host.m_nCloseStartTime, 2000u);
    EXPECT_FALSE(HasPlayer(0, 1)) << "the silent player is gone";
    EXPECT_EQ(host.m_bCloseOpen, 0) << "the decision went out";
}

// A client that answers the close but never signals that it left holds
// the host only for the client time-out: then it is dropped and the host
// ends its game and leaves.
TEST_F(SessionCloseSessionTest, AClientThatNeverSignalsItLeftIsDroppedAfterTheTimeOut)
{
    Start(2);
    // The client answers the close and drops everything else, its signal
    // request among them.
    m_harness->SetTurn(1, [this] {
        const int back = m_current;
        Use(1);
        CGameMessenger& client = m_apps[1]->m_messenger;
        int slot = -1;
        uint32_t length = 0;
        while (uint8_t* frame = client.FetchMessageFromAnyPlayer('c', 's', &slot, &length)) {
            client.DispatchFrame(slot, frame, length);
            delete[] frame;
        }
        while (uint8_t* frame = client.FetchMessageFromAnyPlayer('S', 'R', &slot, &length))
            delete[] frame;
        m_apps[1]->m_network.PumpMessages();
        Use(back);
    });
    Use(0);
    CTarvonPellix& host = *m_apps[0];
    host.m_messenger.m_nClientTimeout = 2;
    EXPECT_EQ(host.m_pScreenWorld->ExportParty(), 1);
    LogCapture log;
    int updates = 0;
    for (; updates < 20 && host.m_pScreenWorld->m_bClosePending; ++updates) {
        PellixFreezeTicks(PellixGetTicks() + 500);
        host.m_pScreenWorld->UpdateGameState(1);
    }
    m_harness->SetTurn(1, nullptr);
    EXPECT_GE(updates, 4) << "held for the time-out";
    EXPECT_LE(updates, 6);
    EXPECT_EQ(log.Count("did not signal S6 in time; dropped from the session"), 1u);
    EXPECT_EQ(host.m_pScreenWorld->m_bClosePending, 0);
    ExpectLeft(0);
}

// The host's close reaches a client inside a message drain whose caller
// may still hold the game's objects: the client answers there, and leaves
// and tears its game down on its next world update.
TEST_F(SessionCloseSessionTest, AClientToldToCloseTearsNothingDownUntilItsNextUpdate)
{
    Start(2);
    Use(0);
    m_apps[0]->m_messenger.StartSessionCloseVote(0);
    m_apps[0]->m_network.PumpMessages();
    ClientReads(1);
    CTarvonPellix& client = *m_apps[1];
    EXPECT_EQ(SentFrames(2, 1, 'c', 'r'), std::vector<std::string>{datakit::PacketFrame('c', 'r', "y")});
    EXPECT_EQ(client.m_pGame->m_bGameInProgress, 1);
    EXPECT_EQ(client.m_network.m_nSessionState, 1);
    EXPECT_EQ(client.GetActiveEngine(), static_cast<CWarp*>(client.m_pScreenWorld));

    client.m_pScreenWorld->UpdateGameState(1);
    ExpectLeft(1);
    EXPECT_FALSE(client.m_messenger.IsSessionCloseReceived());
}

// A client that agreed to the close but is on another screen has no world
// update to carry it out: the host's kick on the way out still takes it out
// of the session, after the drain, with the close's reason.
TEST_F(SessionCloseSessionTest, AClientAwayFromTheWorldLeavesOnTheHostsKickAfterAgreeing)
{
    Start(2);
    Use(0);
    m_apps[0]->m_messenger.StartSessionCloseVote(0);
    m_apps[0]->m_network.PumpMessages();
    ClientReads(1);
    CTarvonPellix& client = *m_apps[1];
    ASSERT_TRUE(client.m_messenger.IsSessionCloseReceived());
    client.SelectEngine(client.m_pScreenChapter);

    Use(0);
    CString name;
    m_apps[0]->m_network.GetPlayerName(1, name);
    EXPECT_TRUE(m_apps[0]->m_messenger.KickPlayer(name));
    m_apps[0]->m_network.PumpMessages();
    ClientReads(1);
    // The kick ended the client's connection, so its pump closed the
    // session; the game is left to the session step, outside the drain.
    EXPECT_EQ(client.m_network.m_nSessionState, 0);
    EXPECT_EQ(client.m_pGame->m_bGameInProgress, 1) << "nothing is torn down inside the drain";
    client.m_router.UpdateSessionState();
    ExpectLeft(1);
    EXPECT_FALSE(client.m_messenger.IsSessionCloseReceived());
}

class SyncPointSessionTest : public SessionEndTest {
protected:
    // A creature on every machine, in no area, that runs the action.
    void MakeWaiters()
    {
        datakit::CreatureFile file;
        const std::string image = datakit::WriteCreatureFile(file);
        for (CGameObject* object : MakeShared(0, [&](int) -> CGameObject* {
                 return CGameSprite::Create(image.data(), uint32_t(image.size()), 0, -1, 0, 0, 0xFFFFFF, CPoint(0, 0),
                                            0, "WAITER");
             }))
            m_waiters.push_back(static_cast<CGameSprite*>(object));
    }
    int16_t Step(int machine)
    {
        Use(machine);
        const int16_t result = m_waiters[size_t(machine)]->SyncPointAction();
        m_apps[machine]->m_network.PumpMessages();
        return result;
    }
    static std::vector<int> Bytes(const CGameMessenger& m)
    {
        return {m.m_bSyncRequested, m.m_bSyncReleased, m.m_bSyncPointActive, m.m_bSyncAllSignalled};
    }
    std::vector<CGameSprite*> m_waiters;
};

TEST_F(SyncPointSessionTest, PointsFinishWhenEveryMachineReachedThem)
{
    Start(3);
    MakeWaiters();
    const std::vector<int> clear{0, 0, 0, 0};

    // Two clients ask for one point: both are released, each on the step
    // after its release arrived.
    EXPECT_EQ(Step(1), CGameAIBase::STEP_BUSY);
    EXPECT_EQ(Step(2), CGameAIBase::STEP_BUSY);
    EXPECT_EQ(SentFrames(2, 1, 's', 'R'), std::vector<std::string>{datakit::PacketFrame('s', 'R')});
    // Until the host's release was read, each keeps waiting.
    for (int frame = 0; frame < 4 && SentFrames(1, 3, 's', 'P').empty(); ++frame) {
        EXPECT_EQ(Step(1), CGameAIBase::STEP_BUSY);
        EXPECT_EQ(Step(2), CGameAIBase::STEP_BUSY);
        Frame();
    }
    ASSERT_EQ(SentFrames(1, 2, 's', 'P'), std::vector<std::string>{datakit::PacketFrame('s', 'P')});
    ASSERT_EQ(SentFrames(1, 3, 's', 'P'), std::vector<std::string>{datakit::PacketFrame('s', 'P')});
    EXPECT_EQ(SentFrames(1, 2, 'S', 'R').size(), 1u) << "the second asker joined the running point";
    for (int frame = 0; frame < 4 && !m_apps[2]->m_messenger.m_bSyncReleased; ++frame) {
        EXPECT_EQ(Step(1), CGameAIBase::STEP_BUSY);
        Frame();
    }
    for (int machine : {1, 2}) {
        EXPECT_EQ(m_apps[machine]->m_messenger.m_bSyncReleased, 1) << machine;
        EXPECT_EQ(Step(machine), CGameAIBase::STEP_FINISHED) << machine;
        EXPECT_EQ(Bytes(m_apps[machine]->m_messenger), clear) << machine;
    }
    EXPECT_EQ(m_apps[0]->m_messenger.m_nSyncRequesters, 0);

    // A point the host's own script starts: done once every player sent
    // '5', nobody released, the bytes left clear.
    const size_t releases = SentFrames(1, 2, 's', 'P').size();
    EXPECT_EQ(Step(0), CGameAIBase::STEP_BUSY);
    EXPECT_EQ(m_apps[0]->m_messenger.m_bSyncPointActive, 1);
    EXPECT_EQ(Step(0), CGameAIBase::STEP_BUSY) << "nobody has signalled yet";
    for (int frame = 0; frame < 6 && !m_apps[0]->m_messenger.m_bSyncAllSignalled; ++frame)
        Frame();
    EXPECT_EQ(m_apps[0]->m_messenger.m_bSyncAllSignalled, 1);
    EXPECT_EQ(Step(0), CGameAIBase::STEP_FINISHED);
    EXPECT_EQ(Bytes(m_apps[0]->m_messenger), clear);
    EXPECT_EQ(SentFrames(1, 2, 's', 'P').size(), releases);

    // Outside a session the step finishes at once.
    m_apps[1]->m_network.m_nSessionState = 0;
    EXPECT_EQ(Step(1), CGameAIBase::STEP_FINISHED);
    m_apps[1]->m_network.m_nSessionState = 1;
}

// A point still waited for when its session ends is forgotten, however
// the session ends: in the next session the client asks the host again and
// the host asks every player for '5' again, instead of both waiting for an
// answer that belonged to the old session.
TEST_F(SyncPointSessionTest, APointLeftWaitingIsAskedForAgainInTheNextSession)
{
    Start(2);
    MakeWaiters();
    const auto waitInPoint = [this](const char* how) {
        EXPECT_EQ(Step(1), CGameAIBase::STEP_BUSY) << how;
        EXPECT_EQ(Step(0), CGameAIBase::STEP_BUSY) << how;
        EXPECT_EQ(SentFrames(2, 1, 's', 'R'), std::vector<std::string>{datakit::PacketFrame('s', 'R')}) << how;
        EXPECT_EQ(SentFrames(1, 2, 'S', 'R'), std::vector<std::string>{datakit::PacketFrame('S', 'R', "5")}) << how;
        // The host joins the client to its running point.
        ClientReads(0);
        EXPECT_EQ(m_apps[0]->m_messenger.m_nSyncRequesters, 1) << how;
    };
    const std::vector<std::pair<const char*, std::function<void(CTarvonPellix&)>>> endings{
        {"closed", [](CTarvonPellix& app) { app.m_messenger.LeaveEndedSession(); }},
        {"lost",
         [](CTarvonPellix& app) {
             app.OnSessionClosed();
             app.m_router.UpdateSessionState();
         }},
        {"new game", [](CTarvonPellix& app) { app.m_pScreenWorld->OnGameInit(); }},
    };
    for (const auto& [how, end] : endings) {
        waitInPoint(how);
        for (int machine : {0, 1}) {
            Use(machine);
            end(*m_apps[machine]);
            EXPECT_EQ(m_apps[machine]->m_messenger.m_bSyncRequested, 0) << how;
            EXPECT_EQ(m_apps[machine]->m_messenger.m_bSyncPointActive, 0) << how;
        }
        EXPECT_EQ(m_apps[0]->m_messenger.m_nSyncRequesters, 0) << how;
        // The next session, between the same machines.
        std::vector<CNetwork*> networks;
        for (int i = 0; i < m_count; ++i)
            networks.push_back(&m_apps[i]->m_network);
        m_harness.reset();
        m_harness = std::make_unique<CSessionHarness>(networks);
        // A lost session tears the running games down with their creatures.
        if (m_apps[0]->m_pGame->m_bGameInProgress == 0) {
            m_waiters.clear();
            MakeWaiters();
        }
    }
    waitInPoint("after the last");
}

} // namespace session_end_session_test
