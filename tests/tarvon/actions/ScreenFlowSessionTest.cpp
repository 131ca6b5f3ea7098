// The script actions that change the shared flow, in a session of a host
// and a client: the players' synchronisation round, the chapter a client
// asks for, the area flag word the host tells first, saving left to the
// host, the pause after the party's return, visual effects told to the
// others and the transition request from the "Entries" table.

#include "tarvon/game/CVariableHash.h"
#include "tarvon/messages/CMessageGameWide.h"
#include "tarvon/objects/CGameAIBase.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SessionMachines.h"
#include "tests/support/TempDir.h"
#include "tools/datakit/WebmWriter.h"
#include "tarvon/screens/CScreenWorld.h"
#include "tarvon/screens/CTarvonProjector.h"

#include <gtest/gtest.h>

namespace {

class ScreenFlowSessionTest : public SessionMachinesTest {
protected:
    void SetUp() override
    {
        SessionMachinesTest::SetUp();
        Override("ENTRIES.2da", "2DA V1.0\n*\n  NORTH\nAR0100  120.240\n");
        TempDir clipDir;
        datakit::WebmClipSpec spec;
        spec.frames = 3;
        Override("INTRO.WBM", datakit::WebmMakeClip(spec, clipDir.Path()));
        StartMachines(2, true);
        ListEveryone();
        const auto objects = MakeShared(0, [this](int machine) -> CGameObject* {
            auto* actor = new CGameAIBase;
            uint32_t id = 0;
            m_apps[machine]->m_pGame->m_objectRegistry.Add(&id, actor, 0);
            actor->m_id = int32_t(id);
            actor->AddToArea(m_areas[machine], CPoint(100, 100), 0, 0);
            return actor;
        });
        for (int machine = 0; machine < m_count; ++machine) {
            m_actors[machine] = static_cast<CGameAIBase*>(objects[size_t(machine)]);
            CVariable chapter{};
            chapter.SetName("CHAPTER");
            chapter.m_intValue = 2;
            m_apps[machine]->m_pGame->m_variables.Add(chapter);
        }
    }
    int16_t Step(int machine, int16_t id, int32_t p1 = 0, const char* s1 = "", const char* s2 = "")
    {
        Use(machine);
        CAIAction action;
        action.m_actionId = id;
        action.m_int1 = p1;
        action.m_name1 = s1;
        action.m_name2 = s2;
        m_actors[machine]->m_curAction = action;
        m_actors[machine]->m_nActionStepCount = 0;
        return m_actors[machine]->ExecuteAction();
    }
    int16_t Again(int machine)
    {
        Use(machine);
        ++m_actors[machine]->m_nActionStepCount;
        return m_actors[machine]->ExecuteAction();
    }
    // Packets of the pair the machine has sent since it was last asked.
    int Sent(int machine, uint8_t major, uint8_t minor)
    {
        int count = 0;
        const CPtrList& sent = m_apps[machine]->m_network.GetSentPackets();
        for (POSITION at = sent.GetHeadPosition(); at;) {
            auto* packet = static_cast<CNetwork::CPacket*>(sent.GetNext(at));
            count += packet->m_major == major && packet->m_minor == minor;
        }
        return count;
    }
    // The world screens' upkeep runs while the game is in progress.
    void Play()
    {
        for (int machine = 0; machine < m_count; ++machine)
            m_apps[machine]->m_pGame->m_bGameInProgress = 1;
    }
    int32_t Chapter(int machine) { return m_apps[machine]->m_pGame->m_variables.Find("CHAPTER")->m_intValue; }

    CGameAIBase* m_actors[2] = {};
};

TEST_F(ScreenFlowSessionTest, ASynchronisationRoundAskedByTheClient)
{
    Play();
    m_apps[1]->m_network.ClearSentPackets();
    EXPECT_EQ(Step(1, 183), 0) << "the request goes out and the action waits";
    EXPECT_EQ(Sent(1, 's', 'R'), 1);
    EXPECT_EQ(Step(1, 183), 0) << "a second action waits for the same answer";
    EXPECT_EQ(Sent(1, 's', 'R'), 1);
    int16_t result = 0;
    for (int frame = 0; frame < 10 && result == 0; ++frame) {
        Frame();
        result = Step(1, 183);
    }
    EXPECT_EQ(result, -1) << "the host answered once every player signalled";
    const CGameMessenger& client = m_apps[1]->m_messenger;
    EXPECT_EQ(client.m_bSyncRequested + client.m_bSyncReleased, 0);
    EXPECT_EQ(m_apps[0]->m_messenger.m_bSyncPointActive, 0) << "the host's point ended";
}

TEST_F(ScreenFlowSessionTest, TheHostsOwnRound)
{
    Play();
    m_apps[0]->m_network.ClearSentPackets();
    EXPECT_EQ(Step(0, 183), 0);
    EXPECT_EQ(Sent(0, 'S', 'R'), 1) << "every player is asked for the signal";
    int16_t result = 0;
    for (int frame = 0; frame < 10 && result == 0; ++frame) {
        Frame();
        result = Step(0, 183);
    }
    EXPECT_EQ(result, -1);
    // The party's return waits fourteen further steps after its round.
    Use(0);
    CAIAction back;
    back.m_actionId = 237;
    back.m_int2 = 2;
    m_actors[0]->m_curAction = back;
    int busy = 0;
    while (m_actors[0]->ExecuteAction() == 0 && busy < 40)
        ++busy;
    EXPECT_EQ(busy, 14);
}

// Whichever action reaches the point first (the host's or a client's), the
// other joins it while it runs: one round, one question to the players, one
// release, both actions end, and nothing is left for the next point.
TEST_F(ScreenFlowSessionTest, AClientJoiningTheHostsPointMakesNoSecondRound)
{
    Play();
    const struct {
        const char* what;
        int first;
    } orders[] = {
        {"the host first", 0},
        {"the client first", 1},
    };
    for (const auto& k : orders) {
        m_apps[0]->m_network.ClearSentPackets();
        const int second = 1 - k.first;
        EXPECT_EQ(Step(k.first, 183), 0) << k.what;
        // The client's question reaches the host and starts the point
        // before the host's own action does.
        for (int frame = 0; frame < 4 && k.first == 1 && !m_apps[0]->m_messenger.m_bSyncPointActive; ++frame)
            Frame();
        ASSERT_EQ(m_apps[0]->m_messenger.m_bSyncPointActive, 1) << k.what;
        EXPECT_EQ(Step(second, 183), 0) << k.what;
        int16_t host = 0, client = 0;
        for (int frame = 0; frame < 12 && (host == 0 || client == 0); ++frame) {
            Frame();
            if (host == 0)
                host = Again(0);
            if (client == 0)
                client = Step(1, 183);
        }
        EXPECT_EQ(host, -1) << k.what;
        EXPECT_EQ(client, -1) << k.what;
        EXPECT_EQ(Sent(0, 'S', 'R'), 1) << k.what << ": the players are asked once";
        EXPECT_EQ(Sent(0, 's', 'P'), 1) << k.what << ": the client is released once";
        // Nothing is left running for the next point.
        for (int frame = 0; frame < 4; ++frame)
            Frame();
        EXPECT_EQ(Sent(0, 'S', 'R'), 1) << k.what;
        const CGameMessenger& m = m_apps[0]->m_messenger;
        EXPECT_EQ(m.m_bSyncPointActive + m.m_bSyncAllSignalled + m.m_nSyncRequesters + m.m_bSyncHostWaiting, 0)
            << k.what;
    }
}

TEST_F(ScreenFlowSessionTest, AClientAsksTheHostForTheNextChapter)
{
    EXPECT_EQ(Step(1, 161), -1);
    EXPECT_EQ(Chapter(1), 2) << "a client never changes CHAPTER itself";
    EXPECT_EQ(Chapter(0), 2);
    for (int frame = 0; frame < 4; ++frame)
        Frame();
    EXPECT_EQ(Chapter(0), 3);
    EXPECT_EQ(Chapter(1), 3) << "the host's chapter screen told everybody";
}

// A movie a client's script asks for goes to the host, which plays it for
// everybody: the client plays it only on the host's word, and both
// machines show it.
TEST_F(ScreenFlowSessionTest, AClientsMovieRequestPlaysOnEveryMachine)
{
    Play();
    Use(1);
    m_apps[1]->m_network.ClearSentPackets();
    EXPECT_FALSE(m_apps[1]->m_pScreenWorld->StartMovie(CResRef("INTRO"), 0, 0));
    EXPECT_EQ(Sent(1, 'N', 'R'), 1);
    EXPECT_NE(m_apps[1]->GetActiveEngine(), static_cast<CWarp*>(m_apps[1]->m_pProjector))
        << "the client waits for the host's word";
    bool shown[2] = {false, false};
    for (int frame = 0; frame < 6; ++frame) {
        Frame();
        for (int machine = 0; machine < 2; ++machine)
            shown[machine] |= m_apps[machine]->GetActiveEngine() == static_cast<CWarp*>(m_apps[machine]->m_pProjector);
    }
    EXPECT_TRUE(shown[0]) << "the host plays it";
    EXPECT_TRUE(shown[1]) << "the client plays it on the host's word";
}

TEST_F(ScreenFlowSessionTest, AreaFlagsAndSaving)
{
    m_areas[0]->SetAreaFlags(0);
    m_areas[1]->SetAreaFlags(0);
    m_apps[1]->m_network.ClearSentPackets();
    EXPECT_EQ(Step(1, 332, 0x40), -1);
    EXPECT_EQ(m_areas[1]->GetAreaFlags(), 0x40u);
    EXPECT_EQ(Sent(1, 'C', 142), 0) << "a client changes only its own flag word";
    m_apps[0]->m_network.ClearSentPackets();
    EXPECT_EQ(Step(0, 332, 0x3), -1);
    EXPECT_EQ(Sent(0, 'C', 142), 1);
    EXPECT_EQ(m_areas[0]->GetAreaFlags(), 0x3u);
    Frame();
    Frame();
    EXPECT_EQ(m_areas[1]->GetAreaFlags(), 0x43u) << "the host's word reached the client";

    Use(1);
    m_apps[1]->m_router.DiscardMessages();
    EXPECT_EQ(Step(1, 190, 2), -1);
    EXPECT_EQ(m_apps[1]->m_router.GetQueue().GetCount(), 0) << "a client leaves saving to the host";
}

TEST_F(ScreenFlowSessionTest, EffectsAndTransitionsGoThroughTheHost)
{
    m_apps[0]->m_network.ClearSentPackets();
    EXPECT_EQ(Step(0, 272, 0, "SPARKLE"), -1);
    EXPECT_EQ(Sent(0, 'C', 86), 1) << "the others start the effect too";

    EXPECT_EQ(Step(0, 351, 0, "AR0100", "NORTH"), -1);
    const CScreenWorld* world = m_apps[0]->m_pScreenWorld;
    EXPECT_EQ(world->m_bDeferredTransition, 1);
    // The table's point plus the first place of the session's formation.
    EXPECT_EQ(world->m_pendingTransitionPoint, CPoint(122, 240));
    EXPECT_EQ(world->m_pendingTransitionArea, CResRef("AR0100"));

    m_apps[1]->m_network.ClearSentPackets();
    EXPECT_EQ(Step(1, 189, 4, "AR0100", "EAST"), -1);
    EXPECT_EQ(Sent(1, 'X', 'P'), 1) << "a client asks the host";
}

TEST_F(ScreenFlowSessionTest, DamagedScreenPacketsAreRefused)
{
    LogCapture log;
    Use(0);
    const uint8_t longName[] = {3, 20, 'C', 'H'};
    m_apps[0]->m_network.SendPacket(0, 'J', 'a', longName, sizeof longName);
    const uint8_t noValue[] = {6, 'A', 'R', '0', '1', '0', '0'};
    m_apps[0]->m_network.SendPacket(0, 'm', 'R', noValue, sizeof noValue);
    Frame();
    Frame();
    EXPECT_TRUE(log.Contains("Chapter screen packet of 7 bytes: a name of 20 characters does not fit; dropped"));
    EXPECT_TRUE(log.Contains("World map area packet of 10 bytes: no value; dropped"));
    EXPECT_EQ(Chapter(1), 2);
}

} // namespace
