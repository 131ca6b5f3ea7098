// Three whole applications in one process, a host and two clients of one
// session over the session harness, each running its own updates. The
// program keeps its application, the object registry and a few services in
// process-wide places; a machine's turn points them at its own objects, as
// if each ran in a process of its own. The clock is shared: every machine
// sees the same frozen time.
#include "pellix/app/AppServices.h"
#include "pellix/app/CTarvonPellix.h"
#include "tarvon/game/CGameObjectRegistry.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/messages/CSessionSettings.h"
#include "tarvon/script/CScriptCache.h"
#include "tarvon/screens/CScreenWorld.h"
#include "tarvon/ui/CGameCursor.h"
#include "tarvon/ui/MenuDrawServices.h"
#include "tests/support/SessionHarness.h"
#include "tests/support/TarvonAppSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class CTarvonPellixMachinesTest : public TarvonAppTest {
protected:
    static constexpr int kMachines = 3;
    static constexpr uint32_t kStart = 100000;

    void SetUp() override
    {
        TarvonAppTest::SetUp();
        for (int i = 0; i < kMachines; ++i) {
            m_parked[i] = std::make_unique<CGameObjectRegistry::State>();
            if (i > 0)
                Use(i);
            m_apps[i] = std::make_unique<CTarvonPellix>(0, nullptr);
            m_apps[i]->InitEngines();
        }
        std::vector<CNetwork*> networks;
        for (auto& app : m_apps)
            networks.push_back(&app->m_network);
        m_harness = std::make_unique<CSessionHarness>(networks);
        for (int i = 0; i < kMachines; ++i) {
            Use(i);
            CTarvonPellix& app = *m_apps[i];
            app.SelectEngine(app.m_pScreenWorld);
            app.m_network.m_nLastHeartbeat = kStart;
            for (uint32_t& heard : app.m_network.m_lastHeard)
                heard = kStart;
            app.m_pGame->m_multiplayerSettings.ResetPermissions();
        }
        m_now = kStart;
    }
    void TearDown() override
    {
        m_harness.reset();
        for (int i = kMachines - 1; i >= 0; --i) {
            Use(i);
            m_apps[i].reset();
        }
        TarvonAppTest::TearDown();
    }

    // Points the process-wide places at machine i's objects. The registry
    // of the machine that had the turn is parked; the one parked for i
    // becomes the live one.
    void Use(int i)
    {
        if (i == m_current)
            return;
        CGameObjectRegistry::ExchangeState(*m_parked[m_current]);
        CGameObjectRegistry::ExchangeState(*m_parked[i]);
        m_current = i;
        CTarvonPellix* app = m_apps[i].get();
        if (!app)
            return;
        g_pTarvonPellix = app;
        g_pPellix = app;
        CWarp::s_pApplication = app;
        CScriptCache::SetShared(&app->m_scriptCache);
        GameCursorInstall(app->m_pCursor);
        MenuDrawServices& drawing = uiDrawServices();
        drawing.game = app->m_pGame;
        drawing.worldScreen = app->m_pScreenWorld;
        drawing.areaMapScreen = app->m_pScreenMap;
        drawing.worldMapScreen = app->m_pScreenWorldMap;
        drawing.inventoryScreen = app->m_pScreenInventory;
    }

    // One frame of every running machine, host first: the program's own
    // frame (update, drawing, then the network pump).
    void Frame(uint32_t step = 1000)
    {
        m_now += step;
        PellixFreezeTicks(m_now);
        for (int i = 0; i < kMachines; ++i) {
            if (m_stopped[i])
                continue;
            Use(i);
            m_apps[i]->Tick();
        }
    }
    CSessionSettings& Settings(int i) { return m_apps[i]->m_pGame->m_multiplayerSettings; }
    bool HasPlayer(int machine, int slot)
    {
        CString name;
        m_apps[machine]->m_network.GetPlayerName(slot, name);
        return !name.IsEmpty();
    }

    std::unique_ptr<CTarvonPellix> m_apps[kMachines];
    std::unique_ptr<CGameObjectRegistry::State> m_parked[kMachines];
    std::unique_ptr<CSessionHarness> m_harness;
    bool m_stopped[kMachines] = {};
    int m_current = 0;
    uint32_t m_now = 0;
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

} // namespace
