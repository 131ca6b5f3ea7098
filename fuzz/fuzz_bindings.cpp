// The binding module's rows over arbitrary argument lists: the input is a
// sequence of calls, each naming a row of the registration table, what
// stands at position 1 (the row's own object, nil, the class table, another
// object, a number) and up to seven arguments (numbers of any bits, NaN and
// infinities among them, small integers, strings, nil, booleans, tables,
// objects of the bound classes, class tables). Each call runs protected in
// the Lua state of a headless application with its screens and game; a
// refused call raises its binding error, an accepted one reaches the
// member.
//
// One call: the row, either two bytes of an index into every row of the
// tables in order, or (first byte 0x80 and up) a length byte and the text
// "Class.Name" (".Name" for a row of the root module); the byte of
// position 1 (0 or 1 the row's own object or class, 2 nil, 3 a class
// table, 4 another object, 5 a number; the byte divided by 6 picks which);
// the argument count (0..7), the arguments (a kind byte: 0 a double of 8
// bytes, 1 a small integer, 2 a string of a length byte and its bytes, 3
// nil, 4 a boolean, 5 a table, 6 an object of kObjects, 7 a class table;
// then its bytes); for a variable's row, a byte whose bit 0 calls the
// setter instead of the getter.
#include "fuzz/FuzzGame.h"
#include "fuzz/FuzzLua.h"
#include "tarvon/bindings/BindRegistry.h"
#include "tarvon/bindings/TarvonLUA.h"

#include <lua.hpp>
#include <tolua.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr size_t kMaxCalls = 16;
constexpr int kMaxArguments = 7;

struct Call {
    const BindClassTable* table;
    const BindRow* row;
};

// Members that end the program, hand the process over or write files where
// the program runs are called with refused arguments only: their accepted
// calls are not the binding's.
bool EndsTheProgram(const BindClassTable& table, const BindRow& row)
{
    struct Named {
        const char* table;
        const char* row;
    };
    static const Named kEnding[] = {
        {"CScreenStart", "OnQuitButtonClick"},
        {"CScreenOptions", "QuitGame"},
        {"CScreenWorld", "OnDeathQuit"},
        {"CLUAConsole", "Exec"},
        {"CLUAConsole", "WriteScript"},
        {"CLUAConsole", "WorkshopUpload"},
    };
    for (const Named& named : kEnding)
        if (table.name && std::strcmp(table.name, named.table) == 0 && std::strcmp(row.name, named.row) == 0)
            return true;
    return false;
}

const std::vector<Call>& Calls()
{
    static const std::vector<Call> calls = [] {
        std::vector<Call> all;
        for (const BindClassTable* table : BindRegistrationOrder())
            for (const BindRow& row : table->rows)
                if (row.function)
                    all.push_back({table, &row});
        return all;
    }();
    return calls;
}

// The bound objects as the menus name them.
const char* const kObjects[] = {
    "e",           "worldScreen", "startEngine", "createCharScreen", "characterScreen", "connectionScreen",
    "mageScreen",  "priestScreen", "mapScreen",  "worldMapScreen",   "journalScreen",   "inventoryScreen",
    "optionsScreen", "multiplayerScreen", "chapterScreen", "loadScreen", "saveScreen", "storeScreen",
    "moviesScreen", "createPartyScreen", "projector", "mixer", "game", "buttonArray", "timer", "gameOptions",
    "C",           "cheats",
};

// The object a class's rows are called on.
const char* OwnObject(const char* className)
{
    struct Own {
        const char* className;
        const char* global;
    };
    static const Own kOwn[] = {
        {"CPellix", "e"},           {"CTarvonPellix", "e"},          {"CWarp", "worldScreen"},
        {"CTarvonEngine", "worldScreen"}, {"CScreenStart", "startEngine"}, {"CScreenCreateChar", "createCharScreen"},
        {"CScreenCharacter", "characterScreen"}, {"CScreenConnection", "connectionScreen"},
        {"CScreenWizSpell", "mageScreen"}, {"CScreenPriestSpell", "priestScreen"}, {"CScreenWorld", "worldScreen"},
        {"CScreenMap", "mapScreen"}, {"CScreenWorldMap", "worldMapScreen"}, {"CScreenJournal", "journalScreen"},
        {"CScreenInventory", "inventoryScreen"}, {"CScreenOptions", "optionsScreen"},
        {"CScreenMultiPlayer", "multiplayerScreen"}, {"CScreenChapter", "chapterScreen"},
        {"CScreenLoad", "loadScreen"}, {"CScreenSave", "saveScreen"}, {"CScreenStore", "storeScreen"},
        {"CScreenMovies", "moviesScreen"}, {"CScreenCreateParty", "createPartyScreen"},
        {"CTarvonProjector", "projector"}, {"CSoundMixer", "mixer"}, {"CVasGame", "game"},
        {"CVasButtonArray", "buttonArray"}, {"CTimerWorld", "timer"}, {"CGameOptions", "gameOptions"},
        {"CLUAConsole", "C"}, {"CLUACheats", "cheats"},
    };
    for (const Own& own : kOwn)
        if (className && std::strcmp(own.className, className) == 0)
            return own.global;
    return nullptr;
}

class Reader {
public:
    Reader(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    bool Done() const { return m_at >= m_size; }
    uint8_t Byte() { return m_at < m_size ? m_data[m_at++] : 0; }
    void Bytes(void* out, size_t count)
    {
        std::memset(out, 0, count);
        const size_t n = count < m_size - m_at ? count : m_size - m_at;
        std::memcpy(out, m_data + m_at, n);
        m_at += n;
    }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_at = 0;
};

void PushGlobal(lua_State* L, const char* name) { lua_getglobal(L, name ? name : "nil"); }

void PushClassTable(lua_State* L, uint8_t which)
{
    const auto& tables = BindRegistrationOrder();
    const BindClassTable* table = tables[which % tables.size()];
    if (table->name)
        lua_getglobal(L, table->name);
    else
        lua_pushnil(L);
}

// One argument of an arbitrary kind.
void PushArgument(lua_State* L, Reader& in)
{
    switch (in.Byte() % 8) {
    case 0: {
        double number;
        in.Bytes(&number, sizeof number);
        lua_pushnumber(L, number);
        break;
    }
    case 1: lua_pushnumber(L, double(int8_t(in.Byte()))); break;
    case 2: {
        char text[16];
        const size_t length = in.Byte() % sizeof text;
        in.Bytes(text, length);
        lua_pushlstring(L, text, length);
        break;
    }
    case 3: lua_pushnil(L); break;
    case 4: lua_pushboolean(L, in.Byte() & 1); break;
    case 5: lua_newtable(L); break;
    case 6: PushGlobal(L, kObjects[in.Byte() % (sizeof kObjects / sizeof kObjects[0])]); break;
    default: PushClassTable(L, in.Byte()); break;
    }
}

// What stands at position 1.
void PushSelf(lua_State* L, const Call& call, uint8_t choice)
{
    const bool onClass = call.row->kind == EBindRow::kStatic || call.row->kind == EBindRow::kConstructor;
    switch (choice % 6) {
    case 0:
    case 1:
        if (onClass && call.table->name)
            lua_getglobal(L, call.table->name);
        else if (call.row->kind == EBindRow::kModuleVariable)
            lua_pushglobaltable(L);
        else
            PushGlobal(L, OwnObject(call.table->name));
        break;
    case 2: lua_pushnil(L); break;
    case 3: PushClassTable(L, choice / 6); break;
    case 4: PushGlobal(L, kObjects[(choice / 6) % (sizeof kObjects / sizeof kObjects[0])]); break;
    default: lua_pushnumber(L, choice); break;
    }
}

// The wrapper's refusals unwind to here.
int CallProtected(lua_State* L, lua_CFunction function, int arguments)
{
    lua_pushcfunction(L, function);
    lua_insert(L, -arguments - 1);
    return lua_pcall(L, arguments, LUA_MULTRET, 0);
}

const Call* Find(const std::vector<Call>& calls, Reader& in)
{
    const uint8_t first = in.Byte();
    if (first < 0x80)
        return &calls[(uint32_t(first) << 8 | in.Byte()) % calls.size()];
    char text[64];
    const size_t length = in.Byte() % sizeof text;
    in.Bytes(text, length);
    const std::string name(text, length);
    for (const Call& call : calls)
        if (name == std::string(call.table->name ? call.table->name : "") + "." + call.row->name)
            return &call;
    return nullptr;
}

lua_State* Setup(FuzzGameScope&)
{
    lua_State* L = FuzzSharedLua();
    luaL_openlibs(L);
    OpenTarvonLUABindings(L);
    luaL_dostring(L, "C = CLUAConsole:new() cheats = CLUACheats:new()");
    lua_settop(L, 0);
    return L;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzGameScope scope;
    static lua_State* const L = Setup(scope);
    PellixSetLua(L);
    const std::vector<Call>& calls = Calls();
    Reader in(data, size);
    for (size_t n = 0; n < kMaxCalls && !in.Done(); ++n) {
        const Call* found = Find(calls, in);
        if (!found)
            continue;
        const Call& call = *found;
        const uint8_t self = in.Byte();
        const int count = in.Byte() % (kMaxArguments + 1);
        const int top = lua_gettop(L);
        PushSelf(L, call, self);
        for (int i = 0; i < count; ++i)
            PushArgument(L, in);
        const bool setter = call.row->setter && (in.Byte() & 1);
        // A member that ends the program is called only where its checks
        // refuse the call: with a surplus table after its arguments.
        if (!setter && EndsTheProgram(*call.table, *call.row)) {
            lua_settop(L, top + 1);
            for (int i = 0; i < call.row->argumentCount; ++i)
                lua_pushnumber(L, 0);
            lua_newtable(L);
        }
        CallProtected(L, setter ? call.row->setter : call.row->function, lua_gettop(L) - top);
        lua_settop(L, top);
    }
    return 0;
}
