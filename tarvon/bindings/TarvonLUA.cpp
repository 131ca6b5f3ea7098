#include "tarvon/bindings/TarvonLUA.h"

#include "pellix/base/PellixLog.h"
#include "tarvon/bindings/BindIndexEvent.h"
#include "tarvon/bindings/BindTable.h"
#include "tarvon/bindings/BindingSupport.h"

#include <lauxlib.h>
#include <tolua.h>

#include <cstdio>
#include <iterator>

namespace {

// The user types, all registered before the first class.
const char* const kUserTypes[] = {
    "CScreenWizSpell", "CScreenPriestSpell", "CScreenInventory", "CTimerWorld", "CScreenOptions",
    "CScreenStore", "CScreenMultiPlayer", "CTarvonEngine", "CScreenCharacter", "CScreenMovies",
    "CScreenJournal", "CScreenCreateChar", "CScreenSave", "CScreenChapter", "CVasGame",
    "CScreenMap", "CWarp", "CScreenConnection", "CScreenCreateParty", "CVasToolTip",
    "CTarvonPellix", "CLUACheats", "CScreenStart", "CLUAConsole", "CGameOptions",
    "CTarvonProjector", "CScreenWorld", "CVasButtonArray", "CScreenWorldMap", "CSoundMixer",
    "CScreenLoad", "CPellix",
};

// The Lua globals that name the bound objects, one assignment per line.
const char kEmbeddedChunk[] =
    "e = g_pTarvonPellix\n"
    "startEngine = e:GetEngineStart()\n"
    "createCharScreen = e:GetEngineCreateChar()\n"
    "characterScreen = e:GetEngineCharacter()\n"
    "connectionScreen = e:GetEngineConnection()\n"
    "mageScreen = e:GetEngineWizSpell()\n"
    "priestScreen = e:GetEnginePriestSpell()\n"
    "worldScreen = e:GetEngineWorld()\n"
    "mapScreen = e:GetEngineMap()\n"
    "worldMapScreen = e:GetEngineWorldMap()\n"
    "journalScreen = e:GetEngineJournal()\n"
    "inventoryScreen = e:GetEngineInventory()\n"
    "optionsScreen = e:GetEngineOptions()\n"
    "multiplayerScreen = e:GetEngineMultiPlayer()\n"
    "chapterScreen = e:GetEngineChapter()\n"
    "loadScreen = e:GetEngineLoad()\n"
    "saveScreen = e:GetEngineSave()\n"
    "storeScreen = e:GetEngineStore()\n"
    "moviesScreen = e:GetEngineMovies()\n"
    "createPartyScreen = e:GetEngineCreateParty()\n"
    "projector = e:GetEngineProjector()\n"
    "mixer = e:GetSoundMixer()\n"
    "game = e:GetObjectGame()\n"
    "buttonArray = game:GetButtonArray()\n"
    "timer = game:GetWorldTimer()\n"
    "gameOptions = game:GetOptions()\n";

// Runs the chunk. A failure is logged once and its message, like the
// chunk's results, taken off the stack: the frame reports every value left
// on the stack, on every frame.
void RunEmbeddedChunk(lua_State* L)
{
    const int top = lua_gettop(L);
    if (luaL_loadbufferx(L, kEmbeddedChunk, sizeof kEmbeddedChunk - 1, "tolua: embedded Lua code", nullptr) !=
            LUA_OK ||
        lua_pcall(L, 0, LUA_MULTRET, 0) != LUA_OK) {
        const char* message = lua_tostring(L, -1);
        PellixLog("TarvonLUA: embedded Lua code failed: %s", message ? message : "(no message)");
    }
    lua_settop(L, top);
}

int OpenModule(lua_State* L) { return tolua_TarvonLUA_open(L); }

} // namespace

extern "C" int tolua_TarvonLUA_open(lua_State* L)
{
    tolua_open(L);
    BindNoteModuleOpened();
    for (const char* type : kUserTypes)
        tolua_usertype(L, type);
    tolua_module(L, nullptr, 1);
    tolua_beginmodule(L, nullptr);
    for (const BindClassTable* table : BindRegistrationOrder())
        BindRegisterTable(L, *table);
    BindInstallIndexEvents(L, kUserTypes, int(std::size(kUserTypes)));
    RunEmbeddedChunk(L);
    tolua_endmodule(L);
    return 1;
}

int OpenTarvonLUABindings(lua_State* L)
{
    lua_pushcfunction(L, OpenModule);
    lua_pushstring(L, "TarvonLUA");
    lua_call(L, 1, 0);
    return 1;
}

int CreateLuaConsole(lua_State* L)
{
    OpenTarvonLUABindings(L);
    const int top = lua_gettop(L);
    static const char kConsoleChunk[] = "C = CLUAConsole:new()";
    if (luaL_loadbufferx(L, kConsoleChunk, sizeof kConsoleChunk - 1, "console", "t") != LUA_OK ||
        lua_pcall(L, 0, 0, 0) != LUA_OK) {
        const char* message = lua_tostring(L, -1);
        PellixLog("TarvonLUA: the console object was not made: %s", message ? message : "(no message)");
    }
    lua_settop(L, top);
    // Console commands the player keeps in the working folder run once at
    // start; a missing or broken file leaves the game as it was. Only text
    // is loaded: a compiled chunk is not checked by the interpreter and can
    // bring the game down.
    static const char kAutoFile[] = "luaAuto.cfg";
    if (FILE* probe = std::fopen(kAutoFile, "rb")) {
        std::fclose(probe);
        if (luaL_loadfilex(L, kAutoFile, "t") != LUA_OK || lua_pcall(L, 0, 0, 0) != LUA_OK) {
            const char* message = lua_tostring(L, -1);
            PellixLog("TarvonLUA: %s was not run: %s", kAutoFile, message ? message : "(no message)");
        }
    }
    lua_settop(L, top);
    return 1;
}
