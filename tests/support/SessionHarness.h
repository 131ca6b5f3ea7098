#pragma once
// Several machines of one session in one process: each network object
// runs its real session layer over an in-process provider
// (InProcessProvider.h). Machine 0 hosts and the others join it through
// the handshake, one after the other, so that machine i is player i + 1
// ("player1", "player2", ...) in slot i on every machine, every slot
// active. The session is made before the game: the machines' applications
// hear of none of it. A host relays at once what reaches it for another
// machine, as a host on a machine of its own would whenever it ran.
//
// A held machine's packets wait until it is released. While one machine
// pumps, machines given a turn step run once each, one at a time (what a
// peer does while this machine waits for it). Given machine turns, the
// machines run on threads of their own instead and a machine whose pump
// finds nothing new hands its turn on.
//
// `use`, when given, makes machine i's objects current (its Lua state
// among them) before the harness runs its code, and gives back the machine
// that was current. Without it the machines share the Lua state current
// when the harness is made (one of the harness's own when there is none):
// the clients' session entry is mp_sessions[0], the host's the one past
// the list's length.

#include "pellix/base/PellixLog.h"
#include "pellix/lua/PellixLua.h"
#include "tarvon/network/CNetwork.h"
#include "tarvon/network/DPWire.h"
#include "tests/support/InProcessProvider.h"
#include "tests/support/MachineTurns.h"

#include <lua.hpp>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CSessionHarness {
public:
    struct Frame {
        uint32_t from;
        uint32_t to;
        std::string bytes;
    };
    using Use = std::function<int(int machine)>;

    explicit CSessionHarness(std::vector<CNetwork*> machines, Use use = nullptr)
        : m_networks(std::move(machines)), m_use(std::move(use)), m_wire(int(m_networks.size()))
    {
        if (m_use == nullptr && PellixGetLua() == nullptr) {
            m_pOwnLua = luaL_newstate();
            luaL_openlibs(m_pOwnLua);
            PellixSetLua(m_pOwnLua);
        }
        Rewatch();
        m_wire.OnArrival([this](int machine) { Arrived(machine); });
        std::vector<CPellix*> applications;
        for (size_t i = 0; i < m_networks.size(); ++i) {
            CNetwork& network = *m_networks[i];
            applications.push_back(network.GetApplication());
            network.SetApplication(nullptr);
            network.SetTransport(&m_wire.Provider(int(i)));
        }
        m_bSettingUp = true;
        for (int i = 0; i < Count(); ++i)
            As(i, [&] { Join(i); });
        // Every machine takes in what the later joins told it.
        for (int round = 0; round < 3; ++round)
            for (int i = 0; i < Count(); ++i)
                As(i, [&] { m_networks[size_t(i)]->PumpMessages(); });
        for (int i = 0; i < Count(); ++i)
            As(i, [&] { Check(i); });
        m_bSettingUp = false;
        m_sent.clear();
        for (size_t i = 0; i < m_networks.size(); ++i)
            m_networks[i]->SetApplication(applications[i]);
    }
    ~CSessionHarness()
    {
        // The session ends with the harness, unheard by the applications,
        // so that a machine can join the next one.
        for (int i = Count() - 1; i >= 0; --i)
            As(i, [&] {
                CNetwork& network = *m_networks[size_t(i)];
                CPellix* application = network.GetApplication();
                network.SetApplication(nullptr);
                network.CloseSession();
                network.SetApplication(application);
                network.SetTransport(nullptr);
            });
        if (m_pOwnLua != nullptr) {
            PellixSetLua(nullptr);
            lua_close(m_pOwnLua);
        }
    }
    CSessionHarness(const CSessionHarness&) = delete;
    CSessionHarness& operator=(const CSessionHarness&) = delete;

    static std::string Name(int machine) { return "player" + std::to_string(machine + 1); }
    int Count() const { return int(m_networks.size()); }
    void Hold(int machine, bool held) { m_wire.Hold(machine, held); }
    // What the machine does on its turn (nothing when unset).
    void SetTurn(int machine, std::function<void()> turn)
    {
        if (m_turns.size() < m_networks.size())
            m_turns.resize(m_networks.size());
        m_turns[size_t(machine)] = std::move(turn);
        AnswerPolls();
    }
    // Machines running on threads of their own: each pump that finds
    // nothing new hands the turn on (null: turn steps as above).
    void SetMachineTurns(CMachineTurns* turns)
    {
        m_pTurns = turns;
        AnswerPolls();
    }
    // Every game frame that left a machine, in the order sent (a host's
    // relay of another's frame is not sent again).
    const std::vector<Frame>& Sent() const { return m_sent; }
    // Off: nothing is kept (a long run would keep every frame).
    void SetRecording(bool recording)
    {
        m_bRecording = recording;
        Rewatch();
    }
    // Told of every game frame that leaves the machine, as it leaves (null:
    // nobody is).
    using Observer = std::function<void(const Frame&)>;
    void Observe(int machine, Observer observer)
    {
        m_observers.resize(m_networks.size());
        m_observers[size_t(machine)] = std::move(observer);
        Rewatch();
    }
    CInProcessNetwork& Wire() { return m_wire; }

private:
    template <class Work>
    void As(int machine, Work work)
    {
        const int back = m_use ? m_use(machine) : -1;
        work();
        if (m_use && back >= 0)
            m_use(back);
    }
    static void Fail(const std::string& what)
    {
        std::fprintf(stderr, "Session harness: %s\n", what.c_str());
        std::abort();
    }
    // The menus' session functions, as the sample's scripts define them,
    // where the current Lua state lacks them.
    static void DefineMenuFunctions()
    {
        lua_State* L = PellixGetLua();
        if (L == nullptr)
            return;
        luaL_dostring(L, "if length == nil then function length(t) local n = 0 for _ in pairs(t) do n = n + 1 end "
                         "return n end end\n"
                         "if clearCharacterSlot == nil then function clearCharacterSlot(slot) end end\n"
                         "if clearPlayerSlot == nil then function clearPlayerSlot(slot) end end\n");
    }
    void Join(int i)
    {
        DefineMenuFunctions();
        CNetwork& network = *m_networks[size_t(i)];
        // A session the machine was put in by hand, or one of an earlier
        // harness, ends first (unheard: the applications are not told).
        if (network.IsMultiplayer() || network.IsSessionOpen())
            network.CloseSession();
        network.EnumerateServiceProviders();
        network.SelectServiceProvider(0);
        network.m_sPlayerName = Name(i).c_str();
        network.m_bPlayerNameSet = 1;
        int32_t reason = 0;
        if (i == 0) {
            network.m_sSessionName = "Session of the harness";
            network.m_bSessionNameSet = 1;
            network.OpenSession(true);
            if (!network.HostSession() || !network.CreateLocalPlayer(&reason))
                Fail("machine 0 could not host");
            return;
        }
        // As the connection screen leaves a direct join.
        luaL_dostring(PellixGetLua(), "mp_sessions = mp_sessions or {}\n"
                                      "mp_sessions[0] = {name = 'machine 0', port = 47630, password = ''}");
        network.SelectListedSession(0);
        network.OpenSession(false);
        network.PumpMessages();
        bool joined = false;
        for (int step = 0; step < 100 && !joined; ++step) {
            joined = network.JoinSession(&reason);
            if (!joined && reason != CNetwork::kJoinPending)
                break;
        }
        if (!joined)
            Fail("machine " + std::to_string(i) + " could not join (reason " + std::to_string(reason) + ")");
        network.EnumeratePlayers(0);
        if (!network.CreateLocalPlayer(&reason))
            Fail("machine " + std::to_string(i) + " has no player (reason " + std::to_string(reason) + ")");
    }
    void Check(int i)
    {
        const CNetwork& network = *m_networks[size_t(i)];
        for (int slot = 0; slot < Count(); ++slot) {
            CString name;
            network.GetPlayerName(slot, name);
            if (network.GetPlayerID(slot) != uint32_t(slot + 1) || name != CString(Name(slot).c_str()))
                Fail("machine " + std::to_string(i) + " has not player " + std::to_string(slot + 1) + " in slot " +
                     std::to_string(slot));
        }
    }

    // Polls are answered once machines have turns (until then an answer
    // would have nothing to run).
    void AnswerPolls()
    {
        m_wire.OnPoll([this](int machine, bool first) { Polled(machine, first); });
    }
    // The wire is watched only while somebody wants its frames: a long run
    // that keeps none pays nothing for them.
    void Rewatch()
    {
        bool wanted = m_bRecording;
        for (const Observer& observer : m_observers)
            wanted = wanted || observer != nullptr;
        if (wanted)
            m_wire.Watch([this](int from, int, const DPPacket& packet, uint8_t channel) { Watched(from, packet, channel); });
        else
            m_wire.Watch(nullptr);
    }
    void Watched(int from, const DPPacket& packet, uint8_t channel)
    {
        const bool observed = size_t(from) < m_observers.size() && m_observers[size_t(from)];
        if ((!m_bRecording && !observed) || m_bSettingUp || channel != DP_CHANNEL_DATA ||
            packet.m_nSize < DP_ENVELOPE_SIZE)
            return;
        const int32_t sender = DPReadInt32(packet.m_pBytes);
        if (uint32_t(sender) != m_networks[size_t(from)]->GetLocalPlayerID())
            return;
        const int32_t receiver = DPReadInt32(packet.m_pBytes + 4);
        Frame frame{uint32_t(sender), uint32_t(receiver),
                    std::string(reinterpret_cast<const char*>(packet.m_pBytes) + DP_ENVELOPE_SIZE,
                                size_t(packet.m_nSize - DP_ENVELOPE_SIZE))};
        if (observed)
            m_observers[size_t(from)](frame);
        if (m_bRecording)
            m_sent.push_back(std::move(frame));
    }
    bool Threaded() const { return m_pTurns != nullptr && m_pTurns->Running(); }
    void Polled(int machine, bool first)
    {
        if (m_bSettingUp || m_nRelaying > 0)
            return;
        if (!Threaded()) {
            if (first)
                RunOthers(machine);
            return;
        }
        if (m_wire.Provider(machine).HasEvents() ||
            m_networks[size_t(machine)]->GetSessionLayer().GetReceivedCount() > 0)
            m_pTurns->Busy();
        else if (first)
            m_pTurns->Idle(machine);
    }
    void RunOthers(int pumping)
    {
        if (m_bInTurn)
            return;
        m_bInTurn = true;
        for (size_t i = 0; i < m_turns.size(); ++i)
            if (int(i) != pumping && m_turns[i])
                m_turns[i]();
        m_bInTurn = false;
    }
    // What reaches the host is handled at once: relayed on, or kept for
    // the host's next pump.
    void Arrived(int machine)
    {
        if (machine != m_wire.Host() || m_nRelaying > 0)
            return;
        ++m_nRelaying;
        As(machine, [&] {
            DPWrapper& layer = m_networks[size_t(machine)]->GetSessionLayer();
            while (layer.Poll() != 0) {
            }
        });
        --m_nRelaying;
    }

    std::vector<CNetwork*> m_networks;
    Use m_use;
    CInProcessNetwork m_wire;
    lua_State* m_pOwnLua = nullptr;
    std::vector<std::function<void()>> m_turns;
    std::vector<Frame> m_sent;
    std::vector<Observer> m_observers;
    bool m_bRecording = true;
    bool m_bSettingUp = false;
    bool m_bInTurn = false;
    int m_nRelaying = 0;
    CMachineTurns* m_pTurns = nullptr;
};
