#pragma once
// A drawing benchmark's frames timed against a baseline's: each iteration
// draws one frame of each, back to back, so that the load of a shared
// machine weighs on both alike. Only the subject's frame runs on the
// benchmark's clock; the totals give the ratio the benchmark prints.

#include "bench/BenchGLContext.h"
#include "bench/support/BenchTarget.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <ctime>
#include <initializer_list>

// The vertices one run of the work drew, and the seconds it took added to
// the total.
template <class Work>
long BenchTimedVertices(Work work, double& seconds)
{
    const auto start = std::chrono::steady_clock::now();
    const long drawn = BenchVerticesOf(work);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return drawn;
}

struct BenchPairedFrames {
    double subjectSeconds = 0;
    double baselineSeconds = 0;
    double processorSeconds = 0;
    int64_t frames = 0;

    // One subject frame on the clock and one baseline frame off it; the
    // vertices each drew go to the caller's check.
    template <class Subject, class Baseline>
    void Run(benchmark::State& state, Subject subject, Baseline baseline, long& subjectVertices,
             long& baselineVertices)
    {
        const std::clock_t cpu = std::clock();
        subjectVertices = BenchTimedVertices(subject, subjectSeconds);
        processorSeconds += double(std::clock() - cpu) / CLOCKS_PER_SEC;
        ++frames;
        state.PauseTiming();
        baselineVertices = BenchTimedVertices(baseline, baselineSeconds);
        state.ResumeTiming();
    }
    // The subject's time over the baseline's, and its processor time a
    // frame; the benchmark's targets go into the label.
    void Publish(benchmark::State& state, std::initializer_list<BenchGoal> goals) const
    {
        state.counters["ratio_to_cells"] = baselineSeconds > 0 ? subjectSeconds / baselineSeconds : 0.0;
        state.counters["cpu_ms_per_frame"] = frames > 0 ? processorSeconds * 1000.0 / double(frames) : 0.0;
        BenchTargets(state, goals);
    }
};
