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

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

namespace {

void BM_SampleRiverbankFrameWithEveryBodyInView(benchmark::State& state)
{
    BenchScenarioPlay play;
    int walking = 0, crowded = 0;
    for (auto _ : state) {
        if (!play.Play(state, "bench-riverbank", "riverbank"))
            return;
        for (const std::string& line : play.Game().LinesWith("BENCH: riverbank walking frames"))
            std::sscanf(line.c_str() + line.find("walking"), "walking frames %d crowded frames %d", &walking, &crowded);
        // The frames measured are the busy ones: the party moved in most,
        // with every body in view.
        const int frames = play.subject.frames;
        if (!BenchCheck(state, walking > frames / 2, "the party stood still in the frames measured") ||
            !BenchCheck(state, crowded > frames / 2, "the bodies were not all in view in the frames measured"))
            return;
    }
    play.Publish(state, "riverbank", "Riverbank, every body in view, party walking");
    std::printf("The party moved in %d of %d frames, all in view in %d\n", walking, play.subject.frames, crowded);
}
BENCHMARK(BM_SampleRiverbankFrameWithEveryBodyInView)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace
