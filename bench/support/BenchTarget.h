#pragma once
// The targets of a benchmark's figures, stated where the figures are
// published, in the one form `make bench`'s table (scripts/bench-table)
// reads: the run's label holds "target: <counter> <op> <value>" for each
// figure that has one (op "<=" or ">="), after any text of the benchmark's
// own; figures without a target show as such in the table.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <initializer_list>
#include <string>

struct BenchGoal {
    const char* counter;
    const char* op; // "<=" or ">="
    double value;
};

inline std::string BenchTargetText(std::initializer_list<BenchGoal> goals)
{
    std::string text;
    for (const BenchGoal& goal : goals) {
        char part[128];
        std::snprintf(part, sizeof part, "%starget: %s %s %g", text.empty() ? "" : "; ", goal.counter, goal.op,
                      goal.value);
        text += part;
    }
    return text;
}

// Sets the label to `before` (when given) and the goals.
inline void BenchTargets(benchmark::State& state, std::initializer_list<BenchGoal> goals, const std::string& before = {})
{
    const std::string targets = BenchTargetText(goals);
    state.SetLabel(before.empty() ? targets : before + "; " + targets);
}
