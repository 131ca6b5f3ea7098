#pragma once
// Machines of one process meeting through the online lobby: each has its
// own Lua state (the sample's menu functions, whose session-list ones
// record their calls, and the lobby's settings) and its own session layer with the lobby provider, logging in to
// the test's prosody on 127.0.0.1:5222 with the test's coturn as relay.
// The clock is frozen and advanced by the test; the servers and the XMPP
// threads run in real time, so waits are bounded in real seconds.

#include "pellix/settings/PellixSettings.h"
#include "tarvon/network/DPProviderJingle.h"
#include "tests/support/CoturnServer.h"
#include "tests/support/DirectMachines.h"
#include "tests/support/ProsodyServer.h"

#include <chrono>
#include <thread>

class CLobbyMachines : public CDirectMachines {
public:
    static constexpr const char* kLobby = "sample-v1-eu";

    CLobbyMachines(int count, const CoturnServer* relay, bool relayOnly = false) : CDirectMachines(count)
    {
        for (int i = 0; i < count; ++i) {
            // The sample's functions, their calls recorded.
            Lua(i, "connectionBuildGameList_calls = 0\n"
                   "local build = connectionBuildGameList\n"
                   "function connectionBuildGameList() connectionBuildGameList_calls = connectionBuildGameList_calls + 1 build() end\n"
                   "clearSessionsBefore_calls = {}\n"
                   "local clear = clearSessionsBefore\n"
                   "function clearSessionsBefore(t) table.insert(clearSessionsBefore_calls, t) clear(t) end\n"
                   "options = options or {}\nmp_sessions = mp_sessions or {}\n");
            On(i, [&] {
                WritePrivateProfileString("Multiplayer", "Lobby Host", ProsodyServer::Domain());
                WritePrivateProfileString("Multiplayer", "Lobby Server", "127.0.0.1");
                WritePrivateProfileString("Multiplayer", "Lobby Conference", ProsodyServer::Conference());
                if (relay != nullptr) {
                    WritePrivateProfileString("Multiplayer", "Relay Host", "127.0.0.1");
                    WritePrivateProfileString("Multiplayer", "Relay User", relay->User().c_str());
                    WritePrivateProfileString("Multiplayer", "Relay Password", relay->Password().c_str());
                }
                WritePrivateProfileString("Multiplayer", "Relay Only", relayOnly ? "1" : "0");
            });
        }
    }

    // Machine i's lobby provider, selected now when it has none.
    DPProviderJingle* Lobby(int i)
    {
        On(i, [&] { Wrapper(i).SelectProvider(DP_PROVIDER_LOBBY); });
        return dynamic_cast<DPProviderJingle*>(ProviderOf(i));
    }
    IDPProvider* ProviderOf(int i) { return Wrapper(i).GetProvider(); }

    // Serves the machines (their polls, frozen time standing) until `done`
    // holds, at most `seconds` of real time.
    bool ServeFor(const std::function<bool()>& done, int seconds = 20)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            Serve();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }
    bool AwaitReady(int i) { return ServeFor([&] { return Wrapper(i).IsProviderReady(); }); }

    // Machine i hosts the room `name` through its session layer: an entry
    // one past the list's length, the open, and the host's own player.
    int32_t HostRoom(int i, const char* name, const char* password = "", const char* player = "Wren")
    {
        const int32_t index = int32_t(LuaNumber(i, "length(mp_sessions) + 1"));
        Lua(i, "mp_sessions[" + std::to_string(index) + "] = {name = '" + name + "', password = '" + password +
                   "', description = 'A sample evening', flags = 1, max_players = 6}");
        On(i, [&] {
            Wrapper(i).Start(index, kLobby, DP_OPEN_HOST);
            if (Wrapper(i).Open(index, DP_OPEN_HOST, player) == DP_OK)
                Wrapper(i).CreatePlayer(&At(i).localId, player, nullptr, 0, 1);
        });
        At(i).sessionIndex = index;
        return index;
    }
    // The session index machine i lists the room of `name` under (0 when
    // it does not).
    int32_t ListedIndex(int i, const std::string& name)
    {
        return int32_t(LuaNumber(i, "(function() for k, v in pairs(mp_sessions) do if v.name == '" + name +
                                        "' and v.jid then return k end end return 0 end)()"));
    }
};
