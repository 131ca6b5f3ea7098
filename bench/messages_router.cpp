// The message paths a frame of the game takes, each against the plainest
// code doing the same work, timed back to back in one iteration so that a
// busy machine slows both alike:
// - 10,000 messages of routing class 4 posted and run outside a session,
//   against appending them to a plain typed list and running them from it;
// - 10,000 party-gold changes broadcast in a session of six, against
//   building each frame once and copying it into five new buffers;
// - 10,000 received frames drained by ProcessMessages, against fetching
//   them from the network and freeing them in a plain loop.

#include "bench/support/BenchApp.h"
#include "bench/support/BenchCheck.h"
#include "pellix/app/CTarvonPellix.h"
#include "pellix/base/CPtrList.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/messages/CMessageGameWide.h"
#include "tarvon/messages/CMessageRouter.h"
#include "tarvon/network/CNetwork.h"
#include "tarvon/network/CNetworkTransport.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr int kCount = 10000;

// Hands out the same frame a given number of times, as a peer would send.
class RepeatingTransport : public CNetworkTransport {
public:
    bool Send(uint32_t, const uint8_t*, uint32_t) override { return true; }
    uint8_t* Receive(uint32_t* from, uint32_t* length) override
    {
        if (m_nLeft == 0)
            return nullptr;
        --m_nLeft;
        auto* frame = new uint8_t[sizeof m_frame];
        memcpy(frame, m_frame, sizeof m_frame);
        *from = 1;
        *length = sizeof m_frame;
        return frame;
    }
    int m_nLeft = 0;
    // Party gold from the host: +1, relative.
    uint8_t m_frame[9] = {0xFF, 0x43, 0x1F, 0x01, 0x00, 0x00, 0x00, 0x01, 0x00};
};

struct Session {
    CTarvonPellix* app = nullptr;
    Session()
    {
        char pattern[] = "/tmp/bench_messages_XXXXXX";
        const std::string root = mkdtemp(pattern);
        app = BenchStartApp(root.c_str(), root.c_str(), false);
    }
    // This machine hosts (receive: is a client of) a session of six.
    void Join(bool host)
    {
        CNetwork& network = app->m_network;
        network.m_nSessionState = 1;
        network.m_bHosting = host ? 1 : 0;
        const char* names[] = {"one", "two", "three", "four", "five", "six"};
        for (int slot = 0; slot < 6; ++slot)
            network.SetPlayer(slot, uint32_t(slot + 1), names[slot]);
        network.m_nLocalSlot = host ? 0 : 1;
        app->m_pGame->m_multiplayerSettings.m_playerIds[0] = 2;
    }
    void Leave() { app->m_network.LeaveSession(0); }
};

Session& Data()
{
    static Session s_session;
    return s_session;
}

// Every message and frame of these passes adds one to the party's gold:
// the gold gained says how many ran.
uint32_t Gold()
{
    return Data().app->m_pGame->m_nPartyGold;
}

template <class Pass>
double Seconds(Pass pass)
{
    const auto start = std::chrono::steady_clock::now();
    pass();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void PlainListPass()
{
    CTypedPtrList<CPtrList, CMessage*> list(10);
    for (int i = 0; i < kCount; ++i)
        list.AddTail(new CMessagePartyGold(1, 1, 0, -1, -1));
    while (!list.IsEmpty()) {
        CMessage* message = list.RemoveHead();
        message->Run();
        delete message;
    }
}

void RouterPass(CMessageRouter& router)
{
    for (int i = 0; i < kCount; ++i)
        router.PostMessage(new CMessagePartyGold(1, 1, 0, -1, -1), 0);
    router.ProcessMessages();
}

void BM_PostAndRunOutsideASession(benchmark::State& state)
{
    Session& d = Data();
    d.Leave();
    double plain = 0, routed = 0;
    for (auto _ : state) {
        const uint32_t before = Gold();
        plain += Seconds(PlainListPass);
        const uint32_t between = Gold();
        routed += Seconds([&] { RouterPass(d.app->m_router); });
        if (!BenchCheck(state, between - before == kCount && Gold() - between == kCount,
                        "not every message ran"))
            break;
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kCount);
    state.counters["ratio_to_plain_list"] = routed / plain;
}
BENCHMARK(BM_PostAndRunOutsideASession);

void CopyPass()
{
    for (int i = 0; i < kCount; ++i) {
        const uint8_t frame[9] = {0xFF, 0x43, 0x1F, uint8_t(i), 0, 0, 0, 1, 0};
        for (int peer = 0; peer < 5; ++peer) {
            auto* copy = new uint8_t[sizeof frame];
            memcpy(copy, frame, sizeof frame);
            benchmark::DoNotOptimize(copy);
            delete[] copy;
        }
    }
}

void BroadcastPass(CTarvonPellix& app)
{
    for (int i = 0; i < kCount; ++i) {
        app.m_router.PostMessage(new CMessagePartyGold(1, 1, 0, -1, -1), 0);
        // The frame's pump: without a transport the windows are emptied.
        app.m_network.PumpMessages();
    }
    app.m_router.ProcessMessages();
}

void BM_PartyGoldBroadcastInASessionOfSix(benchmark::State& state)
{
    Session& d = Data();
    d.Join(true);
    double plain = 0, routed = 0;
    for (auto _ : state) {
        const uint32_t before = Gold();
        plain += Seconds(CopyPass);
        routed += Seconds([&] { BroadcastPass(*d.app); });
        if (!BenchCheck(state, Gold() - before == kCount, "not every change ran on the host"))
            break;
    }
    d.Leave();
    state.SetItemsProcessed(int64_t(state.iterations()) * kCount);
    state.counters["ratio_to_frame_copies"] = routed / plain;
}
BENCHMARK(BM_PartyGoldBroadcastInASessionOfSix);

void BM_DrainReceivedFrames(benchmark::State& state)
{
    Session& d = Data();
    d.Join(false);
    RepeatingTransport transport;
    CNetwork& network = d.app->m_network;
    network.SetTransport(&transport);
    double plain = 0, drained = 0;
    double plainBest = 1e9, drainedBest = 1e9;
    for (auto _ : state) {
        transport.m_nLeft = kCount;
        network.PumpMessages();
        int fetched = 0;
        const double plainPass = Seconds([&] {
            int slot = 0;
            uint32_t length = 0;
            while (network.HasMessage()) {
                delete[] network.FetchNextMessage(&slot, &length);
                ++fetched;
            }
        });
        transport.m_nLeft = kCount;
        network.PumpMessages();
        const uint32_t before = Gold();
        const double drainedPass = Seconds([&] { d.app->m_router.ProcessMessages(); });
        if (!BenchCheck(state, fetched == kCount && Gold() - before == kCount, "not every frame was received and run"))
            break;
        plain += plainPass;
        drained += drainedPass;
        plainBest = std::min(plainBest, plainPass);
        drainedBest = std::min(drainedBest, drainedPass);
    }
    network.SetTransport(nullptr);
    d.Leave();
    state.SetItemsProcessed(int64_t(state.iterations()) * kCount);
    state.counters["ratio_to_fetch_and_free"] = drained / plain;
    // The fastest pass of each: the figure least disturbed by other work.
    state.counters["ratio_best"] = drainedBest / plainBest;
}
BENCHMARK(BM_DrainReceivedFrames);

} // namespace
