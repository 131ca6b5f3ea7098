#pragma once
// The frame benchmarks' play of the built game: a benchmark scenario of the
// sample install root (automation/<scenario>/cucumber.lua) played headless
// in a fresh home, and the frame times it reports, one
// "BENCH: <name> frames <n> update_us <u> render_us <r> process_us <p>"
// line per measured stretch (Vastrium_GetFrameCpuTimes summed over n
// frames), read back per frame and published against the start menu's
// frame and the 33.3 ms budget.

#include "bench/support/BenchTarget.h"
#include "tests/support/GameProcess.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

constexpr double kBenchFrameBudgetMs = 1000.0 / 30.0;

struct BenchFrameTimes {
    bool found = false;
    int frames = 0;
    double updateMs = 0, renderMs = 0;  // main thread, per frame
    double processMs = 0;               // every thread, per frame

    double FrameMs() const { return updateMs + renderMs; }
};

inline BenchFrameTimes ReadBenchFrameTimes(const GameProcess& game, const std::string& name)
{
    BenchFrameTimes figures;
    for (const std::string& line : game.LinesWith("BENCH: " + name + " frames")) {
        long long update = 0, render = 0, process = 0;
        if (std::sscanf(line.c_str() + line.find("frames"), "frames %d update_us %lld render_us %lld process_us %lld",
                        &figures.frames, &update, &render, &process) == 4 &&
            figures.frames > 0) {
            figures.found = true;
            figures.updateMs = double(update) / 1000.0 / figures.frames;
            figures.renderMs = double(render) / 1000.0 / figures.frames;
            figures.processMs = double(process) / 1000.0 / figures.frames;
        }
    }
    return figures;
}

// One play of a benchmark scenario and the times of the start menu (the
// baseline) and of the measured stretch.
class BenchScenarioPlay {
public:
    // Plays automation/<scenario>/cucumber.lua; false, with the benchmark
    // skipped naming why, when the game failed or reported no times for the
    // start menu or the stretch.
    bool Play(benchmark::State& state, const std::string& scenario, const std::string& stretch)
    {
        const std::string folder = std::filesystem::temp_directory_path() / ("tarvon-frame-" + scenario);
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder + "/home");
        const std::string root = GameProcess::SampleInstallRoot();
        m_game = std::make_unique<GameProcess>(GameProcess::Options{
            GameProcess::BuiltProgram(),
            root,
            folder + "/home",
            folder + "/log",
            {"--set", "Program Options", "Cucumber", "1"},
            {"SDL_VIDEODRIVER=offscreen", "ALSOFT_DRIVERS=null", "SDL_AUDIODRIVER=dummy", "ASAN_OPTIONS=detect_leaks=0",
             "CUCUMBER_TEST_ROOT=" + root + "/automation/" + scenario}});
        if (!m_game->Start() || m_game->Wait(300000) != 0) {
            state.SkipWithError(("the benchmark run failed:\n" + m_game->Log()).c_str());
            return false;
        }
        menu = ReadBenchFrameTimes(*m_game, "menu");
        subject = ReadBenchFrameTimes(*m_game, stretch);
        if (!menu.found || !subject.found) {
            state.SkipWithError(("the run reported no frame times:\n" + m_game->Log()).c_str());
            return false;
        }
        return true;
    }
    // The played game, for the scenario's own report lines.
    const GameProcess& Game() const { return *m_game; }

    // The stretch's counters under its name, against the start menu's frame
    // and the budget, and the two lines that print them (headed by `title`).
    // The targets: the main thread at most a tenth of the budget, the whole
    // process at most half.
    void Publish(benchmark::State& state, const std::string& name, const char* title) const
    {
        Publish(state, name, title, subject);
    }
    // The same for another stretch of the same play.
    void Publish(benchmark::State& state, const std::string& name, const char* title,
                 const BenchFrameTimes& stretch) const
    {
        const double menuFrame = menu.FrameMs(), frame = stretch.FrameMs();
        state.counters[name + "_update_ms"] = stretch.updateMs;
        state.counters[name + "_render_ms"] = stretch.renderMs;
        state.counters[name + "_frame_ms"] = frame;
        state.counters[name + "_fps_cpu"] = frame > 0 ? 1000.0 / frame : 0;
        state.counters[name + "_process_ms"] = stretch.processMs;
        state.counters["menu_frame_ms"] = menuFrame;
        state.counters["menu_process_ms"] = menu.processMs;
        state.counters["ratio_to_menu"] = menuFrame > 0 ? frame / menuFrame : 0;
        state.counters["ratio_to_budget"] = frame / kBenchFrameBudgetMs;
        state.counters["process_ratio_to_menu"] = menu.processMs > 0 ? stretch.processMs / menu.processMs : 0;
        state.counters["process_ratio_to_budget"] = stretch.processMs / kBenchFrameBudgetMs;
        BenchTargets(state, {{"ratio_to_budget", "<=", 0.1}, {"process_ratio_to_budget", "<=", 0.5}});
        std::printf("%s: main thread update %.3f ms + render %.3f ms = %.3f ms per frame; %.3f of the 33.3 ms budget "
                    "(start menu: %.3f ms)\n",
                    title, stretch.updateMs, stretch.renderMs, frame, frame / kBenchFrameBudgetMs, menuFrame);
        std::printf("Whole process (every thread): %.3f ms per frame, %.3f of the budget (start menu: %.3f ms)\n",
                    stretch.processMs, stretch.processMs / kBenchFrameBudgetMs, menu.processMs);
    }

    BenchFrameTimes menu, subject;

private:
    std::unique_ptr<GameProcess> m_game;
};
