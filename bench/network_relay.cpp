// 10,000 game messages of 200 bytes from client 2 to client 3 of a direct
// session on loopback, through the host's relay: the session layers of a
// host and two clients in one process, each machine served in turn until
// client 3 has taken every message out. The baseline, in the same run,
// sends the same messages peer to peer between two bare ENet hosts,
// reliable on one channel, served in turn until the receiver has every one.
// Each pass checks that every message arrived, in order, from the right
// sender. Printed: messages per second of each and the ratio (target:
// within 2x).

#include "bench/support/BenchCheck.h"
#include "bench/support/BenchTarget.h"
#include "tests/support/DirectMachines.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>

namespace {

constexpr int kCount = 10000;
constexpr uint32_t kSize = 200;

double Since(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void Message(uint8_t* out, int n)
{
    memset(out, uint8_t(n), kSize);
    memcpy(out, &n, sizeof n);
}

// Two bare ENet hosts, one connected to the other.
struct BarePair {
    CRawEnet receiver;
    CRawEnet sender;
    bool ready = false;
    BarePair()
    {
        const uint16_t port = receiver.Listen();
        if (port == 0 || !sender.Connect(port))
            return;
        for (int round = 0; round < 10000 && !(receiver.Connected() && sender.Connected()); ++round) {
            receiver.Service();
            sender.Service();
        }
        ready = receiver.Connected() && sender.Connected();
    }
    // Sends every message and serves both until all arrived; the number
    // that arrived in order.
    int Pass()
    {
        uint8_t message[kSize];
        for (int n = 0; n < kCount; ++n) {
            Message(message, n);
            ENetPacket* packet = enet_packet_create(message, kSize, ENET_PACKET_FLAG_RELIABLE);
            if (enet_peer_send(sender.Peer(), 0, packet) != 0)
                enet_packet_destroy(packet);
        }
        int received = 0;
        for (int round = 0; round < 1000000 && received < kCount; ++round) {
            ENetEvent event;
            while (enet_host_service(sender.Host(), &event, 0) > 0)
                if (event.type == ENET_EVENT_TYPE_RECEIVE)
                    enet_packet_destroy(event.packet);
            while (enet_host_service(receiver.Host(), &event, 0) > 0)
                if (event.type == ENET_EVENT_TYPE_RECEIVE) {
                    int n = -1;
                    if (event.packet->dataLength == kSize)
                        memcpy(&n, event.packet->data, sizeof n);
                    received += n == received ? 1 : 0;
                    enet_packet_destroy(event.packet);
                }
        }
        return received;
    }
};

// A host and clients 2 and 3, joined and named.
struct Session {
    CDirectMachines machines{3, TARVON_SOURCE_ROOT};
    bool ready = false;
    Session()
    {
        const uint16_t port = machines.Host(0);
        ready = port != 0 && machines.Join(1, port).back() == DP_OK && machines.CreateClientPlayer(1, "Ash") == DP_OK &&
                machines.Join(2, port).back() == DP_OK && machines.CreateClientPlayer(2, "Birch") == DP_OK &&
                machines.ServeUntil([&] { return machines.Wrapper(1).GetPlayers().size() == 3; });
    }
    int Pass()
    {
        uint8_t message[kSize];
        DPWrapper& from = machines.Wrapper(1);
        DPWrapper& to = machines.Wrapper(2);
        machines.On(1, [&] {
            for (int n = 0; n < kCount; ++n) {
                Message(message, n);
                from.Send(2, 3, DP_PACKET_RELIABLE, message, kSize);
            }
        });
        int received = 0;
        for (int round = 0; round < 1000000 && received < kCount; ++round) {
            machines.Serve();
            int32_t sender = 0, receiver = 0;
            uint32_t length = kSize;
            while (to.Receive(&sender, &receiver, message, &length) == DP_OK) {
                int n = -1;
                if (length == kSize && sender == 2 && receiver == 3)
                    memcpy(&n, message, sizeof n);
                received += n == received ? 1 : 0;
                length = kSize;
            }
        }
        return received;
    }
};

void BM_RelayThroughTheHost(benchmark::State& state)
{
    Session session;
    BarePair bare;
    if (!BenchCheck(state, session.ready, "the session did not come together") ||
        !BenchCheck(state, bare.ready, "the bare ENet hosts did not connect"))
        return;
    double relayed = 0, direct = 0;
    int64_t messages = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        const int bareReceived = bare.Pass();
        direct += Since(start);
        start = std::chrono::steady_clock::now();
        const int relayReceived = session.Pass();
        relayed += Since(start);
        messages += kCount;
        if (!BenchCheck(state, bareReceived == kCount, "not every bare message arrived in order") ||
            !BenchCheck(state, relayReceived == kCount, "not every relayed message arrived in order"))
            break;
    }
    if (messages == 0 || direct <= 0 || relayed <= 0)
        return;
    const double relayRate = double(messages) / relayed, bareRate = double(messages) / direct;
    state.counters["relay_msgs_per_s"] = relayRate;
    state.counters["bare_msgs_per_s"] = bareRate;
    state.counters["ratio"] = bareRate / relayRate;
    BenchTargets(state, {{"ratio", "<=", 2}});
    std::printf("10,000 messages of 200 bytes from client 2 to client 3: relayed by the host %.0f a second, peer to "
                "peer over bare ENet %.0f a second, ratio %.2fx (target within 2x)\n",
                relayRate, bareRate, bareRate / relayRate);
}

} // namespace

BENCHMARK(BM_RelayThroughTheHost)->Unit(benchmark::kMillisecond)->Iterations(5);
