#pragma once
// Whole network objects of one process on loopback: each machine has its
// own Lua state, holding the menus' session table and the menu functions
// `length`, `clearCharacterSlot` and `clearPlayerSlot` as the menu scripts
// define them (the two clears also note each call in the table `cleared`),
// its own application (which records the session hooks it hears) and a
// real network object whose session layer runs the direct provider on
// 127.0.0.1. A machine's Lua state is current while it runs. The clock is
// frozen; while a machine sleeps (a client waiting for its host's answer)
// the others pump, as they would on machines of their own.
//
// A host listens on a free port rather than the session port (its
// application's start request asks for it, as a "+host" start does), so
// that tests and games running at the same time on this computer do not
// meet.

#include "pellix/base/PellixClock.h"
#include "pellix/lua/PellixLua.h"
#include "tarvon/network/CNetwork.h"
#include "tests/support/AppTestSupport.h"
#include "tests/support/DirectMachines.h"

#include <lua.hpp>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// An application that notes the session hooks the network object calls.
class CRecordingPellix : public TestPellix {
public:
    void OnSessionStart(CString&, CString& leftText, CString&) override { leftText = "has left the game"; }
    void OnSessionLeft() override { m_events.push_back("lost"); }
    void OnSessionClosed() override { m_events.push_back("closing"); }
    void OnPlayerJoined(int32_t slot, const char* name) override
    {
        m_events.push_back("added " + std::to_string(slot) + " " + name);
    }
    void OnPlayerLeft(uint32_t id) override { m_events.push_back("removed " + std::to_string(id)); }
    std::vector<std::string> m_events;
};

class CNetworkMachines {
public:
    static constexpr uint32_t kStart = 100000;
    // Pump rounds before a wait counts as hanging (each round pumps every
    // machine once and moves the frozen clock on by a millisecond).
    static constexpr int kMaxRounds = 4000;

    struct Machine {
        lua_State* L = nullptr;
        std::unique_ptr<CRecordingPellix> app;
        std::unique_ptr<CNetwork> network;
        bool sleeping = false;
    };

    explicit CNetworkMachines(int count) : m_previousLua(PellixGetLua())
    {
        PellixFreezeTicks(kStart);
        PellixSetSleepHandler(&CNetworkMachines::OnSleep, this);
        for (int i = 0; i < count; ++i) {
            auto machine = std::make_unique<Machine>();
            machine->L = luaL_newstate();
            luaL_openlibs(machine->L);
            luaL_dostring(machine->L, "mp_sessions = {}\n"
                                      "cleared = {}\n"
                                      "function length(t) local n = 0 for _ in pairs(t) do n = n + 1 end return n end\n"
                                      "function clearCharacterSlot(slot, v) cleared[#cleared + 1] = 'c' .. slot .. "
                                      "tostring(v) end\n"
                                      "function clearPlayerSlot(slot, v) cleared[#cleared + 1] = 'p' .. slot .. "
                                      "tostring(v) end\n");
            machine->app = std::make_unique<CRecordingPellix>();
            m_machines.push_back(std::move(machine));
            On(i, [&] {
                m_machines.back()->network = std::make_unique<CNetwork>();
                m_machines.back()->network->SetApplication(m_machines.back()->app.get());
            });
        }
        PellixSetLua(m_previousLua);
    }
    ~CNetworkMachines()
    {
        for (int i = Count() - 1; i >= 0; --i)
            On(i, [&] {
                Net(i).SetApplication(nullptr);
                m_machines[size_t(i)]->network.reset();
            });
        PellixSetSleepHandler(nullptr, nullptr);
        for (auto& machine : m_machines)
            lua_close(machine->L);
        PellixSetLua(m_previousLua);
        PellixUnfreezeTicks();
    }
    CNetworkMachines(const CNetworkMachines&) = delete;
    CNetworkMachines& operator=(const CNetworkMachines&) = delete;

    int Count() const { return int(m_machines.size()); }
    CNetwork& Net(int i) { return *m_machines[size_t(i)]->network; }
    CRecordingPellix& App(int i) { return *m_machines[size_t(i)]->app; }

    // Runs `work` as machine i (its Lua state current) and gives its result.
    template <class Work>
    auto On(int i, Work work) -> decltype(work())
    {
        struct Back {
            CNetworkMachines* self;
            int outer;
            ~Back() { self->Use(outer); }
        } back{this, m_current};
        Use(i);
        return work();
    }
    // The value of a Lua expression on machine i as a number (NaN when it
    // is none) or a text (empty when it is none).
    double LuaNumber(int i, const std::string& expression)
    {
        return On(i, [&] {
            lua_State* L = At(i).L;
            double value = NAN;
            if (luaL_dostring(L, ("return " + expression).c_str()) == LUA_OK && lua_type(L, -1) == LUA_TNUMBER)
                value = lua_tonumber(L, -1);
            lua_settop(L, 0);
            return value;
        });
    }
    std::string LuaText(int i, const std::string& expression)
    {
        return On(i, [&] {
            lua_State* L = At(i).L;
            std::string value;
            if (luaL_dostring(L, ("return " + expression).c_str()) == LUA_OK && lua_type(L, -1) == LUA_TSTRING)
                value = lua_tostring(L, -1);
            lua_settop(L, 0);
            return value;
        });
    }
    bool Lua(int i, const std::string& chunk)
    {
        return On(i, [&] { return luaL_dostring(At(i).L, chunk.c_str()) == LUA_OK; });
    }

    // Every machine that is not asleep pumps its network object once (one
    // already gone while the machines are taken down does not).
    void PumpAll()
    {
        for (int i = 0; i < Count(); ++i)
            if (!At(i).sleeping && At(i).network)
                On(i, [&] { Net(i).PumpMessages(); });
    }
    // Pumps until `done` holds, at most `rounds` rounds; whether it held.
    bool PumpUntil(const std::function<bool()>& done, int rounds = kMaxRounds)
    {
        for (int round = 0; round < rounds; ++round) {
            if (done())
                return true;
            PumpAll();
            PellixAdvanceTicks(1);
        }
        return done();
    }

    // Machine i hosts the session `sessionName` as the connection screen
    // does (the direct provider, then open, host and the local player) on a
    // free port; the port, 0 when it could not host.
    uint16_t Host(int i, const char* playerName, const char* sessionName = "Evening by the river")
    {
        for (int attempt = 0; attempt < 8; ++attempt) {
            const uint16_t port = FreeUdpPort();
            const bool hosted = On(i, [&] {
                CNetwork& network = Net(i);
                network.EnumerateServiceProviders();
                if (!network.SelectServiceProvider(0))
                    return false;
                network.m_sPlayerName = playerName;
                network.m_bPlayerNameSet = 1;
                network.m_sSessionName = sessionName;
                network.m_bSessionNameSet = 1;
                // The port as a "+host" start asks for it.
                std::string start = "+host " + std::to_string(port);
                ParseCommandLine(start, App(i).m_startRequest);
                int32_t reason = 0;
                return network.OpenSession(true) && network.HostSession() && network.CreateLocalPlayer(&reason);
            });
            if (hosted)
                return port;
            On(i, [&] { Net(i).CloseSession(); });
        }
        return 0;
    }
    // Machine i joins 127.0.0.1:port as a direct join from the connection
    // screen (the address in mp_sessions[0]), stepping the join while it is
    // pending with the others pumped between steps, then creates its player
    // unless asked not to. The join's or the creation's reason, 0 when the
    // player exists (or the join succeeded without it).
    int32_t Join(int i, uint16_t port, const char* playerName, bool createPlayer = true)
    {
        return On(i, [&] {
            CNetwork& network = Net(i);
            network.EnumerateServiceProviders();
            network.SelectServiceProvider(0);
            network.m_sPlayerName = playerName;
            network.m_bPlayerNameSet = 1;
            luaL_dostring(At(i).L, ("mp_sessions[0] = {name = '127.0.0.1:" + std::to_string(port) +
                                    "', port = " + std::to_string(port) + ", password = ''}")
                                       .c_str());
            network.SelectListedSession(0);
            network.OpenSession(false);
            int32_t reason = CNetwork::kJoinPending;
            bool joined = false;
            for (int step = 0; step < kMaxRounds && !joined && reason == CNetwork::kJoinPending; ++step) {
                joined = network.JoinSession(&reason);
                if (!joined && reason == CNetwork::kJoinPending) {
                    At(i).sleeping = true;
                    PumpAll();
                    At(i).sleeping = false;
                    PellixAdvanceTicks(1);
                }
            }
            if (!joined)
                return reason;
            network.EnumeratePlayers(0);
            if (!createPlayer)
                return 0;
            return network.CreateLocalPlayer(&reason) ? 0 : reason;
        });
    }

private:
    Machine& At(int i) { return *m_machines[size_t(i)]; }
    void Use(int i)
    {
        m_current = i;
        PellixSetLua(i >= 0 ? At(i).L : m_previousLua);
    }
    static void OnSleep(uint32_t, void* self)
    {
        auto* machines = static_cast<CNetworkMachines*>(self);
        const int sleeper = machines->m_current;
        if (sleeper < 0 || machines->At(sleeper).sleeping)
            return;
        machines->At(sleeper).sleeping = true;
        machines->PumpAll();
        machines->At(sleeper).sleeping = false;
    }

    std::vector<std::unique_ptr<Machine>> m_machines;
    lua_State* m_previousLua;
    int m_current = -1;
};
