// Writing and reading a save archive of 20 MB of mixed resources, against
// raw zlib compress (level 9) and uncompress of the same bytes. The archive
// benchmark reports its time as a ratio to the raw zlib round trip.

#include "bench/support/BenchCheck.h"
#include "bench/support/BenchTempFolder.h"
#include "pellix/lua/LuaState.h"
#include "pellix/resman/CRes.h"
#include "pellix/resman/ResOverrides.h"
#include "pellix/resman/ResRoots.h"
#include "pellix/resman/ResTable.h"
#include "pellix/resman/SaveArchive.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Split over 200 resources this gives 104857 bytes each (20971520 / 200, rounded down), so the set
// really holds 20971400 bytes. Checks that compare sizes therefore use TotalBytes() and not this
// constant.
constexpr size_t kTotalBytes = 20u << 20;
constexpr int kResourceCount = 200;
// SaveSet indexes this with i % 6, so that 6 must follow any change in the number of entries. As
// MakeBytes picks its pattern by n % 3, each type keeps one pattern: 1010 and 1012 get the first.
const int kTypes[] = {1010, 1009, 1018, 1012, 1014, 1011};

// Area-like records (repetitive), creature-like blocks (half noise) and
// tables (text): what a saved game holds.
std::string MakeBytes(int n, size_t size)
{
    std::string bytes(size, '\0');
    // Seeded from n alone, so a resource has the same bytes in every run and timings stay
    // comparable.
    uint32_t x = uint32_t(n) * 2654435761u + 7;
    for (size_t i = 0; i < size; ++i) {
        x = x * 1103515245u + 12345u;
        switch (n % 3) {
        // Runs of 16 equal bytes counting from 0 to 63, a pattern that repeats every 1024 bytes.
        case 0: bytes[i] = char((i / 16) & 0x3F); break;
        case 1: bytes[i] = (i & 1) ? char(x >> 16) : char(i % 251); break;
        // The 21-character row repeats, with one generator bit deciding whether a character's
        // lowest bit is flipped: 'R' may become 'S'.
        default: bytes[i] = "ROW 12 34 NAME VALUE\n"[i % 21] ^ char((x >> 24) & 1); break;
        }
    }
    return bytes;
}

struct SaveSet {
    std::string folder;
    std::vector<std::string> data;
    SaveSet()
    {
        folder = BenchTempFolder("bench_save");
        InitLuaState();
        dimmSetRootPaths(folder.c_str(), folder.c_str());
        dimmBuildOverrideList();
        for (int i = 0; i < kResourceCount; ++i) {
            data.push_back(MakeBytes(i, kTotalBytes / kResourceCount));
            char name[16];
            snprintf(name, sizeof name, "SAVE%04d", i);
            CRes* pRes = dimmGetResByName(name, kTypes[i % 6], DIMM_CREATE);
            pRes->SetData(data.back().data(), int(data.back().size()), true, true);
        }
    }
};

const SaveSet& Data()
{
    // Built on the first call and then shared, so both benchmarks work on the same bytes.
    static SaveSet s_set;
    return s_set;
}

size_t TotalBytes()
{
    size_t total = 0;
    for (const std::string& bytes : Data().data)
        total += bytes.size();
    return total;
}

// The bytes that came back whole.
size_t RawZlibRoundTrip()
{
    size_t restored = 0;
    std::vector<uint8_t> packed, unpacked;
    for (const std::string& bytes : Data().data) {
        // In and out value: the room in the buffer before compress2, the packed length after it.
        // compressBound gives the worst case, so even the noisy blocks fit.
        uLongf length = compressBound(bytes.size());
        packed.resize(length);
        compress2(packed.data(), &length, reinterpret_cast<const Bytef*>(bytes.data()), bytes.size(), 9);
        uLongf out = bytes.size();
        unpacked.resize(out);
        uncompress(unpacked.data(), &out, packed.data(), length);
        benchmark::DoNotOptimize(unpacked.data());
        // The zlib return codes are not read. A failed resource adds nothing to the sum, which
        // then falls short of TotalBytes().
        if (out == bytes.size() && std::memcmp(unpacked.data(), bytes.data(), out) == 0)
            restored += out;
    }
    return restored;
}

double BaselineSeconds()
{
    // One round trip, timed once and kept. The caller must have used Data() before, or building
    // the set would count as zlib time.
    static const double s_seconds = [] {
        const auto start = std::chrono::steady_clock::now();
        RawZlibRoundTrip();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }();
    return s_seconds;
}

void BM_RawZlib(benchmark::State& state)
{
    // Builds the set before the timed loop starts.
    Data();
    for (auto _ : state)
        if (!BenchCheck(state, RawZlibRoundTrip() == TotalBytes(), "the bytes did not come back"))
            break;
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kTotalBytes));
}
BENCHMARK(BM_RawZlib)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_SaveArchiveWriteRead(benchmark::State& state)
{
    const std::string path = Data().folder + "/TARVON.SAV";
    const double baseline = BaselineSeconds();
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (!WriteSaveArchive(path.c_str()) || !ReadSaveArchive(path.c_str()))
            state.SkipWithError("save archive round trip failed");
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // Every resource went into the archive: it holds at least their
        // compressed bytes, which the text and record kinds keep well above 1%.
        std::error_code error;
        // The overload with an error code does not throw, so a missing file ends in the check
        // below.
        const auto written = std::filesystem::file_size(path, error);
        if (!BenchCheck(state, !error && written > TotalBytes() / 100, "the archive was not written"))
            break;
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kTotalBytes));
    // Seconds per iteration over the baseline: 3 s in 2 iterations against 1 s gives 1.5.
    state.counters["ratio_to_zlib"] = total / double(state.iterations()) / baseline;
}
BENCHMARK(BM_SaveArchiveWriteRead)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace
