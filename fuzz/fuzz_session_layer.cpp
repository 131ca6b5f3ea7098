// What the session layer takes from the network: events a provider reports
// and the bytes of the packets they carry. The first byte makes the machine
// a host (bit 0 set) or a client. Then come events, each a kind byte
// (connected, disconnected, received and others), a connection byte (0 and
// values past the three connections: none; a connection made up by a
// provider), a channel byte (0 data, 1 control, anything else) and, for a
// received event, a little-endian 16-bit length and that many bytes. A
// host's connections join it with their own requests; a client's first
// connection is its host. After the events every message is taken out, the
// players are listed and sent to, one is destroyed and the layer closes.
#include "fuzz/FuzzLua.h"
#include "pellix/base/PellixClock.h"
#include "pellix/base/PellixLog.h"
#include "tarvon/network/DPWrapper.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

// A connection outside the program: it takes what is sent and keeps nothing.
struct FuzzPeer : IDPPeer {
    explicit FuzzPeer(int n) : m_n(n) {}
    void Send(DPPacket* packet, uint8_t) override { delete packet; }
    DPPacket* Front() override { return nullptr; }
    uint64_t FrontSize() override { return 0; }
    void Disconnect() override {}
    void GetName(char* buffer, uint32_t length) override { snprintf(buffer, length, "10.0.0.%d", m_n); }
    bool Connect(const char*) override { return true; }
    int m_n;
};

// While the layer rests (a client waiting for its host), a second passes
// elsewhere: no host answers here, so a wait runs to its time-out in a few
// rests.
void SecondsPass(uint32_t, void*)
{
    PellixAdvanceTicks(1000);
}

void CountPlayer(int32_t, int32_t, const char*, int32_t, void* user)
{
    ++*static_cast<int*>(user);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    PellixLogSetEcho(false);
    // Another target's application may hold the current state.
    lua_State* previous = PellixGetLua();
    lua_State* L = FuzzSharedLua();
    // The join wait of a client counts frozen milliseconds.
    PellixFreezeTicks(1000);
    PellixSetSleepHandler(&SecondsPass, nullptr);
    FuzzPeer peers[3] = {FuzzPeer(1), FuzzPeer(2), FuzzPeer(3)};
    const bool host = data[0] & 1;
    {
        DPWrapper wrapper;
        wrapper.SelectProvider(DP_PROVIDER_DIRECT);
        if (host) {
            // Opening names the session; no port is given, so nothing
            // listens and the start makes this machine the host.
            luaL_dostring(L, "mp_sessions[1] = {name = 'fuzz', password = 'pw', description = '', flags = 3, "
                             "max_players = 6}");
            wrapper.Open(1, DP_OPEN_HOST, "host");
            wrapper.Start(1, "", DP_OPEN_HOST);
            int32_t id = 0;
            wrapper.CreatePlayer(&id, "host", nullptr, 0, 1);
        } else {
            // No address to connect to; the entry gets its name and password
            // afterwards, so a connected event sends a join request.
            luaL_dostring(L, "mp_sessions[0] = {}");
            wrapper.Start(0, "", 0);
            luaL_dostring(L, "mp_sessions[0] = {name = 'fuzz', password = 'pw'}");
        }
        size_t at = 1;
        while (at + 3 <= size) {
            DPEvent event;
            event.m_nKind = data[at] % 5;
            const uint8_t connection = data[at + 1];
            event.m_pPeer = connection >= 1 && connection <= 3 ? &peers[connection - 1] : nullptr;
            event.m_nChannel = data[at + 2];
            at += 3;
            if (event.m_nKind == DP_EVENT_RECEIVED) {
                if (at + 2 > size)
                    break;
                size_t length = size_t(data[at] | (data[at + 1] << 8));
                at += 2;
                if (length > size - at)
                    length = size - at;
                event.m_pPacket = new DPPacket(length, 0);
                event.m_pPacket->Append(data + at, length);
                at += length;
            }
            wrapper.HandleEvent(&event);
        }
        int32_t from = 0, to = 0;
        uint8_t buffer[512];
        uint32_t length = sizeof buffer;
        for (int32_t result = 0; result != DP_NO_MESSAGE; length = sizeof buffer)
            result = wrapper.Receive(&from, &to, buffer, &length);
        int players = 0;
        wrapper.EnumPlayers(&CountPlayer, &players);
        for (int32_t id = 0; id <= DPWrapper::kMaxPlayers + 1; ++id)
            wrapper.Send(1, id, DP_PACKET_RELIABLE, buffer, 8);
        wrapper.DestroyPlayer(2);
        wrapper.Close();
    }
    PellixSetSleepHandler(nullptr, nullptr);
    PellixUnfreezeTicks();
    PellixSetLua(previous);
    return 0;
}
