// The game screens as Lua sees them: the left-panel and rest buttons every
// screen answers, the world screen's getter (the global worldScreen) and
// the application's menu music check.

#include "pellix/app/CTarvonPellix.h"
#include "tarvon/bindings/BindingSupport.h"
#include "tarvon/screens/CScreenWorld.h"

#include <tolua.h>

namespace {

CTarvonEngine* Screen(lua_State* L, const char* name, bool withNumber, int* result)
{
    tolua_Error error;
    *result = 0;
    const bool argumentsFit = tolua_isusertype(L, 1, "CTarvonEngine", 0, &error)
                              && (!withNumber || tolua_isnumber(L, 2, 0, &error))
                              && tolua_isnoobj(L, withNumber ? 3 : 2, &error);
    if (!argumentsFit) {
        *result = BindRaiseArgumentError(L, name, &error);
        return nullptr;
    }
    auto* screen = static_cast<CTarvonEngine*>(tolua_tousertype(L, 1, nullptr));
    if (!screen)
        *result = BindRaiseInvalidSelf(L, name);
    return screen;
}

// screen:OnLeftPanelButtonClick(button)
int OnLeftPanelButtonClick(lua_State* L)
{
    int result = 0;
    CTarvonEngine* screen = Screen(L, "OnLeftPanelButtonClick", true, &result);
    if (screen)
        screen->OnLeftPanelButtonClick(BindToInt32(tolua_tonumber(L, 2, 0)));
    return result;
}

// screen:OnRestButtonClick()
int OnRestButtonClick(lua_State* L)
{
    int result = 0;
    CTarvonEngine* screen = Screen(L, "OnRestButtonClick", false, &result);
    if (screen)
        screen->OnRestButtonClick();
    return result;
}

CTarvonPellix* Application(lua_State* L, const char* name, int* result)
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

// e:GetEngineWorld() -> CScreenWorld
int GetEngineWorld(lua_State* L)
{
    int result = 0;
    CTarvonPellix* application = Application(L, "GetEngineWorld", &result);
    if (!application)
        return result;
    tolua_pushusertype(L, application->m_pScreenWorld, "CScreenWorld");
    return 1;
}

// e:CheckGUISong()
int CheckGUISong(lua_State* L)
{
    int result = 0;
    if (CTarvonPellix* application = Application(L, "CheckGUISong", &result))
        application->CheckGUISong();
    return result;
}

} // namespace

void BindRegisterScreens(lua_State* L)
{
    // Every screen is a CWarp, which is what SelectEngine takes.
    tolua_cclass(L, "CWarp", "CWarp", "", nullptr);
    tolua_beginmodule(L, "CWarp");
    tolua_endmodule(L);
    tolua_cclass(L, "CTarvonEngine", "CTarvonEngine", "CWarp", nullptr);
    tolua_beginmodule(L, "CTarvonEngine");
    tolua_function(L, "OnLeftPanelButtonClick", OnLeftPanelButtonClick);
    tolua_function(L, "OnRestButtonClick", OnRestButtonClick);
    tolua_endmodule(L);

    tolua_cclass(L, "CScreenWorld", "CScreenWorld", "CTarvonEngine", nullptr);
    tolua_beginmodule(L, "CScreenWorld");
    BindRegisterWorldScreenOperations(L);
    BindRegisterPickPartyOperations(L);
    tolua_endmodule(L);
}

void BindRegisterApplicationScreens(lua_State* L)
{
    tolua_beginmodule(L, "CTarvonPellix");
    tolua_function(L, "GetEngineWorld", GetEngineWorld);
    tolua_function(L, "CheckGUISong", CheckGUISong);
    tolua_endmodule(L);
}
