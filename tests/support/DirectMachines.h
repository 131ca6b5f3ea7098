#pragma once
// Machines of one direct session kept in one process: each has its own Lua
// state (the menus' session table mp_sessions, and the sample's menu
// functions, `length` among them) and its own session layer with a direct
// provider on 127.0.0.1. A machine's Lua state is made current while it
// runs. The clock is frozen; while a machine sleeps (a client waiting for
// its host's answer, a provider draining its close) the others run, as they
// would on machines of their own. Outside peers (raw ENet hosts written by
// the test) run there too.
//
// CRawEnet is such an outside peer: an ENet host of the test's own that
// connects to a session, or listens for a client, and sends and records
// bytes as they are, independently of the session layer's encoder.

#include "pellix/base/PellixClock.h"
#include "pellix/lua/PellixLua.h"
#include "tarvon/network/DPWrapper.h"
#include "tests/support/FreeUdpPort.h"

#include <enet/enet.h>
#include <lua.hpp>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

class CRawEnet {
public:
    struct Received {
        uint8_t channel;
        std::string bytes;
        uint32_t flags;
    };

    CRawEnet() { enet_initialize(); }
    ~CRawEnet()
    {
        if (m_pHost)
            enet_host_destroy(m_pHost);
        enet_deinitialize();
    }
    CRawEnet(const CRawEnet&) = delete;
    CRawEnet& operator=(const CRawEnet&) = delete;

    // A client of two channels connecting to 127.0.0.1:port.
    bool Connect(uint16_t port)
    {
        m_pHost = enet_host_create(nullptr, 1, 2, 0, 0);
        ENetAddress address{};
        enet_address_set_host(&address, "127.0.0.1");
        address.port = port;
        m_pPeer = m_pHost ? enet_host_connect(m_pHost, &address, 2, 0) : nullptr;
        return m_pPeer != nullptr;
    }
    // A host of two channels listening on a free port (the port, 0 when
    // none could be had).
    uint16_t Listen()
    {
        for (int attempt = 0; attempt < 8 && !m_pHost; ++attempt) {
            ENetAddress address{};
            address.host = ENET_HOST_ANY;
            address.port = FreeUdpPort();
            m_pHost = enet_host_create(&address, 4, 2, 0, 0);
            if (m_pHost)
                return address.port;
        }
        return 0;
    }
    // Takes every event ENet has now.
    void Service()
    {
        if (!m_pHost)
            return;
        ENetEvent event;
        while (enet_host_service(m_pHost, &event, 0) > 0) {
            if (event.type == ENET_EVENT_TYPE_CONNECT) {
                m_pPeer = event.peer;
                m_bConnected = true;
            } else if (event.type == ENET_EVENT_TYPE_DISCONNECT) {
                m_bConnected = false;
                m_bDisconnected = true;
            } else if (event.type == ENET_EVENT_TYPE_RECEIVE) {
                m_received.push_back({event.channelID,
                                      std::string(reinterpret_cast<const char*>(event.packet->data),
                                                  event.packet->dataLength),
                                      event.packet->flags});
                enet_packet_destroy(event.packet);
            }
        }
    }
    void Send(uint8_t channel, const std::string& bytes, bool reliable = true)
    {
        ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(), reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
        if (enet_peer_send(m_pPeer, channel, packet) != 0)
            enet_packet_destroy(packet);
        enet_host_flush(m_pHost);
    }
    void Disconnect()
    {
        enet_peer_disconnect(m_pPeer, 0);
        enet_host_flush(m_pHost);
    }
    bool Connected() const { return m_bConnected; }
    bool Disconnected() const { return m_bDisconnected; }
    // What arrived so far, oldest first; the control packets of one type.
    std::vector<Received>& Packets() { return m_received; }
    std::vector<std::string> ControlPackets(uint16_t type) const
    {
        std::vector<std::string> found;
        for (const Received& packet : m_received)
            if (packet.channel == 1 && packet.bytes.size() >= 2 &&
                (uint8_t(packet.bytes[0]) | (uint8_t(packet.bytes[1]) << 8)) == type)
                found.push_back(packet.bytes);
        return found;
    }
    ENetHost* Host() const { return m_pHost; }
    ENetPeer* Peer() const { return m_pPeer; }

private:
    ENetHost* m_pHost = nullptr;
    ENetPeer* m_pPeer = nullptr;
    bool m_bConnected = false;
    bool m_bDisconnected = false;
    std::vector<Received> m_received;
};

class CDirectMachines {
public:
    static constexpr uint32_t kStart = 100000;
    // Polls of a machine in one serving round at most (a peer that floods
    // it cannot hold the round).
    static constexpr int kMaxPolls = 20000;
    // Steps of a join before it counts as hanging.
    static constexpr int kMaxJoinSteps = 4000;

    struct Machine {
        lua_State* L = nullptr;
        std::unique_ptr<DPWrapper> wrapper;
        bool sleeping = false;
        int32_t localId = 0;
        int32_t sessionIndex = -1;
    };

    // `sourceRoot` holds data/sample (TARVON_TEST_SOURCE_DIR when null).
    explicit CDirectMachines(int count, const char* sourceRoot = nullptr) : m_previousLua(PellixGetLua())
    {
        const char* root = sourceRoot ? sourceRoot : std::getenv("TARVON_TEST_SOURCE_DIR");
        const std::string includes = std::string(root ? root : ".") + "/data/sample/lua/includes.lua";
        PellixFreezeTicks(kStart);
        PellixSetSleepHandler(&CDirectMachines::OnSleep, this);
        for (int i = 0; i < count; ++i) {
            auto machine = std::make_unique<Machine>();
            machine->L = luaL_newstate();
            luaL_openlibs(machine->L);
            if (luaL_dofile(machine->L, includes.c_str()) != LUA_OK) {
                m_error = lua_tostring(machine->L, -1);
                lua_pop(machine->L, 1);
            }
            m_machines.push_back(std::move(machine));
            On(i, [&] { m_machines.back()->wrapper = std::make_unique<DPWrapper>(); });
        }
        PellixSetLua(m_previousLua);
    }
    ~CDirectMachines()
    {
        for (int i = 0; i < Count(); ++i)
            On(i, [&] {
                m_machines[size_t(i)]->wrapper->Close();
                m_machines[size_t(i)]->wrapper.reset();
            });
        PellixSetSleepHandler(nullptr, nullptr);
        for (auto& machine : m_machines)
            lua_close(machine->L);
        PellixSetLua(m_previousLua);
        PellixUnfreezeTicks();
    }
    CDirectMachines(const CDirectMachines&) = delete;
    CDirectMachines& operator=(const CDirectMachines&) = delete;

    // Empty unless loading the sample's menu functions failed.
    const std::string& Error() const { return m_error; }
    int Count() const { return int(m_machines.size()); }
    Machine& At(int i) { return *m_machines[size_t(i)]; }
    DPWrapper& Wrapper(int i) { return *m_machines[size_t(i)]->wrapper; }

    // Runs `work` as machine i (its Lua state current) and gives its result.
    template <class Work>
    auto On(int i, Work work) -> decltype(work())
    {
        const int outer = m_current;
        Use(i);
        struct Back {
            CDirectMachines* self;
            int outer;
            ~Back() { self->Use(outer); }
        } back{this, outer};
        return work();
    }
    // Runs a Lua chunk as machine i; false when it fails.
    bool Lua(int i, const std::string& chunk)
    {
        return On(i, [&] {
            lua_State* L = At(i).L;
            const bool ok = luaL_dostring(L, chunk.c_str()) == LUA_OK;
            if (!ok)
                lua_pop(L, 1);
            return ok;
        });
    }
    // The value of a Lua expression on machine i as a number (NaN when it
    // is none) or a text.
    double LuaNumber(int i, const std::string& expression)
    {
        return On(i, [&] {
            lua_State* L = At(i).L;
            double value = std::nan("");
            if (luaL_dostring(L, ("return " + expression).c_str()) == LUA_OK) {
                if (lua_isnumber(L, -1))
                    value = lua_tonumber(L, -1);
                lua_pop(L, 1);
            } else {
                lua_pop(L, 1);
            }
            return value;
        });
    }
    std::string LuaText(int i, const std::string& expression)
    {
        return On(i, [&] {
            lua_State* L = At(i).L;
            std::string value = "<none>";
            if (luaL_dostring(L, ("return " + expression).c_str()) == LUA_OK) {
                if (lua_type(L, -1) == LUA_TSTRING)
                    value = lua_tostring(L, -1);
                lua_pop(L, 1);
            } else {
                lua_pop(L, 1);
            }
            return value;
        });
    }

    // Something outside the machines that runs whenever they are served.
    void AddOutside(std::function<void()> step) { m_outside.push_back(std::move(step)); }
    // A raw host of the test served with the machines; `answer` runs once,
    // when the first join request has arrived.
    void AddRawHost(CRawEnet& host, std::function<void()> answer)
    {
        AddOutside([&host, answer = std::move(answer), answered = false]() mutable {
            host.Service();
            if (answered || host.ControlPackets(2).empty())
                return;
            answered = true;
            answer();
        });
    }

    // Every machine that is not asleep handles what its provider has, then
    // every outside peer runs.
    void Serve()
    {
        for (int i = 0; i < Count(); ++i)
            if (!At(i).sleeping && At(i).wrapper)
                On(i, [&] {
                    for (int polls = 0; polls < kMaxPolls && Wrapper(i).Poll() != 0; ++polls) {
                    }
                });
        for (auto& step : m_outside)
            step();
    }
    // Serves until `done` holds, a millisecond of frozen time a round, at
    // most `rounds` rounds; whether it held.
    bool ServeUntil(const std::function<bool()>& done, int rounds = kMaxJoinSteps)
    {
        for (int round = 0; round < rounds; ++round) {
            if (done())
                return true;
            Serve();
            PellixAdvanceTicks(1);
        }
        return done();
    }

    // Machine i hosts on a free port: the direct provider, its session
    // listed one past the session table's length, the host's own player.
    // The port, 0 when the session could not be hosted.
    uint16_t Host(int i, const char* playerName = "Wren", int32_t flags = 1, const char* password = "")
    {
        for (int attempt = 0; attempt < 8; ++attempt) {
            const uint16_t port = FreeUdpPort();
            const bool hosted = On(i, [&] {
                DPWrapper& wrapper = Wrapper(i);
                wrapper.SelectProvider(DP_PROVIDER_DIRECT);
                lua_State* L = At(i).L;
                luaL_dostring(L, "return length(mp_sessions) + 1");
                const int32_t index = int32_t(lua_tonumber(L, -1));
                lua_pop(L, 1);
                const std::string entry = "mp_sessions[" + std::to_string(index) + "] = {name = 'Evening by the river', " +
                                          "password = '" + password + "', description = '', flags = " +
                                          std::to_string(flags) + ", max_players = 6, port = " +
                                          std::to_string(port) + "}";
                luaL_dostring(L, entry.c_str());
                if (wrapper.Open(index, DP_OPEN_HOST, playerName) != DP_OK)
                    return false;
                At(i).sessionIndex = index;
                return wrapper.CreatePlayer(&At(i).localId, playerName, nullptr, 0, 1) == DP_OK;
            });
            if (hosted)
                return port;
        }
        return 0;
    }
    // Machine i starts joining 127.0.0.1:port through the direct entry and
    // steps the join (the others served between steps) until it ends; the
    // result of every step, the last one deciding.
    std::vector<int32_t> Join(int i, uint16_t port, const char* playerName = "Ash", const char* password = "")
    {
        SelectDirect(i, "127.0.0.1:" + std::to_string(port), password);
        std::vector<int32_t> results;
        for (int step = 0; step < kMaxJoinSteps; ++step) {
            results.push_back(On(i, [&] { return Wrapper(i).Open(0, 1, playerName); }));
            if (results.back() != DP_PENDING)
                break;
            Serve();
            PellixAdvanceTicks(1);
        }
        return results;
    }
    // The direct provider with the address and password in its entry, as
    // the connection screen leaves them for a direct join.
    void SelectDirect(int i, const std::string& address, const char* password = "")
    {
        On(i, [&] { Wrapper(i).SelectProvider(DP_PROVIDER_DIRECT); });
        At(i).sessionIndex = 0;
        Lua(i, "mp_sessions[0].name = '" + address + "'; mp_sessions[0].password = '" + password + "'");
    }
    // The joined client i creates its player (flags 0, as a client's).
    int32_t CreateClientPlayer(int i, const char* playerName)
    {
        return On(i, [&] { return Wrapper(i).CreatePlayer(&At(i).localId, playerName, nullptr, 0, 0); });
    }

    // The players of machine i: id, name and flags in table order.
    std::vector<std::tuple<int32_t, std::string, int32_t>> Players(int i)
    {
        std::vector<std::tuple<int32_t, std::string, int32_t>> players;
        for (const DPPlayerInfo* record : Wrapper(i).GetPlayers())
            players.emplace_back(record->m_nId, record->m_name, record->m_nFlags);
        return players;
    }

private:
    void Use(int i)
    {
        m_current = i;
        PellixSetLua(i >= 0 ? At(i).L : m_previousLua);
    }
    static void OnSleep(uint32_t, void* self)
    {
        auto* machines = static_cast<CDirectMachines*>(self);
        const int sleeper = machines->m_current;
        if (sleeper >= 0)
            machines->At(sleeper).sleeping = true;
        machines->Serve();
        if (sleeper >= 0)
            machines->At(sleeper).sleeping = false;
    }

    std::vector<std::unique_ptr<Machine>> m_machines;
    std::vector<std::function<void()>> m_outside;
    lua_State* m_previousLua;
    int m_current = -1;
    std::string m_error;
};
