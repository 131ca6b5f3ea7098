// Status triggers under load: the 64 creatures of a loaded area each ask
// eight status triggers per tick (seeing a neighbour, counting enemies in
// sight, range to a neighbour, a global, the neighbour's hit-point
// percentage, its arrows, a timer and the party size) through the real
// evaluator. The baseline in the same run gives the same answers by the
// plainest means: the same registry look-ups, variable finds, cell
// distances, counts and one line-of-sight test per seeing row, written out
// directly. The evaluator reports its time as a ratio to it.

#include "bench/support/BenchCheck.h"
#include "bench/support/BenchScriptedWorld.h"
#include "tarvon/game/CVariableHash.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/script/CAITrigger.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>

namespace {

// With the scene's 64 creatures and 8 rows each, one call of Ticks asks 64 * 64 * 8 = 32,768
// triggers.
constexpr uint32_t kTicks = 64;
constexpr int kRows = 8;

// The scene keeps one row set per creature: triggers[i] belongs to world->creatures[i]. Ticks
// relies on this pairing, so both must keep the same order and length.
struct Scene {
    BenchScriptedWorld* world = nullptr;
    // The triggers of each creature, in row order.
    std::vector<std::array<CAITrigger, kRows>> triggers;

    Scene()
    {
        world = &BenchBuildScriptedWorld("bench_status_triggers");
        CVasGame& game = *world->app->m_pGame;
        game.m_nCharacters = BenchScriptedWorld::kPartySize;
        CVariable alarm{};
        alarm.SetName("BENCHVAR");
        // Row 3 asks whether this variable equals 1, so it holds for as long as the value stays 1.
        alarm.m_intValue = 1;
        game.m_variables.Add(alarm);
        CVariable timer{};
        timer.SetName("BENCHTIMER");
        timer.m_intValue = 10;
        game.m_variables.Add(timer);
        // The game time is set well past the timer's value of 10, so that the timer row has an
        // expired timer to find.
        game.m_worldTime.m_gameTime = 100;
        const size_t count = world->creatures.size();
        for (size_t i = 0; i < count; ++i) {
            // The creatures form a ring: each asks about the one after it and the last wraps to
            // the first, so with 64 creatures number 63 asks about number 0.
            const CGameSprite& next = *world->creatures[(i + 1) % count];
            CAIObjectType neighbour = CAIObjectType::AnyObject;
            neighbour.m_instance = next.m_id;
            CAIObjectType enemies = CAIObjectType::AnyObject;
            enemies.m_ea = 255;
            std::array<CAITrigger, kRows> rows;
            // Fills one row by its index, which must lie in 0 to kRows - 1 because the array
            // access is unchecked. Fields not named here keep the values a new CAITrigger has.
            auto row = [&](int index, int id, const CAIObjectType& cause, int32_t i1, const char* s1 = "",
                           const char* s2 = "") {
                CAITrigger& trigger = rows[size_t(index)];
                trigger.m_triggerId = int16_t(id);
                trigger.m_cause = cause;
                trigger.m_int1 = i1;
                trigger.m_name1 = s1;
                trigger.m_name2 = s2;
            };
            row(0, 0x401C, neighbour, 0);
            row(1, 0x4028, enemies, 3);
            row(2, 0x4018, neighbour, 8);
            // This row gives scope and name joined in one string, while the timer row passes them
            // as two. Plain looks up the bare name "BENCHVAR", so a renamed variable has to be
            // changed in the scene and in Plain.
            row(3, 0x400F, CAIObjectType::AnyObject, 1, "GLOBALBENCHVAR");
            row(4, 0x402C, neighbour, 100);
            row(5, 0x4077, neighbour, 0, "ARROW");
            row(6, 0x4040, CAIObjectType::AnyObject, 0, "BENCHTIMER", "GLOBAL");
            row(7, 0x406A, CAIObjectType::AnyObject, BenchScriptedWorld::kPartySize);
            triggers.push_back(rows);
        }
    }
    bool Complete() const { return world->creatures.size() == size_t(BenchScriptedWorld::kCreatures); }
};

// Built on the first call and kept until the process ends. The benchmark calls it before its loop,
// so building the world is not part of the measured time.
Scene& TheScene()
{
    static Scene* s_scene = new Scene;
    return *s_scene;
}

CGameObject* Shared(CVasGame& game, int32_t id)
{
    CGameObject* object = nullptr;
    return game.m_objectRegistry.GetShared(uint32_t(id), &object) == CGameObjectRegistry::kSuccess ? object : nullptr;
}

// Positions are cut to cells of 16 by 12 before they are subtracted, so x values 15 and 16 lie one
// cell apart while 0 and 15 lie in the same one. The result stays squared, and callers square
// their limit instead of taking a root.
int64_t CellDistanceSquared(const CPoint& a, const CPoint& b)
{
    const int64_t dx = a.x / 16 - b.x / 16;
    const int64_t dy = a.y / 12 - b.y / 12;
    return dx * dx + dy * dy;
}

// The same answers written out for this scene's rows.
int32_t Plain(CGameSprite& self, const CAITrigger& trigger)
{
    CVasGame& game = *GameGetGame();
    switch (trigger.m_triggerId) {
    case 0x401C: {
        CGameObject* object = Shared(game, trigger.m_cause.m_instance);
        // The cheap tests run first: the line-of-sight walk is reached only when the object
        // resolves, shares the area and lies within sight distance.
        const int64_t sight = self.GetVisibleDistance();
        if (object == nullptr || object->m_area != self.m_area ||
            CellDistanceSquared(object->m_position, self.m_position) > sight * sight ||
            !self.m_area->HasLineOfSight(object->m_position, self.m_position, self.GetVisibleTerrainTable(), 0,
                                         int32_t(sight)))
            return 0;
        // A held seeing row also has a side effect. The object's type, stamped with its id,
        // becomes m_lastSeen, and it is written only when the identity differs from the one
        // already stored.
        CAIObjectType live = object->GetAIType();
        live.m_instance = object->m_id;
        if (!self.m_lastSeen.SameIdentity(live))
            self.m_lastSeen = live;
        return 1;
    }
    case 0x4028: {
        CPtrList found(10);
        self.m_area->GetObjectsInRange(self.m_position, trigger.m_cause, self.GetVisibleDistance(),
                                       self.GetVisibleTerrainTable(), found, 1, 0);
        // Holds on an exact match: with the scene's 3, finding two or four objects answers 0.
        return found.GetCount() == trigger.m_int1;
    }
    case 0x4018: {
        CGameObject* object = Shared(game, trigger.m_cause.m_instance);
        // One cell is added to the asked range. For the scene's 8 the limit is 9 * 9 = 81, so a
        // neighbour 9 cells straight across still holds and one 10 cells away (100) does not.
        const int64_t reach = int64_t(trigger.m_int1) + 1;
        return object != nullptr && object->m_area == self.m_area &&
               CellDistanceSquared(object->m_position, self.m_position) <= reach * reach;
    }
    case 0x400F: {
        const CVariable* variable = game.m_variables.Find("BENCHVAR");
        // A variable that does not exist counts as 0 here, whereas a missing timer further down
        // makes its row false.
        return (variable != nullptr ? variable->m_intValue : 0) == trigger.m_int1;
    }
    case 0x402C: {
        auto* creature = static_cast<CGameSprite*>(Shared(game, trigger.m_cause.m_instance));
        // The maximum is raised to at least 1 to keep the division below defined. The percentage
        // is cut to an integer: 39 of 40 points gives 97, which fails a row asking for 100.
        const int32_t maximum = std::max(1, creature->GetActiveStats().GetStat(1));
        return int32_t(creature->m_baseStats.m_hitPoints) * 100 / maximum == trigger.m_int1;
    }
    case 0x4077: {
        auto* creature = static_cast<CGameSprite*>(Shared(game, trigger.m_cause.m_instance));
        return creature->CountItemsCarried(CResRef("ARROW")) == trigger.m_int1;
    }
    case 0x4040: {
        const CVariable* variable = game.m_variables.Find("BENCHTIMER");
        // The comparison is unsigned, so a negative timer value would read as a very large time
        // and not as expired.
        return variable != nullptr && uint32_t(variable->m_intValue) < game.m_worldTime.GetCurrentTime();
    }
    // The party-size row, 0x406A, lands here. An id added to the scene without its own case would
    // be answered with this comparison too.
    default:
        return game.m_nCharacters == trigger.m_int1;
    }
}

// Runs the given evaluator over the whole scene and returns how many questions held. Any non-zero
// answer counts once, so the two evaluators need not return the same true value.
template <class Ask>
int64_t Ticks(Scene& scene, Ask ask)
{
    int64_t held = 0;
    for (uint32_t tick = 0; tick < kTicks; ++tick)
        for (size_t i = 0; i < scene.triggers.size(); ++i)
            for (const CAITrigger& trigger : scene.triggers[i])
                held += ask(*scene.world->creatures[i], trigger) != 0 ? 1 : 0;
    return held;
}

void BM_StatusTriggers(benchmark::State& state)
{
    Scene& scene = TheScene();
    if (!BenchCheck(state, scene.Complete(), "a creature was not made or not placed"))
        return;
    CAITriggerList pending(10);
    double baseline = 0, evaluator = 0;
    for (auto _ : state) {
        // Three clock readings bound the two halves, with the middle one ending the baseline and
        // starting the evaluator.
        const auto start = std::chrono::steady_clock::now();
        const int64_t plainHeld = Ticks(scene, Plain);
        const auto middle = std::chrono::steady_clock::now();
        const int64_t held = Ticks(scene, [&](CGameSprite& self, const CAITrigger& trigger) {
            return self.EvaluateStatusTrigger(trigger, pending);
        });
        const auto end = std::chrono::steady_clock::now();
        baseline += std::chrono::duration<double>(middle - start).count();
        evaluator += std::chrono::duration<double>(end - middle).count();
        // Requiring at least one held row keeps two evaluators that both answer false throughout
        // from passing as equal. What is compared is the total held per pass.
        if (!BenchCheck(state, plainHeld > 0 && held == plainHeld,
                        "the evaluator and the baseline did not give the same answers"))
            break;
    }
    // The divisor is the number of questions one half asked over all iterations. The library's own
    // timer runs across both halves, so its items-per-second figure includes the baseline, and the
    // counters below give each half by itself.
    const double asked = double(state.iterations()) * kTicks * double(scene.triggers.size()) * kRows;
    state.SetItemsProcessed(int64_t(asked));
    state.counters["ratio_to_baseline"] = evaluator / baseline;
    state.counters["baseline_ns_per_trigger"] = baseline / asked * 1e9;
    state.counters["evaluator_ns_per_trigger"] = evaluator / asked * 1e9;
}
BENCHMARK(BM_StatusTriggers)->Unit(benchmark::kMillisecond);

} // namespace
