// A scripted object in a session: the copies of its records that the other
// machines keep, sent by the machine that controls it (the host thinning
// them while the clock runs), and actions forwarded to an object another
// machine controls. The machines are the application's network and a peer
// joined through the session harness.

#include "tarvon/messages/CMessageRouter.h"
#include "tarvon/messages/CMessageTriggers.h"
#include "tarvon/network/CNetwork.h"
#include "tests/support/SessionHarness.h"
#include "tests/tarvon/script/ScriptObjects.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

class CGameAIBaseSessionTest : public ScriptGameTest {
protected:
    void TearDown() override
    {
        m_harness.reset();
        m_app->m_network.m_nSessionState = 0;
        ScriptGameTest::TearDown();
    }
    // The application hosts (player 1) or joins (player 2); the object is
    // its own.
    CGameAIBase* Join(bool host)
    {
        m_peer = std::make_unique<CNetwork>();
        m_harness = std::make_unique<CSessionHarness>(host ? std::vector<CNetwork*>{&m_app->m_network, m_peer.get()}
                                                           : std::vector<CNetwork*>{m_peer.get(), &m_app->m_network});
        CGameAIBase* object = Register(new CGameAIBase);
        object->m_controllerPlayer = int32_t(m_app->m_network.GetLocalPlayerID());
        return object;
    }
    // The records sent since the last call: -1 for the attacker's message,
    // else the kind.
    std::vector<int32_t> Sent()
    {
        std::vector<int32_t> kinds;
        const CPtrList& queue = m_app->m_router.GetQueue();
        for (POSITION at = queue.GetHeadPosition(); at;) {
            auto* message = static_cast<CMessage*>(queue.GetNext(at));
            if (message->GetSubtype() == CMessageSetLastAttacker::kSubtype)
                kinds.push_back(-1);
            else if (message->GetSubtype() == CMessageSetLastObject::kSubtype)
                kinds.push_back(static_cast<CMessageSetLastObject*>(message)->m_kind);
        }
        m_app->m_router.DiscardMessages();
        return kinds;
    }
    static CAIObjectType Someone(int32_t n) { return CAIObjectType(30, 2, 1, 3, 0, 1, 0, 1000 + n); }

    std::unique_ptr<CNetwork> m_peer;
    std::unique_ptr<CSessionHarness> m_harness;
};

} // namespace

TEST_F(CGameAIBaseSessionTest, ChangedRecordsGoOutInTheirOrderAndNeverTheUnsentOnes)
{
    CGameAIBase* object = Join(true);
    m_app->m_pGame->m_worldTime.m_active = 0;
    for (int i = 0; i < CGameAIBase::kLastObjectRecords; ++i)
        object->LastObject(i) = Someone(i);
    object->SyncLastObjects();
    EXPECT_EQ(Sent(), (std::vector<int32_t>{-1, 6, 32, 3, 0, 0x401C, 7, 47, 151, 75}));
    for (int i = 0; i < CGameAIBase::kLastObjectRecords; ++i) {
        const bool neverSent = i == 2 || i == 3 || i == 4;
        EXPECT_EQ(object->m_lastObjectsSent[i].SameIdentity(Someone(i)), !neverSent) << i;
    }
    // Unchanged records are not sent again.
    object->SyncLastObjects();
    EXPECT_TRUE(Sent().empty());
}

TEST_F(CGameAIBaseSessionTest, TheHostThinsWhileTheClockRunsAClientSendsEachChangeOnce)
{
    const struct {
        const char* name;
        bool host;
        uint8_t clock;
        std::vector<int> sendingSteps;
    } cases[] = {
        {"host, clock running", true, 1, {0, 5, 10}},
        {"host, clock stopped", true, 0, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {"client", false, 1, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
    };
    for (const auto& k : cases) {
        CGameAIBase* object = Join(k.host);
        m_app->m_pGame->m_worldTime.m_active = k.clock;
        std::vector<int> sending;
        for (int step = 0; step <= 10; ++step) {
            object->m_lastHitter = Someone(step);
            object->SyncLastObjects();
            const std::vector<int32_t> sent = Sent();
            if (!sent.empty()) {
                sending.push_back(step);
                EXPECT_EQ(sent, std::vector<int32_t>{32}) << k.name << " " << step;
            }
        }
        EXPECT_EQ(sending, k.sendingSteps) << k.name;
        m_harness.reset();
        m_app->m_network.m_nSessionState = 0;
    }
    // Outside a session nothing is sent.
    CGameAIBase* alone = Register(new CGameAIBase);
    alone->m_lastHitter = Someone(1);
    alone->SyncLastObjects();
    EXPECT_TRUE(Sent().empty());
}

TEST_F(CGameAIBaseSessionTest, AForwardedActionGoesToTheMachineThatControlsItsReceiver)
{
    CGameAIBase* object = Join(true);
    // The receiver is player 2's; this machine knows it as a copy.
    CGameAIBase* receiver = Register(new CGameAIBase);
    receiver->m_controllerPlayer = 2;
    receiver->m_controllerObjectId = 0x40;
    receiver->m_aiObjectType = CAIObjectType(30, 2, 0, 0, 0, 0, 0, receiver->m_id);
    CAIAction action(84, CPoint(-1, -1), 4, -1);
    action.m_actor = CAIObjectType(0, 2, 0, 0, 0, 0, 0, receiver->m_id);
    object->AddAction(action);
    const uint32_t posted = m_app->m_router.GetPostedCount();
    CAIAction scratch;
    EXPECT_EQ(object->GetNextAction(scratch).m_actionId, 0);
    // One message, routed to player 2's machine: nothing waits to run here.
    EXPECT_EQ(m_app->m_router.GetPostedCount(), posted + 1);
    EXPECT_EQ(m_app->m_router.GetQueuedCount(), 0);
    m_app->m_router.ProcessMessages();
    EXPECT_TRUE(receiver->m_actionQueue.IsEmpty());
}
