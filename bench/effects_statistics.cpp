// A minute of statistic and hit-point effects on 32 creatures: a party of
// six and 26 monsters read from their creature files, each with eight
// equipping effects of the statistic and hit-point classes (as two worn
// items give them) and twelve timed ones of staggered durations. Each game
// second every creature is offered two new effects through AddEffect (a
// 10-second saving-throw modifier that allows a save, and a heal) and its
// statistics are rebuilt, the expired effects leaving.
// The baseline, measured in the same run, keeps per creature a plain array
// of (statistic, mode, value, end tick) entries and a base array of the same
// statistics; each second it resets the statistics from the base, applies
// the entries by mode, drops the expired ones and appends two.
// Printed: microseconds per game second for the 32 creatures, the
// baseline's and the ratio.

#include "bench/support/BenchApp.h"
#include "bench/support/BenchCheck.h"
#include "pellix/app/CTarvonPellix.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/effects/CGameEffect.h"
#include "tarvon/game/CVasGame.h"
#include "tools/datakit/CreatureFileWriter.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int kCreatures = 32;
constexpr int kParty = 6;
constexpr int kSeconds = 60;
constexpr uint32_t kTicksPerSecond = 15;
constexpr uint32_t kStart = 1000;

struct Opcodes {
    uint16_t opcode;
    uint32_t param2;
    int32_t param1;
};
// Two items' worth of equipping effects.
constexpr Opcodes kEquipped[8] = {{15, 0, 1}, {30, 1, 40}, {18, 3, 5}, {22, 0, 1},
                                  {34, 0, 2}, {86, 0, 10}, {21, 0, 5}, {166, 0, 5}};
// The timed ones, one per slot, lasting 5 to 60 seconds.
constexpr Opcodes kTimed[12] = {{10, 0, 1},  {19, 0, -1}, {49, 0, 1},  {6, 2, 110}, {33, 0, 1},  {36, 0, 1},
                                {28, 0, 20}, {31, 0, 5},  {90, 0, 10}, {23, 0, 1},  {208, 0, 1}, {92, 0, 5}};

CGameEffect* MakeEffect(uint16_t opcode, uint32_t param2, int32_t param1, uint16_t timing, uint32_t duration,
                        uint32_t saveType)
{
    CItemEffectRecord record;
    record.InitForOpcode(opcode);
    record.m_effectAmount = uint32_t(param1);
    record.m_dWFlags = param2;
    record.m_durationType = timing;
    record.m_duration = duration;
    record.m_savingThrowType = saveType;
    return CGameEffect::CreateFromItemEffect(&record, CPoint(0, 0), -1, CPoint(0, 0), -1);
}

CTarvonPellix* StartApp()
{
    static CTarvonPellix* app = nullptr;
    if (app != nullptr)
        return app;
    const std::filesystem::path root = std::filesystem::temp_directory_path() / "tarvon-bench-effect-stats";
    std::filesystem::create_directories(root / "override");
    app = BenchStartApp(root.c_str(), root.c_str(), true);
    return app;
}

std::vector<CGameSprite*> BuildCreatures(CVasGame& game)
{
    std::vector<CGameSprite*> creatures;
    for (int i = 0; i < kCreatures; ++i) {
        datakit::CreatureFile file;
        file.ea = i < kParty ? 2 : 255;
        file.klass = 2;
        file.levels = {5, 0, 0};
        file.hitPoints = 30;
        file.maxHitPoints = 40;
        const std::string bytes = datakit::WriteCreatureFile(file);
        CGameSprite* sprite = CGameSprite::Create(bytes.data(), uint32_t(bytes.size()), 0, -1, 0, 0, 0xFFFFFF,
                                                  CPoint(0, 0), 0, "BENCH");
        if (sprite == nullptr)
            return {};
        if (i < kParty)
            game.AddCharacterToParty(sprite->m_id, i);
        for (const Opcodes& worn : kEquipped)
            sprite->m_equipedEffectList.AddEffect(
                MakeEffect(worn.opcode, worn.param2, worn.param1, CGameEffect::kTimingEquipped, 0, 0));
        creatures.push_back(sprite);
    }
    return creatures;
}

// The plain form of the same work.
struct PlainEntry {
    int32_t stat;
    int32_t mode;
    int32_t value;
    uint32_t end;
};
struct PlainCreature {
    std::array<int32_t, 24> base{};
    std::array<int32_t, 24> current{};
    std::vector<PlainEntry> entries;
    int32_t hitPoints = 30;
};

void PlainSecond(PlainCreature& creature, uint32_t now)
{
    creature.current = creature.base;
    for (const PlainEntry& entry : creature.entries) {
        int32_t& value = creature.current[size_t(entry.stat)];
        if (entry.mode == 0)
            value += entry.value;
        else if (entry.mode == 1)
            value = entry.value;
        else
            value = value * entry.value / 100;
    }
    creature.hitPoints = std::min(creature.hitPoints + 2, creature.current[1]);
    std::erase_if(creature.entries, [now](const PlainEntry& entry) { return entry.end <= now; });
    creature.entries.push_back({13, 0, 1, now + 10 * kTicksPerSecond});
    creature.entries.push_back({1, 0, 0, now});
}

void BM_EffectStatisticsMinute(benchmark::State& state)
{
    CTarvonPellix* app = StartApp();
    CVasGame* game = app != nullptr ? app->m_pGame : nullptr;
    if (!BenchCheck(state, game != nullptr, "the game could not be started"))
        return;
    static std::vector<CGameSprite*> creatures = BuildCreatures(*game);
    if (!BenchCheck(state, creatures.size() == size_t(kCreatures), "the creatures could not be built"))
        return;
    uint32_t origin = kStart;
    for (auto _ : state) {
        state.PauseTiming();
        // Each minute starts with the twelve timed effects offered afresh.
        origin += (kSeconds + 100) * kTicksPerSecond;
        game->GetWorldTimer()->m_gameTime = origin;
        for (CGameSprite* sprite : creatures) {
            sprite->m_timedEffectList.RemoveAllButExported(sprite);
            for (int n = 0; n < 12; ++n)
                sprite->AddEffect(
                    MakeEffect(kTimed[n].opcode, kTimed[n].param2, kTimed[n].param1, 0, 5 * (n + 1), 0), 1, 0, 0);
        }
        std::vector<PlainCreature> plain(kCreatures);
        for (PlainCreature& creature : plain) {
            creature.base[1] = 40;
            for (int n = 0; n < 12; ++n)
                creature.entries.push_back({2 + n, 0, 1, origin + 5 * (n + 1) * kTicksPerSecond});
            for (int n = 0; n < 8; ++n)
                creature.entries.push_back({14 + n, 0, 1, UINT32_MAX});
        }
        std::vector<int32_t> before;
        for (CGameSprite* sprite : creatures)
            before.push_back(sprite->m_nStatsRefreshes);
        state.ResumeTiming();

        const auto start = std::chrono::steady_clock::now();
        for (int second = 1; second <= kSeconds; ++second) {
            game->GetWorldTimer()->m_gameTime = origin + uint32_t(second) * kTicksPerSecond;
            for (CGameSprite* sprite : creatures) {
                sprite->AddEffect(MakeEffect(37, 0, 1, 0, 10, 0x10), 1, 0, 0);
                sprite->AddEffect(MakeEffect(17, 0, 2, 1, 0, 0), 1, 1, 1);
                sprite->m_bStatsChanged = 1;
                sprite->RefreshDerivedStats(1);
            }
        }
        const auto middle = std::chrono::steady_clock::now();
        for (int second = 1; second <= kSeconds; ++second)
            for (PlainCreature& creature : plain)
                PlainSecond(creature, origin + uint32_t(second) * kTicksPerSecond);
        const auto end = std::chrono::steady_clock::now();

        state.PauseTiming();
        bool rebuilt = true;
        bool expired = true;
        for (size_t i = 0; i < creatures.size(); ++i) {
            rebuilt &= creatures[i]->m_nStatsRefreshes - before[i] >= kSeconds;
            // After a minute only the last ten seconds' modifiers (those
            // whose save failed) remain of the timed effects, and the
            // minute-long one, whose time started at the first pass.
            // Some are left: the minute of offers really added effects.
            const int32_t left = int32_t(creatures[i]->m_timedEffectList.GetCount());
            expired &= left > 0 && left <= 11;
        }
        size_t plainEntries = 0;
        for (const PlainCreature& creature : plain)
            plainEntries += creature.entries.size();
        state.ResumeTiming();
        if (!BenchCheck(state, rebuilt && expired && plainEntries > 0,
                        "not every creature was rebuilt every second with its expired effects gone"))
            return;
        const double ours = std::chrono::duration<double>(middle - start).count() / kSeconds;
        const double base = std::chrono::duration<double>(end - middle).count() / kSeconds;
        state.counters["second_us"] = ours * 1e6;
        state.counters["plain_us"] = base * 1e6;
        state.counters["ratio"] = ours / base;
        std::printf("effects on 32 creatures: %.1f us per game second, plain arrays %.1f us, ratio %.2fx\n",
                    ours * 1e6, base * 1e6, ours / base);
    }
}
BENCHMARK(BM_EffectStatisticsMinute)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace
