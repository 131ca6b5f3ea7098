#include "tarvon/bindings/TarvonLUA.h"

#include "pellix/base/PellixLog.h"
#include "tarvon/bindings/BindingSupport.h"

#include <lauxlib.h>
#include <tolua.h>

#include <cstdio>

namespace {

// The Lua globals that name the bound objects, one assignment per line.
const char kEmbeddedChunk[] =
    "e = g_pTarvonPellix\n"
    "startEngine = e:GetEngineStart()\n"
    "createPartyScreen = e:GetEngineCreateParty()\n"
    "moviesScreen = e:GetEngineMovies()\n"
    "createCharScreen = e:GetEngineCreateChar()\n"
    "worldScreen = e:GetEngineWorld()\n"
    "saveScreen = e:GetEngineSave()\n"
    "loadScreen = e:GetEngineLoad()\n"
    "optionsScreen = e:GetEngineOptions()\n"
    "connectionScreen = e:GetEngineConnection()\n"
    "multiplayerScreen = e:GetEngineMultiPlayer()\n"
    "mapScreen = e:GetEngineMap()\n"
    "journalScreen = e:GetEngineJournal()\n"
    "worldMapScreen = e:GetEngineWorldMap()\n"
    "characterScreen = e:GetEngineCharacter()\n"
    "projector = e:GetEngineProjector()\n"
    "chapterScreen = e:GetEngineChapter()\n"
    "priestScreen = e:GetEnginePriestSpell()\n"
    "mixer = e:GetSoundMixer()\n"
    "game = e:GetObjectGame()\n"
    "timer = game:GetWorldTimer()\n"
    "gameOptions = game:GetOptions()\n"
    "buttonArray = game:GetButtonArray()\n";

// Runs the chunk; a failure is logged and its message taken off the stack,
// so the stack is left as found.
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
    tolua_usertype(L, "CTarvonPellix");
    tolua_usertype(L, "CSoundMixer");
    tolua_usertype(L, "CPellix");
    tolua_usertype(L, "CWarp");
    tolua_usertype(L, "CTarvonEngine");
    tolua_usertype(L, "CScreenStart");
    tolua_usertype(L, "CScreenCreateParty");
    tolua_usertype(L, "CScreenMovies");
    tolua_usertype(L, "CScreenCreateChar");
    tolua_usertype(L, "CScreenWorld");
    tolua_usertype(L, "CScreenSave");
    tolua_usertype(L, "CScreenLoad");
    tolua_usertype(L, "CScreenOptions");
    tolua_usertype(L, "CScreenConnection");
    tolua_usertype(L, "CScreenMultiPlayer");
    tolua_usertype(L, "CScreenMap");
    tolua_usertype(L, "CScreenJournal");
    tolua_usertype(L, "CScreenWorldMap");
    tolua_usertype(L, "CScreenCharacter");
    tolua_usertype(L, "CScreenPriestSpell");
    tolua_usertype(L, "CLUAConsole");
    tolua_usertype(L, "CLUACheats");
    tolua_usertype(L, "CVasGame");
    tolua_usertype(L, "CTimerWorld");
    tolua_usertype(L, "CGameOptions");
    tolua_usertype(L, "CVasButtonArray");
    tolua_usertype(L, "CTarvonProjector");
    tolua_usertype(L, "CScreenChapter");

    tolua_module(L, nullptr, 1);
    tolua_beginmodule(L, nullptr);
    BindRegisterApplication(L);
    BindRegisterApplicationGame(L);
    BindRegisterApplicationVariable(L);
    BindRegisterSoundMixer(L);
    BindRegisterApplicationScreens(L);
    BindRegisterScreens(L);
    BindRegisterScreenStart(L);
    BindRegisterApplicationStartScreens(L);
    BindRegisterApplicationMapJournal(L);
    BindRegisterScreenMap(L);
    BindRegisterScreenCharacter(L);
    BindRegisterScreenWorldMap(L);
    BindRegisterApplicationSaveLoad(L);
    BindRegisterScreenSaveLoad(L);
    BindRegisterApplicationConnection(L);
    BindRegisterScreenConnection(L);
    BindRegisterApplicationPriestSpell(L);
    BindRegisterScreenPriestSpell(L);
    BindRegisterConsole(L);
    BindRegisterGame(L);
    BindRegisterGameOptions(L);
    BindRegisterButtonArray(L);
    BindRegisterScreenChapter(L);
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
