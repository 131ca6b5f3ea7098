// The rule look-ups of a creature statistics pass (five saving throws,
// THAC0, backstab, the seven thief-skill scales, priest and wizard slots of
// spell levels 1 to 9) for the 64 creatures of an area in a started game:
// creatures of mixed classes made from creature files, each registered
// with its id (so the rules resolve it through the game's registry, as
// they do for dual classes, kits and class bonuses), a quarter of them
// dual-classed. The game's own rules read the tables from the override
// folder at start-up. The table look-ups the pass makes are recorded once
// (the link wraps C2DATable::GetAt) and replayed by the baseline, which
// also resolves the creature through the registry for each look-up; the
// pass reports its time as a ratio to that replay.

#include "bench/support/BenchApp.h"
#include "bench/support/BenchCheck.h"
#include "pellix/app/CTarvonPellix.h"
#include "tarvon/actions/CEffectiveStats.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/rules/CRuleTables.h"
#include "tarvon/script/CAIObjectType.h"
#include "tools/datakit/AreaFileWriter.h"
#include "tools/datakit/BmpWriter.h"
#include "tools/datakit/CreatureFileWriter.h"
#include "tools/datakit/GameFileWriter.h"
#include "tools/datakit/TwoDAWriter.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// The column and row are copied, since the caller's character pointers may not outlive the call.
// The table is kept as a bare pointer, so a recorded look-up can be replayed only while the game's
// rule tables exist.
struct Lookup {
    const C2DATable* table;
    CString column;
    CString row;
    int32_t creature;  // the id of the creature whose statistics asked
};

// Off except during the one pass that Recorded makes, so look-ups at game start-up and in the
// timed loops go through the wrapper without being stored.
bool s_recording = false;
int32_t s_recordingFor = -1;
std::vector<Lookup> s_recorded;

} // namespace

// Every GetAt call of this program passes here.
const CString& RealGetAt(const C2DATable* table, const char* column, const char* row)
    asm("__real__ZNK9C2DATable5GetAtEPKcS1_");
const CString& WrapGetAt(const C2DATable* table, const char* column, const char* row)
    asm("__wrap__ZNK9C2DATable5GetAtEPKcS1_");
// With the linker's wrap option, calls to the mangled name land here and the __real_ name reaches
// the original. The object pointer that a const member function receives implicitly is the
// explicit first parameter. The labels encode the class, the name and the parameter types, so a
// change to GetAt's signature must be made in both of them too.
const CString& WrapGetAt(const C2DATable* table, const char* column, const char* row)
{
    // Replay walks s_recorded while it calls GetAt through this same wrapper. Recording must be
    // off by then, or the push_back could reallocate the vector under that loop.
    if (s_recording)
        s_recorded.push_back({table, CString(column), CString(row), s_recordingFor});
    return RealGetAt(table, column, row);
}

namespace {

// These names label the rows of THAC0 and Backstab and the columns of thiefscl and clasTHAC.
const char* const kClassKeys[] = {"MAGE",    "FIGHTER", "CLERIC",  "THIEF",  "BARD",  "PALADIN", "DRUID",
                                  "RANGER",  "SORCERER", "MONK",   "SHAMAN", "ASSASIN", "INVOKER", "BERSERKER"};
// The same strings label the table rows and are passed to the rules in StatsPass, so the written
// tables and the requests agree.
const char* const kSaves[] = {"DEATH", "WANDS", "POLY", "BREATH", "SPELL"};
const char* const kSkills[] = {"PICK_POCKETS",    "OPEN_LOCKS",      "FIND_TRAPS", "MOVE_SILENTLY",
                               "HIDE_IN_SHADOWS", "DETECT_ILLUSION", "SET_TRAPS"};

// Builds a table with columns labelled 1 to columns and cells from 0 to 19. With seed 1, the third
// row (r = 2) holds (1 + 14 + 15) % 20 = 10 in column 5.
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

// Both ends are included: Numbers(1, 40) gives 40 labels. If first is above last, the result is
// empty.
std::vector<std::string> Numbers(int first, int last)
{
    std::vector<std::string> out;
    for (int i = first; i <= last; ++i)
        out.push_back(std::to_string(i));
    return out;
}

namespace fs = std::filesystem;

// Creates missing parent folders, so the override folder comes into being with the first file. The
// stream is a temporary that closes at the end of the statement, which leaves the file complete
// before the game starts.
void Write(const fs::path& path, const std::string& bytes)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// The multi-classes with their two dual-class flags.
struct DualClass {
    uint8_t cls;
    uint32_t flags[2];
};
const DualClass kDualClasses[] = {{7, {0x8, 0x10}},  {8, {0x8, 0x20}},  {9, {0x8, 0x40}},   {13, {0x10, 0x40}},
                                  {14, {0x20, 0x10}}, {15, {0x20, 0x40}}, {16, {0x8, 0x80}}, {18, {0x20, 0x100}}};

constexpr int kCreatures = 64;

struct World {
    CTarvonPellix* app = nullptr;
    CGameArea* area = nullptr;
    std::vector<CGameSprite*> creatures;
    int dualClassed = 0;

    World()
    {
        const fs::path root = fs::temp_directory_path() / "tarvon-bench-stats-pass";
        // The folder has a fixed name, so files left by an earlier run are removed before they can
        // mix with the new ones.
        fs::remove_all(root);
        const fs::path install = root / "install", home = root / "home", override = install / "override";
        fs::create_directories(home);
        auto put = [&](const char* name, const std::string& text) { Write(override / (std::string(name) + ".2DA"), text); };

        // The rule tables the pass reads.
        const std::vector<std::string> saves(std::begin(kSaves), std::end(kSaves));
        const std::vector<std::string> classes(std::begin(kClassKeys), std::end(kClassKeys));
        // The 19 tables made by ByNumber take seeds 1 to 19. Cells are reduced modulo 20, so these
        // seeds all give different values, while a seed 20 higher would repeat a table's numbers.
        int seed = 1;
        for (const char* name : {"SavePrs", "SaveWar", "SaveWiz", "SaveRog", "SaveMONK"})
            put(name, ByNumber(40, saves, seed++));
        for (const char* name : {"SaveCnDH", "SaveCnG"})
            put(name, ByNumber(25, saves, seed++));
        for (const char* name : {"THAC0", "Backstab"})
            put(name, ByNumber(40, classes, seed++));
        for (const char* name :
             {"MxSplPrs", "MxSplDru", "MxSplSHM", "MxSplPal", "MxSplRan", "MxSplWiz", "MxSplSRC", "MXSPLDD", "MxSplBrd"})
            put(name, ByNumber(9, Numbers(1, 40), seed++));
        put("MxSplWIS", ByNumber(9, Numbers(1, 25), seed++));
        // Here the skills are the rows and the classes the columns, with the same 100 in every
        // cell.
        datakit::TwoDAWriter scale("0");
        scale.Columns(classes);
        for (const char* skill : kSkills)
            scale.Row(skill, std::vector<std::string>(classes.size(), "100"));
        put("thiefscl", scale.Build());
        const std::vector<std::string> zeros(classes.size(), "0");
        put("clasTHAC", datakit::TwoDAWriter("0").Columns(classes).Row("BONUS", zeros).Build());

        // The area the new game starts in.
        datakit::AreaFileWriter areaFile;
        // The area file carries the name ARBASE, which the WED and the three bitmaps below also
        // use as their base, so they must be renamed together.
        areaFile.Header().Text(0x08, "ARBASE", 8).Text(0x94, "ARBASE", 8);
        Write(override / "AR0100.ARE", areaFile.Image());
        Write(override / "ARBASE.WED", datakit::WedFile({datakit::WedOverlay{2, 2, "ARBASE"}}, 0));
        Write(override / "ARBASELM.BMP", datakit::WriteUniformBmp(8, 8, 8));
        Write(override / "ARBASEHT.BMP", datakit::WriteUniformBmp(8, 8, 8));
        Write(override / "ARBASESR.BMP", datakit::WriteUniformBmp(8, 10, 4));
        // START_AREA must match the name of the area file written above, AR0100.
        put("STARTARE", datakit::TwoDAWriter()
                            .Columns({"VALUE"})
                            .Row("START_AREA", {"AR0100"})
                            .Row("START_XPOS", {"100"})
                            .Row("START_YPOS", {"120"})
                            .Build());
        Write(override / "TARVON.GAM", datakit::WriteGameFile(datakit::GameFileContent{}));

        // Starting the app has to wait until every file is written, because the rules read their
        // tables at start-up.
        app = BenchStartAppOverData(install.c_str(), home.c_str());
        CVasGame& game = *app->m_pGame;
        game.StartNewGame();
        area = game.GetVisibleArea();
        // Leaves area null and creatures empty; Ready then reports the failure in each benchmark.
        if (area == nullptr)
            return;

        // The creatures of the area, as its actors enter it.
        const int32_t kits[] = {0x4000, 0x4000, 0x800, 0x40000, 0x1, 0x4000, 0x8};
        for (int i = 0; i < kCreatures; ++i) {
            datakit::CreatureFile file;
            // Classes run from 1 to 21 and races from 1 to 7, unless the dual-class branch
            // replaces the class.
            file.klass = uint8_t(1 + i % 21);
            file.race = uint8_t(1 + i % 7);
            // Holds for 16 of the 64 creatures. i / 4 goes twice through the eight entries, and i
            // / 32 picks the first flag on the first round and the second on the next, so each
            // pair of class and flag occurs once. i = 36 takes entry 1, class 8, with flag 0x20.
            if (i % 4 == 0) {
                const DualClass& dual = kDualClasses[(i / 4) % 8];
                file.klass = dual.cls;
                file.flags = dual.flags[(i / 32) % 2];
            }
            // The factors 1, 3 and 5 make the three levels drift apart, each within 1 to 30; i =
            // 10 gives 11, 1 and 21.
            file.levels = {uint8_t(1 + i % 30), uint8_t(1 + (i * 3) % 30), uint8_t(1 + (i * 5) % 30)};
            file.wis = uint8_t(8 + i % 11);
            file.dex = uint8_t(9 + i % 10);
            file.kit = uint32_t(kits[i % 7]);
            const std::string bytes = datakit::WriteCreatureFile(file);
            CGameSprite* creature = CGameSprite::Create(bytes.data(), uint32_t(bytes.size()), 0, -1, 0, 0, 0xFFFFFF,
                                                        CPoint(0, 0), 0, "BENCH");
            if (creature == nullptr)
                continue;
            // Places the creatures on a grid of eight by eight, from (60, 60) for i = 0 to (340,
            // 270) for i = 63. One that could not be created leaves its place empty and makes the
            // count in Ready fall short.
            creature->AddToArea(area, CPoint(60 + (i % 8) * 40, 60 + (i / 8) * 30), 0, DRAW_LIST_FRONT);
            // The creature's types name it, as its first action step sets them.
            for (CAIObjectType* type : {&creature->m_aiObjectType, &creature->m_liveType, &creature->m_startType})
                type->m_instance = creature->m_id;
            // Counts a creature when the two classes reported differ. This shows that the flags
            // written to the file took effect, and Ready requires at least one such creature.
            uint8_t current = 0, former = 0;
            creature->GetAIType().GetDualClasses(&current, &former);
            dualClassed += current != former;
            creatures.push_back(creature);
        }
    }
};

World& Data()
{
    // Built on the first call and shared by both benchmarks, so the game starts once per process.
    static World s_world;
    return s_world;
}

// Each benchmark calls this first. Besides checking the world, it makes sure the world is built
// before Recorded switches recording on; otherwise the look-ups of game start-up would be recorded
// with the pass.
bool Ready(benchmark::State& state)
{
    const World& w = Data();
    return BenchCheck(state, w.area != nullptr && int(w.creatures.size()) == kCreatures && w.dualClassed > 0,
                      "the started game's area did not hold 64 creatures, some dual-classed");
}

// The pass over every creature of the area, as the game's rules make it;
// the number of creatures passed.
int StatsPass(World& w, int64_t& sum)
{
    // Makes 32 rule calls per creature: 5 saves, THAC0, backstab, 7 skills and 2 for each of 9
    // spell levels, so 2048 for 64 creatures. One call may make several table look-ups or none,
    // which is why the look-ups are recorded and not counted from here.
    const CRuleTables& rules = w.app->m_pGame->m_ruleTables;
    int passed = 0;
    for (CGameSprite* c : w.creatures) {
        // Tags the look-ups that follow with this creature's id, which Replay later resolves. It
        // is set on every pass, recording or not.
        s_recordingFor = c->m_id;
        const CAIObjectType& type = c->GetAIType();
        const CEffectiveStats& stats = c->GetActiveStats();
        const int32_t kit = c->GetKit();
        for (const char* save : kSaves)
            sum += rules.GetSavingThrow(type, stats, 16, save);
        sum += rules.GetTHAC0(type, stats);
        sum += rules.GetBackstabMultiplier(type, stats, kit);
        for (const char* skill : kSkills)
            sum += rules.GetThiefSkillScale(c, skill, 0);
        for (int level = 1; level <= 9; ++level) {
            int32_t bonus = 0;
            sum += rules.GetMaxPriestSpells(type, stats, level, bonus) + bonus;
            sum += rules.GetMaxWizardSpells(type, stats, kit, level);
        }
        ++passed;
    }
    return passed;
}

const std::vector<Lookup>& Recorded()
{
    // The static initializer runs the recording pass once; later calls return the same list. The
    // flag is cleared before returning, so timed passes add nothing to it.
    static const bool s_done = [] {
        s_recording = true;
        int64_t sum = 0;
        StatsPass(Data(), sum);
        s_recording = false;
        return true;
    }();
    (void)s_done;
    return s_recorded;
}

// Each look-up with its creature resolved through the registry; the
// number of creatures found.
int64_t Replay(const std::vector<Lookup>& lookups, int64_t& sum)
{
    const CGameObjectRegistry& registry = Data().app->m_pGame->m_objectRegistry;
    int64_t found = 0;
    for (const Lookup& l : lookups) {
        CGameObject* creature = nullptr;
        // Adds 1 for each id that resolves. The callers in the timed loops can thus compare the
        // result with the number of look-ups.
        found += registry.GetShared(uint32_t(l.creature), &creature) == CGameObjectRegistry::kSuccess;
        // The text is converted to a number and summed so that the cell is really read.
        sum += std::atoi(l.table->GetAt(l.column, l.row));
    }
    return found;
}

double BaselineSeconds()
{
    // The first replay is not timed; the result is the mean of the next 200. It is computed once
    // and kept for later runs of the benchmark.
    static const double s_seconds = [] {
        const std::vector<Lookup>& lookups = Recorded();
        int64_t sum = 0;
        Replay(lookups, sum);
        const int rounds = 200;
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < rounds; ++i)
            benchmark::DoNotOptimize(Replay(lookups, sum));
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / rounds;
    }();
    return s_seconds;
}

void BM_ReplayLookups(benchmark::State& state)
{
    if (!Ready(state))
        return;
    const std::vector<Lookup>& lookups = Recorded();
    int64_t sum = 0;
    // An empty recording would match a count of 0, so it is rejected explicitly.
    for (auto _ : state)
        if (!BenchCheck(state, Replay(lookups, sum) == int64_t(lookups.size()) && !lookups.empty(),
                        "a look-up's creature was not found"))
            break;
    benchmark::DoNotOptimize(sum);
    state.counters["lookups"] = double(lookups.size());
}
BENCHMARK(BM_ReplayLookups)->Unit(benchmark::kMicrosecond);

void BM_StatsPassLookups(benchmark::State& state)
{
    if (!Ready(state))
        return;
    World& w = Data();
    // Must come before the loop: it triggers the recording pass and the replay rounds, which would
    // otherwise fall into the measured time.
    const double baseline = BaselineSeconds();
    double total = 0;
    int64_t sum = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const int passed = StatsPass(w, sum);
        // Only the pass itself is added; the check after it stays out of the ratio.
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (!BenchCheck(state, passed == kCreatures, "not every creature was passed"))
            break;
    }
    benchmark::DoNotOptimize(sum);
    state.counters["creatures"] = double(w.creatures.size());
    state.counters["dual_classed"] = double(w.dualClassed);
    state.counters["lookups"] = double(Recorded().size());
    // Mean time of a pass over that of a replay. A value of 3 means the rules take three times as
    // long as their bare table and registry look-ups.
    state.counters["ratio_to_replay"] = total / double(state.iterations()) / baseline;
}
BENCHMARK(BM_StatsPassLookups)->Unit(benchmark::kMicrosecond);

} // namespace
