// The world map screen as Lua sees it: the global worldMapScreen (through
// the application's getter) and the map's operations for its menu.

#include "pellix/app/CTarvonPellix.h"
#include "tarvon/bindings/BindingSupport.h"
#include "tarvon/screens/CScreenWorldMap.h"

#include <tolua.h>

namespace {

// The world map screen of the call with `numbers` number arguments after
// it; null (and the error raised into `result`) when they do not fit.
CScreenWorldMap* WorldMapSelf(lua_State* L, const char* name, int numbers, int* result)
{
    tolua_Error error;
    *result = 0;
    bool fits = tolua_isusertype(L, 1, "CScreenWorldMap", 0, &error) != 0;
    for (int i = 0; fits && i < numbers; ++i)
        fits = tolua_isnumber(L, 2 + i, 0, &error) != 0;
    if (!fits || !tolua_isnoobj(L, 2 + numbers, &error)) {
        *result = BindRaiseArgumentError(L, name, &error);
        return nullptr;
    }
    auto* screen = static_cast<CScreenWorldMap*>(tolua_tousertype(L, 1, nullptr));
    if (!screen)
        *result = BindRaiseInvalidSelf(L, name);
    return screen;
}

int WorldMapArg(lua_State* L, int index)
{
    return BindToInt32(tolua_tonumber(L, index, 0));
}

// worldMapScreen:StartWorldMap(mode): from the south, no journey.
int WorldMapStart(lua_State* L)
{
    int result = 0;
    if (CScreenWorldMap* map = WorldMapSelf(L, "StartWorldMap", 1, &result))
        map->StartWorldMap(WorldMapArg(L, 2), 8, 0);
    return result;
}

// worldMapScreen:OnMapMouseDown(x, y)
int WorldMapMouseDown(lua_State* L)
{
    int result = 0;
    if (CScreenWorldMap* map = WorldMapSelf(L, "OnMapMouseDown", 2, &result))
        map->OnMapMouseDown(WorldMapArg(L, 2), WorldMapArg(L, 3));
    return result;
}

// worldMapScreen:OnMapMouseMove(x, y)
int WorldMapMouseMove(lua_State* L)
{
    int result = 0;
    if (CScreenWorldMap* map = WorldMapSelf(L, "OnMapMouseMove", 2, &result))
        map->OnMapMouseMove(WorldMapArg(L, 2), WorldMapArg(L, 3));
    return result;
}

// worldMapScreen:TravelToSelected()
int WorldMapTravelToSelected(lua_State* L)
{
    int result = 0;
    if (CScreenWorldMap* map = WorldMapSelf(L, "TravelToSelected", 0, &result))
        map->TravelToSelected();
    return result;
}

// worldMapScreen:IsTravelButtonVisible() -> boolean
int WorldMapTravelVisible(lua_State* L)
{
    int result = 0;
    CScreenWorldMap* map = WorldMapSelf(L, "IsTravelButtonVisible", 0, &result);
    if (!map)
        return result;
    tolua_pushboolean(L, map->IsTravelButtonVisible() ? 1 : 0);
    return 1;
}

// worldMapScreen:IsTravelButtonClickable() -> boolean
int WorldMapTravelClickable(lua_State* L)
{
    int result = 0;
    CScreenWorldMap* map = WorldMapSelf(L, "IsTravelButtonClickable", 0, &result);
    if (!map)
        return result;
    tolua_pushboolean(L, map->IsTravelButtonClickable() ? 1 : 0);
    return 1;
}

// worldMapScreen:OnCancelButtonClick()
int WorldMapCancel(lua_State* L)
{
    int result = 0;
    if (CScreenWorldMap* map = WorldMapSelf(L, "OnCancelButtonClick", 0, &result))
        map->OnCancelButtonClick();
    return result;
}

// worldMapScreen:CenterMarker()
int WorldMapCenterMarker(lua_State* L)
{
    int result = 0;
    if (CScreenWorldMap* map = WorldMapSelf(L, "CenterMarker", 0, &result))
        map->CenterMarker();
    return result;
}

// e:GetEngineWorldMap() -> CScreenWorldMap
int GetEngineWorldMap(lua_State* L)
{
    tolua_Error error;
    if (!tolua_isusertype(L, 1, "CTarvonPellix", 0, &error) || !tolua_isnoobj(L, 2, &error))
        return BindRaiseArgumentError(L, "GetEngineWorldMap", &error);
    auto* application = static_cast<CTarvonPellix*>(tolua_tousertype(L, 1, nullptr));
    if (!application)
        return BindRaiseInvalidSelf(L, "GetEngineWorldMap");
    tolua_pushusertype(L, application->m_pScreenWorldMap, "CScreenWorldMap");
    return 1;
}

} // namespace

void BindRegisterScreenWorldMap(lua_State* L)
{
    tolua_cclass(L, "CScreenWorldMap", "CScreenWorldMap", "CTarvonEngine", nullptr);
    tolua_beginmodule(L, "CScreenWorldMap");
    tolua_function(L, "StartWorldMap", WorldMapStart);
    tolua_function(L, "OnMapMouseDown", WorldMapMouseDown);
    tolua_function(L, "OnMapMouseMove", WorldMapMouseMove);
    tolua_function(L, "TravelToSelected", WorldMapTravelToSelected);
    tolua_function(L, "IsTravelButtonVisible", WorldMapTravelVisible);
    tolua_function(L, "IsTravelButtonClickable", WorldMapTravelClickable);
    tolua_function(L, "OnCancelButtonClick", WorldMapCancel);
    tolua_function(L, "CenterMarker", WorldMapCenterMarker);
    tolua_endmodule(L);
    tolua_beginmodule(L, "CTarvonPellix");
    tolua_function(L, "GetEngineWorldMap", GetEngineWorldMap);
    tolua_endmodule(L);
}
