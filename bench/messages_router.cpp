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
#include "bench/support/BenchTempFolder.h"
#include "pellix/app/CTarvonPellix.h"
#include "pellix/base/CPtrList.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/messages/CMessageGameWide.h"
#include "tarvon/messages/CMessageRouter.h"
#include "tarvon/network/CNetwork.h"
#include "tests/support/SessionHarness.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kCount = 10000;

struct Session {
    CTarvonPellix* app = nullptr;
    Session()
    {
        const std::string root = BenchTempFolder("bench_messages");
        app = BenchStartApp(root.c_str(), root.c_str(), false);
    }
    // This machine hosts (receive: is machine 1, a client of) a session of
    // six over the in-process provider; the other five are bare network
    // objects.
    void Join(bool host)
    {
        std::vector<CNetwork*> machines;
        for (int i = 0; i < 6; ++i) {
            peers[i] = std::make_unique<CNetwork>();
            machines.push_back(i == (host ? 0 : 1) ? &app->m_network : peers[i].get());
        }
        harness = std::make_unique<CSessionHarness>(machines);
        harness->SetRecording(false);
        app->m_pGame->m_multiplayerSettings.m_playerIds[0] = 2;
    }
    // What the other machines received is dropped.
    void DrainPeers()
    {
        for (auto& peer : peers)
            if (peer) {
                peer->PumpMessages();
                int slot = 0;
                uint32_t length = 0;
                while (peer->HasMessage())
                    delete[] peer->FetchNextMessage(&slot, nullptr, &length);
            }
    }
    void Leave()
    {
        harness.reset();
        for (auto& peer : peers)
            peer.reset();
        app->m_network.LeaveSession(0);
    }
    std::unique_ptr<CSessionHarness> harness;
    std::unique_ptr<CNetwork> peers[6];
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
        // The frame's pump: the frames go to the five others.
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
        d.DrainPeers();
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
    CNetwork& network = d.app->m_network;
    CNetwork& host = *d.peers[0];
    // Party gold from the host: +1, relative.
    const uint8_t gold[9] = {0xFF, 0x43, 0x1F, 0x01, 0x00, 0x00, 0x00, 0x01, 0x00};
    auto send = [&] {
        for (int i = 0; i < kCount; ++i)
            host.SendRawMessage("player2", NETWORK_SEND_RELIABLE, gold, sizeof gold);
        host.PumpMessages();
    };
    double plain = 0, drained = 0;
    double plainBest = 1e9, drainedBest = 1e9;
    for (auto _ : state) {
        send();
        network.PumpMessages();
        int fetched = 0;
        const double plainPass = Seconds([&] {
            int slot = 0;
            uint32_t length = 0;
            while (network.HasMessage()) {
                delete[] network.FetchNextMessage(&slot, nullptr, &length);
                ++fetched;
            }
        });
        send();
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
    d.Leave();
    state.SetItemsProcessed(int64_t(state.iterations()) * kCount);
    state.counters["ratio_to_fetch_and_free"] = drained / plain;
    // The fastest pass of each: the figure least disturbed by other work.
    state.counters["ratio_best"] = drainedBest / plainBest;
}
BENCHMARK(BM_DrainReceivedFrames);

} // namespace
