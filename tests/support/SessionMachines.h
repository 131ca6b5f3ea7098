#pragma once
// Whole applications of one session in one process: a host and one to five
// clients over the session harness, each running its own frames. The
// program keeps its application, the object registry, the Lua state and a
// few services in process-wide places; a machine's turn points them at its
// own objects, as if each ran in a process of its own (every machine has a
// Lua state of its own, machine 0 the fixture's). The clock is shared:
// every machine sees the same frozen time. Machine i is player i + 1 in
// slot i.
//
// Optionally every machine loads the same data-kit area ("AR0100": open
// ground over the search bitmap ARBASESR) before the session starts, and
// MakeShared puts an object on its controller with copies on the others,
// known everywhere under the controller's pair.
//
// RunTogether runs machines at once, each on a thread of its own taking
// turns (see MachineTurns.h): a host's and a client's blocking waits for
// each other's signals can then both run to their end.
//
// The machines share the install folder and, unless OwnHomes gives each
// one of its own, the home folder: machines that save, delete or load the
// session's saved games each need their own, as they would on their own
// disks.
#include "pellix/app/AppServices.h"
#include "pellix/app/CTarvonPellix.h"
#include "pellix/lua/LuaState.h"
#include "pellix/lua/PellixLua.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CGameObjectRegistry.h"
#include "tarvon/objects/CGameObject.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/messages/CGameMessenger.h"
#include "tarvon/messages/CSessionSettings.h"
#include "tarvon/script/CScriptCache.h"
#include "tarvon/screens/CScreenWorld.h"
#include "tarvon/ui/CGameCursor.h"
#include "tarvon/ui/MenuDrawServices.h"
#include "tests/support/MachineTurns.h"
#include "tests/support/SessionHarness.h"
#include "tests/support/TarvonAppSupport.h"
#include "tests/support/TempDir.h"
#include "tools/datakit/AreaFileWriter.h"
#include "tools/datakit/BmpWriter.h"
#include "tools/datakit/GameFileWriter.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class SessionMachinesTest : public TarvonAppTest {
protected:
    static constexpr int kMaxMachines = 6;
    static constexpr uint32_t kStart = 100000;

    // Starts `count` machines (2 to 6: the host and its clients); with
    // `withArea` each loads the area "AR0100" first, then each area named
    // in `moreAreas` (see OverrideArea). A client loading an area inside the
    // session waits for the host's copy, which no frame of the host answers
    // while it waits; loaded before, every machine has it from its own files.
    void StartMachines(int count, bool withArea = false, const std::vector<std::string>& moreAreas = {})
    {
        m_count = count;
        if (withArea)
            WriteArea();
        for (int i = 0; i < m_count; ++i) {
            m_parked[i] = std::make_unique<CGameObjectRegistry::State>();
            m_lua[i] = i == 0 ? PellixGetLua() : NewMachineLua();
            if (i > 0)
                Use(i);
            m_apps[i] = std::make_unique<CTarvonPellix>(0, nullptr);
            m_apps[i]->InitEngines();
            if (withArea) {
                m_areas[i] = m_apps[i]->m_pGame->LoadArea("AR0100", 255, 0, 0);
                ASSERT_NE(m_areas[i], nullptr) << "machine " << i;
                for (const std::string& name : moreAreas)
                    ASSERT_NE(m_apps[i]->m_pGame->LoadArea(name.c_str(), 255, 0, 0), nullptr) << name << " " << i;
            }
            PrepareMachine(i);
        }
        std::vector<CNetwork*> networks;
        for (int i = 0; i < m_count; ++i)
            networks.push_back(&m_apps[i]->m_network);
        m_harness = std::make_unique<CSessionHarness>(networks, [this](int i) {
            const int back = m_current;
            Use(i);
            return back;
        });
        for (int i = 0; i < m_count; ++i) {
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
    // What machine i does before the session starts (its turn is given).
    virtual void PrepareMachine(int i) { (void)i; }
    // From now on every machine's "home:/" is a folder of its own (machine
    // 0 keeps the fixture's).
    void OwnHomes()
    {
        m_installRoot = dimmGetInstallRoot();
        m_homeRoots[0] = dimmGetHomeRoot();
        for (int i = 1; i < m_count; ++i) {
            m_homes[i] = std::make_unique<TempDir>();
            m_homeRoots[i] = m_homes[i]->Path();
        }
        const int current = m_current;
        m_current = -1;
        UseRoots(current);
        m_current = current;
    }
    void TearDown() override
    {
        m_harness.reset();
        for (int i = m_count - 1; i >= 0; --i) {
            Use(i);
            m_apps[i].reset();
        }
        Use(0);
        for (int i = 1; i < m_count; ++i)
            if (m_lua[i] != nullptr)
                lua_close(m_lua[i]);
        TarvonAppTest::TearDown();
    }

    // Points the process-wide places at machine i's objects. The registry
    // of the machine that had the turn is parked; the one parked for i
    // becomes the live one.
    void Use(int i)
    {
        if (i == m_current)
            return;
        UseRoots(i);
        CGameObjectRegistry::ExchangeState(*m_parked[m_current]);
        CGameObjectRegistry::ExchangeState(*m_parked[i]);
        m_current = i;
        if (m_lua[i] != nullptr)
            PellixSetLua(m_lua[i]);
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
        for (int i = 0; i < m_count; ++i) {
            if (m_stopped[i])
                continue;
            Use(i);
            m_apps[i]->Tick();
        }
    }
    // Runs scripts[i] on machine i, every machine with a script on a thread
    // of its own, until all have ended; the frozen clock moves by
    // `idleStepMs` whenever every running machine waits with nothing new.
    void RunTogether(const std::vector<std::function<void()>>& scripts, uint32_t idleStepMs = 50)
    {
        CMachineTurns turns(m_count, [this](int i) { Use(i); });
        turns.SetIdleStep(idleStepMs);
        m_harness->SetMachineTurns(&turns);
        turns.Run(scripts);
        m_harness->SetMachineTurns(nullptr);
        m_now = PellixGetTicks();
    }
    // Frames of machine i alone until `done` holds (at most `limit`): a
    // script's way to run its machine's frames while others wait.
    bool FramesUntil(int i, const std::function<bool()>& done, int limit = 200, uint32_t step = 100)
    {
        for (int n = 0; n < limit && !done(); ++n) {
            PellixAdvanceTicks(step);
            m_apps[i]->Tick();
        }
        return done();
    }

    // The host lists every player; after two frames every machine takes
    // game frames from the others.
    void ListEveryone()
    {
        Use(0);
        for (int32_t player = 1; player <= m_count; ++player)
            Settings(0).SetPlayerListed(player, 1, 1);
        Frame();
        Frame();
    }

    // Makes the object on every machine (`make` builds and registers it on
    // the machine whose turn it is) without announcing it, known on each
    // under the controller's pair: (controller + 1, its id there). The
    // objects in machine order.
    std::vector<CGameObject*> MakeShared(int controller, const std::function<CGameObject*(int machine)>& make)
    {
        std::vector<CGameObject*> objects(size_t(m_count), nullptr);
        for (int i = 0; i < m_count; ++i) {
            Use(i);
            CGameMessenger& messenger = m_apps[i]->m_messenger;
            messenger.m_bCreatingFromNetwork = 1;
            objects[size_t(i)] = make(i);
            messenger.m_bCreatingFromNetwork = 0;
        }
        const uint32_t player = uint32_t(controller + 1);
        const uint32_t remote = uint32_t(objects[size_t(controller)]->m_id);
        for (int i = 0; i < m_count; ++i) {
            Use(i);
            CGameObject& object = *objects[size_t(i)];
            object.m_controllerPlayer = int32_t(player);
            object.m_controllerObjectId = int32_t(remote);
            m_apps[i]->m_pGame->m_remoteObjects.Add(player, remote, uint32_t(object.m_id), 0);
        }
        return objects;
    }

    // The creature of a creature-file image on every machine at the same
    // point of the area, controlled by one. The creatures in machine order.
    std::vector<CGameSprite*> SharedCreature(int controller, const std::string& image, const CPoint& at)
    {
        const auto objects = MakeShared(controller, [&](int machine) -> CGameObject* {
            CGameSprite* creature = CGameSprite::Create(image.data(), uint32_t(image.size()), 0, -1, 0, 0, 0xFFFFFF,
                                                        CPoint(0, 0), 0, "SHARED");
            if (creature != nullptr)
                creature->AddToArea(m_areas[machine], at, 0, 0);
            return creature;
        });
        std::vector<CGameSprite*> out;
        for (CGameObject* object : objects)
            out.push_back(static_cast<CGameSprite*>(object));
        return out;
    }

    // An area file of that name over the same open ground as "AR0100".
    void OverrideArea(const std::string& name)
    {
        datakit::AreaFileWriter writer;
        writer.Header().Text(0x08, "ARBASE", 8).Text(0x94, "ARBASE", 8);
        Override(name + ".ARE", writer.Image());
    }

    CSessionSettings& Settings(int i) { return m_apps[i]->m_pGame->m_multiplayerSettings; }
    bool HasPlayer(int machine, int slot)
    {
        CString name;
        m_apps[machine]->m_network.GetPlayerName(slot, name);
        return !name.IsEmpty();
    }

    int m_count = 0;
    std::unique_ptr<CTarvonPellix> m_apps[kMaxMachines];
    lua_State* m_lua[kMaxMachines] = {};
    CGameArea* m_areas[kMaxMachines] = {};
    std::unique_ptr<CGameObjectRegistry::State> m_parked[kMaxMachines];
    std::unique_ptr<CSessionHarness> m_harness;
    bool m_stopped[kMaxMachines] = {};
    int m_current = 0;
    // The area's size in tiles of 64 pixels (set before StartMachines).
    uint16_t m_areaTilesAcross = 2;
    uint16_t m_areaTilesDown = 2;
    uint32_t m_now = 0;

private:
    // A Lua state as the program starts one (the settings' globals); the
    // machine's application fills it as it starts.
    static lua_State* NewMachineLua()
    {
        lua_State* current = PellixGetLua();
        lua_State* L = InitLuaState();
        PellixSetLua(current);
        return L;
    }
    void UseRoots(int i)
    {
        if (!m_homeRoots[i].empty())
            dimmSetRootPaths(m_installRoot.c_str(), m_homeRoots[i].c_str());
    }
    std::unique_ptr<TempDir> m_homes[kMaxMachines];
    std::string m_installRoot;
    std::string m_homeRoots[kMaxMachines];

    // The area file with its tile map, light, height and search bitmaps:
    // 32 x 20 search cells of open ground.
    void WriteArea()
    {
        OverrideArea("AR0100");
        Override("ARBASE.WED", datakit::WedFile({datakit::WedOverlay{m_areaTilesAcross, m_areaTilesDown, "ARBASE"}}, 0));
        Override("ARBASELM.BMP", datakit::WriteUniformBmp(8, 8, 8));
        Override("ARBASEHT.BMP", datakit::WriteUniformBmp(8, 8, 8));
        Override("ARBASESR.BMP", datakit::WriteUniformBmp(32, 20, 4));
    }
};
