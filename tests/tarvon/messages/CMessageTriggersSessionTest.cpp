// The action and AI state messages between whole machines: a host and one
// client, both with the area "AR0100" loaded and a creature built from a
// data-kit creature file that the client controls, each machine running
// its own frames over the session harness.
#include "tarvon/area/AreaSearchCells.h"
#include "tarvon/area/CSearchRequest.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/messages/CMessageActions.h"
#include "tarvon/messages/CMessageRouter.h"
#include "tarvon/messages/CMessageTriggers.h"
#include "tests/support/SessionMachines.h"
#include "tools/datakit/CreatureFileWriter.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class CMessageTriggersSessionTest : public SessionMachinesTest {
protected:
    void SetUp() override
    {
        SessionMachinesTest::SetUp();
        StartMachines(2, true);
        ListEveryone();
        datakit::CreatureFile file;
        file.ea = 2;
        m_image = datakit::WriteCreatureFile(file);
        const auto objects = MakeShared(1, [this](int machine) -> CGameObject* {
            CGameSprite* creature = CGameSprite::Create(m_image.data(), uint32_t(m_image.size()), 0, -1, 0, 0,
                                                        0xFFFFFF, CPoint(0, 0), 0, "MEMBER");
            if (creature != nullptr)
                creature->AddToArea(m_areas[machine], CPoint(100, 100), 0, 0);
            return creature;
        });
        m_onHost = static_cast<CGameSprite*>(objects[0]);
        m_onClient = static_cast<CGameSprite*>(objects[1]);
    }
    // Posts on a machine as its own code does, then lets both run frames
    // until the frames have arrived and run: the sender's pump sends them,
    // the receiver's pump takes them in, its next frame runs them.
    void Post(int machine, CMessage* message)
    {
        Use(machine);
        m_apps[machine]->m_router.PostMessage(message, 0);
        Frame();
        Frame();
        Frame();
    }

    // The same as one step, without the receiver's frame going on to walk
    // (the walk's own search would take the request at once): the sender's
    // pump sends, the receiver's pump takes in and its router runs.
    void PostAndDeliver(int from, int to, CMessage* message)
    {
        Use(from);
        m_apps[from]->m_router.PostMessage(message, 0);
        m_apps[from]->m_router.ProcessMessages();
        m_apps[from]->m_network.PumpMessages();
        Use(to);
        m_apps[to]->m_network.PumpMessages();
        m_apps[to]->m_router.ProcessMessages();
    }

    std::string m_image;
    CGameSprite* m_onHost = nullptr;
    CGameSprite* m_onClient = nullptr;
};

TEST_F(CMessageTriggersSessionTest, MessagesReachTheControllerOrTheCopiesAsTheirRoutesSay)
{
    ASSERT_NE(m_onHost, nullptr);
    ASSERT_NE(m_onClient, nullptr);
    const int32_t hostId = m_onHost->m_id;
    const int32_t clientId = m_onClient->m_id;

    // The host's order goes to the machine that controls the creature.
    CAIAction wait(83, 0);
    wait.m_int1 = 10000;
    Post(0, new CMessageAddAction(wait, hostId, hostId));
    auto holds = [](const CGameSprite& creature, int16_t action) {
        if (creature.m_curAction.m_actionId == action)
            return true;
        for (POSITION p = creature.m_actionQueue.GetHeadPosition(); p;)
            if (creature.m_actionQueue.GetNext(p)->m_actionId == action)
                return true;
        return false;
    };
    EXPECT_TRUE(holds(*m_onClient, 83));
    EXPECT_FALSE(holds(*m_onHost, 83));

    // The client's records, AI speed, walking target and AI switch change
    // the host's copy.
    const uint8_t special[5] = {};
    const CAIObjectType seen(255, 2, 1, 1, 0, 1, 0, clientId, special, "Guard");
    Post(1, new CMessageSetLastObject(seen, 0x401C, clientId, clientId));
    EXPECT_EQ(m_onHost->LastObject(8).m_instance, hostId);
    EXPECT_EQ(m_onHost->m_lastObjectsSent[8].m_instance, hostId);
    EXPECT_STREQ(m_onHost->LastObject(8).m_name, "Guard");

    Post(1, new CMessageSetAISpeed(3, clientId, clientId));
    EXPECT_EQ(m_onHost->m_updateMask, 3);
    EXPECT_EQ(m_onClient->m_updateMask, 3);

    Use(1);
    auto* request = new CSearchRequest;
    const CPoint goal(300, 200);
    request->SetTargetPoints(&goal, 1);
    request->m_searcherId = clientId;
    PostAndDeliver(1, 0, new CMessageSetTarget(CPoint(0, 0), request, 0, clientId, clientId));
    // The host's copy sets off toward the goal: with the request pending,
    // or, the way being straight and open, on the two-node path it gave.
    if (m_onHost->m_pPathSearch != nullptr) {
        EXPECT_EQ(m_onHost->m_pPathSearch->m_searcherId, hostId);
        EXPECT_EQ(m_onHost->m_pPathSearch->m_pSearchMap, &m_areas[0]->m_searchMap);
        ASSERT_EQ(m_onHost->m_pPathSearch->m_nTargetPoints, 1);
        EXPECT_EQ(m_onHost->m_pPathSearch->m_pTargetPoints[0], goal);
    } else {
        ASSERT_NE(m_onHost->m_pPath, nullptr);
        EXPECT_EQ(m_onHost->m_pPath[m_onHost->m_nPathNodes - 1], SearchNodeIndex(goal.x / 16, goal.y / 12));
    }

    Post(1, new CMessageDisableAI(1, clientId, clientId));
    EXPECT_EQ(m_onHost->m_bAIDisabled, 1);
    EXPECT_EQ(m_onClient->m_bAIDisabled, 0);

    // The client's machine enters a dialog and leaves it: the host's state
    // of slot 1 follows.
    Post(1, new CMessageUpdateMachineState(1282, clientId, clientId));
    EXPECT_EQ(m_apps[0]->m_pGame->m_machineStates[1], 1282);
    EXPECT_EQ(m_apps[1]->m_pGame->m_machineStates[1], 1282);
    EXPECT_EQ(m_apps[0]->m_pGame->m_machineStates[0], -1);
    Post(1, new CMessageUpdateMachineState(-1, clientId, clientId));
    EXPECT_EQ(m_apps[0]->m_pGame->m_machineStates[1], -1);
}

} // namespace
