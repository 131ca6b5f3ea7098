// The store screen's buy and sell panel: UpdateBuySellPanel over a store of
// 500 entries and a customer with a full pack, as the menus run it after
// every press (both lists rebuilt from the store and the pack, the costs,
// then `store.storeItems` and `store.groupItems` published), against a
// baseline in the same run that makes the same two Lua tables from the
// same item fields and prices held in plain arrays. It reports the time of
// one rebuild and the ratio to the baseline (target: within 3x), and checks
// that both tables hold every row.

#include "bench/support/BenchApp.h"
#include "bench/support/BenchCheck.h"
#include "pellix/lua/PellixLua.h"
#include "tarvon/charscreens/CScreenStore.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/rules/CItem.h"
#include "tarvon/rules/CStore.h"
#include "tools/datakit/CreatureFileWriter.h"
#include "tools/datakit/ItemFileWriter.h"
#include "tools/datakit/StoreFileWriter.h"

#include <benchmark/benchmark.h>
#include <lua.hpp>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <variant>
#include <vector>

namespace fs = std::filesystem;

namespace {

// World writes the item and store files, starts the app and opens the store for a customer, once
// for both benchmarks. BaselineRun has the screen publish its rows, copies them into Fields trees
// with ReadRows, and times PushRows turning those trees back into Lua tables. The screen and the
// baseline write the same fields of the Lua global `store`, so ClearRows comes before each
// measured run and BothTablesFull after it. A null screen marks a failed setup, and BaselineRun
// must not be called then.
constexpr int kStoreEntries = 500;
constexpr int kPackSlots = 16;
constexpr int kItemKinds = 8;
// Both sides repeat their work this often per timing. The ratio does not depend on it, but the
// time per rebuild is divided by it.
constexpr int kBuilds = 20;

struct StoreWorld {
    CTarvonPellix* app = nullptr;
    CScreenStore* screen = nullptr;
};

// Files, store entries and pack items take their names from here, so they agree: 18 gives STOR02.
// The number wraps at kItemKinds, which keeps it to one digit.
std::string ItemName(int i)
{
    return "STOR0" + std::to_string(i % kItemKinds);
}

StoreWorld& World()
{
    static StoreWorld s_world = [] {
        StoreWorld w;
        const fs::path root = fs::temp_directory_path() / "tarvon-bench-store-panel";
        fs::create_directories(root / "override");
        for (int i = 0; i < kItemKinds; ++i) {
            datakit::ItemFileData item;
            // Odd kinds stack to 40. Kinds 0, 3 and 6 are of type 5 and the rest of type 20, and
            // prices run from 10 to 17.
            item.maxStack = i % 2 ? 40 : 1;
            item.itemType = uint16_t(i % 3 ? 20 : 5);
            item.price = uint32_t(10 + i);
            std::ofstream(root / "override" / (ItemName(i) + ".itm"), std::ios::binary) << datakit::ItemFile(item);
        }
        datakit::StoreFileData store;
        store.flags = 0x3;
        // Covers both item types written above.
        store.boughtTypes = {5, 20};
        for (int i = 0; i < kStoreEntries; ++i) {
            datakit::StoreEntry entry;
            entry.item = ItemName(i);
            // Stock runs from 1 to 7 while the names repeat every 8, so a pair of name and stock
            // comes back only after 56 entries. Entry 9 is STOR01 with 3 in stock.
            entry.inStock = uint32_t(1 + i % 7);
            // An odd entry has an odd kind, since the number of kinds is even, so the 10 falls on
            // the items that stack.
            entry.usage[0] = uint16_t(i % 2 ? 10 : 0);
            store.items.push_back(entry);
        }
        std::ofstream(root / "override" / "BENCHSTO.sto", std::ios::binary) << datakit::StoreFile(store);
        w.app = BenchStartApp(root.c_str(), root.c_str(), true);
        CVasGame& game = *w.app->m_pGame;
        game.m_bGameInProgress = 1;
        game.m_nPartyGold = 100000;
        const std::string bytes = datakit::WriteCreatureFile(datakit::CreatureFile{});
        CGameSprite* customer =
            CGameSprite::Create(bytes.data(), uint32_t(bytes.size()), 0, -1, 0, 0, 0xFFFFFF, CPoint(0, 0), 0, "BUYER");
        if (customer == nullptr)
            return w;
        game.m_characterPortraits[0] = customer->m_id;
        game.m_characters[0] = customer->m_id;
        game.m_nCharacters = 1;
        for (int slot = 18; slot < 18 + kPackSlots; ++slot)
            customer->m_items[slot] = new CItem(CResRef(ItemName(slot).c_str()), 5, 0, 0, 0, 0);
        // The rows are fields of this global, so it has to be a table before anything is published
        // or read.
        luaL_dostring(PellixGetLua(), "store = {}");
        w.screen = w.app->m_pScreenStore;
        w.screen->EnterStore(CAIObjectType(), customer->GetAIType(), CResRef("BENCHSTO"));
        // Clearing the screen turns a store that is absent or has the wrong number of entries into
        // the same failure as a missing customer, and one null test covers them.
        if (w.screen->m_pStore == nullptr || w.screen->m_pStore->GetEntryCount() != kStoreEntries)
            w.screen = nullptr;
        return w;
    }();
    return s_world;
}

// A table's fields as plain values, with its sub-tables (the item's).
struct Fields {
    std::vector<std::pair<std::string, std::variant<double, std::string>>> values;
    // Fields contains itself here, which works because a vector may be declared with an element
    // type that is not yet complete.
    std::vector<std::pair<std::string, Fields>> tables;
};

// Reads the table on top of the stack and leaves the stack as it was. A sub-table is on top when
// its turn comes, so the same function reads it.
Fields ReadTable(lua_State* L)
{
    Fields f;
    lua_pushnil(L);
    while (lua_next(L, -2) != 0) {
        // The keys have to be strings: lua_tostring changes a numeric key in place, and lua_next
        // would then lose its position.
        const std::string key = lua_tostring(L, -2);
        // The exact type is tested because lua_isnumber also accepts text such as "12", which
        // would then be written back as a number.
        if (lua_istable(L, -1))
            f.tables.emplace_back(key, ReadTable(L));
        else if (lua_type(L, -1) == LUA_TNUMBER)
            f.values.emplace_back(key, lua_tonumber(L, -1));
        else
            f.values.emplace_back(key, std::string(lua_tostring(L, -1)));
        lua_pop(L, 1);
    }
    return f;
}

// The reverse of ReadTable: it leaves one new table on top. The size is given in advance, so the
// baseline does not pay for growing the table field by field.
void PushTable(lua_State* L, const Fields& f)
{
    lua_createtable(L, 0, int(f.values.size() + f.tables.size()));
    for (const auto& [key, value] : f.values) {
        if (const double* number = std::get_if<double>(&value))
            lua_pushnumber(L, *number);
        else
            lua_pushstring(L, std::get<std::string>(value).c_str());
        lua_setfield(L, -2, key.c_str());
    }
    for (const auto& [key, table] : f.tables) {
        PushTable(L, table);
        lua_setfield(L, -2, key.c_str());
    }
}

std::vector<Fields> ReadRows(lua_State* L, const char* field)
{
    std::vector<Fields> rows;
    lua_getglobal(L, "store");
    lua_getfield(L, -1, field);
    // A field that is not a table reads as no rows.
    const int n = lua_istable(L, -1) ? int(lua_rawlen(L, -1)) : 0;
    for (int i = 1; i <= n; ++i) {
        lua_rawgeti(L, -1, i);
        rows.push_back(ReadTable(L));
        lua_pop(L, 1);
    }
    lua_pop(L, 2);
    return rows;
}

// Rows are keyed from 1, so the length is enough to reach them. A row counts only when it holds an
// item table.
int CountRows(lua_State* L, const char* field)
{
    lua_getglobal(L, "store");
    lua_getfield(L, -1, field);
    int count = 0;
    const int n = lua_istable(L, -1) ? int(lua_rawlen(L, -1)) : 0;
    for (int i = 1; i <= n; ++i) {
        lua_rawgeti(L, -1, i);
        lua_getfield(L, -1, "item");
        count += lua_istable(L, -1) ? 1 : 0;
        lua_pop(L, 2);
    }
    lua_pop(L, 2);
    return count;
}

// Without this, rows left by an earlier run would satisfy the count even if the measured code had
// published nothing.
void ClearRows(lua_State* L)
{
    lua_getglobal(L, "store");
    for (const char* field : {"storeItems", "groupItems"}) {
        lua_pushnil(L);
        lua_setfield(L, -2, field);
    }
    lua_pop(L, 1);
}

bool BothTablesFull(lua_State* L)
{
    return CountRows(L, "storeItems") == kStoreEntries && CountRows(L, "groupItems") == kPackSlots;
}

// Expects the `store` table on top. Row 0 of the vector goes to key 1, and the finished list is
// attached last.
void PushRows(lua_State* L, const std::vector<Fields>& rows, const char* field)
{
    lua_createtable(L, int(rows.size()), 0);
    for (size_t i = 0; i < rows.size(); ++i) {
        PushTable(L, rows[i]);
        lua_rawseti(L, -2, lua_Integer(i + 1));
    }
    lua_setfield(L, -2, field);
}

// The result is the time of all 20 builds together, including the lookup of `store` in each.
double BaselineOnce(lua_State* L, const std::vector<Fields>& stock, const std::vector<Fields>& pack)
{
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kBuilds; ++i) {
        lua_getglobal(L, "store");
        PushRows(L, stock, "storeItems");
        PushRows(L, pack, "groupItems");
        lua_pop(L, 1);
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

struct Baseline {
    std::vector<Fields> stock, pack;
    double seconds = 0;
};

// The panel is updated once before the reads so that the baseline copies the screen's own rows.
// The rows and the time are then kept for the rest of the process.
const Baseline& BaselineRun()
{
    static const Baseline s_baseline = [] {
        Baseline b;
        lua_State* L = PellixGetLua();
        World().screen->UpdateBuySellPanel();
        b.stock = ReadRows(L, "storeItems");
        b.pack = ReadRows(L, "groupItems");
        b.seconds = 1e9;
        // The fastest of three rounds is taken, so a single disturbed round does not make the
        // panel look better than it is.
        for (int round = 0; round < 3; ++round)
            b.seconds = std::min(b.seconds, BaselineOnce(L, b.stock, b.pack));
        return b;
    }();
    return s_baseline;
}

// Shows the cost of the plain tables by itself. The loop's time also includes clearing and
// counting the rows.
void BM_PlainStoreRows(benchmark::State& state)
{
    if (World().screen == nullptr) {
        state.SkipWithError("the store was not opened");
        return;
    }
    lua_State* L = PellixGetLua();
    const Baseline& b = BaselineRun();
    for (auto _ : state) {
        ClearRows(L);
        BaselineOnce(L, b.stock, b.pack);
        if (!BenchCheck(state, BothTablesFull(L), "the plain tables do not hold every row"))
            break;
    }
}
BENCHMARK(BM_PlainStoreRows)->Unit(benchmark::kMillisecond);

void BM_UpdateBuySellPanel(benchmark::State& state)
{
    StoreWorld& w = World();
    if (w.screen == nullptr) {
        state.SkipWithError("the store was not opened");
        return;
    }
    lua_State* L = PellixGetLua();
    // Fetched ahead of the loop, because the first call does the reading and the three timed
    // rounds.
    const double baseline = BaselineRun().seconds;
    double total = 0;
    for (auto _ : state) {
        ClearRows(L);
        const auto start = std::chrono::steady_clock::now();
        // A press refreshes the panel once a frame, and the frame deletes
        // the items of the rows the rebuild let go.
        for (int i = 0; i < kBuilds; ++i) {
            w.screen->UpdateBuySellPanel();
            // This is inside the timed part, so the ratio also carries the deletion, for which the
            // baseline has no counterpart.
            w.app->m_pGame->DeleteQueuedItems();
        }
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (!BenchCheck(state, BothTablesFull(L), "the panel's tables do not hold every row"))
            break;
    }
    // The mean covers 20 rebuilds, so it is divided by kBuilds and turned into milliseconds: 0.05
    // seconds gives 2.5. The ratio below needs no such division, as the baseline also covers 20.
    state.counters["ms_per_rebuild"] = total / double(state.iterations()) / kBuilds * 1000.0;
    state.counters["ratio_to_plain"] = total / double(state.iterations()) / baseline;
}
BENCHMARK(BM_UpdateBuySellPanel)->Unit(benchmark::kMillisecond);

} // namespace
