#pragma once
// The frame times a benchmark scenario of the built game reports, one
// "BENCH: <name> frames <n> update_us <u> render_us <r> process_us <p>"
// line per measured stretch (Vastrium_GetFrameCpuTimes summed over n
// frames), read back per frame.

#include "tests/support/GameProcess.h"

#include <cstdio>
#include <string>

constexpr double kBenchFrameBudgetMs = 1000.0 / 30.0;

struct BenchFrameTimes {
    bool found = false;
    int frames = 0;
    double updateMs = 0, renderMs = 0;  // main thread, per frame
    double processMs = 0;               // every thread, per frame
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
