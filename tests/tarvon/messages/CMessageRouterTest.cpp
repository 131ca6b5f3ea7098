#include "tarvon/messages/CMessageRouter.h"

#include "tarvon/area/CGameArea.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/messages/CMessage.h"
#include "tarvon/messages/CMessageFrame.h"
#include "tarvon/objects/CGameObject.h"
#include "tests/support/TarvonAppSupport.h"
#include "tests/support/SessionByHand.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Runs here; notes its run and its deletion, and may post a follower.
class ChainMessage : public CMessage {
public:
    ChainMessage(CMessageRouter* router, std::string* log, char name, int followers)
        : m_pRouter(router), m_pLog(log), m_name(name), m_nFollowers(followers)
    {
    }
    ~ChainMessage() override { *m_pLog += std::string("~") + m_name; }
    int32_t GetRoutingClass() const override { return ROUTE_LOCAL; }
    int32_t GetSubtype() const override { return 0; }
    void Run() override
    {
        *m_pLog += m_name;
        if (m_nFollowers > 0)
            m_pRouter->PostMessage(new ChainMessage(m_pRouter, m_pLog, char(m_name + 1), m_nFollowers - 1), 0);
    }
    CMessageRouter* m_pRouter;
    std::string* m_pLog;
    char m_name;
    int m_nFollowers;
};

TEST(CMessageRouterTest, RunsWhatRunningMessagesPostInTheSamePass)
{
    std::string log;
    CMessageRouter router;
    router.PostMessage(new ChainMessage(&router, &log, 'A', 2), 0);
    router.PostMessage(new ChainMessage(&router, &log, 'X', 0), 0);
    router.ProcessMessages();
    // First posted, first run; B and C, posted while A and B ran, follow.
    EXPECT_EQ(log, "A~AX~XB~BC~C");
    EXPECT_EQ(router.GetQueuedCount(), 0);
}

TEST(CMessageRouterTest, DiscardedAndLeftMessagesAreDeletedUnrun)
{
    std::string log;
    {
        CMessageRouter router;
        router.PostMessage(new ChainMessage(&router, &log, 'A', 1), 0);
        router.DiscardMessages();
        EXPECT_EQ(log, "~A");
        EXPECT_EQ(router.GetQueuedCount(), 0);
        router.PostMessage(new ChainMessage(&router, &log, 'P', 1), 0);
    }
    EXPECT_EQ(log, "~A~P");
}

// A message of a chosen routing class about an object: its payload is the
// object's reference (nothing when the object is not registered).
class Probe : public CMessage {
public:
    Probe(int32_t routing, int32_t targetId, int* runs) : CMessage(targetId, targetId), m_routing(routing), m_pRuns(runs) {}
    int32_t GetRoutingClass() const override { return m_routing; }
    uint8_t GetMajorType() const override { return 67; }
    int32_t GetSubtype() const override { return 100; }
    void Marshal(uint8_t** out, uint32_t* outSize) override
    {
        CMessagePayloadWriter writer;
        WriteObjectReference(writer, m_targetId, false);
        writer.Take(out, outSize);
    }
    void Run() override { ++*m_pRuns; }
    int32_t m_routing;
    int* m_pRuns;
};

class CMessageRouterRoutingTest : public TarvonAppTest {
protected:
    void SetUp() override
    {
        TarvonAppTest::SetUp();
        MakeWithEngines();
        m_game = m_app->m_pGame;
        m_router = &m_app->m_router;
        m_net = &m_app->m_network;
    }
    void TearDown() override
    {
        m_net->ClearSentPackets();
        TarvonAppTest::TearDown();
    }
    // This machine is player 1 (host, slot 0) or 2 (client, slot 1); player
    // 3 is in slot 2.
    void Session(bool host)
    {
        m_net->m_nSessionState = 1;
        m_net->m_bHosting = host ? 1 : 0;
        SetSessionSlot(*m_net, 0, 1, "host");
        SetSessionSlot(*m_net, 1, 2, "two");
        SetSessionSlot(*m_net, 2, 3, "three");
        SetLocalSlot(*m_net, host ? 0 : 1);
    }
    int32_t Object(int32_t controller)
    {
        auto* object = new CGameObject;
        uint32_t id = 0;
        m_game->m_objectRegistry.Add(&id, object, 0);
        object->m_controllerPlayer = controller;
        object->m_controllerObjectId = int32_t(id);
        return int32_t(id);
    }
    // What one post did: result, runs after processing, frames sent as
    // (receiver) list.
    struct Outcome {
        int result;
        int runs;
        std::string sent;
    };
    Outcome Post(int32_t routing, int32_t target, int localOnly = 0)
    {
        m_net->ClearSentPackets();
        int runs = 0;
        Outcome outcome;
        outcome.result = m_router->PostMessage(new Probe(routing, target, &runs), localOnly);
        m_router->ProcessMessages();
        outcome.runs = runs;
        for (POSITION p = m_net->GetSentPackets().GetHeadPosition(); p;) {
            auto* packet = static_cast<const CNetwork::CPacket*>(m_net->GetSentPackets().GetNext(p));
            outcome.sent += std::to_string(packet->m_nToPlayerId) + ";";
        }
        return outcome;
    }

    CVasGame* m_game = nullptr;
    CMessageRouter* m_router = nullptr;
    CNetwork* m_net = nullptr;
};

TEST_F(CMessageRouterRoutingTest, OutsideASessionAndLocalOnly)
{
    const int32_t here = Object(0);
    struct Case {
        int32_t routing;
        int32_t target;
        int localOnly;
        int result;
        int runs;
    };
    const Case cases[] = {
        {1, here, 0, 0, 1}, {1, -1, 0, -1, 0}, {1, 0x07FF0001, 0, -1, 0}, {2, here, 0, 0, 1}, {3, here, 0, 0, 0},
        {4, -1, 0, 0, 1},   {5, -1, 0, 0, 0},  {6, -1, 0, 1, 1},          {3, here, 1, 1, 0}, {5, here, 1, 1, 0},
        {1, here, 1, 1, 1}, {2, here, 1, 1, 1}, {4, here, 1, 1, 1},       {6, here, 1, 1, 1},
    };
    for (const Case& c : cases) {
        const Outcome o = Post(c.routing, c.target, c.localOnly);
        EXPECT_EQ(o.result, c.result) << c.routing << " " << c.localOnly;
        EXPECT_EQ(o.runs, c.runs) << c.routing << " " << c.localOnly;
        EXPECT_EQ(o.sent, "") << c.routing;
    }
    // A base message stays the caller's.
    CMessage base(1, 1);
    EXPECT_EQ(m_router->PostMessage(&base, 0), -1);
    EXPECT_EQ(m_router->GetQueuedCount(), 0);
}

TEST_F(CMessageRouterRoutingTest, InASessionTheControllerAndEveryoneElseGetFrames)
{
    Session(false);
    const int32_t mine = Object(2);
    const int32_t third = Object(3);
    const int32_t left = Object(5);
    struct Case {
        const char* what;
        int32_t routing;
        int32_t target;
        int localOnly;
        int result;
        int runs;
        std::string sent;
    };
    const Case cases[] = {
        {"controlled here", 1, mine, 0, 0, 1, ""},
        {"to its controller", 1, third, 0, 0, 0, "3;"},
        {"player left: to the host", 1, left, 0, 0, 0, "1;"},
        {"nothing to describe", 1, 0x07FF0001, 0, -1, 0, ""},
        {"controlled elsewhere: here only", 2, third, 0, 0, 1, ""},
        {"controlled here: here and out", 2, mine, 0, 0, 1, "0;"},
        {"others, controlled here", 3, mine, 0, 0, 0, "0;"},
        {"all", 4, third, 0, 0, 1, "0;"},
        {"others", 5, third, 0, 0, 0, "0;"},
        {"unregistered: no frame", 4, -1, 0, 0, 1, ""},
        {"local only", 4, third, 1, 1, 1, ""},
    };
    for (const Case& c : cases) {
        const Outcome o = Post(c.routing, c.target, c.localOnly);
        EXPECT_EQ(o.result, c.result) << c.what;
        EXPECT_EQ(o.runs, c.runs) << c.what;
        EXPECT_EQ(o.sent, c.sent) << c.what;
    }

    // On the host the leaver's objects are its own: the send to itself
    // fails and the message runs here; with the leaver's area still loaded
    // it is dropped.
    Session(true);
    Outcome o = Post(1, left);
    EXPECT_EQ(o.result, 0);
    EXPECT_EQ(o.runs, 1);
    EXPECT_EQ(o.sent, "");
    auto* area = new CGameArea(3);
    area->m_controllerPlayer = 5;
    m_game->m_gameAreas[3] = area;
    o = Post(1, left);
    EXPECT_EQ(o.result, -1);
    EXPECT_EQ(o.runs, 0);
}

} // namespace
