// Frame time of the built game on the sample install root, headless, with
// the first party member walking back and forth through the sample area's
// doorway: the program's own processor time per frame, as its benchmark
// scenario (automation/bench/cucumber.lua) reports it: the main thread's
// update and render apart, and the whole process's (renderer worker
// threads and path searches included), which is what a frame costs the
// machine. The baseline, measured in the same run, is the start menu's frame;
// the figures are also set against the frame budget of 33.3 ms (30 frames
// a second).

#include "bench/support/BenchCheck.h"
#include "bench/support/BenchFrameTimes.h"
#include "tests/support/GameProcess.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

void BM_SampleAreaFrameWithThePartyWalking(benchmark::State& state)
{
    const std::string folder = std::filesystem::temp_directory_path() / "tarvon-bench-sample-frame";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder + "/home");
    const std::string root = GameProcess::SampleInstallRoot();
    BenchFrameTimes menu, area;
    // Of the measured area frames, those in which the member moved.
    int walking = 0;
    for (auto _ : state) {
        GameProcess::Options options{GameProcess::BuiltProgram(),
                                     root,
                                     folder + "/home",
                                     folder + "/log",
                                     {"--set", "Program Options", "Cucumber", "1"},
                                     {"SDL_VIDEODRIVER=offscreen", "ALSOFT_DRIVERS=null", "SDL_AUDIODRIVER=dummy",
                                      "ASAN_OPTIONS=detect_leaks=0", "CUCUMBER_TEST_ROOT=" + root + "/automation/bench"}};
        GameProcess game(options);
        if (!game.Start() || game.Wait(300000) != 0) {
            state.SkipWithError(("the benchmark run failed:\n" + game.Log()).c_str());
            return;
        }
        menu = ReadBenchFrameTimes(game, "menu");
        area = ReadBenchFrameTimes(game, "area");
        for (const std::string& line : game.LinesWith("BENCH: walking frames"))
            std::sscanf(line.c_str() + line.find("frames"), "frames %d", &walking);
        if (!menu.found || !area.found) {
            state.SkipWithError(("the run reported no frame times:\n" + game.Log()).c_str());
            return;
        }
        // The frames measured are walking frames: the member moved in most.
        if (!BenchCheck(state, walking > area.frames / 2, "the member stood still in the frames measured"))
            return;
    }
    const double menuFrame = menu.updateMs + menu.renderMs, areaFrame = area.updateMs + area.renderMs;
    state.counters["area_update_ms"] = area.updateMs;
    state.counters["area_render_ms"] = area.renderMs;
    state.counters["area_frame_ms"] = areaFrame;
    state.counters["area_fps_cpu"] = areaFrame > 0 ? 1000.0 / areaFrame : 0;
    state.counters["area_process_ms"] = area.processMs;
    state.counters["menu_process_ms"] = menu.processMs;
    state.counters["process_ratio_to_menu"] = menu.processMs > 0 ? area.processMs / menu.processMs : 0;
    state.counters["process_ratio_to_budget"] = area.processMs / kBenchFrameBudgetMs;
    state.counters["menu_frame_ms"] = menuFrame;
    state.counters["ratio_to_menu"] = menuFrame > 0 ? areaFrame / menuFrame : 0;
    state.counters["ratio_to_budget"] = areaFrame / kBenchFrameBudgetMs;
    state.counters["walking_frames"] = walking;
    std::printf("Sample area, party walking: main thread update %.3f ms + render %.3f ms = %.3f ms per frame; "
                "%.3f of the 33.3 ms budget (start menu: %.3f ms); the member walked in %d of %d frames\n",
                area.updateMs, area.renderMs, areaFrame, areaFrame / kBenchFrameBudgetMs, menuFrame, walking, area.frames);
    std::printf("Whole process (every thread): %.3f ms per frame, %.3f of the budget (start menu: %.3f ms)\n",
                area.processMs, area.processMs / kBenchFrameBudgetMs, menu.processMs);
}
BENCHMARK(BM_SampleAreaFrameWithThePartyWalking)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace
