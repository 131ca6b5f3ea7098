// The start screen as Lua sees it: the global startEngine and the new-game
// button's method.

#include "tarvon/bindings/BindingSupport.h"
#include "tarvon/screens/CScreenStart.h"

#include <tolua.h>

namespace {

// startEngine:OnNewGameButtonClick()
int OnNewGameButtonClick(lua_State* L)
{
    tolua_Error error;
    if (!tolua_isusertype(L, 1, "CScreenStart", 0, &error) || !tolua_isnoobj(L, 2, &error))
        return BindRaiseArgumentError(L, "OnNewGameButtonClick", &error);
    auto* screen = static_cast<CScreenStart*>(tolua_tousertype(L, 1, nullptr));
    if (!screen)
        return BindRaiseInvalidSelf(L, "OnNewGameButtonClick");
    screen->OnNewGameButtonClick();
    return 0;
}

} // namespace

void BindRegisterScreenStart(lua_State* L)
{
    tolua_cclass(L, "CScreenStart", "CScreenStart", "CTarvonEngine", nullptr);
    tolua_beginmodule(L, "CScreenStart");
    tolua_function(L, "OnNewGameButtonClick", OnNewGameButtonClick);
    tolua_endmodule(L);
}
