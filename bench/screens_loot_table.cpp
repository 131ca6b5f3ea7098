// The container panel's table: the world screen's BuildLootTable with a
// 60-item container open and a looter's pack of 16, as every render runs
// it, against a baseline in the same run that builds the same two Lua
// tables from plain arrays of the same item fields. The world screen's
// benchmark reports its time as a ratio to that baseline and checks that
// both tables hold every item.

#include "bench/support/BenchApp.h"
#include "bench/support/BenchCheck.h"
#include "pellix/lua/PellixLua.h"
#include "tarvon/area/AreaSearchCells.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/area/CGameContainer.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/rules/CItem.h"
#include "tarvon/screens/CScreenWorld.h"
#include "tools/datakit/BmpWriter.h"
#include "tools/datakit/CreatureFileWriter.h"
#include "tools/datakit/ItemFileWriter.h"

#include <benchmark/benchmark.h>
#include <lua.hpp>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// World builds one game state on first use, and the two benchmarks share it. BaselineRun lets the
// screen publish its tables once, copies them out of Lua with ReadFields, then has BaselineOnce
// time PushEntries writing those copies back. Both sides write the same two fields of the Lua
// global `loot`, so a benchmark iteration sets them to nil before building and counts their items
// afterwards. A null chest marks a failed setup and has to be tested before BaselineRun is called.
constexpr int kContainerItems = 60;
constexpr int kPackSlots = 16;
// One timing covers this many builds on both sides, so the count cancels out of the ratio and
// changing it only alters the length of a sample.
constexpr int kBuilds = 2000;

// Filled by World, with chest set last, so chest stays null when either the looter or the pile
// could not be made.
struct LootWorld {
    CTarvonPellix* app = nullptr;
    CGameContainer* chest = nullptr;
    CGameSprite* looter = nullptr;
};

// The first call does the whole setup and later calls reuse it. Callers get a reference even when
// the setup stopped early.
LootWorld& World()
{
    static LootWorld s_world = [] {
        LootWorld w;
        const fs::path root = fs::temp_directory_path() / "tarvon-bench-loot-table";
        fs::create_directories(root / "override");
        datakit::BmpImage image;
        image.width = image.height = 16;
        image.bits = 4;
        for (int i = 0; i < 16; ++i)
            image.palette.push_back(uint32_t(i) * 0x111111u);
        image.pixels.assign(16 * 16, 1);
        // The temporary stream closes at the end of the statement, so the bytes are written out
        // before the app is started on this folder.
        std::ofstream(root / "override" / "LOOTSR.bmp", std::ios::binary) << datakit::WriteBmp(image);
        for (int i = 0; i < 8; ++i) {
            datakit::ItemFileData item;
            item.flags = 0x4;
            // The eight kinds differ in stack limit and type: odd ones stack to 20, and 0, 3 and 6
            // take type 36. Kind 3 has both.
            item.maxStack = i % 2 ? 20 : 1;
            item.itemType = uint16_t(i % 3 ? 20 : 36);
            std::ofstream(root / "override" / ("LOOT0" + std::to_string(i) + ".itm"), std::ios::binary)
                << datakit::ItemFile(item);
        }
        w.app = BenchStartApp(root.c_str(), root.c_str(), true);
        CVasGame& game = *w.app->m_pGame;
        game.m_bGameInProgress = 1;
        auto* area = new CGameArea(0);
        area->m_searchMap.Load(area, "LOOTSR");
        area->m_loaded = 1;
        area->m_resourceName = "LOOTAR";
        game.m_gameAreas[0] = area;
        game.SetVisibleAreaIndex(0);
        const std::string bytes = datakit::WriteCreatureFile(datakit::CreatureFile{});
        w.looter = CGameSprite::Create(bytes.data(), uint32_t(bytes.size()), 0, -1, 0, 0, 0xFFFFFF, CPoint(0, 0),
                                       0, "LOOTER");
        // chest is still null here, so the benchmarks skip on this failure too.
        if (w.looter == nullptr)
            return w;
        game.m_characterPortraits[0] = w.looter->m_id;
        game.m_characters[0] = w.looter->m_id;
        game.m_nCharacters = 1;
        w.looter->AddToArea(area, SearchCellCentre(CPoint(4, 4)), 0, 0);
        // Slots 18 to 33 are filled. Slot 18 takes LOOT02 (18 % 8), and the 16 slots use each of
        // the eight kinds twice.
        for (int slot = 18; slot < 18 + kPackSlots; ++slot)
            w.looter->m_items[slot] = new CItem(CResRef(("LOOT0" + std::to_string(slot % 8)).c_str()), 3, 0, 0, 0, 0);
        w.chest = CGameContainer::CreatePile(area, CRect(96, 72, 113, 85));
        if (w.chest == nullptr)
            return w;
        // Sixty items over eight kinds: LOOT00 to LOOT03 appear eight times, the other four seven
        // times.
        for (int i = 0; i < kContainerItems; ++i)
            w.chest->AddItem(new CItem(CResRef(("LOOT0" + std::to_string(i % 8)).c_str()), 2, 0, 0, 0, 0), 1,
                             CGameContainer::kAppendIndex, 0);
        area->SortDrawLists();
        // The container and its user are given by id, so both objects must exist by now.
        game.m_nContainerId = w.chest->m_id;
        game.m_nContainerUserId = w.looter->m_id;
        w.app->m_pScreenWorld->m_bContainerOpen = 1;
        return w;
    }();
    return s_world;
}

// What one entry's item table holds, kept as plain values.
struct ItemFields {
    std::string name, icon, res, description, descPicture, tint;
    double count = 0, usages = 0, identified = 0, isBag = 0;
};

// The fields the world screen's table shows, read once from its own build.
std::vector<ItemFields> ReadFields(lua_State* L, const char* field)
{
    std::vector<ItemFields> out;
    lua_getglobal(L, "loot");
    lua_getfield(L, -1, field);
    // Entries start at key 0, which the length leaves out: keys 0 to 59 give a length of 59. The
    // loop therefore runs from 0 through the length, and a list starting at 1 would also be read
    // whole, with the empty key 0 skipped.
    const int entries = int(lua_rawlen(L, -1));
    for (int i = 0; i <= entries; ++i) {
        lua_rawgeti(L, -1, i);
        if (!lua_istable(L, -1)) {
            lua_pop(L, 1);
            continue;
        }
        lua_getfield(L, -1, "item");
        // An entry without an item table still adds a row of defaults.
        ItemFields f;
        if (lua_istable(L, -1)) {
            // Both readers expect the item table on top and pop what they push, so the calls below
            // can follow one another. A missing field gives empty text here and 0 in the number
            // reader.
            auto text = [L](const char* key) {
                lua_getfield(L, -1, key);
                std::string value = lua_isstring(L, -1) ? lua_tostring(L, -1) : "";
                lua_pop(L, 1);
                return value;
            };
            auto number = [L](const char* key) {
                lua_getfield(L, -1, key);
                const double value = lua_tonumber(L, -1);
                lua_pop(L, 1);
                return value;
            };
            // The values are positional, so this order has to match the members of ItemFields.
            f = {text("name"), text("icon"), text("res"), text("description"), text("descPicture"),
                 text("tint"), number("count"), number("usages"), number("identified"), number("isBag")};
        }
        out.push_back(f);
        lua_pop(L, 2);
    }
    lua_pop(L, 2);
    return out;
}

// Walks the keys with lua_next instead of trusting the length, so key 0 is counted. An entry
// counts only when it has an item table, and a field that was cleared and not rebuilt gives 0.
int CountItems(lua_State* L, const char* field)
{
    lua_getglobal(L, "loot");
    lua_getfield(L, -1, field);
    int count = 0;
    if (!lua_istable(L, -1)) {
        lua_pop(L, 2);
        return 0;
    }
    lua_pushnil(L);
    while (lua_next(L, -2) != 0) {
        lua_getfield(L, -1, "item");
        count += lua_istable(L, -1) ? 1 : 0;
        // Drops the item and the entry but keeps the key, from which lua_next continues.
        lua_pop(L, 2);
    }
    lua_pop(L, 2);
    return count;
}

// The same two tables from the plain arrays: an entry per key, the item's
// ten fields set one by one.
void PushEntries(lua_State* L, const std::vector<ItemFields>& items, const char* field)
{
    // The caller must have the table that receives the field on top of the stack.
    lua_newtable(L);
    for (size_t key = 0; key < items.size(); ++key) {
        const ItemFields& f = items[key];
        // Key, entry and item are stacked in this order. The item goes into the entry first, then
        // lua_settable takes the key and the entry together.
        lua_pushinteger(L, lua_Integer(key));
        lua_newtable(L);
        lua_newtable(L);
        for (auto [k, v] : {std::pair{"name", &f.name}, {"icon", &f.icon}, {"res", &f.res},
                            {"description", &f.description}, {"descPicture", &f.descPicture}, {"tint", &f.tint}}) {
            lua_pushlstring(L, v->data(), v->size());
            lua_setfield(L, -2, k);
        }
        for (auto [k, v] : {std::pair{"count", f.count}, {"usages", f.usages}, {"identified", f.identified},
                            {"isBag", f.isBag}}) {
            lua_pushnumber(L, v);
            lua_setfield(L, -2, k);
        }
        lua_setfield(L, -2, "item");
        lua_settable(L, -3);
    }
    lua_setfield(L, -2, field);
}

// Returns the seconds for all kBuilds builds, not for one. `loot` is fetched and popped within
// each build, so the stack does not grow.
double BaselineOnce(lua_State* L, const std::vector<ItemFields>& chest, const std::vector<ItemFields>& pack)
{
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kBuilds; ++i) {
        lua_getglobal(L, "loot");
        PushEntries(L, chest, "containerItems");
        PushEntries(L, pack, "groupItems");
        lua_pop(L, 1);
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

struct Baseline {
    std::vector<ItemFields> chest, pack;
    double seconds = 0;
};

// Needs a world whose chest was made. BuildLootTable runs before the reads, because ReadFields has
// to find both lists in place.
const Baseline& BaselineRun()
{
    static const Baseline s_baseline = [] {
        Baseline b;
        lua_State* L = PellixGetLua();
        World().app->m_pScreenWorld->BuildLootTable();
        b.chest = ReadFields(L, "containerItems");
        b.pack = ReadFields(L, "groupItems");
        // A start value far above a real timing, so the first round replaces it. Keeping the
        // fastest of three rounds lessens the effect of other load on the machine.
        b.seconds = 1e9;
        for (int round = 0; round < 3; ++round)
            b.seconds = std::min(b.seconds, BaselineOnce(L, b.chest, b.pack));
        return b;
    }();
    return s_baseline;
}

// The counts must match exactly, so a surplus fails as well as a shortage.
bool BothTablesFull(lua_State* L)
{
    return CountItems(L, "containerItems") == kContainerItems && CountItems(L, "groupItems") == kPackSlots;
}

// The time reported is that of the whole loop body, clearing and counting included. The seconds
// BaselineOnce returns are not used here.
void BM_PlainLootArrays(benchmark::State& state)
{
    if (World().chest == nullptr) {
        state.SkipWithError("the container was not made");
        return;
    }
    lua_State* L = PellixGetLua();
    const Baseline& b = BaselineRun();
    for (auto _ : state) {
        lua_getglobal(L, "loot");
        for (const char* field : {"containerItems", "groupItems"}) {
            lua_pushnil(L);
            lua_setfield(L, -2, field);
        }
        lua_pop(L, 1);
        BaselineOnce(L, b.chest, b.pack);
        if (!BenchCheck(state, BothTablesFull(L), "the plain tables do not hold every item"))
            break;
    }
}
BENCHMARK(BM_PlainLootArrays)->Unit(benchmark::kMillisecond);

void BM_BuildLootTable(benchmark::State& state)
{
    LootWorld& w = World();
    if (w.chest == nullptr) {
        state.SkipWithError("the container was not made");
        return;
    }
    lua_State* L = PellixGetLua();
    // Taken before the loop, so that reading the fields and timing the baseline stay out of the
    // measured iterations.
    const double baseline = BaselineRun().seconds;
    double total = 0;
    for (auto _ : state) {
        // Emptied first, so that the check below sees this run's tables.
        lua_getglobal(L, "loot");
        for (const char* field : {"containerItems", "groupItems"}) {
            lua_pushnil(L);
            lua_setfield(L, -2, field);
        }
        lua_pop(L, 1);
        // This inner clock leaves out the clearing above and the counting below.
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kBuilds; ++i)
            w.app->m_pScreenWorld->BuildLootTable();
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (!BenchCheck(state, BothTablesFull(L), "the loot table does not hold every item"))
            break;
    }
    // Both times cover 2000 builds, so they divide directly: a mean of 0.6 seconds against a
    // baseline of 0.3 gives 2.
    state.counters["ratio_to_plain"] = total / double(state.iterations()) / baseline;
}
BENCHMARK(BM_BuildLootTable)->Unit(benchmark::kMillisecond);

} // namespace
