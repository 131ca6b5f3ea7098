// A six-player session pumped as the frame loop pumps it: every machine
// sends 100 frames of 40 bytes to everyone, then every machine pumps once
// (its windows flushed into the session layer, the in-process provider
// carrying the packets, the host relaying between clients, the received
// frames put into the senders' windows) and takes every frame out of its
// windows. The baseline, in the same run, copies the same frames into one
// plain queue per receiver and out again. Each pass checks that every
// machine got every frame of every other machine, in order. Printed:
// frames per second of each and the ratio (target: within 3x; the pump
// runs every frame).

#include "bench/support/BenchCheck.h"
#include "bench/support/BenchTarget.h"
#include "tarvon/network/CNetwork.h"
#include "tests/support/SessionHarness.h"

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <deque>
#include <memory>
#include <vector>

namespace {

constexpr int kMachines = 6;
constexpr int kFramesPerMachine = 100;
constexpr uint32_t kFrameSize = 40;
constexpr uint32_t kPayloadSize = kFrameSize - 3;
constexpr int kPumps = 20;
// Frames each pump delivers: every machine's to every other machine.
constexpr int kDeliveredPerPump = kMachines * kFramesPerMachine * (kMachines - 1);

double Since(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The payload of frame n of machine `from`: the sender and the number
// first, then filler.
void Payload(uint8_t* out, int from, int n)
{
    memset(out, 0x5A, kPayloadSize);
    out[0] = uint8_t(from);
    memcpy(out + 1, &n, sizeof n);
}

// What a receiver checks: frames of each sender arrive numbered in order.
struct Order {
    std::array<int, kMachines> next{};
    bool Take(const uint8_t* frame, uint32_t length)
    {
        if (length != kFrameSize || frame[0] != 0xFF || frame[3] >= kMachines)
            return false;
        int n = -1;
        memcpy(&n, frame + 4, sizeof n);
        return n == next[frame[3]]++;
    }
};

struct Session {
    std::array<std::unique_ptr<CNetwork>, kMachines> networks;
    std::unique_ptr<CSessionHarness> harness;
    std::array<Order, kMachines> orders{};
    int sent = 0;
    Session()
    {
        std::vector<CNetwork*> machines;
        for (auto& network : networks) {
            network = std::make_unique<CNetwork>();
            machines.push_back(network.get());
        }
        harness = std::make_unique<CSessionHarness>(machines);
        harness->SetRecording(false);
    }
    ~Session() { harness.reset(); }
    // One pump of every machine, after every machine sent its frames when
    // `send`; the frames taken out in order. A machine takes what the
    // machines that pumped before it sent; the rest comes at its next pump.
    int Pump(bool send)
    {
        uint8_t payload[kPayloadSize];
        for (int m = 0; send && m < kMachines; ++m)
            for (int n = 0; n < kFramesPerMachine; ++n) {
                Payload(payload, m, sent + n);
                networks[size_t(m)]->SendMessage(CString(), NETWORK_SEND_ALL | NETWORK_SEND_RELIABLE, 'M', 'b',
                                                 payload, kPayloadSize);
            }
        if (send)
            sent += kFramesPerMachine;
        int taken = 0;
        for (int m = 0; m < kMachines; ++m) {
            CNetwork& network = *networks[size_t(m)];
            network.PumpMessages();
            int slot = 0;
            uint32_t length = 0;
            while (uint8_t* frame = network.FetchNextMessage(&slot, nullptr, &length)) {
                taken += orders[size_t(m)].Take(frame, length) ? 1 : 0;
                delete[] frame;
            }
        }
        return taken;
    }
};

// The same frames through one plain queue per receiver, copied in and out.
struct PlainQueues {
    std::array<std::deque<std::vector<uint8_t>>, kMachines> queues;
    std::array<Order, kMachines> orders{};
    int sent = 0;
    int Pump()
    {
        uint8_t frame[kFrameSize] = {0xFF, 'M', 'b'};
        for (int m = 0; m < kMachines; ++m)
            for (int n = 0; n < kFramesPerMachine; ++n) {
                Payload(frame + 3, m, sent + n);
                for (int to = 0; to < kMachines; ++to)
                    if (to != m)
                        queues[size_t(to)].emplace_back(frame, frame + kFrameSize);
            }
        sent += kFramesPerMachine;
        int taken = 0;
        for (int m = 0; m < kMachines; ++m) {
            auto& queue = queues[size_t(m)];
            while (!queue.empty()) {
                const std::vector<uint8_t>& entry = queue.front();
                auto* copy = new uint8_t[entry.size()];
                memcpy(copy, entry.data(), entry.size());
                taken += orders[size_t(m)].Take(copy, uint32_t(entry.size())) ? 1 : 0;
                delete[] copy;
                queue.pop_front();
            }
        }
        return taken;
    }
};

void BM_SixPlayerPump(benchmark::State& state)
{
    Session session;
    PlainQueues plain;
    double pumped = 0, copied = 0;
    int64_t frames = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        int plainTaken = 0;
        for (int p = 0; p < kPumps; ++p)
            plainTaken += plain.Pump();
        copied += Since(start);
        start = std::chrono::steady_clock::now();
        int sessionTaken = 0;
        for (int p = 0; p < kPumps; ++p)
            sessionTaken += session.Pump(true);
        // The frames still on their way land at one more pump.
        sessionTaken += session.Pump(false);
        pumped += Since(start);
        frames += int64_t(kPumps) * kDeliveredPerPump;
        if (!BenchCheck(state, plainTaken == kPumps * kDeliveredPerPump, "not every queued frame came out in order") ||
            !BenchCheck(state, sessionTaken == kPumps * kDeliveredPerPump,
                        "not every machine got every frame in order"))
            break;
    }
    if (frames == 0 || pumped <= 0 || copied <= 0)
        return;
    const double sessionRate = double(frames) / pumped, plainRate = double(frames) / copied;
    state.counters["session_frames_per_s"] = sessionRate;
    state.counters["plain_frames_per_s"] = plainRate;
    state.counters["ratio"] = plainRate / sessionRate;
    BenchTargets(state, {{"ratio", "<=", 3}});
    std::printf("six machines, 100 frames of 40 bytes each to everyone per pump: through the windows and the session "
                "layer %.0f frames a second, plain queues %.0f a second, ratio %.2fx (target within 3x)\n",
                sessionRate, plainRate, plainRate / sessionRate);
}

} // namespace

BENCHMARK(BM_SixPlayerPump)->Unit(benchmark::kMillisecond)->Iterations(5);
