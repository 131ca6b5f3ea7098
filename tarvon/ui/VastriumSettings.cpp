/*
 * Lets menu scripts read and change settings, key bindings, options, language and cloud saves
 * through global Lua functions. The handlers convert their arguments, then act on the settings
 * store or reach the application through g_services. Entries of that table are tested for null and
 * read at call time, so the services may be set before or after registration. Options are reached
 * only with a CGameOptions object and a group from 6 to 10.
 */
#include "tarvon/ui/VastriumSettings.h"

#include "pellix/lua/PellixLua.h"
#include "pellix/resman/CloudSave.h"
#include "pellix/resman/ResLanguages.h"
#include "pellix/settings/PellixSettings.h"
#include "tarvon/game/CGameOptions.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/ui/MenuInput.h"
#include "tarvon/ui/MenuItems.h"
#include "tarvon/ui/MenuLoader.h"
#include "tarvon/ui/VastriumLibrary.h"

#include <cstdio>
#include <string>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

namespace {

VastriumSettingsServices g_services;

constexpr int kIniStringBuffer = 512;
constexpr int kFirstOptionGroup = 6;
constexpr int kLastOptionGroup = 10;
constexpr int kKeyBindingCount = 500;

// Arguments of the wrong type read as no text or 0.
const char* TextArg(lua_State* L, int n)
{
    // lua_tostring turns a number into text in place on the stack, and the pointer holds only
    // while that argument stays there. Other types give null.
    return lua_type(L, n) == LUA_TSTRING || lua_type(L, n) == LUA_TNUMBER ? lua_tostring(L, n) : nullptr;
}

// A number, or a text that reads as one, truncated toward zero; else 0.
int IntArg(lua_State* L, int n)
{
    return VasInt(L, n);
}

// A boolean counts as 1 or 0; a number is truncated.
int OptionValueArg(lua_State* L, int n)
{
    // IntArg would read a boolean as 0, so true has to be caught first.
    if (lua_type(L, n) == LUA_TBOOLEAN)
        return lua_toboolean(L, n) ? 1 : 0;
    return IntArg(L, n);
}

// Results and any error message are dropped, so the stack returns to the caller's height.
void RunLuaText(lua_State* L, const char* szText)
{
    const int top = lua_gettop(L);
    if (luaL_dostring(L, szText) != 0)
        lua_settop(L, top);
    lua_settop(L, top);
}

int GetINIValue(lua_State* L)
{
    const char* section = TextArg(L, 1);
    const char* key = TextArg(L, 2);
    lua_pushinteger(L, GetPrivateProfileInt(section, key, IntArg(L, 3)));
    return 1;
}

int GetINIString(lua_State* L)
{
    char buffer[kIniStringBuffer];
    const char* fallback = TextArg(L, 3);
    GetPrivateProfileString(TextArg(L, 1), TextArg(L, 2), fallback != nullptr ? fallback : "", buffer, sizeof buffer);
    lua_pushstring(L, buffer);
    return 1;
}

int SetINIValue(lua_State* L)
{
    WritePrivateProfileString(TextArg(L, 1), TextArg(L, 2), TextArg(L, 3));
    return 0;
}

int RemoveINIEntry(lua_State* L)
{
    DeletePrivateProfileKey(TextArg(L, 1), TextArg(L, 2));
    return 0;
}

// Vastrium_WriteINILine(file, line): the userdata pointer itself is used as an open FILE*. The
// length comes from Lua, so embedded zero bytes are written too; no line end is added.
int WriteINILine(lua_State* L)
{
    FILE* f = static_cast<FILE*>(lua_touserdata(L, 1));
    size_t length = 0;
    const char* line = lua_type(L, 2) == LUA_TSTRING ? lua_tolstring(L, 2, &length) : nullptr;
    if (f != nullptr && line != nullptr)
        fwrite(line, 1, length, f);
    return 0;
}

// The menu input's own flag unless the application routes it elsewhere.
void SetWaitingForKey(bool waiting)
{
    if (g_services.pSetWaitingForKey != nullptr)
        g_services.pSetWaitingForKey(waiting);
    else
        uiInput().waitingForKey = waiting;
}

int StartKeybind(lua_State*)
{
    SetWaitingForKey(true);
    return 0;
}

int StopKeybind(lua_State*)
{
    SetWaitingForKey(false);
    return 0;
}

// Vastrium_SetKey(key, binding): scripts count bindings from 1, the game from 0, so 1 becomes 0
// and 500 becomes 499; 0 and 501 are ignored.
int SetKey(lua_State* L)
{
    const int key = IntArg(L, 1);
    const int binding = IntArg(L, 2);
    CVasGame* game = g_services.pGetGame != nullptr ? g_services.pGetGame() : nullptr;
    if (game != nullptr && binding >= 1 && binding <= kKeyBindingCount)
        game->SetKey(key, int16_t(binding - 1));
    return 0;
}

CGameOptions* Options()
{
    return g_services.pGetGameOptions != nullptr ? g_services.pGetGameOptions() : nullptr;
}

bool IsMenuGroup(int nGroup)
{
    return nGroup >= kFirstOptionGroup && nGroup <= kLastOptionGroup;
}

int ChangeOption(lua_State* L)
{
    const int group = IntArg(L, 3);
    if (CGameOptions* options = Options(); options != nullptr && IsMenuGroup(group))
        options->SetOptionValue(IntArg(L, 1), OptionValueArg(L, 2), group);
    return 0;
}

// Vastrium_GetOption(option, group): 0 also stands for a missing options object or a group such as
// 5 or 11, so scripts cannot tell these from a stored 0.
int GetOption(lua_State* L)
{
    const int group = IntArg(L, 2);
    CGameOptions* options = Options();
    lua_pushinteger(L, options != nullptr && IsMenuGroup(group) ? options->GetOptionValue(IntArg(L, 1), group) : 0);
    return 1;
}

// Vastrium_SetLanguage(code, subtitles): the choice is stored before anything is switched. The
// code "de" then runs the script "L_de", and the menus are retranslated last, once the string
// tables and that script are in place.
int SetLanguage(lua_State* L)
{
    const std::string code = TextArg(L, 1) != nullptr ? TextArg(L, 1) : "";
    const int subtitles = IntArg(L, 2);
    WritePrivateProfileString("Language", "Text", code.c_str());
    WritePrivateProfileString("Program Options", "Display Subtitles", std::to_string(subtitles).c_str());
    if (g_services.pSetSubtitles != nullptr)
        g_services.pSetSubtitles(subtitles != 0);
    dimmSetLanguage(code.c_str());
    if (g_services.pLoadStringTables != nullptr)
        g_services.pLoadStringTables();
    uiRunLuaResource(("L_" + code).c_str());
    uiRetranslateMenus();
    return 0;
}

// Vastrium_SetCloudEnabled(flag): writes both the stored setting and the live options; without
// options only the stored one changes.
int SetCloudEnabled(lua_State* L)
{
    const int flag = IntArg(L, 1);
    WritePrivateProfileString("Program Options", "Cloud Saves Enabled", std::to_string(flag).c_str());
    if (CGameOptions* options = Options())
        options->m_bCloudSavesEnabled = flag;
    return 0;
}

int CanCloudSave(lua_State* L)
{
    lua_pushboolean(L, g_services.pCanCloudSave != nullptr && g_services.pCanCloudSave());
    return 1;
}

// Vastrium_UpdateCloudSaveState(): scripts get the state as cloudLoadState whatever it is; only 0
// goes on to the copy.
int UpdateCloudSaveState(lua_State* L)
{
    // Without a save synchronisation there is no cloud copy to take.
    const int state = g_services.pGetCloudSaveState != nullptr ? g_services.pGetCloudSaveState() : -1;
    RunLuaText(L, ("cloudLoadState = " + std::to_string(state)).c_str());
    if (state != 0)
        return 0;
    dimmCopyFromCloud();
    // The list is rebuilt after the copy so that it can include the copied saves. The first shown
    // entry leaves four to the end: 10 listed games give 6, and 3 give 0 instead of -1.
    if (g_services.pRefreshSaveList != nullptr) {
        const int listed = g_services.pRefreshSaveList();
        if (g_services.pSetFirstShownSave != nullptr)
            g_services.pSetFirstShownSave(listed - 4 > 0 ? listed - 4 : 0);
    }
    return 0;
}

// Vastrium_GamePortalSignedIn(): answers a number, not a boolean, so scripts must compare it with
// 1.
int GamePortalSignedIn(lua_State* L)
{
    lua_pushinteger(L, g_services.pIsPlatformServiceActive != nullptr && g_services.pIsPlatformServiceActive() ? 1 : 0);
    return 1;
}

int SetGamePortalSigninState(lua_State*)
{
    return 0;
}

int SignInOutButtonEnabled(lua_State* L)
{
    lua_pushinteger(L, 0);
    return 1;
}

} // namespace

// The whole table is replaced, so an entry left out becomes null; to change one, start from a copy
// of uiGetSettingsServices().
void uiSetSettingsServices(const VastriumSettingsServices& services)
{
    g_services = services;
}

const VastriumSettingsServices& uiGetSettingsServices()
{
    return g_services;
}

// The loop walks the array by its size, so the table needs no closing null entry.
void uiRegisterSettingsFunctions(lua_State* L)
{
    static const luaL_Reg kFunctions[] = {
        {"Vastrium_GetINIValue", GetINIValue},
        {"Vastrium_GetINIString", GetINIString},
        {"Vastrium_SetINIValue", SetINIValue},
        {"Vastrium_RemoveINIEntry", RemoveINIEntry},
        {"Vastrium_WriteINILine", WriteINILine},
        {"Vastrium_StartKeybind", StartKeybind},
        {"Vastrium_StopKeybind", StopKeybind},
        {"Vastrium_SetKey", SetKey},
        {"Vastrium_ChangeOption", ChangeOption},
        {"Vastrium_GetOption", GetOption},
        {"Vastrium_SetLanguage", SetLanguage},
        {"Vastrium_SetCloudEnabled", SetCloudEnabled},
        {"Vastrium_CanCloudSave", CanCloudSave},
        {"Vastrium_UpdateCloudSaveState", UpdateCloudSaveState},
        {"Vastrium_GamePortalSignedIn", GamePortalSignedIn},
        {"Vastrium_SetGamePortalSigninState", SetGamePortalSigninState},
        {"Vastrium_SignInOutButtonEnabled", SignInOutButtonEnabled},
    };
    for (const luaL_Reg& f : kFunctions)
        lua_register(L, f.name, f.func);
}
