// ACM decode speed, reported as a multiple of real time ("x_realtime": seconds
// of stereo 22050 Hz sound decoded per second), against a plain copy of the
// same amount of PCM measured in the same run.

#include "bench/support/BenchCheck.h"
#include "pellix/audio/acmDecoder.h"
#include "tools/datakit/AcmWriter.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Builds an ACM stream in memory and times opening, decoding and closing it on each iteration.
// MakeStream encodes the bytes before timing starts, and Input hands them to the decoder through
// its read callback. The decoded bytes are counted, so a short decode is reported as an error
// instead of as speed. The copy baseline moves the same number of samples, and both kinds of run
// feed the same real-time counter.
constexpr int kRate = 22050;
constexpr int kChannels = 2;
constexpr int kSeconds = 4;
// Counts the samples of both channels together: 22050 * 2 * 4 = 176400, or 352800 bytes of PCM.
constexpr int kTotal = kRate * kChannels * kSeconds;

// Music-like stream: 16 rows, small coefficients of mixed spans so that
// every kind of filler gets used; the step is fixed, or changes with every
// block as in recorded music.
std::string MakeStream(int level, bool bVaryStep = false)
{
    const int rows = 16;
    const int block = rows << level;
    datakit::AcmWriter w(kChannels, kRate, level, rows, kTotal);
    uint32_t seed = 99;
    std::vector<int> idx(static_cast<size_t>(block));
    // Only whole blocks are written, so the last may run past kTotal: level 7 has 2048 values a
    // block and needs 87 blocks.
    for (int at = 0; at < kTotal; at += block) {
        for (int i = 0; i < block; ++i) {
            seed = seed * 1664525u + 1013904223u;
            // The span depends on the column, from 1 to 6; level 0 has a single column, so its
            // values stay within -1 to 1.
            const int span = 1 + (i % (1 << level)) % 6;
            idx[size_t(i)] = int((seed >> 9) % uint32_t(2 * span + 1)) - span;
        }
        // The varying step runs from 5 to 65 and repeats after 61 blocks. The coefficients are the
        // same either way, so the two decode benchmarks differ only in the step.
        w.Block(10, int16_t(bVaryStep ? 5 + (at / block) % 61 : 7), idx);
    }
    return w.Finish();
}

struct Input {
    const std::string* bytes;
    size_t pos;
    static int Read(void* self, void* buf, int size)
    {
        auto* in = static_cast<Input*>(self);
        // Clamping to what is left keeps pos within the string; at the end the callback returns 0.
        size_t n = std::min(size_t(size), in->bytes->size() - in->pos);
        memcpy(buf, in->bytes->data() + in->pos, n);
        in->pos += n;
        return int(n);
    }
};

void ReportRealTime(benchmark::State& state)
{
    state.counters["x_realtime"] = benchmark::Counter(
        double(kSeconds) * double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_CopyPcmBaseline(benchmark::State& state)
{
    std::vector<int16_t> src(kTotal, 3), dst(kTotal);
    for (auto _ : state) {
        for (size_t at = 0; at < src.size(); at += 2048)
            memcpy(dst.data() + at, src.data() + at, std::min<size_t>(2048, src.size() - at) * 2);
        benchmark::DoNotOptimize(dst.data());
    }
    BenchCheck(state, dst.back() == 3, "the samples were not copied");
    ReportRealTime(state);
}
BENCHMARK(BM_CopyPcmBaseline);

void BM_AcmDecode(benchmark::State& state)
{
    const std::string stream = MakeStream(int(state.range(0)));
    std::vector<int16_t> out(2048);
    for (auto _ : state) {
        // Reading uses up the input, so each iteration starts a new one at position 0.
        Input in{&stream, 0};
        int ch, rate, total;
        ACMDecoder* d = acmOpen(&Input::Read, &in, &ch, &rate, &total);
        const bool opened = d != nullptr;
        long bytes = 0;
        // The loop stops on an error as well as at the end; the byte count below tells them apart.
        for (int n; (n = acmDecode(d, out.data(), int(out.size() * 2))) > 0;) {
            bytes += n;
            benchmark::DoNotOptimize(out.data());
        }
        acmClose(d);
        if (!BenchCheck(state, opened && bytes == long(kTotal) * 2, "not every sample was decoded"))
            break;
    }
    ReportRealTime(state);
}
BENCHMARK(BM_AcmDecode)->Arg(0)->Arg(4)->Arg(7);

void BM_AcmDecodeVaryingStep(benchmark::State& state)
{
    const std::string stream = MakeStream(int(state.range(0)), true);
    std::vector<int16_t> out(2048);
    for (auto _ : state) {
        Input in{&stream, 0};
        int ch, rate, total;
        ACMDecoder* d = acmOpen(&Input::Read, &in, &ch, &rate, &total);
        const bool opened = d != nullptr;
        long bytes = 0;
        for (int n; (n = acmDecode(d, out.data(), int(out.size() * 2))) > 0;) {
            bytes += n;
            benchmark::DoNotOptimize(out.data());
        }
        acmClose(d);
        if (!BenchCheck(state, opened && bytes == long(kTotal) * 2, "not every sample was decoded"))
            break;
    }
    ReportRealTime(state);
}
BENCHMARK(BM_AcmDecodeVaryingStep)->Arg(0)->Arg(4)->Arg(7);

} // namespace
