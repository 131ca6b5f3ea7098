// Frame time of the built game in the sample's busiest view, headless: the
// whole party walking on the riverbank with the three raiders, the
// multi-part beast and the birds in view, every body drawn in its kind's
// layers, as its benchmark scenario (automation/bench-riverbank/cucumber.lua)
// reports it: the main thread's update and render apart, and the whole
// process's (renderer worker threads and path searches included). The
// baseline, measured in the same run, is the start menu's frame; the
// target is the frame budget of 33.3 ms (30 frames a second) for both.

#include "bench/support/BenchCheck.h"
#include "bench/support/BenchFrameTimes.h"
#include "tests/support/GameProcess.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

void BM_SampleRiverbankFrameWithEveryBodyInView(benchmark::State& state)
{
    const std::string folder = std::filesystem::temp_directory_path() / "tarvon-bench-riverbank-frame";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder + "/home");
    const std::string root = GameProcess::SampleInstallRoot();
    BenchFrameTimes menu, bank;
    int walking = 0, crowded = 0;
    for (auto _ : state) {
        GameProcess::Options options{GameProcess::BuiltProgram(),
                                     root,
                                     folder + "/home",
                                     folder + "/log",
                                     {"--set", "Program Options", "Cucumber", "1"},
                                     {"SDL_VIDEODRIVER=offscreen", "ALSOFT_DRIVERS=null", "SDL_AUDIODRIVER=dummy",
                                      "ASAN_OPTIONS=detect_leaks=0",
                                      "CUCUMBER_TEST_ROOT=" + root + "/automation/bench-riverbank"}};
        GameProcess game(options);
        if (!game.Start() || game.Wait(300000) != 0) {
            state.SkipWithError(("the benchmark run failed:\n" + game.Log()).c_str());
            return;
        }
        menu = ReadBenchFrameTimes(game, "menu");
        bank = ReadBenchFrameTimes(game, "riverbank");
        for (const std::string& line : game.LinesWith("BENCH: riverbank walking frames"))
            std::sscanf(line.c_str() + line.find("walking"), "walking frames %d crowded frames %d", &walking, &crowded);
        if (!menu.found || !bank.found) {
            state.SkipWithError(("the run reported no frame times:\n" + game.Log()).c_str());
            return;
        }
        // The frames measured are the busy ones: the party moved in most,
        // with every body in view.
        if (!BenchCheck(state, walking > bank.frames / 2, "the party stood still in the frames measured") ||
            !BenchCheck(state, crowded > bank.frames / 2, "the bodies were not all in view in the frames measured"))
            return;
    }
    const double menuFrame = menu.updateMs + menu.renderMs, bankFrame = bank.updateMs + bank.renderMs;
    state.counters["riverbank_update_ms"] = bank.updateMs;
    state.counters["riverbank_render_ms"] = bank.renderMs;
    state.counters["riverbank_frame_ms"] = bankFrame;
    state.counters["riverbank_process_ms"] = bank.processMs;
    state.counters["menu_frame_ms"] = menuFrame;
    state.counters["menu_process_ms"] = menu.processMs;
    state.counters["ratio_to_menu"] = menuFrame > 0 ? bankFrame / menuFrame : 0;
    state.counters["ratio_to_budget"] = bankFrame / kBenchFrameBudgetMs;
    state.counters["process_ratio_to_budget"] = bank.processMs / kBenchFrameBudgetMs;
    std::printf("Riverbank, every body in view, party walking: main thread update %.3f ms + render %.3f ms = %.3f ms "
                "per frame; %.3f of the 33.3 ms budget (start menu: %.3f ms); the party moved in %d of %d frames, "
                "all in view in %d\n",
                bank.updateMs, bank.renderMs, bankFrame, bankFrame / kBenchFrameBudgetMs, menuFrame, walking, bank.frames,
                crowded);
    std::printf("Whole process (every thread): %.3f ms per frame, %.3f of the budget (start menu: %.3f ms)\n",
                bank.processMs, bank.processMs / kBenchFrameBudgetMs, menu.processMs);
}
BENCHMARK(BM_SampleRiverbankFrameWithEveryBodyInView)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace
