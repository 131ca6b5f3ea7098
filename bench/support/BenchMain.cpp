// The benchmarks' main: runs them as the library's own main does, and exits
// with 1 when any reported an error (work it timed but did not do, a set-up
// that failed), so that a run that measured nothing cannot pass for a result.

#include <benchmark/benchmark.h>

#include <vector>

namespace {

class CFailureCountingReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            if (run.error_occurred)
                ++m_nFailed;
        ConsoleReporter::ReportRuns(runs);
    }
    int m_nFailed = 0;
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    CFailureCountingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return reporter.m_nFailed > 0 ? 1 : 0;
}
