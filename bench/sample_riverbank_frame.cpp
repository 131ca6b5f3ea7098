// Frame time of the built game in the sample's busiest view, headless: the
// whole party walking on the riverbank with the three raiders, the
// multi-part beast and the birds in view, every body drawn in its kind's
// layers, as its benchmark scenario (automation/bench-riverbank/cucumber.lua)
// reports it: the main thread's update and render apart, and the whole
// process's (renderer worker threads and path searches included). The
// baseline, measured in the same run, is the start menu's frame; the
// targets are shares of the frame budget of 33.3 ms (30 frames a second):
// the main thread at most a tenth, the whole process at most half. The
// same play goes on to a fight with the raiders, measured as a second
// figure.

#include "bench/support/BenchCheck.h"
#include "bench/support/BenchFrameTimes.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

namespace {

// The one play of the scenario both figures come from.
BenchScenarioPlay* RiverbankPlay(benchmark::State& state)
{
    static BenchScenarioPlay s_play;
    static bool s_played = false, s_good = false;
    if (!s_played) {
        s_played = true;
        s_good = s_play.Play(state, "bench-riverbank", "riverbank");
    }
    if (!s_good)
        BenchCheck(state, false, "the riverbank play failed (see the first figure's error)");
    return s_good ? &s_play : nullptr;
}

void BM_SampleRiverbankFrameWithEveryBodyInView(benchmark::State& state)
{
    BenchScenarioPlay* play = nullptr;
    int walking = 0, crowded = 0;
    for (auto _ : state) {
        if ((play = RiverbankPlay(state)) == nullptr)
            return;
        for (const std::string& line : play->Game().LinesWith("BENCH: riverbank walking frames"))
            std::sscanf(line.c_str() + line.find("walking"), "walking frames %d crowded frames %d", &walking, &crowded);
        // The frames measured are the busy ones: the party moved in most,
        // with every body in view.
        const int frames = play->subject.frames;
        if (!BenchCheck(state, walking > frames / 2, "the party stood still in the frames measured") ||
            !BenchCheck(state, crowded > frames / 2, "the bodies were not all in view in the frames measured"))
            return;
    }
    play->Publish(state, "riverbank", "Riverbank, every body in view, party walking");
    std::printf("The party moved in %d of %d frames, all in view in %d\n", walking, play->subject.frames, crowded);
}
BENCHMARK(BM_SampleRiverbankFrameWithEveryBodyInView)->Unit(benchmark::kSecond)->Iterations(1);

// The fight that follows on the riverbank: the party at the raider, the
// raiders fighting back, arrows in flight.
void BM_SampleRiverbankFightFrame(benchmark::State& state)
{
    BenchScenarioPlay* play = nullptr;
    BenchFrameTimes fight;
    int fighting = 0, shooting = 0;
    for (auto _ : state) {
        if ((play = RiverbankPlay(state)) == nullptr)
            return;
        fight = ReadBenchFrameTimes(play->Game(), "fight");
        for (const std::string& line : play->Game().LinesWith("BENCH: fight attacking frames"))
            std::sscanf(line.c_str() + line.find("attacking"), "attacking frames %d shooting frames %d", &fighting,
                        &shooting);
        // The frames measured are fighting ones: someone attacked in most.
        if (!BenchCheck(state, fight.found, "the play reported no fight frames") ||
            !BenchCheck(state, fighting > fight.frames / 2, "nobody fought in the frames measured"))
            return;
    }
    play->Publish(state, "fight", "Riverbank fight, the party and the raiders attacking", fight);
    state.counters["fighting_frames"] = fighting;
    state.counters["shooting_frames"] = shooting;
    std::printf("Someone attacked in %d of %d frames, a projectile flew in %d\n", fighting, fight.frames, shooting);
}
BENCHMARK(BM_SampleRiverbankFightFrame)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace
