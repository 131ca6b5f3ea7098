// The export of six equipped party members (a sword, an off-hand dagger,
// known and memorised priest spells, a timed effect and state icons) into
// the menus' table characters[id], as the record screen runs it on a button
// press, against a baseline that writes a table of the same keys, nesting
// and string values straight through the Lua API, followed by the same full
// garbage collection. The baseline's table is a copy of what the export
// wrote. Target: within 10x of the baseline (exports follow screen changes
// and button presses, not frames). The same again with the inventory
// screen active, whose equipment table carries the inventory-only keys
// (state, use kind, abilities, highlight) of every button: the share of
// the export the equipment table takes is reported beside the ratio.

#include "bench/support/BenchApp.h"
#include "bench/support/BenchCheck.h"
#include "bench/support/BenchTarget.h"
#include "pellix/lua/PellixLua.h"
#include "tarvon/bindings/CharacterExport.h"
#include "tarvon/charscreens/CScreenInventory.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tools/datakit/CreatureFileWriter.h"
#include "tools/datakit/ItemFileWriter.h"

#include <benchmark/benchmark.h>
#include <lua.hpp>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace {

constexpr int kMembers = 6;

void WriteFile(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

datakit::ItemFileData Weapon(uint32_t name)
{
    datakit::ItemFileData item;
    item.identifiedName = name;
    item.itemType = 20;
    datakit::ItemAbilityRecord ability;
    ability.location = 1;
    ability.diceCount = 1;
    ability.diceSides = 8;
    item.abilities.push_back(ability);
    return item;
}

datakit::CreatureFile Member(int n)
{
    datakit::CreatureFile file;
    file.name = uint32_t(n);
    file.klass = n % 2 == 0 ? 8 : 3; // fighter/cleric and cleric
    file.levels = {5, 5, 0};
    file.alignment = 0x11;
    file.portraitLarge = "PORTL";
    file.items = {{"SWORD"}, {"DAGGER"}};
    file.slots[9] = 0;  // first weapon slot
    file.slots[2] = 1;  // off hand
    file.slots[38] = 0; // the sword selected
    file.knownSpells = {{"SPPR101", 0, 0}, {"SPPR102", 0, 0}};
    file.memorizationLevels = {{0, 3, 3, 0, 0, 2}};
    file.memorizedSpells = {{"SPPR101"}, {"SPPR102"}};
    file.effects = {{44, 1, 0, 1, 0, 0, 10000, ""}};
    return file;
}

// A Lua value as the export left it, to be written again by the baseline.
struct Value {
    std::variant<bool, double, std::string, std::vector<std::pair<Value, Value>>> v;
};

Value Capture(lua_State* L, int index)
{
    switch (lua_type(L, index)) {
    case LUA_TBOOLEAN: return {lua_toboolean(L, index) != 0};
    case LUA_TNUMBER: return {lua_tonumber(L, index)};
    case LUA_TSTRING: return {std::string(lua_tostring(L, index))};
    default: break;
    }
    std::vector<std::pair<Value, Value>> fields;
    const int table = lua_absindex(L, index);
    lua_pushnil(L);
    while (lua_next(L, table) != 0) {
        lua_pushvalue(L, -2);
        Value key = Capture(L, -1);
        lua_pop(L, 1);
        fields.emplace_back(std::move(key), Capture(L, -1));
        lua_pop(L, 1);
    }
    return {std::move(fields)};
}

void Push(lua_State* L, const Value& value)
{
    if (const bool* b = std::get_if<bool>(&value.v))
        lua_pushboolean(L, *b);
    else if (const double* d = std::get_if<double>(&value.v))
        lua_pushnumber(L, *d);
    else if (const std::string* s = std::get_if<std::string>(&value.v))
        lua_pushlstring(L, s->data(), s->size());
    else {
        const auto& fields = std::get<std::vector<std::pair<Value, Value>>>(value.v);
        lua_createtable(L, 0, int(fields.size()));
        for (const auto& [key, field] : fields) {
            Push(L, key);
            Push(L, field);
            lua_rawset(L, -3);
        }
    }
}

struct Scene {
    Scene()
    {
        const std::filesystem::path root = std::filesystem::temp_directory_path() / "tarvon-bench-charexport";
        std::filesystem::create_directories(root / "override");
        WriteFile(root / "override" / "SWORD.itm", datakit::ItemFile(Weapon(10)));
        WriteFile(root / "override" / "DAGGER.itm", datakit::ItemFile(Weapon(11)));
        for (const char* spell : {"SPPR101", "SPPR102"})
            WriteFile(root / "override" / (std::string(spell) + ".spl"), datakit::SpellFile(datakit::SpellFileData()));
        app = BenchStartApp(root.c_str(), root.c_str(), true);
        CVasGame* game = app->m_pGame;
        lua_State* L = PellixGetLua();
        luaL_dostring(L, "characters = {} function t(key) return key end");
        for (int n = 0; n < kMembers; ++n) {
            images.push_back(datakit::WriteCreatureFile(Member(n)));
            const std::string& image = images.back();
            CGameSprite* member = CGameSprite::Create(image.data(), uint32_t(image.size()), 0, -1, 0, 0, 0xFFFFFF,
                                                      CPoint(0, 0), 0, "BENCH");
            if (member == nullptr)
                continue;
            member->m_bStatsChanged = 1;
            member->RefreshDerivedStats(1);
            member->AddPortraitIcon(12);
            member->AddPortraitIcon(38);
            game->m_characters[n] = game->m_characterPortraits[n] = member->m_id;
            members.push_back(member);
        }
        // What the export writes, kept for the baseline.
        for (CGameSprite* member : members) {
            member->UpdateLuaCharacterTable();
            lua_getglobal(L, "characters");
            lua_rawgeti(L, -1, member->m_id);
            tables.push_back(Capture(L, -1));
            lua_pop(L, 2);
        }
    }
    CTarvonPellix* app = nullptr;
    std::vector<std::string> images;
    std::vector<CGameSprite*> members;
    std::vector<Value> tables;
};

Scene& TheScene()
{
    static Scene* scene = new Scene;
    return *scene;
}

// Whether every member's table holds its record text, as the export leaves it.
bool EveryRecordWritten(lua_State* L, const Scene& scene)
{
    bool all = scene.members.size() == size_t(kMembers);
    for (const CGameSprite* member : scene.members) {
        const std::string code = "local r = characters[" + std::to_string(member->m_id) +
                                 "] return r ~= nil and r.proficiencies ~= nil and #r.proficiencies.details > 0 "
                                 "and r.priestSpells ~= nil and r.statusEffects['12'] ~= nil";
        all = all && luaL_dostring(L, code.c_str()) == LUA_OK && lua_toboolean(L, -1) != 0;
        lua_settop(L, 0);
    }
    return all;
}

void ExportAll(const Scene& scene)
{
    for (CGameSprite* member : scene.members)
        member->UpdateLuaCharacterTable();
}

// characters[id] = the kept copy, then a full collection: per member.
void WriteAllPlainly(lua_State* L, const Scene& scene, const std::vector<Value>& tables)
{
    for (size_t i = 0; i < scene.members.size() && i < tables.size(); ++i) {
        lua_getglobal(L, "characters");
        Push(L, tables[i]);
        lua_rawseti(L, -2, scene.members[i]->m_id);
        lua_pop(L, 1);
        lua_gc(L, LUA_GCCOLLECT, 0);
    }
}

void WriteAllPlainly(lua_State* L, const Scene& scene)
{
    WriteAllPlainly(L, scene, scene.tables);
}

double Seconds(auto&& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_PlainTableWrite(benchmark::State& state)
{
    Scene& scene = TheScene();
    lua_State* L = PellixGetLua();
    for (auto _ : state) {
        luaL_dostring(L, "characters = {}");
        WriteAllPlainly(L, scene);
        if (!BenchCheck(state, EveryRecordWritten(L, scene), "the plain writes did not fill every record"))
            break;
    }
    state.SetItemsProcessed(state.iterations() * kMembers);
}
BENCHMARK(BM_PlainTableWrite)->Unit(benchmark::kMicrosecond);

void BM_CharacterExport(benchmark::State& state)
{
    Scene& scene = TheScene();
    lua_State* L = PellixGetLua();
    // The baseline's mean over five rounds after one to warm up.
    WriteAllPlainly(L, scene);
    double baseline = 0;
    for (int i = 0; i < 5; ++i)
        baseline += Seconds([&] { WriteAllPlainly(L, scene); }) / 5;
    double total = 0;
    for (auto _ : state) {
        luaL_dostring(L, "characters = {}");
        total += Seconds([&] { ExportAll(scene); });
        if (!BenchCheck(state, EveryRecordWritten(L, scene), "the export did not fill every record"))
            break;
    }
    if (state.iterations() > 0 && baseline > 0) {
        state.counters["us_per_export"] = total / double(state.iterations()) / kMembers * 1e6;
        state.counters["ratio_to_plain"] = total / double(state.iterations()) / baseline;
    }
    state.SetItemsProcessed(state.iterations() * kMembers);
    BenchTargets(state, {{"ratio_to_plain", "<=", 10}}, "six members");
}
BENCHMARK(BM_CharacterExport)->Unit(benchmark::kMicrosecond);

// Whether every button of every member's equipment table holds the keys
// only the inventory screen writes.
bool EveryInventoryKeyWritten(lua_State* L, const Scene& scene)
{
    bool all = !scene.members.empty();
    for (const CGameSprite* member : scene.members) {
        const std::string code = "local e = characters[" + std::to_string(member->m_id) +
                                 "].equipment local n = 0 for _, b in pairs(e) do "
                                 "if b.valid == nil or b.useMode == nil or b.highlight == nil then return false end "
                                 "n = n + 1 end return n > 0";
        all = all && luaL_dostring(L, code.c_str()) == LUA_OK && lua_toboolean(L, -1) != 0;
        lua_settop(L, 0);
    }
    return all;
}

// The equipment tables alone, each into a table of its own (collected
// after the timing).
void PushAllEquipment(lua_State* L, const Scene& scene)
{
    for (CGameSprite* member : scene.members) {
        lua_newtable(L);
        PushLuaEquipment(L, *member);
        lua_pop(L, 1);
    }
}

void BM_CharacterExportOnTheInventory(benchmark::State& state)
{
    Scene& scene = TheScene();
    lua_State* L = PellixGetLua();
    CWarp* before = scene.app->GetActiveEngine();
    scene.app->SelectEngine(scene.app->m_pScreenInventory);
    if (!BenchCheck(state, scene.app->GetActiveEngine() == scene.app->m_pScreenInventory, "the inventory is not active"))
        return;
    // The baseline writes what the export writes on this screen.
    luaL_dostring(L, "characters = {}");
    ExportAll(scene);
    std::vector<Value> tables;
    for (CGameSprite* member : scene.members) {
        lua_getglobal(L, "characters");
        lua_rawgeti(L, -1, member->m_id);
        tables.push_back(Capture(L, -1));
        lua_pop(L, 2);
    }
    WriteAllPlainly(L, scene, tables);
    double baseline = 0;
    for (int i = 0; i < 5; ++i)
        baseline += Seconds([&] { WriteAllPlainly(L, scene, tables); }) / 5;
    double total = 0, equipment = 0;
    for (auto _ : state) {
        luaL_dostring(L, "characters = {}");
        total += Seconds([&] { ExportAll(scene); });
        equipment += Seconds([&] { PushAllEquipment(L, scene); });
        lua_gc(L, LUA_GCCOLLECT, 0);
        if (!BenchCheck(state, EveryRecordWritten(L, scene) && EveryInventoryKeyWritten(L, scene),
                        "the export did not write the inventory's keys"))
            break;
    }
    if (state.iterations() > 0 && baseline > 0 && total > 0) {
        state.counters["us_per_export"] = total / double(state.iterations()) / kMembers * 1e6;
        state.counters["ratio_to_plain"] = total / double(state.iterations()) / baseline;
        state.counters["equipment_share"] = equipment / total;
    }
    state.SetItemsProcessed(state.iterations() * kMembers);
    BenchTargets(state, {{"ratio_to_plain", "<=", 10}}, "six members on the inventory");
    scene.app->SelectEngine(before);
}
BENCHMARK(BM_CharacterExportOnTheInventory)->Unit(benchmark::kMicrosecond);

} // namespace
