// The area map and journal screens as Lua sees them: the globals mapScreen
// and journalScreen (through the application's getters) and the map's note
// operations. The journal screen answers the left-panel and rest buttons
// of every screen.

#include "pellix/app/CTarvonPellix.h"
#include "tarvon/bindings/BindingSupport.h"
#include "tarvon/screens/CScreenJournal.h"
#include "tarvon/screens/CScreenMap.h"

#include <tolua.h>

namespace {

// The map screen of the call with `numbers` number arguments after it;
// null (and the error raised into `result`) when they do not fit.
CScreenMap* MapSelf(lua_State* L, const char* name, int numbers, int* result)
{
    tolua_Error error;
    *result = 0;
    bool fits = tolua_isusertype(L, 1, "CScreenMap", 0, &error) != 0;
    for (int i = 0; fits && i < numbers; ++i)
        fits = tolua_isnumber(L, 2 + i, 0, &error) != 0;
    if (!fits || !tolua_isnoobj(L, 2 + numbers, &error)) {
        *result = BindRaiseArgumentError(L, name, &error);
        return nullptr;
    }
    auto* screen = static_cast<CScreenMap*>(tolua_tousertype(L, 1, nullptr));
    if (!screen)
        *result = BindRaiseInvalidSelf(L, name);
    return screen;
}

int MapArg(lua_State* L, int index)
{
    return BindToInt32(tolua_tonumber(L, index, 0));
}

// mapScreen:OnMapAddNote(x, y)
int OnMapAddNote(lua_State* L)
{
    int result = 0;
    if (CScreenMap* map = MapSelf(L, "OnMapAddNote", 2, &result))
        map->OnMapAddNote(CPoint(MapArg(L, 2), MapArg(L, 3)));
    return result;
}

// mapScreen:OnUserNoteClick(id, x, y)
int OnUserNoteClick(lua_State* L)
{
    int result = 0;
    if (CScreenMap* map = MapSelf(L, "OnUserNoteClick", 3, &result))
        map->OnUserNoteClick(MapArg(L, 2), MapArg(L, 3), MapArg(L, 4));
    return result;
}

// mapScreen:OnUserNoteDoneButtonClick()
int OnUserNoteDoneButtonClick(lua_State* L)
{
    int result = 0;
    if (CScreenMap* map = MapSelf(L, "OnUserNoteDoneButtonClick", 0, &result))
        map->OnUserNoteDoneButtonClick();
    return result;
}

// mapScreen:OnUserNoteDeleteButtonClick()
int OnUserNoteDeleteButtonClick(lua_State* L)
{
    int result = 0;
    if (CScreenMap* map = MapSelf(L, "OnUserNoteDeleteButtonClick", 0, &result))
        map->OnUserNoteDeleteButtonClick();
    return result;
}

// mapScreen:OnColorChoice(n)
int OnColorChoice(lua_State* L)
{
    int result = 0;
    if (CScreenMap* map = MapSelf(L, "OnColorChoice", 1, &result))
        map->OnColorChoice(MapArg(L, 2));
    return result;
}

// mapScreen:GetColorChoice() -> n
int GetColorChoice(lua_State* L)
{
    int result = 0;
    CScreenMap* map = MapSelf(L, "GetColorChoice", 0, &result);
    if (!map)
        return result;
    tolua_pushnumber(L, map->GetColorChoice());
    return 1;
}

// mapScreen:IsNoteVisible(x, y) -> boolean
int IsNoteVisible(lua_State* L)
{
    int result = 0;
    CScreenMap* map = MapSelf(L, "IsNoteVisible", 2, &result);
    if (!map)
        return result;
    tolua_pushboolean(L, map->IsNoteVisible(MapArg(L, 2), MapArg(L, 3)) ? 1 : 0);
    return 1;
}

// mapScreen:DisplayExploredMap() -> boolean
int DisplayExploredMap(lua_State* L)
{
    int result = 0;
    CScreenMap* map = MapSelf(L, "DisplayExploredMap", 0, &result);
    if (!map)
        return result;
    tolua_pushboolean(L, map->DisplayExploredMap() ? 1 : 0);
    return 1;
}

// mapScreen:ToggleDisplayExploredMap()
int ToggleDisplayExploredMap(lua_State* L)
{
    int result = 0;
    if (CScreenMap* map = MapSelf(L, "ToggleDisplayExploredMap", 0, &result))
        map->ToggleDisplayExploredMap();
    return result;
}

CTarvonPellix* MapApplication(lua_State* L, const char* name, int* result)
{
    tolua_Error error;
    *result = 0;
    if (!tolua_isusertype(L, 1, "CTarvonPellix", 0, &error) || !tolua_isnoobj(L, 2, &error)) {
        *result = BindRaiseArgumentError(L, name, &error);
        return nullptr;
    }
    auto* application = static_cast<CTarvonPellix*>(tolua_tousertype(L, 1, nullptr));
    if (!application)
        *result = BindRaiseInvalidSelf(L, name);
    return application;
}

// e:GetEngineMap() -> CScreenMap
int GetEngineMap(lua_State* L)
{
    int result = 0;
    CTarvonPellix* application = MapApplication(L, "GetEngineMap", &result);
    if (!application)
        return result;
    tolua_pushusertype(L, application->m_pScreenMap, "CScreenMap");
    return 1;
}

// e:GetEngineJournal() -> CScreenJournal
int GetEngineJournal(lua_State* L)
{
    int result = 0;
    CTarvonPellix* application = MapApplication(L, "GetEngineJournal", &result);
    if (!application)
        return result;
    tolua_pushusertype(L, application->m_pScreenJournal, "CScreenJournal");
    return 1;
}

} // namespace

void BindRegisterScreenMap(lua_State* L)
{
    tolua_cclass(L, "CScreenMap", "CScreenMap", "CTarvonEngine", nullptr);
    tolua_beginmodule(L, "CScreenMap");
    tolua_function(L, "OnMapAddNote", OnMapAddNote);
    tolua_function(L, "OnUserNoteClick", OnUserNoteClick);
    tolua_function(L, "OnUserNoteDoneButtonClick", OnUserNoteDoneButtonClick);
    tolua_function(L, "OnUserNoteDeleteButtonClick", OnUserNoteDeleteButtonClick);
    tolua_function(L, "OnColorChoice", OnColorChoice);
    tolua_function(L, "GetColorChoice", GetColorChoice);
    tolua_function(L, "IsNoteVisible", IsNoteVisible);
    tolua_function(L, "DisplayExploredMap", DisplayExploredMap);
    tolua_function(L, "ToggleDisplayExploredMap", ToggleDisplayExploredMap);
    tolua_endmodule(L);
    tolua_cclass(L, "CScreenJournal", "CScreenJournal", "CTarvonEngine", nullptr);
    tolua_beginmodule(L, "CScreenJournal");
    tolua_endmodule(L);
}

void BindRegisterApplicationMapJournal(lua_State* L)
{
    tolua_beginmodule(L, "CTarvonPellix");
    tolua_function(L, "GetEngineMap", GetEngineMap);
    tolua_function(L, "GetEngineJournal", GetEngineJournal);
    tolua_endmodule(L);
}
