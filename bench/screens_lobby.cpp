// The multiplayer lobby's per-frame work with six players and six
// characters: the slot refresh (slot texts and the `multiplayer` table)
// and `UpdateSlotsLua` (the menus' slot functions and the session data),
// as the lobby's update runs them, against a baseline in the same run that
// sets the same Lua values and calls the same Lua functions with the same
// arguments from plain arrays. Both sides run the same menu functions,
// which count their calls; each side must make every call of a frame and
// leave a full table. Printed: the ratio (target within 1.5x) and the
// lobby's microseconds a frame.

#include "bench/support/BenchApp.h"
#include "bench/support/BenchCheck.h"
#include "bench/support/BenchTarget.h"
#include "pellix/lua/PellixLua.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/messages/CSessionSettings.h"
#include "tarvon/network/CNetwork.h"
#include "tarvon/screens/CScreenMultiPlayer.h"
#include "tools/datakit/CreatureFileWriter.h"
#include "tests/support/SessionByHand.h"

#include <benchmark/benchmark.h>
#include <lua.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// TablesFull spells this count out as 6 in its Lua text, so the two must change together.
constexpr int kSlots = 6;
// Frames run between two clock readings, enough to make the cost of reading the clock negligible
// for each frame.
constexpr int kFrames = 500;

// The lobby's menu functions as a menu file gives them: each keeps what it
// is given for the menus to draw, and counts its call.
constexpr const char* kMenuLua = R"(
lobbyCalls = 0
mpPlayers, mpCharacters, mpSession = {}, {}, {}
function updateMultiplayerPlayerSlot(n, k, v)
  lobbyCalls = lobbyCalls + 1
  local p = mpPlayers[n] or {}; mpPlayers[n] = p; p[k] = v
end
function clearPlayerSlot(n, keep) lobbyCalls = lobbyCalls + 1; mpPlayers[n] = nil end
function updateMultiplayerCharacterSlot(n, k, v)
  lobbyCalls = lobbyCalls + 1
  local c = mpCharacters[n] or {}; mpCharacters[n] = c; c[k] = v
end
function clearCharacterSlot(n, keep) lobbyCalls = lobbyCalls + 1; mpCharacters[n] = nil end
function chapterText() lobbyCalls = lobbyCalls + 1; return 'Chapter ' .. chapter end
function t(key) lobbyCalls = lobbyCalls + 1; return key end
function matchMultiplayerGameType(kind) lobbyCalls = lobbyCalls + 1 end
function updateMultiplayerSessionData(name, kind, chapterName, time, difficulty)
  lobbyCalls = lobbyCalls + 1
  mpSession.name, mpSession.kind, mpSession.chapter, mpSession.time, mpSession.difficulty =
    name, kind, chapterName, time, difficulty
end
)";

// The same functions, recording each call's arguments once for the
// baseline's arrays.
constexpr const char* kRecordLua = R"(
recorded = {}
local function recorder(name, result)
  return function(...)
    recorded[#recorded + 1] = { name = name, n = select('#', ...), ... }
    if result then return result(...) end
  end
end
updateMultiplayerPlayerSlot = recorder('updateMultiplayerPlayerSlot')
clearPlayerSlot = recorder('clearPlayerSlot')
updateMultiplayerCharacterSlot = recorder('updateMultiplayerCharacterSlot')
clearCharacterSlot = recorder('clearCharacterSlot')
chapterText = recorder('chapterText', function() return 'Chapter ' .. chapter end)
t = recorder('t', function(key) return key end)
matchMultiplayerGameType = recorder('matchMultiplayerGameType')
updateMultiplayerSessionData = recorder('updateMultiplayerSessionData')
)";

struct Lobby {
    CTarvonPellix* app = nullptr;
    CScreenMultiPlayer* screen = nullptr;
    // Set only at the end of World's setup. An early return leaves it false, and BM_LobbyFrame
    // then skips instead of measuring half a party.
    bool ready = false;
};

// Runs a chunk and leaves the Lua stack as it was: on failure the message is printed and popped.
// The caller is not told, so a failure shows only through the later checks.
void RunLua(lua_State* L, const char* chunk)
{
    if (luaL_dostring(L, chunk) != LUA_OK) {
        std::fprintf(stderr, "lobby benchmark Lua: %s\n", lua_tostring(L, -1));
        lua_pop(L, 1);
    }
}

// A hosted session of six players, each controlling one of the party's six
// characters; the party loaded and the game running.
Lobby& World()
{
    // The lambda runs once, on the first call; the session then stays as it is for the whole
    // program.
    static Lobby s_lobby = [] {
        Lobby w;
        const fs::path root = fs::temp_directory_path() / "tarvon-bench-lobby";
        fs::create_directories(root / "override");
        w.app = BenchStartApp(root.c_str(), root.c_str(), true);
        CVasGame& game = *w.app->m_pGame;
        game.m_bGameInProgress = 1;
        CNetwork& network = w.app->m_network;
        network.m_nSessionState = 1;
        network.m_bHosting = 1;
        network.m_nLocalSlot = 0;
        // TablesFull compares the session name given to the menus with this exact text.
        network.m_sSessionName = "Evening Party";
        network.m_sGameVersion = "KQYT-MAIN-v1.0.0";
        const char* names[kSlots] = {"Ada", "Bo", "Cyd", "Dara", "Emmet", "Fenna"};
        // Slots count from 0 and the numbers given to the players from 1, so slot 0 gets 1 and
        // slot 5 gets 6.
        for (int slot = 0; slot < kSlots; ++slot)
            SetSessionSlot(network, slot, uint32_t(slot + 1), names[slot]);
        CSessionSettings& settings = game.m_multiplayerSettings;
        settings.ResetPermissions();
        for (int slot = 0; slot < kSlots; ++slot) {
            datakit::CreatureFile file;
            file.name = 0xFFFFFFFF;
            file.colors = {uint8_t(slot), 0, uint8_t(27 + slot), 0, 0, 0, 0};
            file.portraitSmall = "PORT" + std::to_string(slot) + "S";
            const std::string bytes = datakit::WriteCreatureFile(file);
            CGameSprite* character = CGameSprite::Create(bytes.data(), uint32_t(bytes.size()), 0, -1, 0, 0, 0xFFFFFF,
                                                         CPoint(-1, -1), 0, "LOBBY");
            if (character == nullptr || game.SetCharacterSlot(slot, character->m_id) != 1)
                return w;
            // TablesFull rejects a character row with an empty name, so every member needs one.
            character->m_sName = CString(("Member " + std::to_string(slot + 1)).c_str());
            character->m_creatureFlags |= 0x800;
            settings.m_characterStatus[slot] = CSessionSettings::kStatusInPlay;
            // The number SetSessionSlot was given for the same slot, which pairs each character
            // with its own player.
            settings.m_characterControllers[slot] = slot + 1;
            // Alternates 0 and 1, so the frame covers both ready states.
            settings.m_characterReady[slot] = uint8_t(slot % 2);
        }
        game.m_nCharacters = kSlots;
        settings.m_lobbyFlag = 1;
        w.screen = w.app->m_pScreenMultiPlayer;
        w.screen->m_nScreenState = 1;
        w.screen->m_bLoadedSeen = 1;
        // The menu functions must exist before the first lobby frame calls them.
        RunLua(PellixGetLua(), kMenuLua);
        w.ready = true;
        return w;
    }();
    return s_lobby;
}

// One frame of the lobby's own: what its update runs on a frame whose
// count is not a multiple of ten.
void LobbyFrame(CScreenMultiPlayer& screen)
{
    screen.RefreshSlots();
    screen.UpdateSlotsLua();
}

// --- The plain arrays ---

struct Value {
    // Says which of the members below holds the value. For any type but number, boolean and string
    // none does, and PushValue then pushes nil.
    int type = LUA_TNIL;
    double number = 0;
    bool flag = false;
    std::string text;
};

// Copies the value out and leaves the stack alone. The type is tested before lua_tostring, because
// that call would turn a number into a string in place.
Value ReadValue(lua_State* L, int index)
{
    Value v;
    v.type = lua_type(L, index);
    if (v.type == LUA_TNUMBER)
        v.number = lua_tonumber(L, index);
    else if (v.type == LUA_TBOOLEAN)
        v.flag = lua_toboolean(L, index) != 0;
    else if (v.type == LUA_TSTRING)
        v.text = lua_tostring(L, index);
    return v;
}

// Pushes exactly one value whatever the type, so a nil argument in the middle of a call keeps its
// position.
void PushValue(lua_State* L, const Value& v)
{
    if (v.type == LUA_TNUMBER)
        lua_pushnumber(L, v.number);
    else if (v.type == LUA_TBOOLEAN)
        lua_pushboolean(L, v.flag);
    else if (v.type == LUA_TSTRING)
        lua_pushlstring(L, v.text.data(), v.text.size());
    else
        lua_pushnil(L);
}

struct Field {
    std::string key;
    Value value;
};

// One recorded call, with its arguments in order, nils included. The result flag tells PlainFrame
// whether to ask for a return value.
struct Call {
    std::string function;
    std::vector<Value> args;
    bool result = false;
};

struct Plain {
    double localPlayer = 0;
    double chapter = 0;
    // The `multiplayer` table: player rows (name, then permissions 0-7),
    // character rows, and the table's own fields.
    std::vector<std::string> playerNames;
    std::vector<std::vector<bool>> permissions;
    std::vector<std::vector<Field>> characters;
    std::vector<Field> fields;
    // In the order the lobby made them, which PlainFrame repeats.
    std::vector<Call> calls;
};

// Expects the table on top of the stack and leaves it there. Only string keys with plain values
// are taken; nested tables such as `player` and `character` are left for ReadPlain to walk itself.
std::vector<Field> ReadFields(lua_State* L)
{
    std::vector<Field> fields;
    // A nil key starts the traversal. Each lua_next replaces the key with the next pair, and at
    // the end it pops the key and pushes nothing.
    lua_pushnil(L);
    while (lua_next(L, -2) != 0) {
        // Testing the key's type first matters: lua_tostring on a number key would change it in
        // place and confuse the next lua_next.
        if (lua_type(L, -2) == LUA_TSTRING && lua_type(L, -1) != LUA_TTABLE)
            fields.push_back({lua_tostring(L, -2), ReadValue(L, -1)});
        // Drops the value only; the key must stay for the next step.
        lua_pop(L, 1);
    }
    return fields;
}

// What one lobby frame gave the menus, read back from its own frame.
Plain ReadPlain(Lobby& w)
{
    lua_State* L = PellixGetLua();
    Plain p;
    // Swaps the menu functions for recorders, so that the single frame below leaves its calls in
    // `recorded`. The recorders do not count in lobbyCalls.
    RunLua(L, kRecordLua);
    LobbyFrame(*w.screen);
    lua_getglobal(L, "multiplayerLocalPlayerID");
    p.localPlayer = lua_tonumber(L, -1);
    lua_getglobal(L, "chapter");
    p.chapter = lua_tonumber(L, -1);
    lua_pop(L, 2);

    // This table stays on the stack while its fields, players and characters are read, and goes
    // with the last pop of that part.
    lua_getglobal(L, "multiplayer");
    p.fields = ReadFields(L);
    lua_getfield(L, -1, "player");
    for (int row = 1; row <= int(lua_rawlen(L, -1)); ++row) {
        lua_rawgeti(L, -1, row);
        lua_getfield(L, -1, "name");
        p.playerNames.push_back(lua_tostring(L, -1) ? lua_tostring(L, -1) : "");
        lua_pop(L, 1);
        lua_getfield(L, -1, "permissions");
        std::vector<bool> row8;
        // Permissions are stored from index 0, which Lua's length does not count, so the loop has
        // fixed bounds instead of lua_rawlen.
        for (int permission = 0; permission < 8; ++permission) {
            lua_rawgeti(L, -1, permission);
            row8.push_back(lua_toboolean(L, -1) != 0);
            lua_pop(L, 1);
        }
        p.permissions.push_back(row8);
        // Pops the permissions and the player's row, which brings the `player` table back to the
        // top for the next row.
        lua_pop(L, 2);
    }
    lua_pop(L, 1);
    lua_getfield(L, -1, "character");
    for (int slot = 1; slot <= int(lua_rawlen(L, -1)); ++slot) {
        lua_rawgeti(L, -1, slot);
        p.characters.push_back(ReadFields(L));
        lua_pop(L, 1);
    }
    lua_pop(L, 2);

    lua_getglobal(L, "recorded");
    for (int i = 1; i <= int(lua_rawlen(L, -1)); ++i) {
        lua_rawgeti(L, -1, i);
        Call call;
        lua_getfield(L, -1, "name");
        call.function = lua_tostring(L, -1);
        lua_pop(L, 1);
        // The two functions that the recorder wraps with a result; the others return nothing.
        call.result = call.function == "chapterText" || call.function == "t";
        // The count comes from select('#'), which includes nils. The length of the record would
        // not be reliable for a call with a nil argument.
        lua_getfield(L, -1, "n");
        const int n = int(lua_tonumber(L, -1));
        lua_pop(L, 1);
        for (int a = 1; a <= n; ++a) {
            lua_rawgeti(L, -1, a);
            call.args.push_back(ReadValue(L, -1));
            lua_pop(L, 1);
        }
        p.calls.push_back(call);
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    RunLua(L, "recorded = nil");
    // Puts the counting functions back. Without this both timed sides would call recorders that
    // append to a `recorded` that is now nil, and lobbyCalls would stay at 0.
    RunLua(L, kMenuLua);
    return p;
}

// The baseline's frame: the same globals, table and calls from the arrays.
void PlainFrame(lua_State* L, const Plain& p)
{
    // The outer table stays at the bottom while the player and character tables are built above
    // it. Each lua_setfield or lua_rawseti pops the value it stores, so the function ends with the
    // stack level it began with.
    lua_newtable(L);
    lua_newtable(L);
    for (size_t row = 0; row < p.playerNames.size(); ++row) {
        lua_newtable(L);
        lua_pushlstring(L, p.playerNames[row].data(), p.playerNames[row].size());
        lua_setfield(L, -2, "name");
        lua_newtable(L);
        for (int permission = 0; permission < 8; ++permission) {
            // Index 0 to 7, as ReadPlain found them, while rows and slots count from 1.
            lua_pushboolean(L, p.permissions[row][size_t(permission)]);
            lua_rawseti(L, -2, permission);
        }
        lua_setfield(L, -2, "permissions");
        lua_rawseti(L, -2, int(row + 1));
    }
    lua_setfield(L, -2, "player");
    lua_newtable(L);
    for (size_t slot = 0; slot < p.characters.size(); ++slot) {
        lua_newtable(L);
        for (const Field& field : p.characters[slot]) {
            PushValue(L, field.value);
            lua_setfield(L, -2, field.key.c_str());
        }
        lua_rawseti(L, -2, int(slot + 1));
    }
    lua_setfield(L, -2, "character");
    for (const Field& field : p.fields) {
        PushValue(L, field.value);
        lua_setfield(L, -2, field.key.c_str());
    }
    lua_setglobal(L, "multiplayer");

    lua_pushnumber(L, p.localPlayer);
    lua_setglobal(L, "multiplayerLocalPlayerID");
    for (const Call& call : p.calls) {
        // chapterText reads the global `chapter`, so it is set just before the call.
        if (call.function == "chapterText") {
            lua_pushnumber(L, p.chapter);
            lua_setglobal(L, "chapter");
        }
        lua_getglobal(L, call.function.c_str());
        for (const Value& arg : call.args)
            PushValue(L, arg);
        // Either branch has one value to remove: the error message after a failure, or the result
        // of a function that returns one. Anything left behind would pile up over the 500 frames.
        if (lua_pcall(L, int(call.args.size()), call.result ? 1 : 0, 0) != LUA_OK)
            lua_pop(L, 1);
        else if (call.result)
            lua_pop(L, 1);
    }
}

// --- The check ---

int Calls(lua_State* L)
{
    lua_getglobal(L, "lobbyCalls");
    const int calls = int(lua_tonumber(L, -1));
    lua_pop(L, 1);
    return calls;
}

// `multiplayer` holds six players and six named characters, and the slot
// functions were given all six of each.
bool TablesFull(lua_State* L)
{
    // The result builds up in one global. Since `and` stops at the first false term, a table found
    // missing by an earlier test is not indexed by a later one.
    RunLua(L, "lobbyFull = multiplayer ~= nil and #multiplayer.player == 6 and #multiplayer.character == 6\n"
              "for n = 1, 6 do\n"
              "  lobbyFull = lobbyFull and multiplayer.character[n].name ~= '' and mpPlayers[n] ~= nil\n"
              "    and mpPlayers[n].name ~= nil and mpCharacters[n] ~= nil and mpCharacters[n].color ~= nil end\n"
              "lobbyFull = lobbyFull and mpSession.name == 'Evening Party'");
    lua_getglobal(L, "lobbyFull");
    const bool full = lua_toboolean(L, -1) != 0;
    lua_pop(L, 1);
    return full;
}

// Clears what the side before left, so that its full tables and call count cannot pass for the
// work of the next side.
void Reset(lua_State* L)
{
    RunLua(L, "multiplayer = nil; lobbyCalls = 0; mpPlayers, mpCharacters, mpSession = {}, {}, {}");
}

double Seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

void BM_LobbyFrame(benchmark::State& state)
{
    Lobby& w = World();
    if (!w.ready) {
        state.SkipWithError("the lobby's party was not made");
        return;
    }
    lua_State* L = PellixGetLua();
    // Taken before any timing, as it runs a lobby frame of its own and exchanges the menu
    // functions.
    const Plain plain = ReadPlain(w);
    const int callsPerFrame = int(plain.calls.size());
    // Two calls for each player slot, seven for each character slot, the
    // chapter text and the session data at least.
    if (!BenchCheck(state, callsPerFrame >= 2 * kSlots + 7 * kSlots + 2 && plain.characters.size() == kSlots,
                    "a lobby frame made fewer calls than six players and six characters need"))
        return;
    // Both sides run in turn within each iteration and are summed over all of them, so a slow
    // change in the machine's speed falls on both.
    double ours = 0, base = 0;
    int64_t frames = 0;
    for (auto _ : state) {
        Reset(L);
        auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kFrames; ++i)
            LobbyFrame(*w.screen);
        ours += Seconds(start);
        // Must be read before the next Reset. The count has to match exactly: at 56 calls a frame,
        // 500 frames make 28000, so one frame with a call more or less fails the check.
        const bool oursDone = Calls(L) == kFrames * callsPerFrame && TablesFull(L);

        Reset(L);
        start = std::chrono::steady_clock::now();
        for (int i = 0; i < kFrames; ++i)
            PlainFrame(L, plain);
        base += Seconds(start);
        const bool baseDone = Calls(L) == kFrames * callsPerFrame && TablesFull(L);
        frames += kFrames;
        if (!BenchCheck(state, oursDone, "the lobby's frames did not make every call or fill the tables")
            || !BenchCheck(state, baseDone, "the plain frames did not make every call or fill the tables"))
            break;
    }
    // Guards the divisions below when no iteration ran or the baseline took no measurable time.
    if (frames == 0 || base <= 0)
        return;
    const double perFrame = ours / double(frames), basePerFrame = base / double(frames);
    state.counters["frame_us"] = perFrame * 1e6;
    state.counters["ratio"] = perFrame / basePerFrame;
    BenchTargets(state, {{"ratio", "<=", 1.5}});
    std::printf("lobby frame, 6 players and 6 characters (%d Lua calls): %.1f us a frame, baseline %.1f us, ratio "
                "%.2fx (target within 1.5x)\n",
                callsPerFrame, perFrame * 1e6, basePerFrame * 1e6, perFrame / basePerFrame);
}

} // namespace

// A fixed 20 iterations of 500 frames gives 10000 frames for each side.
BENCHMARK(BM_LobbyFrame)->Unit(benchmark::kMillisecond)->Iterations(20);
