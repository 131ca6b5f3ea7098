// The save, load and options screens as Lua sees them: the globals
// saveScreen, loadScreen and optionsScreen (through the application's
// getters) and the operations their menus call.

#include "pellix/app/CTarvonPellix.h"
#include "tarvon/bindings/BindingSupport.h"
#include "tarvon/screens/CScreenLoad.h"
#include "tarvon/screens/CScreenOptions.h"
#include "tarvon/screens/CScreenSave.h"

#include <tolua.h>

namespace {

enum class EArgs { kNone, kNumber, kText, kNumberText };

// The screen at argument 1 when the arguments after it are as asked; else
// the Lua error is raised through result and null returned.
template <class Screen>
Screen* Self(lua_State* L, const char* type, const char* name, EArgs args, int* result)
{
    tolua_Error error;
    *result = 0;
    int next = 2;
    bool fit = tolua_isusertype(L, 1, type, 0, &error);
    if (fit && (args == EArgs::kNumber || args == EArgs::kNumberText))
        fit = tolua_isnumber(L, next++, 0, &error);
    if (fit && (args == EArgs::kText || args == EArgs::kNumberText))
        fit = tolua_isstring(L, next++, 0, &error);
    if (!fit || !tolua_isnoobj(L, next, &error)) {
        *result = BindRaiseArgumentError(L, name, &error);
        return nullptr;
    }
    auto* screen = static_cast<Screen*>(tolua_tousertype(L, 1, nullptr));
    if (!screen)
        *result = BindRaiseInvalidSelf(L, name);
    return screen;
}

int32_t NumberAt(lua_State* L, int index) { return BindToInt32(tolua_tonumber(L, index, 0)); }
CString TextAt(lua_State* L, int index) { return CString(tolua_tostring(L, index, "")); }

// saveScreen
int SaveRefreshGameSlots(lua_State* L)
{
    int result = 0;
    if (auto* screen = Self<CScreenSave>(L, "CScreenSave", "RefreshGameSlots", EArgs::kNone, &result))
        screen->RefreshGameSlots();
    return result;
}

int SaveSaveGame(lua_State* L)
{
    int result = 0;
    if (auto* screen = Self<CScreenSave>(L, "CScreenSave", "SaveGame", EArgs::kNumberText, &result))
        screen->SaveGame(NumberAt(L, 2), TextAt(L, 3));
    return result;
}

int SaveDeleteGame(lua_State* L)
{
    int result = 0;
    if (auto* screen = Self<CScreenSave>(L, "CScreenSave", "DeleteGame", EArgs::kNumber, &result))
        screen->DeleteGame(NumberAt(L, 2));
    return result;
}

int SaveCancel(lua_State* L)
{
    int result = 0;
    if (auto* screen = Self<CScreenSave>(L, "CScreenSave", "OnMainCancelButtonClick", EArgs::kNone, &result))
        screen->OnMainCancelButtonClick();
    return result;
}

int SaveGetEngineState(lua_State* L)
{
    int result = 0;
    auto* screen = Self<CScreenSave>(L, "CScreenSave", "GetEngineState", EArgs::kNone, &result);
    if (!screen)
        return result;
    tolua_pushnumber(L, screen->GetEngineState());
    return 1;
}

// loadScreen
int LoadLoadGame(lua_State* L)
{
    int result = 0;
    if (auto* screen = Self<CScreenLoad>(L, "CScreenLoad", "LoadGame", EArgs::kText, &result))
        screen->LoadSavedGame(TextAt(L, 2));
    return result;
}

int LoadDeleteGame(lua_State* L)
{
    int result = 0;
    if (auto* screen = Self<CScreenLoad>(L, "CScreenLoad", "DeleteGame", EArgs::kNumber, &result))
        screen->DeleteGame(NumberAt(L, 2));
    return result;
}

int LoadCancel(lua_State* L)
{
    int result = 0;
    if (auto* screen = Self<CScreenLoad>(L, "CScreenLoad", "OnMainCancelButtonClick", EArgs::kNone, &result))
        screen->OnMainCancelButtonClick();
    return result;
}

int LoadGetEngineState(lua_State* L)
{
    int result = 0;
    auto* screen = Self<CScreenLoad>(L, "CScreenLoad", "GetEngineState", EArgs::kNone, &result);
    if (!screen)
        return result;
    tolua_pushnumber(L, screen->GetEngineState());
    return 1;
}

// optionsScreen
int OptionsSaveGame(lua_State* L)
{
    int result = 0;
    if (auto* screen = Self<CScreenOptions>(L, "CScreenOptions", "SaveGame", EArgs::kNumber, &result))
        screen->SaveGame(NumberAt(L, 2));
    return result;
}

int OptionsLoadGame(lua_State* L)
{
    int result = 0;
    if (auto* screen = Self<CScreenOptions>(L, "CScreenOptions", "LoadGame", EArgs::kNone, &result))
        screen->LoadGame();
    return result;
}

int OptionsQuitGame(lua_State* L)
{
    int result = 0;
    if (auto* screen = Self<CScreenOptions>(L, "CScreenOptions", "QuitGame", EArgs::kNone, &result))
        screen->QuitGame();
    return result;
}

int OptionsSetEngineState(lua_State* L)
{
    int result = 0;
    if (auto* screen = Self<CScreenOptions>(L, "CScreenOptions", "SetEngineState", EArgs::kNumber, &result))
        screen->SetEngineState(NumberAt(L, 2));
    return result;
}

int OptionsGetEngineState(lua_State* L)
{
    int result = 0;
    auto* screen = Self<CScreenOptions>(L, "CScreenOptions", "GetEngineState", EArgs::kNone, &result);
    if (!screen)
        return result;
    tolua_pushnumber(L, screen->GetEngineState());
    return 1;
}

// e:GetEngineSave(), e:GetEngineLoad(), e:GetEngineOptions()
template <class Screen, Screen* CTarvonPellix::*member>
int GetEngine(lua_State* L, const char* type, const char* name)
{
    tolua_Error error;
    if (!tolua_isusertype(L, 1, "CTarvonPellix", 0, &error) || !tolua_isnoobj(L, 2, &error))
        return BindRaiseArgumentError(L, name, &error);
    auto* application = static_cast<CTarvonPellix*>(tolua_tousertype(L, 1, nullptr));
    if (!application)
        return BindRaiseInvalidSelf(L, name);
    tolua_pushusertype(L, application->*member, type);
    return 1;
}

int GetEngineSave(lua_State* L)
{
    return GetEngine<CScreenSave, &CTarvonPellix::m_pScreenSave>(L, "CScreenSave", "GetEngineSave");
}

int GetEngineLoad(lua_State* L)
{
    return GetEngine<CScreenLoad, &CTarvonPellix::m_pScreenLoad>(L, "CScreenLoad", "GetEngineLoad");
}

int GetEngineOptions(lua_State* L)
{
    return GetEngine<CScreenOptions, &CTarvonPellix::m_pScreenOptions>(L, "CScreenOptions", "GetEngineOptions");
}

} // namespace

void BindRegisterScreenSaveLoad(lua_State* L)
{
    tolua_cclass(L, "CScreenSave", "CScreenSave", "CTarvonEngine", nullptr);
    tolua_beginmodule(L, "CScreenSave");
    tolua_function(L, "RefreshGameSlots", SaveRefreshGameSlots);
    tolua_function(L, "SaveGame", SaveSaveGame);
    tolua_function(L, "DeleteGame", SaveDeleteGame);
    tolua_function(L, "OnMainCancelButtonClick", SaveCancel);
    tolua_function(L, "GetEngineState", SaveGetEngineState);
    tolua_endmodule(L);

    tolua_cclass(L, "CScreenLoad", "CScreenLoad", "CTarvonEngine", nullptr);
    tolua_beginmodule(L, "CScreenLoad");
    tolua_function(L, "LoadGame", LoadLoadGame);
    tolua_function(L, "DeleteGame", LoadDeleteGame);
    tolua_function(L, "OnMainCancelButtonClick", LoadCancel);
    tolua_function(L, "GetEngineState", LoadGetEngineState);
    tolua_endmodule(L);

    tolua_cclass(L, "CScreenOptions", "CScreenOptions", "CTarvonEngine", nullptr);
    tolua_beginmodule(L, "CScreenOptions");
    tolua_function(L, "SaveGame", OptionsSaveGame);
    tolua_function(L, "LoadGame", OptionsLoadGame);
    tolua_function(L, "QuitGame", OptionsQuitGame);
    tolua_function(L, "SetEngineState", OptionsSetEngineState);
    tolua_function(L, "GetEngineState", OptionsGetEngineState);
    tolua_endmodule(L);
}

void BindRegisterApplicationSaveLoad(lua_State* L)
{
    tolua_beginmodule(L, "CTarvonPellix");
    tolua_function(L, "GetEngineSave", GetEngineSave);
    tolua_function(L, "GetEngineLoad", GetEngineLoad);
    tolua_function(L, "GetEngineOptions", GetEngineOptions);
    tolua_endmodule(L);
}
