#pragma once
// A benchmark states the work it timed: when the work falls short (fewer
// goals reached, items decoded, creatures updated than asked), the run
// reports an error and the benchmarks' main fails, so that a figure for
// work not done cannot pass for a result.

#include <benchmark/benchmark.h>

inline bool BenchCheck(benchmark::State& state, bool bDone, const char* szWhat)
{
    if (!bDone)
        state.SkipWithError(szWhat);
    return bDone;
}
