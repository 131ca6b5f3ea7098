// 1,500 ticks of persistent effects on 64 creatures of a loaded area: each
// carries a poison (1 a second), a disease (1 every 5 seconds),
// a regeneration (1 a second) and a repeating effect file (a 1-point wound
// every 3 seconds) on its timed list, and a colour pulse in its own list.
// Every tick the clock moves on, the tick's budget of effects starts again
// and each creature is updated as the game updates it: the statistics refresh that steps its persistent effects and,
// after a hit, rebuilds its statistics and applies the hit.
// The baseline, measured in the same run, keeps per creature four plain
// schedules (tick counter, period, phase, amount) and a pulse counter, and
// changes the hit points directly.
// A second run steps only the persistent effects (the creature's
// persistent pass, as the statistics refresh calls it): the hits they make
// are counted and freed after each tick, as the game's next pass frees
// them, instead of applied.
// Printed: microseconds per tick for the 64 creatures, the baseline's and
// the ratio.

#include "bench/support/BenchApp.h"
#include "bench/support/BenchCheck.h"
#include "bench/support/BenchPlainArea.h"
#include "pellix/app/CTarvonPellix.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/effects/CGameEffect.h"
#include "tarvon/effects/CPersistantEffectLook.h"
#include "tarvon/game/CVasGame.h"
#include "tools/datakit/CreatureFileWriter.h"
#include "tools/datakit/EffectFileWriter.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int kCreatures = 64;
constexpr int kTicks = 1500;
constexpr uint32_t kTicksPerSecond = 15;
constexpr int16_t kStartHitPoints = 3000;
constexpr int16_t kPulsePeriod = 700;
const char kAreaName[] = "BENCHPE";
const char kRepeatFile[] = "PEREPEAT";

CGameEffect* MakeEffect(uint16_t opcode, int32_t param1, uint32_t param2, const char* resource)
{
    CItemEffectRecord record;
    record.InitForOpcode(opcode);
    record.m_effectAmount = uint32_t(param1);
    record.m_dWFlags = param2;
    record.m_durationType = CGameEffect::kTimingPermanent;
    std::memcpy(record.m_res, resource, std::min<size_t>(std::strlen(resource), sizeof record.m_res));
    return CGameEffect::CreateFromItemEffect(&record, CPoint(0, 0), -1, CPoint(0, 0), -1);
}

CTarvonPellix* StartApp()
{
    static CTarvonPellix* app = nullptr;
    if (app != nullptr)
        return app;
    const std::filesystem::path root = std::filesystem::temp_directory_path() / "tarvon-bench-persistent";
    const std::filesystem::path override = root / "override";
    std::filesystem::create_directories(override);
    BenchWritePlainArea(override, kAreaName, 1024);
    datakit::AreaFileWriter area;
    area.Header().Text(0x08, kAreaName, 8).Text(0x94, kAreaName, 8);
    std::ofstream(override / (std::string(kAreaName) + ".are"), std::ios::binary) << area.Image();
    datakit::EffectFileData wound;
    wound.opcode = 12;
    wound.param1 = 1;
    wound.timing = 1;
    std::ofstream(override / (std::string(kRepeatFile) + ".eff"), std::ios::binary) << datakit::EffectFile(wound);
    app = BenchStartApp(root.c_str(), root.c_str(), true);
    return app;
}

std::vector<CGameSprite*> BuildCreatures(CVasGame& game)
{
    CGameArea* area = game.LoadArea(kAreaName, 255, 0, 0);
    if (area == nullptr)
        return {};
    std::vector<CGameSprite*> creatures;
    for (int i = 0; i < kCreatures; ++i) {
        datakit::CreatureFile file;
        file.ea = 255;
        file.klass = 2;
        file.levels = {5, 0, 0};
        file.hitPoints = kStartHitPoints;
        file.maxHitPoints = 2 * kStartHitPoints;
        const std::string bytes = datakit::WriteCreatureFile(file);
        CGameSprite* sprite = CGameSprite::Create(bytes.data(), uint32_t(bytes.size()), 0, -1, 0, 0, 0xFFFFFF,
                                                  CPoint(0, 0), 0, "BENCH");
        if (sprite == nullptr)
            return {};
        sprite->AddToArea(area, CPoint(64 + (i % 8) * 100, 64 + (i / 8) * 100), 0, 0);
        creatures.push_back(sprite);
    }
    return creatures;
}

void Dress(CGameSprite& sprite)
{
    sprite.m_timedEffectList.RemoveAllButExported(&sprite);
    sprite.m_persistantEffects.ClearAll();
    sprite.m_baseStats.m_hitPoints = kStartHitPoints;
    sprite.AddEffect(MakeEffect(25, 1, 2, ""), 1, 1, 1);
    sprite.AddEffect(MakeEffect(78, 5, 3, ""), 1, 1, 1);
    sprite.AddEffect(MakeEffect(98, 1, 2, ""), 1, 1, 1);
    sprite.AddEffect(MakeEffect(272, 3, 3, kRepeatFile), 1, 1, 1);
    auto* pulse = new CPersistantEffectColorEffect();
    pulse->m_period = kPulsePeriod;
    pulse->m_colorKind = 1;
    pulse->m_target[0] = pulse->m_target[1] = pulse->m_target[2] = 200;
    sprite.m_persistantEffects.AddTail(pulse);
    sprite.m_bStatsChanged = 1;
}

// The plain form of the same schedules.
struct PlainSchedule {
    int32_t ticks = 0;
    int32_t period = 1;
    int32_t phase = 0;
    int32_t amount = 1;
};
struct PlainCreature {
    std::array<PlainSchedule, 4> schedules{};
    int32_t hitPoints = kStartHitPoints;
    int32_t pulseSteps = 0;
    uint8_t colour = 0;
};

void PlainTick(PlainCreature& creature)
{
    static constexpr int32_t kSign[4] = {-1, -1, 1, -1};
    for (size_t k = 0; k < creature.schedules.size(); ++k) {
        PlainSchedule& schedule = creature.schedules[k];
        if (++schedule.ticks % int32_t(kTicksPerSecond) != 0)
            continue;
        if (++schedule.phase < schedule.period)
            continue;
        schedule.phase = 0;
        creature.hitPoints += kSign[k] * schedule.amount;
    }
    if (creature.pulseSteps < 2 * kPulsePeriod) {
        creature.colour = uint8_t(creature.colour + (creature.pulseSteps < kPulsePeriod ? 1 : -1));
        ++creature.pulseSteps;
    }
}

void BM_PersistentEffectTicks(benchmark::State& state)
{
    CTarvonPellix* app = StartApp();
    CVasGame* game = app != nullptr ? app->m_pGame : nullptr;
    if (!BenchCheck(state, game != nullptr, "the game could not be started"))
        return;
    static std::vector<CGameSprite*> creatures = BuildCreatures(*game);
    if (!BenchCheck(state, creatures.size() == size_t(kCreatures), "the area or the creatures could not be made"))
        return;
    game->GetWorldTimer()->m_active = 1;
    const bool stepsOnly = state.range(0) == 1;
    uint32_t origin = 1000;
    for (auto _ : state) {
        state.PauseTiming();
        origin += uint32_t(kTicks) + 1000;
        game->GetWorldTimer()->m_gameTime = origin;
        for (CGameSprite* sprite : creatures) {
            Dress(*sprite);
            sprite->RefreshDerivedStats(1);
        }
        std::vector<int32_t> queuedBefore;
        for (CGameSprite* sprite : creatures)
            queuedBefore.push_back(int32_t(sprite->m_timedEffectList.GetCount()));
        std::vector<PlainCreature> plain(kCreatures);
        for (PlainCreature& creature : plain) {
            creature.schedules[1].period = 5;
            creature.schedules[3].period = 3;
        }
        state.ResumeTiming();

        std::vector<int32_t> hitsMade(kCreatures, 0);
        const auto start = std::chrono::steady_clock::now();
        for (int tick = 1; tick <= kTicks; ++tick) {
            game->GetWorldTimer()->m_gameTime = origin + uint32_t(tick);
            // Each tick begins as the area's begins it: the effects a source
            // may add in one tick count again.
            game->m_sourceBudget.NewTick();
            for (size_t i = 0; i < creatures.size(); ++i) {
                CGameSprite* sprite = creatures[i];
                ++sprite->m_nUpdateCount;
                if (!stepsOnly) {
                    sprite->RefreshDerivedStats(1);
                    continue;
                }
                sprite->ProcessPersistentEffects(1);
                // The hits wait at the tail of the timed list; the game's
                // next pass applies and frees them, so each tick's memory
                // is used again as it is in the game.
                CGameEffectList& timed = sprite->m_timedEffectList;
                while (int32_t(timed.GetCount()) > queuedBefore[i]) {
                    delete timed.RemoveTail();
                    ++hitsMade[i];
                }
            }
        }
        const auto middle = std::chrono::steady_clock::now();
        for (int tick = 1; tick <= kTicks; ++tick)
            for (PlainCreature& creature : plain)
                PlainTick(creature);
        const auto end = std::chrono::steady_clock::now();

        state.PauseTiming();
        // A hundred seconds: 100 poison hits, 20 disease hits and about 33
        // wounds of the file against 100 heals; the pulse has run out.
        // Stepped only, the 220 hits and heals and the wounds were made and
        // counted.
        bool stepped = true;
        for (size_t i = 0; i < creatures.size(); ++i) {
            CGameSprite* sprite = creatures[i];
            const int32_t lost = kStartHitPoints - sprite->m_baseStats.m_hitPoints;
            stepped &= (stepsOnly ? hitsMade[i] >= 220 : lost >= 30 && lost <= 80) &&
                       sprite->m_persistantEffects.IsEmpty();
        }
        int32_t plainLost = 0;
        for (const PlainCreature& creature : plain)
            plainLost += kStartHitPoints - creature.hitPoints;
        state.ResumeTiming();
        if (!BenchCheck(state, stepped && plainLost > 0,
                        "not every creature took its hits and heals and finished its pulse"))
            return;
        const double ours = std::chrono::duration<double>(middle - start).count() / kTicks;
        const double base = std::chrono::duration<double>(end - middle).count() / kTicks;
        state.counters["tick_us"] = ours * 1e6;
        state.counters["plain_us"] = base * 1e6;
        state.counters["ratio"] = ours / base;
        std::printf("persistent effects on 64 creatures (%s): %.1f us per tick, plain schedules %.2f us, ratio %.1fx\n",
                    stepsOnly ? "steps only" : "full updates", ours * 1e6, base * 1e6, ours / base);
    }
}
BENCHMARK(BM_PersistentEffectTicks)->Arg(0)->Arg(1)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace
