// CAIScript::Evaluate over a 100-block script whose conditions all fail at
// their first status trigger (the usual case in a tick), against a loop that
// asks the same object the same status triggers from a plain array.
// BM_EvaluateRatio alternates blocks of both in one loop and reports their
// time ratio.

#include "bench/support/BenchCheck.h"
#include "tarvon/objects/CGameAIBase.h"
#include "tarvon/script/CAIScript.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

namespace {

constexpr int kBlocks = 100;

// A scripted object whose status answers come from a table.
class TableObject : public CGameAIBase {
public:
    int32_t EvaluateStatusTrigger(const CAITrigger& trigger, CAITriggerList& pending) override
    {
        (void)pending;
        ++m_nAsked;
        return m_answers[trigger.m_triggerId & 0xFF];
    }
    bool m_answers[256] = {};
    // Questions answered: every block's first one must be asked.
    int64_t m_nAsked = 0;
};

int16_t StatusId(int block)
{
    return int16_t(0x4000 + block % 200);
}

struct Fixture {
    CAIScript script;
    std::vector<CAITrigger> triggers;
    TableObject object;
    CAITriggerList pending;

    Fixture()
    {
        for (int b = 0; b < kBlocks; ++b) {
            CAICondition condition;
            condition.AddTrigger(CAITrigger(StatusId(b), 0));
            condition.AddTrigger(CAITrigger(0x4001, 0));
            CAIResponseSet set;
            CAIResponse response;
            response.m_weight = 1;
            response.AddAction(CAIAction(23, CPoint(b, b), 0, 0));
            set.AddResponse(response);
            script.AddBlock(condition, set);
            triggers.emplace_back(StatusId(b), 0);
        }
    }
};

// Asks through the scripted object's own operation, as every caller does
// (the compiler must not see the object's class).
bool AskAll(Fixture& f)
{
    CGameAIBase* object = &f.object;
    benchmark::DoNotOptimize(object);
    bool any = false;
    for (const CAITrigger& t : f.triggers)
        any = object->EvaluateStatusTrigger(t, f.pending) || any;
    return any;
}

// The number of actions chosen (0 here), so the result is used.
int EvaluateOnce(Fixture& f)
{
    CAIResponse* r = f.script.Evaluate(f.pending, &f.object);
    const int count = r->m_actions.GetCount();
    delete r;
    return count;
}

void BM_ScriptEvaluate(benchmark::State& state)
{
    Fixture f;
    for (auto _ : state)
        benchmark::DoNotOptimize(EvaluateOnce(f));
    BenchCheck(state, f.object.m_nAsked >= int64_t(state.iterations()) * kBlocks, "a block's condition was not asked");
}
BENCHMARK(BM_ScriptEvaluate);

// Baseline: the same status questions from a plain array.
void BM_PlainStatusLoop(benchmark::State& state)
{
    Fixture f;
    for (auto _ : state)
        benchmark::DoNotOptimize(AskAll(f));
    BenchCheck(state, f.object.m_nAsked == int64_t(state.iterations()) * kBlocks, "a question was not asked");
}
BENCHMARK(BM_PlainStatusLoop);

void BM_EvaluateRatio(benchmark::State& state)
{
    Fixture f;
    constexpr int kRounds = 200;
    double script = 0, plain = 0;
    for (auto _ : state) {
        const int64_t before = f.object.m_nAsked;
        auto start = std::chrono::steady_clock::now();
        for (int n = 0; n < kRounds; ++n)
            benchmark::DoNotOptimize(EvaluateOnce(f));
        auto middle = std::chrono::steady_clock::now();
        const int64_t between = f.object.m_nAsked;
        for (int n = 0; n < kRounds; ++n)
            benchmark::DoNotOptimize(AskAll(f));
        auto end = std::chrono::steady_clock::now();
        if (!BenchCheck(state,
                        between - before >= kRounds * kBlocks && f.object.m_nAsked - between == kRounds * kBlocks,
                        "a block's condition was not asked"))
            break;
        script += std::chrono::duration<double>(middle - start).count();
        plain += std::chrono::duration<double>(end - middle).count();
    }
    state.counters["script_ns"] = script * 1e9 / (double(state.iterations()) * kRounds);
    state.counters["plain_ns"] = plain * 1e9 / (double(state.iterations()) * kRounds);
    state.counters["ratio_to_plain"] = script / plain;
}
BENCHMARK(BM_EvaluateRatio);

} // namespace
