// The character record screen as Lua sees it: the global characterScreen
// (through the application's getter) and its party reform button.

#include "pellix/app/CTarvonPellix.h"
#include "tarvon/bindings/BindingSupport.h"
#include "tarvon/charscreens/CScreenCharacter.h"

#include <tolua.h>

namespace {

// characterScreen:OnReformPartyButtonClick()
int OnReformPartyButtonClick(lua_State* L)
{
    tolua_Error error;
    if (!tolua_isusertype(L, 1, "CScreenCharacter", 0, &error) || !tolua_isnoobj(L, 2, &error))
        return BindRaiseArgumentError(L, "OnReformPartyButtonClick", &error);
    auto* screen = static_cast<CScreenCharacter*>(tolua_tousertype(L, 1, nullptr));
    if (!screen)
        return BindRaiseInvalidSelf(L, "OnReformPartyButtonClick");
    screen->OnReformPartyButtonClick();
    return 0;
}

// e:GetEngineCharacter() -> CScreenCharacter
int GetEngineCharacter(lua_State* L)
{
    tolua_Error error;
    if (!tolua_isusertype(L, 1, "CTarvonPellix", 0, &error) || !tolua_isnoobj(L, 2, &error))
        return BindRaiseArgumentError(L, "GetEngineCharacter", &error);
    auto* application = static_cast<CTarvonPellix*>(tolua_tousertype(L, 1, nullptr));
    if (!application)
        return BindRaiseInvalidSelf(L, "GetEngineCharacter");
    tolua_pushusertype(L, application->m_pScreenCharacter, "CScreenCharacter");
    return 1;
}

} // namespace

void BindRegisterScreenCharacter(lua_State* L)
{
    tolua_cclass(L, "CScreenCharacter", "CScreenCharacter", "CTarvonEngine", nullptr);
    tolua_beginmodule(L, "CScreenCharacter");
    tolua_function(L, "OnReformPartyButtonClick", OnReformPartyButtonClick);
    tolua_endmodule(L);
    tolua_beginmodule(L, "CTarvonPellix");
    tolua_function(L, "GetEngineCharacter", GetEngineCharacter);
    tolua_endmodule(L);
}
