// One full rebuild of a creature's derived statistics: a creature read from
// its creature file with ten equipped and ten timed effects, its statistics
// marked changed, then RefreshDerivedStats (base statistics, both effect
// lists, the upkeep that follows and the completion with both hands).
// The baseline, measured in the same run: copying the creature's statistics
// block twice, the two copies the pass itself makes (the previous block and
// the bonus block's reset from it).
// Printed: microseconds per rebuild, the baseline's and the ratio.

#include "bench/support/BenchApp.h"
#include "bench/support/BenchCheck.h"
#include "pellix/app/CTarvonPellix.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/effects/CGameEffect.h"
#include "tarvon/game/CVasGame.h"
#include "tools/datakit/CreatureFileWriter.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

namespace {

constexpr int kEffects = 10;
constexpr int kRebuilds = 2000;

CGameSprite* BuildCreature()
{
    static CGameSprite* sprite = nullptr;
    if (sprite != nullptr)
        return sprite;
    const std::filesystem::path root = std::filesystem::temp_directory_path() / "tarvon-bench-stats";
    std::filesystem::create_directories(root / "override");
    CTarvonPellix* app = BenchStartApp(root.c_str(), root.c_str(), true);
    app->m_pGame->m_worldTime.m_active = 1;
    datakit::CreatureFile file;
    file.ea = 128;
    const std::string bytes = datakit::WriteCreatureFile(file);
    sprite = CGameSprite::Create(bytes.data(), uint32_t(bytes.size()), 0, -1, 0, 0, 0xFFFFFF, CPoint(0, 0), 0,
                                 "BENCH");
    if (sprite == nullptr)
        return nullptr;
    for (int i = 0; i < kEffects; ++i) {
        auto* equipped = new CGameEffect(1, 0, 0);
        equipped->m_durationType = CGameEffect::kTimingEquipped;
        sprite->m_equipedEffectList.AddEffect(equipped);
        auto* timed = new CGameEffect(44, 1, 0);
        timed->m_durationType = CGameEffect::kTimingEquipped;
        sprite->m_timedEffectList.AddEffect(timed);
    }
    return sprite;
}

void BM_StatsRebuild(benchmark::State& state)
{
    CGameSprite* sprite = BuildCreature();
    if (!BenchCheck(state, sprite != nullptr, "the creature could not be built"))
        return;
    CEffectiveStats first, second;
    for (auto _ : state) {
        const int32_t before = sprite->m_nStatsRefreshes;
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kRebuilds; ++i) {
            sprite->m_bStatsChanged = 1;
            sprite->RefreshDerivedStats(1);
        }
        const auto middle = std::chrono::steady_clock::now();
        for (int i = 0; i < kRebuilds; ++i) {
            first = sprite->m_derivedStats;
            second = first;
            benchmark::DoNotOptimize(second.m_stateFlags);
        }
        const auto end = std::chrono::steady_clock::now();
        if (!BenchCheck(state, sprite->m_nStatsRefreshes - before == kRebuilds &&
                                   sprite->m_equipedEffectList.GetCount() == kEffects &&
                                   sprite->m_timedEffectList.GetCount() == kEffects,
                        "not every pass rebuilt the statistics with all their effects"))
            return;
        const double ours = std::chrono::duration<double>(middle - start).count() / kRebuilds;
        const double base = std::chrono::duration<double>(end - middle).count() / kRebuilds;
        state.counters["rebuild_us"] = ours * 1e6;
        state.counters["copies_us"] = base * 1e6;
        state.counters["ratio"] = ours / base;
        std::printf("stats rebuild: %.2f us, two block copies %.2f us, ratio %.2fx\n", ours * 1e6, base * 1e6,
                    ours / base);
    }
}
BENCHMARK(BM_StatsRebuild)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace
