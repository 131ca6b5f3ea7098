// Start-up time of the built game on the sample install root: from process
// start to the first presented frame, as the game itself logs it. The
// baseline is a process that starts and ends at once (/bin/true), so the
// figure shows what the engine adds over starting any program.

#include "tests/support/GameProcess.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

std::string FreshFolder(const char* name)
{
    const std::string path = std::filesystem::temp_directory_path() / name;
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
    return path;
}

void BM_ProcessStartBaseline(benchmark::State& state)
{
    const std::string folder = FreshFolder("tarvon-bench-baseline");
    for (auto _ : state) {
        GameProcess::Options options{"/bin/true", folder, folder, folder + "/log", {}, {}};
        GameProcess process(options);
        process.Start();
        benchmark::DoNotOptimize(process.Wait(10000));
    }
}
BENCHMARK(BM_ProcessStartBaseline)->Unit(benchmark::kMillisecond)->Iterations(5);

// Wall time until the first frame; the counter is the game's own figure.
void BM_StartToFirstFrame(benchmark::State& state)
{
    const std::string folder = FreshFolder("tarvon-bench-first-frame");
    double reported = 0;
    for (auto _ : state) {
        GameProcess::Options options{GameProcess::BuiltProgram(), GameProcess::SampleInstallRoot(), folder + "/home",
                                     folder + "/log", {}, {"SDL_VIDEODRIVER=offscreen", "ALSOFT_DRIVERS=null",
                                                           "SDL_AUDIODRIVER=dummy", "ASAN_OPTIONS=detect_leaks=0"}};
        std::filesystem::create_directories(options.home);
        GameProcess game(options);
        if (!game.Start() || !game.WaitForLog("First frame presented after", 60000)) {
            state.SkipWithError("the game reached no frame");
            break;
        }
        const std::string line = game.LinesWith("First frame presented after").front();
        reported += std::atof(line.substr(line.find("after") + 6).c_str());
        state.PauseTiming();
        game.RequestQuit();
        game.Wait(30000);
        state.ResumeTiming();
    }
    state.counters["first_frame_ms"] = benchmark::Counter(reported, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_StartToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
