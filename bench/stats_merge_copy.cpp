// One merge of bonus statistics into a creature's current statistics and
// one copy of them into its previous statistics, as every statistics pass
// makes them, for statistics holding twelve list entries in five lists
// (effect immunities, creature-kind immunities, weapon immunities, to-hit
// bonuses and colour effects). The baseline does the plainest form of the
// same work on the bare block: two copies with memcpy and a loop adding
// the words of a second block; the pair reports its time as a ratio to it.
// Target: within 4x; with effect immunities within 8x, as the three
// effects are copied through each effect's own copy onto the one held,
// which the bare block has no counterpart for (it alone costs what the
// plain block's copies and add do).

#include "bench/support/BenchCheck.h"
#include "bench/support/BenchTarget.h"
#include "tarvon/actions/CEffectiveStats.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>

namespace {

constexpr int kListEntries = 12;

// With effects, three of the entries are effect immunities, copied through
// the effects' own copy; without, they are projectile immunities.
void Fill(CEffectiveStats& stats, bool effects)
{
    stats.m_maxHitPoints = 40;
    stats.m_armorClass = 5;
    stats.m_thac0 = 12;
    stats.m_attacks = 1;
    stats.m_strength = stats.m_dexterity = stats.m_constitution = 15;
    stats.m_intelligence = stats.m_wisdom = stats.m_charisma = 12;
    stats.m_reputation = 100;
    stats.m_visualRange = 14;
    for (int i = 0; i < 3; ++i) {
        if (effects)
            stats.m_effectImmunities.AddTail(new CGameEffect(24 + i, 0, i));
        else
            stats.m_projectileImmunities.Add(i + 1);
    }
    for (int i = 0; i < 2; ++i) {
        CAIObjectType kind = CAIObjectType::AnyObject;
        kind.m_race = uint8_t(i + 1);
        stats.m_creatureImmunities.Add(kind);
    }
    for (int i = 0; i < 3; ++i)
        stats.m_weaponImmunities.AddTail(new CWeaponIdentification{uint16_t(i), 0, 0, uint32_t(i)});
    for (int i = 0; i < 2; ++i)
        stats.m_toHitBonusVsTarget.AddTail(new CSelectiveBonus{CAIObjectType::AnyObject, i + 1});
    for (int i = 0; i < 2; ++i)
        stats.m_colorEffects.AddTail(new CColorEffect{1, uint8_t(i), 0x102030, 0});
}

int ListEntries(const CEffectiveStats& stats)
{
    return stats.m_effectImmunities.GetCount() + stats.m_projectileImmunities.GetCount()
         + stats.m_creatureImmunities.GetCount()
         + stats.m_weaponImmunities.GetCount() + stats.m_toHitBonusVsTarget.GetCount()
         + stats.m_colorEffects.GetCount();
}

struct Pass {
    CEffectiveStats current;
    CEffectiveStats previous;
    CEffectiveStats bonus;
    explicit Pass(bool effects)
    {
        Fill(current, effects);
        bonus.m_xp = 1;
        bonus.m_armorClass = 1;
    }
};

// The plain work: the block copied twice and a second block's words added;
// measured again beside each measured loop, on a processor as warm as it.
double BaselineSeconds()
{
    alignas(8) uint8_t current[CEffectiveStatsBlock::kSize] = {};
    alignas(8) uint8_t previous[CEffectiveStatsBlock::kSize];
    alignas(8) uint8_t copy[CEffectiveStatsBlock::kSize];
    alignas(8) uint8_t bonus[CEffectiveStatsBlock::kSize] = {1};
    const int rounds = 200000;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < rounds; ++i) {
        std::memcpy(previous, current, sizeof(current));
        std::memcpy(copy, previous, sizeof(current));
        uint32_t* words = reinterpret_cast<uint32_t*>(current);
        const uint32_t* added = reinterpret_cast<const uint32_t*>(bonus);
        for (size_t w = 0; w < sizeof(current) / 4; ++w)
            words[w] += added[w];
        benchmark::DoNotOptimize(copy);
        benchmark::ClobberMemory();
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / rounds;
}

void BM_PlainBlockCopiesAndAdd(benchmark::State& state)
{
    const double seconds = BaselineSeconds();
    for (auto _ : state)
        benchmark::DoNotOptimize(seconds);
    state.counters["ns_per_pass"] = seconds * 1e9;
}
BENCHMARK(BM_PlainBlockCopiesAndAdd);

// Argument 1: with effect immunities; 0: projectile immunities instead.
void BM_StatsMergeAndCopy(benchmark::State& state)
{
    Pass pass(state.range(0) != 0);
    if (!BenchCheck(state, ListEntries(pass.current) == kListEntries, "the statistics do not hold twelve entries"))
        return;
    const double before = BaselineSeconds();
    const int32_t xpBefore = pass.current.m_xp;
    // Timed over the whole loop, as the baseline is: a clock read around
    // each pass would cost nearly as much as the baseline's pass itself.
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        pass.previous = pass.current;
        pass.current += pass.bonus;
        benchmark::DoNotOptimize(pass.previous);
        benchmark::ClobberMemory();
    }
    const double total = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // The plain work measured on both sides of the loop.
    const double baseline = (before + BaselineSeconds()) / 2;
    const bool merged = pass.current.m_xp - xpBefore == int32_t(state.iterations()) && pass.current.m_armorClass == std::min<int64_t>(5 + int64_t(state.iterations()), 20);
    if (!BenchCheck(state, merged && ListEntries(pass.previous) == kListEntries,
                    "a merge or a copy was not done"))
        return;
    state.counters["ns_per_pass"] = total / double(state.iterations()) * 1e9;
    state.counters["ratio_to_plain"] = total / double(state.iterations()) / baseline;
    BenchTargets(state, {{"ratio_to_plain", "<=", state.range(0) != 0 ? 8.0 : 4.0}});
}
BENCHMARK(BM_StatsMergeAndCopy)->Arg(1)->Arg(0);

} // namespace
