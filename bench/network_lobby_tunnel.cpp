// 1 MiB in packets of 1 KiB through a lobby tunnel on loopback: the
// session layer's peer of one tunnel sends them, framed, over the
// reliable libnice stream, and the other tunnel's peer assembles them. The
// baseline, in the same run, sends the same bytes over the bare reliable
// stream of a second pair of libnice agents. Each pass checks that every
// byte arrived, in order. Printed: MiB per second of each and the ratio
// (target: within 1.3x).

#include "bench/support/BenchCheck.h"
#include "bench/support/BenchTarget.h"
#include "tests/support/BareNiceAgent.h"
#include "tests/support/LobbyPackets.h"
#include "tests/support/LobbyTunnelPair.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// Sends the same generated bytes through a connected lobby tunnel pair and through a bare pair of
// agents, and compares the time taken. TunnelPass and BarePass connect in their constructors, so
// set-up is not timed, and each connection is reused for all passes. A pass pumps its own
// connection until the data has arrived and then reports whether it matched; the first mismatch
// ends the run.
constexpr int kPackets = 1024;
constexpr size_t kPacketSize = 1024;

double Since(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

std::string PacketBytes(int n)
{
    std::string bytes(kPacketSize, char('a' + n % 26));
    // The number always has four digits, so the packet keeps its size. Packet 27 starts with 1027
    // and is filled with b; the 1024 packets carry 1000 to 2023, so a swapped or repeated one
    // shows up.
    bytes.replace(0, 4, std::to_string(1000 + n % 9000));
    return bytes;
}

struct TunnelPass {
    CLobbyTunnelPair pair;
    std::vector<std::string> packets;
    bool ready = false;
    TunnelPass()
    {
        for (int n = 0; n < kPackets; ++n)
            packets.push_back(PacketBytes(n));
        ready = pair.Connect() && pair.RunUntil([&] { return pair.joiner->opened && pair.owner->opened; });
    }
    // Whether every packet arrived whole and in order.
    bool Pass()
    {
        for (const std::string& bytes : packets)
            pair.joiner->peer.Send(LobbyPacket(bytes), DP_CHANNEL_DATA);
        int received = 0;
        bool inOrder = true;
        pair.RunUntil([&] {
            while (pair.owner->peer.FrontSize() != 0) {
                DPPacket* packet = pair.owner->peer.Front();
                const std::string& expected = packets[size_t(received)];
                // The size is compared first, so memcmp never reads past a short packet. After a
                // mismatch inOrder stays false, but packets are still taken and counted.
                inOrder = inOrder && packet->m_nFilled == expected.size() &&
                          memcmp(packet->m_pBytes, expected.data(), expected.size()) == 0;
                delete packet;
                ++received;
            }
            return received == kPackets;
        });
        return inOrder && received == kPackets;
    }
};

struct BarePass {
    GMainContext* context = g_main_context_new();
    CBareNiceAgent* sender = new CBareNiceAgent(context, true);
    CBareNiceAgent* receiver = new CBareNiceAgent(context, false);
    bool ready = false;
    std::string all;
    BarePass()
    {
        for (int n = 0; n < kPackets; ++n)
            all += PacketBytes(n);
        // The steps depend on each other: both sides gather before their offers are exchanged, and
        // only then can the streams become ready. A failed step skips the rest.
        ready = RunUntil([&] { return sender->Gathered() && receiver->Gathered(); }) &&
                sender->SetRemote(receiver->Offer()) && receiver->SetRemote(sender->Offer()) &&
                RunUntil([&] { return sender->Ready() && receiver->Ready(); });
    }
    ~BarePass()
    {
        // The agents were created on this context, so they go before its reference is released.
        delete sender;
        delete receiver;
        g_main_context_unref(context);
    }
    template <class Done>
    bool RunUntil(Done done)
    {
        // Gives up after 20 seconds. The context is polled without blocking, with a 200
        // microsecond sleep when nothing is pending. done() runs once more at the end, so it must
        // bear being called again after it has returned true.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            g_main_context_iteration(context, FALSE);
            if (!g_main_context_pending(context))
                g_usleep(200);
        }
        return done();
    }
    bool Pass()
    {
        // Bytes left from the pass before would satisfy the size test at once, before anything new
        // had arrived.
        receiver->Received().clear();
        size_t sent = 0;
        RunUntil([&] {
            // Sending happens inside the condition: each round offers the rest from sent onwards
            // and moves on by what Send reports, while the context runs in between to carry the
            // data.
            if (sent < all.size())
                sent += sender->Send(all, sent);
            return receiver->Received().size() >= all.size();
        });
        return receiver->Received() == all;
    }
};

void BM_LobbyTunnelFraming(benchmark::State& state)
{
    TunnelPass tunnel;
    BarePass bare;
    if (!BenchCheck(state, tunnel.ready, "the lobby tunnels did not open") ||
        !BenchCheck(state, bare.ready, "the bare agents did not connect"))
        return;
    double framed = 0, plain = 0;
    int64_t passes = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        const bool bareDone = bare.Pass();
        plain += Since(start);
        start = std::chrono::steady_clock::now();
        const bool tunnelDone = tunnel.Pass();
        framed += Since(start);
        ++passes;
        if (!BenchCheck(state, bareDone, "not every bare byte arrived in order") ||
            !BenchCheck(state, tunnelDone, "not every tunnel packet arrived whole and in order"))
            break;
    }
    if (passes == 0 || framed <= 0 || plain <= 0)
        return;
    // One pass is exactly 1 MiB, so mib equals the number of passes.
    const double mib = double(kPackets) * kPacketSize / (1024.0 * 1024.0) * double(passes);
    const double framedRate = mib / framed, plainRate = mib / plain;
    state.counters["tunnel_mib_per_s"] = framedRate;
    state.counters["bare_mib_per_s"] = plainRate;
    // The same as framed time over plain time. Five passes in 0.10 s bare and 0.12 s framed give
    // 50 and 41.7 MiB per second, a ratio of 1.2.
    state.counters["ratio"] = plainRate / framedRate;
    BenchTargets(state, {{"ratio", "<=", 1.3}});
    std::printf("1 MiB in 1 KiB packets: through the lobby tunnel's framing %.1f MiB a second, over the bare "
                "reliable stream %.1f MiB a second, ratio %.2fx (target within 1.3x)\n",
                framedRate, plainRate, plainRate / framedRate);
}

} // namespace

BENCHMARK(BM_LobbyTunnelFraming)->Unit(benchmark::kMillisecond)->Iterations(5);
