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

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

namespace {

void BM_SampleAreaFrameWithThePartyWalking(benchmark::State& state)
{
    BenchScenarioPlay play;
    // Of the measured area frames, those in which the member moved.
    int walking = 0;
    for (auto _ : state) {
        if (!play.Play(state, "bench", "area"))
            return;
        for (const std::string& line : play.Game().LinesWith("BENCH: walking frames"))
            std::sscanf(line.c_str() + line.find("frames"), "frames %d", &walking);
        // The frames measured are walking frames: the member moved in most.
        if (!BenchCheck(state, walking > play.subject.frames / 2, "the member stood still in the frames measured"))
            return;
    }
    play.Publish(state, "area", "Sample area, party walking");
    state.counters["walking_frames"] = walking;
    std::printf("The member walked in %d of %d frames\n", walking, play.subject.frames);
}
BENCHMARK(BM_SampleAreaFrameWithThePartyWalking)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace
