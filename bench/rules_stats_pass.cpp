// The rule lookups of a creature statistics pass (five saving throws,
// THAC0, backstab, the seven thief-skill scales, priest and wizard slots of
// spell levels 1 to 9) for 64 creatures of mixed classes, against the same
// table look-ups with their keys built in advance. The look-ups the pass
// makes are recorded once (the link wraps C2DATable::GetAt) and replayed by
// the baseline; the pass reports its time as a ratio to that replay.

#include "pellix/lua/LuaState.h"
#include "pellix/res/EngineResClasses.h"
#include "pellix/resman/ResOverrides.h"
#include "pellix/resman/ResRoots.h"
#include "pellix/resman/ResTable.h"
#include "tarvon/actions/CEffectiveStats.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/rules/CRuleTables.h"
#include "tarvon/script/CAIObjectType.h"
#include "tools/datakit/TwoDAWriter.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

struct Lookup {
    const C2DATable* table;
    CString column;
    CString row;
};

bool s_recording = false;
std::vector<Lookup> s_recorded;

} // namespace

// Every GetAt call of this program passes here.
const CString& RealGetAt(const C2DATable* table, const char* column, const char* row)
    asm("__real__ZNK9C2DATable5GetAtEPKcS1_");
const CString& WrapGetAt(const C2DATable* table, const char* column, const char* row)
    asm("__wrap__ZNK9C2DATable5GetAtEPKcS1_");
const CString& WrapGetAt(const C2DATable* table, const char* column, const char* row)
{
    if (s_recording)
        s_recorded.push_back({table, CString(column), CString(row)});
    return RealGetAt(table, column, row);
}

namespace {

const char* const kClassKeys[] = {"MAGE",    "FIGHTER", "CLERIC",  "THIEF",  "BARD",  "PALADIN", "DRUID",
                                  "RANGER",  "SORCERER", "MONK",   "SHAMAN", "ASSASIN", "INVOKER", "BERSERKER"};
const char* const kSaves[] = {"DEATH", "WANDS", "POLY", "BREATH", "SPELL"};
const char* const kSkills[] = {"PICK_POCKETS",    "OPEN_LOCKS",      "FIND_TRAPS", "MOVE_SILENTLY",
                               "HIDE_IN_SHADOWS", "DETECT_ILLUSION", "SET_TRAPS"};

std::string ByNumber(int columns, const std::vector<std::string>& rows, int seed)
{
    datakit::TwoDAWriter table("0");
    std::vector<std::string> labels;
    for (int c = 1; c <= columns; ++c)
        labels.push_back(std::to_string(c));
    table.Columns(labels);
    for (size_t r = 0; r < rows.size(); ++r) {
        std::vector<std::string> cells;
        for (int c = 1; c <= columns; ++c)
            cells.push_back(std::to_string((seed + int(r) * 7 + c * 3) % 20));
        table.Row(rows[r], cells);
    }
    return table.Build();
}

std::vector<std::string> Numbers(int first, int last)
{
    std::vector<std::string> out;
    for (int i = first; i <= last; ++i)
        out.push_back(std::to_string(i));
    return out;
}

struct Creature {
    CAIObjectType type;
    CEffectiveStats stats;
    std::unique_ptr<CGameSprite> sprite;
    int32_t kit;
};

struct World {
    std::vector<std::string> texts;
    std::unique_ptr<CRuleTables> rules;
    std::vector<Creature> creatures;

    void Put(const char* name, const std::string& text)
    {
        texts.push_back(text);
        dimmGetResByName(name, 1012, DIMM_CREATE)->SetData(texts.back().data(), int(texts.back().size()), false, true);
    }

    World()
    {
        char pattern[] = "/tmp/bench_stats_XXXXXX";
        const std::string folder = mkdtemp(pattern);
        InitLuaState();
        dimmSetRootPaths(folder.c_str(), folder.c_str());
        dimmSetCreateResHook(PellixCreateSharedClassRes);
        dimmBuildOverrideList();
        const std::vector<std::string> saves(std::begin(kSaves), std::end(kSaves));
        const std::vector<std::string> classes(std::begin(kClassKeys), std::end(kClassKeys));
        int seed = 1;
        for (const char* name : {"SavePrs", "SaveWar", "SaveWiz", "SaveRog", "SaveMONK"})
            Put(name, ByNumber(40, saves, seed++));
        for (const char* name : {"SaveCnDH", "SaveCnG"})
            Put(name, ByNumber(25, saves, seed++));
        for (const char* name : {"THAC0", "Backstab"})
            Put(name, ByNumber(40, classes, seed++));
        for (const char* name :
             {"MxSplPrs", "MxSplDru", "MxSplSHM", "MxSplPal", "MxSplRan", "MxSplWiz", "MxSplSRC", "MXSPLDD", "MxSplBrd"})
            Put(name, ByNumber(9, Numbers(1, 40), seed++));
        Put("MxSplWIS", ByNumber(9, Numbers(1, 25), seed++));
        datakit::TwoDAWriter scale("0");
        scale.Columns(classes);
        for (const char* skill : kSkills)
            scale.Row(skill, std::vector<std::string>(classes.size(), "100"));
        Put("thiefscl", scale.Build());
        const std::vector<std::string> zeros(classes.size(), "0");
        Put("clasTHAC", datakit::TwoDAWriter("0").Columns(classes).Row("BONUS", zeros).Build());
        rules = std::make_unique<CRuleTables>();

        const uint8_t classIds[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21};
        const int32_t kits[] = {0x4000, 0x4000, 0x800, 0x40000, 0x1, 0x4000, 0x8};
        for (int i = 0; i < 64; ++i) {
            Creature c;
            const uint8_t cls = classIds[i % 21];
            c.type = CAIObjectType(0, 0, uint8_t(1 + i % 7), cls, 0, 0, 0, -1);
            c.stats.m_level1 = uint16_t(1 + i % 30);
            c.stats.m_level2 = uint16_t(1 + (i * 3) % 30);
            c.stats.m_level3 = uint16_t(1 + (i * 5) % 30);
            c.stats.m_wisdom = int16_t(8 + i % 11);
            c.kit = kits[i % 7];
            c.sprite = std::make_unique<CGameSprite>();
            c.sprite->m_aiObjectType = c.type;
            c.sprite->m_baseKit = uint32_t(c.kit);
            creatures.push_back(std::move(c));
        }
    }
};

World& Data()
{
    static World s_world;
    return s_world;
}

int64_t StatsPass(World& w)
{
    int64_t sum = 0;
    for (Creature& c : w.creatures) {
        for (const char* save : kSaves)
            sum += w.rules->GetSavingThrow(c.type, c.stats, 16, save);
        sum += w.rules->GetTHAC0(c.type, c.stats);
        sum += w.rules->GetBackstabMultiplier(c.type, c.stats, c.kit);
        for (const char* skill : kSkills)
            sum += w.rules->GetThiefSkillScale(c.sprite.get(), skill, 0);
        for (int level = 1; level <= 9; ++level) {
            int32_t bonus = 0;
            sum += w.rules->GetMaxPriestSpells(c.type, c.stats, level, bonus) + bonus;
            sum += w.rules->GetMaxWizardSpells(c.type, c.stats, c.kit, level);
        }
    }
    return sum;
}

const std::vector<Lookup>& Recorded()
{
    static const bool s_done = [] {
        s_recording = true;
        StatsPass(Data());
        s_recording = false;
        return true;
    }();
    (void)s_done;
    return s_recorded;
}

int64_t Replay(const std::vector<Lookup>& lookups)
{
    int64_t sum = 0;
    for (const Lookup& l : lookups)
        sum += std::atoi(l.table->GetAt(l.column, l.row));
    return sum;
}

double BaselineSeconds()
{
    static const double s_seconds = [] {
        const std::vector<Lookup>& lookups = Recorded();
        Replay(lookups);
        const int rounds = 200;
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < rounds; ++i)
            benchmark::DoNotOptimize(Replay(lookups));
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / rounds;
    }();
    return s_seconds;
}

void BM_ReplayLookups(benchmark::State& state)
{
    const std::vector<Lookup>& lookups = Recorded();
    for (auto _ : state)
        benchmark::DoNotOptimize(Replay(lookups));
    state.counters["lookups"] = double(lookups.size());
}
BENCHMARK(BM_ReplayLookups)->Unit(benchmark::kMicrosecond);

void BM_StatsPassLookups(benchmark::State& state)
{
    World& w = Data();
    const double baseline = BaselineSeconds();
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(StatsPass(w));
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["ratio_to_replay"] = total / double(state.iterations()) / baseline;
}
BENCHMARK(BM_StatsPassLookups)->Unit(benchmark::kMicrosecond);

} // namespace
