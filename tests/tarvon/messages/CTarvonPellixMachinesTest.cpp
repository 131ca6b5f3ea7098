// Three whole applications in one process, a host and two clients of one
// session, each running its own frames (the session machines fixture).
#include "tarvon/game/GameLua.h"
#include "tarvon/screens/CScreenConnection.h"
#include "tarvon/screens/CScreenJournal.h"
#include "tests/support/SessionMachines.h"

#include <gtest/gtest.h>

namespace {

class CTarvonPellixMachinesTest : public SessionMachinesTest {
protected:
    static constexpr int kMachines = 3;
    void SetUp() override
    {
        SessionMachinesTest::SetUp();
        StartMachines(kMachines);
    }
};

TEST_F(CTarvonPellixMachinesTest, HostListsGrantsAndDropsASilentClient)
{
    // The host lists everyone. Its frame sends the record, which a client
    // takes in at the end of that frame and applies in its next one.
    Use(0);
    CSessionSettings& host = Settings(0);
    for (int32_t player = 1; player <= kMachines; ++player)
        host.SetPlayerListed(player, 1, 1);
    Frame();
    EXPECT_FALSE(Settings(2).IsPlayerListed(3));
    Frame();
    for (int i = 1; i < kMachines; ++i) {
        EXPECT_TRUE(Settings(i).IsPlayerListed(i + 1)) << i;
        EXPECT_EQ(m_apps[i]->m_pGame->m_localPermissions[PERMISSION_PAUSE], 0) << i;
    }

    // The host lets the player in slot 2 pause: client 2's copy shows it
    // after its next frame, client 1's own copy stays.
    Use(0);
    host.SetPermission(2, PERMISSION_PAUSE, 1, 1);
    Frame();
    EXPECT_EQ(m_apps[2]->m_pGame->m_localPermissions[PERMISSION_PAUSE], 0);
    Frame();
    EXPECT_EQ(m_apps[2]->m_pGame->m_localPermissions[PERMISSION_PAUSE], 1);
    for (int i = 1; i < kMachines; ++i)
        EXPECT_EQ(Settings(i).GetPermission(2, PERMISSION_PAUSE), 1) << i;
    EXPECT_EQ(m_apps[1]->m_pGame->m_localPermissions[PERMISSION_PAUSE], 0);

    // Twenty seconds of one-second frames in the world screen: the
    // heartbeats keep everyone in.
    for (int second = 0; second < 20; ++second)
        Frame();
    for (int i = 0; i < kMachines; ++i) {
        EXPECT_TRUE(m_apps[i]->m_network.IsMultiplayer()) << i;
        for (int slot = 0; slot < kMachines; ++slot)
            EXPECT_TRUE(HasPlayer(i, slot)) << i << " " << slot;
    }

    // Client 2 stops. The host drops it once it was silent for more than
    // fifteen seconds (half-second frames), and client 1 follows the host.
    m_stopped[2] = true;
    uint32_t lastHeard = 0; // frames already sent still arrive
    uint32_t droppedAt = 0;
    for (int frame = 0; frame < 60 && droppedAt == 0; ++frame) {
        Frame(500);
        if (!HasPlayer(0, 2))
            droppedAt = m_now;
        else
            lastHeard = m_apps[0]->m_network.m_lastHeard[2];
    }
    ASSERT_NE(droppedAt, 0u);
    EXPECT_GT(droppedAt - lastHeard, 15000u);
    EXPECT_LE(droppedAt - lastHeard, 15500u);
    Frame();
    EXPECT_FALSE(HasPlayer(1, 2));
    EXPECT_FALSE(Settings(1).IsPlayerListed(3));
    EXPECT_TRUE(Settings(1).IsPlayerListed(2));
    EXPECT_TRUE(m_apps[1]->m_network.IsMultiplayer());
    EXPECT_TRUE(HasPlayer(0, 1));
    // The stopped machine was told to close its session before it went.
    m_stopped[2] = false;
    Use(2);
    m_apps[2]->m_network.PumpMessages();
    m_apps[2]->m_router.ProcessMessages();
    EXPECT_FALSE(m_apps[2]->m_network.IsMultiplayer());
}

// The host stops. A client counts the host's silence only while its world
// screen is active and not busy: client 2, on the journal, stays; client
// 1, in the world, leaves once the host was silent for more than fifteen
// seconds (half-second frames), with reason 1, back on the connection
// screen with the general text.
TEST_F(CTarvonPellixMachinesTest, AClientInTheWorldLeavesASilentHostAfterFifteenSeconds)
{
    Use(2);
    m_apps[2]->SelectEngine(m_apps[2]->m_pScreenJournal);
    Frame();
    m_stopped[0] = true;
    uint32_t lastHeard = 0;
    uint32_t leftAt = 0;
    for (int frame = 0; frame < 60 && leftAt == 0; ++frame) {
        Frame(500);
        if (!m_apps[1]->m_network.IsMultiplayer())
            leftAt = m_now;
        else
            lastHeard = m_apps[1]->m_network.m_lastHeard[0];
    }
    ASSERT_NE(leftAt, 0u);
    EXPECT_GT(leftAt - lastHeard, 15000u);
    EXPECT_LE(leftAt - lastHeard, 15500u);
    CTarvonPellix& client = *m_apps[1];
    EXPECT_EQ(client.m_network.m_nLastLeaveReason, 1);
    EXPECT_EQ(client.GetActiveEngine(), static_cast<CWarp*>(client.m_pScreenConnection));
    Use(1);
    EXPECT_EQ(GameLuaGetNumber("TEXT_popup_info", 0), double(0xF004A2));
    EXPECT_TRUE(m_apps[2]->m_network.IsMultiplayer()) << "the journal keeps the count from starting";
    EXPECT_TRUE(HasPlayer(2, 0));
}

} // namespace
