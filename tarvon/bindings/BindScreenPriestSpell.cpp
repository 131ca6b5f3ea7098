// The priest spell book as Lua sees it: the global priestScreen (through
// the application's getter) and the operations of the menu "PRIEST".

#include "pellix/app/CTarvonPellix.h"
#include "tarvon/bindings/BindingSupport.h"
#include "tarvon/screens/CScreenPriestSpell.h"

#include <tolua.h>

namespace {

CScreenPriestSpell* PriestSelf(lua_State* L, const char* name, int numbers, int* result)
{
    tolua_Error error;
    *result = 0;
    bool fits = tolua_isusertype(L, 1, "CScreenPriestSpell", 0, &error) != 0;
    for (int i = 0; fits && i < numbers; ++i)
        fits = tolua_isnumber(L, 2 + i, 0, &error) != 0;
    if (!fits || !tolua_isnoobj(L, 2 + numbers, &error)) {
        *result = BindRaiseArgumentError(L, name, &error);
        return nullptr;
    }
    auto* screen = static_cast<CScreenPriestSpell*>(tolua_tousertype(L, 1, nullptr));
    if (!screen)
        *result = BindRaiseInvalidSelf(L, name);
    return screen;
}

int PriestArg(lua_State* L, int index) { return BindToInt32(tolua_tonumber(L, index, 0)); }

// priestScreen:MemorizeSpell(level, index)
int PriestMemorizeSpell(lua_State* L)
{
    int result = 0;
    CScreenPriestSpell* screen = PriestSelf(L, "MemorizeSpell", 2, &result);
    if (!screen)
        return result;
    tolua_pushboolean(L, screen->MemorizeSpell(PriestArg(L, 2), PriestArg(L, 3)) ? 1 : 0);
    return 1;
}

// priestScreen:UnmemorizeSpell(level, index)
int PriestUnmemorizeSpell(lua_State* L)
{
    int result = 0;
    CScreenPriestSpell* screen = PriestSelf(L, "UnmemorizeSpell", 2, &result);
    if (!screen)
        return result;
    tolua_pushboolean(L, screen->UnmemorizeSpell(PriestArg(L, 2), PriestArg(L, 3)) ? 1 : 0);
    return 1;
}

// priestScreen:SetSpellLevel(level)
int PriestSetSpellLevel(lua_State* L)
{
    int result = 0;
    if (CScreenPriestSpell* screen = PriestSelf(L, "SetSpellLevel", 1, &result))
        screen->SetSpellLevel(PriestArg(L, 2));
    return result;
}

// priestScreen:GetSpellLevel()
int PriestGetSpellLevel(lua_State* L)
{
    int result = 0;
    CScreenPriestSpell* screen = PriestSelf(L, "GetSpellLevel", 0, &result);
    if (!screen)
        return result;
    tolua_pushnumber(L, screen->GetSpellLevel());
    return 1;
}

// e:GetEnginePriestSpell()
int GetEnginePriestSpell(lua_State* L)
{
    tolua_Error error;
    if (!tolua_isusertype(L, 1, "CTarvonPellix", 0, &error) || !tolua_isnoobj(L, 2, &error))
        return BindRaiseArgumentError(L, "GetEnginePriestSpell", &error);
    auto* application = static_cast<CTarvonPellix*>(tolua_tousertype(L, 1, nullptr));
    if (!application)
        return BindRaiseInvalidSelf(L, "GetEnginePriestSpell");
    tolua_pushusertype(L, application->m_pScreenPriestSpell, "CScreenPriestSpell");
    return 1;
}

} // namespace

void BindRegisterScreenPriestSpell(lua_State* L)
{
    tolua_cclass(L, "CScreenPriestSpell", "CScreenPriestSpell", "CTarvonEngine", nullptr);
    tolua_beginmodule(L, "CScreenPriestSpell");
    tolua_function(L, "MemorizeSpell", PriestMemorizeSpell);
    tolua_function(L, "UnmemorizeSpell", PriestUnmemorizeSpell);
    tolua_function(L, "SetSpellLevel", PriestSetSpellLevel);
    tolua_function(L, "GetSpellLevel", PriestGetSpellLevel);
    tolua_endmodule(L);
}

void BindRegisterApplicationPriestSpell(lua_State* L)
{
    tolua_beginmodule(L, "CTarvonPellix");
    tolua_function(L, "GetEnginePriestSpell", GetEnginePriestSpell);
    tolua_endmodule(L);
}
